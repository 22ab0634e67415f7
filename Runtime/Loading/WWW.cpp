/*
 * Implements the part of a download that does not depend on the platform: reference counting,
 * completion, and passing received bytes on to an archive stream or an audio reader. The platform
 * class supplies the bytes and calls FeedWebArchiveStream as they arrive. Once that has made a
 * stream, completion and cache state are answered by the stream instead of the transfer. Waiting
 * callers are served by a delayed call that polls IsDone and holds a reference to the download
 * until the wait is released.
 */
#include "Runtime/Loading/WWW.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Loading/WebArchive.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Objects/AudioDownload.h"
#include "Runtime/Objects/Object.h"

WWWServices& GetWWWServices()
{
    static WWWServices s_Services;
    return s_Services;
}

ORVUN_LIST_SLOTS(WWWServices, &GetWWWServices(), ORVUN_WWW_SERVICES_SLOTS)

// Audio reads the download from its own threads, always through the partial-data lock.
class WWW::AudioSource : public AudioDownload
{
public:
    explicit AudioSource(WWW& owner) : m_Owner(owner) {}
    std::string GetUrl() const override { return m_Owner.GetUrl(); }
    void Lock() override { m_Owner.LockPartialData(); }
    void Unlock() override { m_Owner.UnlockPartialData(); }
    const uint8_t* GetData() const override { return m_Owner.GetPartialData(); }
    size_t GetSize() const override { return static_cast<size_t>(m_Owner.GetPartialSize()); }
    float GetProgress() const override { return m_Owner.GetProgress(); }
    bool IsDone() const override { return m_Owner.IsDone(); }
    void Retain() override { m_Owner.Retain(); }
    void Release() override { m_Owner.Release(); }
    void SetAudioClip(Object* clip) override { m_Owner.m_AudioClip = clip; }

private:
    WWW& m_Owner;
};

WWW::WWW(bool cached, int cacheVersion, uint32_t crc) : m_Cached(cached), m_CacheVersion(cacheVersion), m_CRC(crc) {}

WWW::~WWW()
{
    delete m_AudioSource;
    // Gives back the reference taken with Retain in FeedWebArchiveStream.
    if (m_Stream)
        m_Stream->Release();
}

bool WWW::IsDone() const
{
    return m_Stream ? m_Stream->IsDone() : IsPlatformDone();
}

bool WWW::IsCached() const
{
    return m_Stream ? !m_Stream->GetCacheUrl().empty() : m_Cached;
}

void WWW::SetThreadPriority(int priority)
{
    // Stored even without a stream, because one made later takes its priority from here.
    m_ThreadPriority = priority;
    if (m_Stream)
        m_Stream->SetThreadPriority(priority);
}

// The lock covers the whole call, since the data pointer and size must belong together. Suppose
// the parser asks for 200 bytes after seeing 100: a call at 150 skips parsing, one at 300 parses
// and feeds bytes 0 to 299, and one at 500 feeds the 200 new bytes.
void WWW::FeedWebArchiveStream(bool finished)
{
    LockPartialData();
    const uint8_t* data = GetPartialData();
    const uint64_t size = GetPartialSize();
    if (!m_ArchiveAttempted && size >= m_HeaderBytesNeeded)
    {
        ArchiveHeader header;
        const int result = ParseArchiveHeader(data, data + size, header, &m_HeaderBytesNeeded);
        // Either of these two results settles the question for good. Any other result leaves it
        // open, and parsing is tried again once enough bytes have arrived.
        if (result == kArchiveNotAnArchive)
            m_ArchiveAttempted = true;
        else if (result == kArchiveParsed)
        {
            m_Stream = new WebArchiveStream(m_Cached ? GetUrl() : "", m_Cached ? m_CacheVersion : 0, m_CRC);
            m_Stream->SetThreadPriority(m_ThreadPriority);
            m_Stream->Retain();
            m_ExpectedSizeFromHeader = header.completeFileSize;
            m_ArchiveAttempted = true;
        }
    }
    if (m_Stream)
    {
        // The first feed starts at offset 0, so the stream also receives the header. An offset is
        // kept because the data pointer is fetched anew on each call. With no new bytes the call
        // still passes on the finished flag.
        m_Stream->Feed(data + m_BytesFedToStream, static_cast<size_t>(size - m_BytesFedToStream), finished);
        m_BytesFedToStream = size;
    }
    UnlockPartialData();
}

std::string WWW::GetResponseHeaders()
{
    return m_HeaderText;
}

AudioDownload& WWW::GetAudioDownload()
{
    // Made on first request and then reused; the destructor deletes it.
    if (!m_AudioSource)
        m_AudioSource = new AudioSource(*this);
    return *m_AudioSource;
}

void WWW::Release()
{
    // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
    // The acquire-release order makes other threads' earlier writes visible before the delete. A
    // caller must not touch the download afterwards.
    if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

WWW* WWW::Create(const char* url, const uint8_t* postData, int64_t postLength, const WWWHeaders& headers, bool cached,
                 int cacheVersion, uint32_t crc)
{
    WWWServices& services = GetWWWServices();
    // The slot is empty until a platform layer fills it, so callers must be ready for null.
    if (!services.create)
    {
        ErrorString(std::string("Can't download '") + (url ? url : "") +
                    "': this player was built without web requests.");
        return nullptr;
    }
    return services.create(url ? url : "", postData, postLength, headers, cached, cacheVersion, crc);
}

std::string UrlWithoutCredentials(const std::string& url)
{
    const size_t scheme = url.find("://");
    const size_t begin = scheme == std::string::npos ? 0 : scheme + 3;
    // Only an @ before the first slash, question mark or hash belongs to the authority.
    // "user:pw@host/x" has it at 7, before the slash at 12, and becomes "host/x"; "host/a@b" has
    // it after the slash and is returned unchanged.
    const size_t end = std::min(url.find_first_of("/?#", begin), url.size());
    const size_t at = url.find('@', begin);
    if (at == std::string::npos || at >= end)
        return url;
    return url.substr(0, begin) + url.substr(at + 1);
}

double WWW::ComputeDownloadETA(uint64_t received, uint64_t expected, double startTime)
{
    // With 25 of 100 bytes after 5 seconds, the rate is 5 per second and the answer 15. The 0.1
    // floor avoids dividing by zero right after the start.
    const double elapsed = std::max(GetElapsedRealtime() - startTime, 0.1);
    // The comparison guards the unsigned subtraction: an expected size of 0 or one below the
    // received count gives 0 instead of wrapping round.
    const double remaining = expected > received ? static_cast<double>(expected - received) : 0.0;
    if (remaining == 0.0)
        return 0.0;
    // Nothing received yet: no rate to go by.
    if (received == 0)
        return HUGE_VAL;
    return remaining / (static_cast<double>(received) / elapsed);
}

namespace
{
// One pending CallWhenDone. It owns a reference to the download and is freed by ReleaseDoneWait.
struct DoneWait
{
    WWW* www;
    DelayedCallback* callback;
    void* userData;
    CleanupUserData* cleanup;
};

// Matches by address, so cancelling one wait leaves other CheckDone calls on the same object
// alone.
bool IsThisWait(void* userData, void* cancelData)
{
    return userData == cancelData;
}

void ReleaseDoneWait(void* userData)
{
    DoneWait* wait = static_cast<DoneWait*>(userData);
    wait->www->Release();
    // The cleanup is optional and receives the caller's own data, not the wait.
    if (wait->cleanup)
        wait->cleanup(wait->userData);
    delete wait;
}
}  // namespace

void WWW::CheckDone(Object* object, void* userData)
{
    DoneWait* wait = static_cast<DoneWait*>(userData);
    // Returning without cancelling leaves the delayed call in place to poll again.
    if (!wait->www->IsDone())
        return;
    // The callback may destroy the object.
    const int objectId = object ? object->GetInstanceID() : 0;
    wait->callback(object, wait->userData);
    // Ends the polling, so the callback is not run again. The wait is passed only as an address to
    // compare and is not read after the callback.
    GetDelayedCallManager().CancelCallDelayed(objectId, &WWW::CheckDone, &IsThisWait, wait);
}

void WWW::CallWhenDone(WWW* www, DelayedCallback* callback, Object* object, void* userData, CleanupUserData* cleanup)
{
    // Taken before the wait is queued, so the download outlives it even if the caller releases its
    // own reference at once. A download that is already done takes the same route.
    www->Retain();
    DoneWait* wait = new DoneWait{www, callback, userData, cleanup};
    GetDelayedCallManager().CallDelayed(&WWW::CheckDone, object, 0.0f, wait, -1.0f, &ReleaseDoneWait,
                                        kRunDynamicFrameRate | kWaitForNextFrame);
}
