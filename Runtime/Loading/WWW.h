#pragma once
// The engine's download object: a script's web request, a downloaded image or sound. The platform
// layer makes the concrete request (WWW::Create goes through a creator it fills in); everything
// else holds a WWW through its reference count and reads it through the operations below.
//
// Threads: made, read and polled on the main thread. Retain and Release are atomic and may run on
// any thread; the partial data (GetPartialData, GetPartialSize) may be read from any thread
// between LockPartialData and UnlockPartialData, which is how audio streams a download.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Utilities/SlotTable.h"
#include "Runtime/Objects/DelayedCallManager.h"

class AudioDownload;
class Object;
class WebArchiveStream;

typedef std::map<std::string, std::string> WWWHeaders;

class WWW
{
public:
    enum Type
    {
        kPlain = 1,
        kCached = 2,
    };

    virtual const uint8_t* GetData() = 0;
    virtual const uint8_t* GetPartialData() const = 0;
    virtual uint64_t GetSize() = 0;
    virtual uint64_t GetPartialSize() const = 0;
    // Seconds to completion.
    virtual double GetETA() const = 0;
    virtual void LockPartialData() = 0;
    virtual void UnlockPartialData() = 0;
    virtual void Cancel() = 0;
    virtual float GetProgress() const = 0;
    virtual float GetUploadProgress() const = 0;
    // Null while there is no error.
    virtual const char* GetError() = 0;
    // The address without the credentials it may have carried.
    virtual const char* GetUrl() = 0;
    virtual std::string GetResponseHeaders();
    virtual bool IsReadyToRead() = 0;
    // Waits for what the download feeds (a streamed archive); false when there is nothing to wait for.
    virtual bool BlockUntilDone() = 0;
    // Whether scripts may read the data; every download here may.
    virtual bool HasCrossDomainAccess() { return true; }
    virtual int GetType() const = 0;
    // The stream made from a downloading archive, once its header arrived; else null.
    virtual WebArchiveStream* GetWebArchiveStream() const { return m_Stream; }
    // With a stream: whether it goes to the bundle cache; else whether that was asked.
    virtual bool IsCached() const;
    // Also the priority of the stream's worker.
    virtual void SetThreadPriority(int priority);
    virtual ~WWW();
    // The transfer itself ended (success, failure or an error status).
    virtual bool IsPlatformDone() const = 0;
    // The total size the download will have when it is known, else 0.
    virtual uint64_t GetExpectedSize() = 0;

    // A new platform download with one reference, started at once; null (logged) when it cannot
    // be made. A body is sent only with post data of a positive length, and then with the headers.
    static WWW* Create(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers,
                       bool cached = false, int cacheVersion = 0, uint32_t crc = 0);

    void Retain() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The release that ends the last reference deletes the download.
    void Release();
    int GetRefCount() const { return m_RefCount.load(); }

    // A streamed archive is done when its stream is (its leading levels are ready), possibly
    // before the transfer ends.
    bool IsDone() const;
    static bool IsDownloadingDone(const WWW& www) { return www.IsDone(); }

    // The size announced by a streamed archive's header once it is parsed; 0 before (and for
    // downloads that are no archives).
    uint64_t GetExpectedSizeFromHeader() const { return m_ExpectedSizeFromHeader; }

    // The platform download calls this after each arrival of bytes (finished false) and at its
    // end or failure (true): once the bytes so far hold an archive header, the stream is made
    // and gets every byte from then on.
    void FeedWebArchiveStream(bool finished);
    // Whether the bytes so far were found to be an archive (with a stream) or not one.
    bool IsArchiveDecided() const { return m_ArchiveAttempted; }

    // Seconds left at the average rate so far: max(expected - received, 0) / (received / max(now - start, 0.1)).
    static double ComputeDownloadETA(uint64_t received, uint64_t expected, double startTime);

    // Runs callback(object, userData) once, in the first after-update pass in which the download is
    // done; cleanup(userData) runs when the wait ends or is cancelled. Holds a reference meanwhile.
    static void CallWhenDone(WWW* www, DelayedCallback* callback, Object* object, void* userData,
                             CleanupUserData* cleanup);
    // The delayed call behind CallWhenDone, for cancelling a behaviour's waits.
    static void CheckDone(Object* object, void* userData);

    int GetThreadPriority() const { return m_ThreadPriority; }
    uint32_t GetExpectedCRC() const { return m_CRC; }
    int GetCacheVersion() const { return m_CacheVersion; }

    // The download as an audio clip's source.
    AudioDownload& GetAudioDownload();
    Object* GetAudioClip() const { return m_AudioClip; }

protected:
    WWW(bool cached, int cacheVersion, uint32_t crc);
    WWW(const WWW&) = delete;
    WWW& operator=(const WWW&) = delete;

    std::string m_HeaderText;

private:
    class AudioSource;

    Object* m_AudioClip = nullptr;
    bool m_Cached;
    int m_CacheVersion;
    uint32_t m_CRC;
    int m_ThreadPriority = 2;
    std::atomic<int> m_RefCount{1};
    WebArchiveStream* m_Stream = nullptr;
    // Set once the header was parsed or the bytes were found to be no archive.
    bool m_ArchiveAttempted = false;
    // No parse before the bytes received reach this count: fewer could not complete the header.
    uint64_t m_HeaderBytesNeeded = 0;
    uint64_t m_BytesFedToStream = 0;
    uint64_t m_ExpectedSizeFromHeader = 0;
    AudioSource* m_AudioSource = nullptr;
};

// The address without "user:password@" in its authority: what may be shown or logged.
std::string UrlWithoutCredentials(const std::string& url);

// Made by the platform layer, which fills it when it connects.
#define ORVUN_WWW_SERVICES_SLOTS(SLOT)                                                                    \
    SLOT(WebRequests,                                                                                     \
         WWW* (*)(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers, \
                  bool cached, int cacheVersion, uint32_t crc),                                           \
         create)

struct WWWServices
{
    ORVUN_WWW_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

WWWServices& GetWWWServices();
