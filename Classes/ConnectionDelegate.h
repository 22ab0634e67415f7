#pragma once
// The receiving side of one web request: it takes the connection's events on the main thread and
// keeps what the request object reads: the bytes in one growing buffer, the response header
// lines, the error, the progress and the estimated time left. It lives as long as its last
// holder, the request object or the running connection.
//
// The bytes are guarded by `dataMutex`: audio streams a download from its own threads while the
// main thread grows the buffer.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "Kits/Host/UrlConnection.h"

class iPhoneWWW;

class ConnectionDelegate : public UrlConnectionDelegate
{
public:
    ConnectionDelegate();
    ~ConnectionDelegate() override;

    void DidReceiveResponse(int status, const HttpHeaderList& headers, int64_t expectedLength) override;
    void DidReceiveData(const uint8_t* data, size_t size) override;
    void DidSendBodyData(int64_t written, int64_t expected) override;
    void DidFinishLoading() override;
    void DidFail(const std::string& error) override;

    // Takes the user name and password from a URL's authority ("scheme://user:password@host");
    // false, with both empty, when it has none. Each is cut to 255 characters; a longer user name
    // leaves the password empty.
    bool ParseUserAndPassword(const std::string& url);

    // The capacity the buffer grows to for `incoming` more bytes: straight to the expected total
    // when it is known and holds them (never more than kMaximumAhead beyond the bytes there),
    // else 1.5 times the capacity plus the piece.
    static uint64_t GrownCapacity(uint64_t capacity, uint64_t size, uint64_t incoming, uint64_t expectedTotal);
    // An announced length is not trusted with more memory than this ahead of the bytes received.
    static constexpr uint64_t kMaximumAhead = 64ull << 20;

    std::atomic<bool> finished{false};
    bool uploadFinished = false;
    bool aborted = false;

    mutable std::mutex dataMutex;
    uint8_t* data = nullptr;
    uint64_t estimated_size = 0;
    uint64_t alloc_size = 2;
    uint64_t size = 0;

    bool hasError = false;
    std::string error;
    std::string user;
    std::string passwd;
    double eta;
    float uploadProgress = 0.0f;
    double startTime = 0.0;
    std::string header;
    iPhoneWWW* www = nullptr;
    std::shared_ptr<UrlConnection> connection;

private:
    void Fail(const std::string& text);
};
