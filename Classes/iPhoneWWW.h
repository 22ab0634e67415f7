#pragma once
// The platform's web request: a WWW over one URL connection, whose events a ConnectionDelegate
// collects. WWW::Create makes it through the creator the shell fills in; callers hold it through
// the base's reference count.
//
// A request with a body is a POST: "Content-Length" first, then the caller's headers in ascending
// name order (a header that could not travel safely is refused with an error naming it, and a
// "Content-Length" of the caller is replaced by the body's). Without a body it is a GET and sends
// none of the caller's headers. Credentials in the URL's authority answer the server's challenge;
// the URL the request reports has them removed.

#include <memory>
#include <string>

#include "Runtime/Loading/WWW.h"

class ConnectionDelegate;
class UrlLoader;

class iPhoneWWW : public WWW
{
public:
    struct Timeouts
    {
        long connectSeconds = 60;
        long idleSeconds = 60;
    };

    iPhoneWWW(UrlLoader& loader, const char* url, const uint8_t* postData, int64_t postLength,
              const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc, const Timeouts& timeouts);

    const uint8_t* GetData() override;
    const uint8_t* GetPartialData() const override;
    uint64_t GetSize() override;
    uint64_t GetPartialSize() const override;
    double GetETA() const override;
    void LockPartialData() override;
    void UnlockPartialData() override;
    void Cancel() override;
    float GetProgress() const override;
    float GetUploadProgress() const override;
    const char* GetError() override;
    const char* GetUrl() override { return m_Url.c_str(); }
    std::string GetResponseHeaders() override;
    bool IsReadyToRead() override;
    bool BlockUntilDone() override;
    int GetType() const override { return IsCached() ? kCached : kPlain; }
    bool IsPlatformDone() const override;
    uint64_t GetExpectedSize() override;

    // The receiving side, for what only tests look at (its buffer's capacity).
    const ConnectionDelegate& GetDelegate() const { return *m_Delegate; }

protected:
    ~iPhoneWWW() override;

private:
    std::shared_ptr<ConnectionDelegate> m_Delegate;
    std::string m_Url;
};

// The creator WWW::Create calls once the shell is connected: a request through the host's loader.
WWW* CreateIPhoneWWW(UrlLoader& loader, const char* url, const uint8_t* postData, int64_t postLength,
                     const WWWHeaders& headers, bool cached, int cacheVersion, uint32_t crc);
