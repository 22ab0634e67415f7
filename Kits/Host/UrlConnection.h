#pragma once
// HTTP transfers over libcurl. One worker thread per loader drives every running transfer; each
// event of a transfer (the final response, a chunk, upload progress, the end) is posted in order
// to the main queue, so a connection's delegate is only ever called on the main thread, between
// frames. A connection keeps its delegate until it ends (finished, failed or cancelled).
//
// Redirects are followed (at most 10, only to http and https); the response reported is the
// final one. Server certificates and host names are always checked. Credentials, when the
// request has them, answer an authentication challenge of the request's own host once; they are
// never sent to another host. Cookies that servers set are kept in memory for the whole run and
// sent back by every later transfer, whichever loader runs it.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class MainQueue;

using HttpHeaderList = std::vector<std::pair<std::string, std::string>>;

struct UrlRequest
{
    std::string url;
    // POST with `body`; a GET otherwise (no body, `headers` still sent).
    bool post = false;
    std::string body;
    // Sent in this order after the library's own; fields that could not travel safely
    // (IsSendableHeader) are left out.
    HttpHeaderList headers;
    bool hasCredentials = false;
    std::string user;
    std::string password;
    long connectTimeoutSeconds = 60;
    // The transfer fails after this long without a byte moving.
    long idleTimeoutSeconds = 60;
};

class UrlConnectionDelegate
{
public:
    virtual ~UrlConnectionDelegate() = default;
    // Status 0 for a response that is not HTTP (a file); `expectedLength` -1 while unknown.
    virtual void DidReceiveResponse(int status, const HttpHeaderList& headers, int64_t expectedLength) = 0;
    virtual void DidReceiveData(const uint8_t* data, size_t size) = 0;
    virtual void DidSendBodyData(int64_t written, int64_t expected) = 0;
    virtual void DidFinishLoading() = 0;
    // The library's error text.
    virtual void DidFail(const std::string& error) = 0;
};

class UrlConnection
{
public:
    // Main thread. Stops the transfer: the worker removes it, and no callback of the connection
    // runs after this call, even one already posted. Nothing for a connection that ended.
    void Cancel();
    bool HasEnded() const { return m_Ended; }

    struct Core;

private:
    friend struct Core;
    friend class UrlLoader;
    std::shared_ptr<Core> m_Core;
    std::shared_ptr<UrlConnectionDelegate> m_Delegate;
    bool m_Ended = false;  // main thread
    std::atomic<bool> m_Cancelled{false};  // read by the worker
};

// What a synchronous request answered.
struct UrlResponse
{
    bool ok = false;  // the transfer completed (any status)
    int status = 0;
    std::string body;
    std::string error;
};

class UrlLoader
{
public:
    // `queue` receives the events; it must outlive the loader.
    explicit UrlLoader(MainQueue& queue);
    // Cancels every running transfer and stops the worker.
    ~UrlLoader();
    UrlLoader(const UrlLoader&) = delete;
    UrlLoader& operator=(const UrlLoader&) = delete;

    // Main thread. The transfer starts at once on the worker.
    std::shared_ptr<UrlConnection> Start(const UrlRequest& request, std::shared_ptr<UrlConnectionDelegate> delegate);

    // Main thread. Blocks until the worker has finished every transfer started so far (their
    // events are then in the main queue) and `otherWorkBusy` (work a transfer's events started
    // elsewhere, such as decoding what arrived) answers false, or until `limit` has passed; false
    // when something still runs.
    bool WaitForTransfers(std::chrono::milliseconds limit, const std::function<bool()>& otherWorkBusy);

    // Runs one request to its end on the calling thread.
    static UrlResponse SendSynchronous(const UrlRequest& request);

private:
    std::shared_ptr<UrlConnection::Core> m_Core;
};

// The header lines of the response being read, one line at a time as the server sent it: a new
// status line (a redirect or an authentication round) starts them again, so the last response's
// are kept; a folded line continues the field before it; a line without a name is dropped.
struct HttpResponseHead
{
    bool statusSeen = false;
    HttpHeaderList headers;

    void AddLine(const char* data, size_t size);
};

// A header field that can go on the wire: a name of visible characters without ":", a value
// without CR, LF or NUL.
bool IsSendableHeader(const std::string& name, const std::string& value);

// The standard reason phrase of an HTTP status ("Not Found"); for an unknown code its class's
// ("Client Error"), or "Unknown" outside 100-599.
const char* HttpStatusPhrase(int status);
