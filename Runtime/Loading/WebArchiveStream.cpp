/*
 * Turns archive bytes arriving on one thread into a file stream that the main thread can load from
 * while the rest still arrives. Feed packs the bytes into fixed-size buffers on a queue; the
 * worker started by the constructor takes them off, parses the header from the first one and
 * passes the payload to a file stream in the disk cache or in memory. Once a frame the main thread
 * compares the bytes processed with the header's level table and publishes how many levels are
 * complete. The global mutex covers the live list and the file stream's lifetime, the queue mutex
 * the buffers, and atomic flags carry the rest between the threads.
 */
#include "Runtime/Loading/WebArchiveStream.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Loading/DiskCacheStream.h"

namespace
{
const char kCantParseHeader[] = "Invalid Orvun Web File (Can't parse header).";
const char kBadFileLength[] = "Bad file length.";
// The longest one wait lasts before its condition is looked at again, and so also how soon an idle
// worker notices a new priority.
constexpr auto kPollInterval = std::chrono::milliseconds(50);

// Guards the list of live streams, every reference count and the making and deleting of file
// streams; recursive because a release may run while an update holds it.
std::recursive_mutex& GetGlobalMutex()
{
    // Built on first use, so code that runs during static initialization can already lock it.
    static std::recursive_mutex s_Mutex;
    return s_Mutex;
}

struct LiveStreams
{
    // Ends of a list linked through the streams themselves. It holds no references: a stream
    // leaves it in Unlink, at the latest from its destructor.
    WebArchiveStream* first = nullptr;
    WebArchiveStream* last = nullptr;
};
// Guarded by the global mutex.
LiveStreams s_LiveStreams;

struct BufferPool
{
    std::mutex mutex;
    std::vector<uint8_t*> free;

    // A process that ends without the engine's shut-down still frees them.
    ~BufferPool()
    {
        for (uint8_t* buffer : free)
            delete[] buffer;
    }
};

BufferPool& GetBufferPool()
{
    static BufferPool s_Pool;
    return s_Pool;
}

void ReleaseBufferPool()
{
    BufferPool& pool = GetBufferPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    for (uint8_t* buffer : pool.free)
        delete[] buffer;
    // Emptying the list keeps the pool's destructor from freeing the same buffers again.
    pool.free.clear();
    pool.free.shrink_to_fit();
}

void CreateBufferPool()
{
    GetBufferPool();
}

[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, &CreateBufferPool, &ReleaseBufferPool);

// The worker's nice value for a priority: low 10, below normal 5, normal the process's own,
// high 5 under it. A thread without the right to raise its priority keeps the nearest it may.
int NiceOffsetForPriority(int priority)
{
    // Any value not listed, 2 and 3 included, adds nothing to the nice value.
    switch (priority)
    {
    case 0: return 10;
    case 1: return 5;
    case 4: return -5;
    default: return 0;
    }
}
}  // namespace

WebArchiveStream::WebArchiveStream(const std::string& cacheUrl, int cacheVersion, uint32_t expectedCRC)
    : m_CacheUrl(cacheUrl), m_CacheVersion(cacheVersion), m_ExpectedCRC(expectedCRC)
{
    {
        // New streams join at the tail, so updates run in order of creation.
        std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
        m_Previous = s_LiveStreams.last;
        if (m_Previous)
            m_Previous->m_Next = this;
        else
            s_LiveStreams.first = this;
        s_LiveStreams.last = this;
        m_Linked = true;
    }
    // Started last, when the stream is linked and its members are ready. The thread uses this
    // object directly, so the destructor has to join it before anything is torn down.
    m_Worker = std::thread([this] { RunWorker(); });
}

WebArchiveStream::~WebArchiveStream()
{
    // The stop is set before the wake-up, so a waiting worker sees it at once. Only after the join
    // can the file stream and the queue go, since the worker uses both without expecting them to
    // vanish.
    m_StopRequested.store(true, std::memory_order_release);
    Notify();
    {
        std::lock_guard<std::mutex> lock(m_JoinMutex);
        if (m_Worker.joinable())
            m_Worker.join();
    }
    Unlink();
    {
        std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
        delete m_FileStream.exchange(nullptr);
    }
    // The queue is swapped out first because GiveBack locks the queue mutex through Notify;
    // calling it with that mutex held would deadlock.
    std::list<Buffer> queue;
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
        queue.swap(m_Queue);
    }
    for (const Buffer& buffer : queue)
        GiveBack(buffer.data);
}

void WebArchiveStream::Retain()
{
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    // The count starts at 0, so making a stream does not count as a reference: its creator retains
    // it too.
    ++m_RefCount;
}

void WebArchiveStream::Release()
{
    {
        std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
        if (--m_RefCount > 0)
            return;
    }
    // Runs after this function's lock is left. The destructor joins the worker, which may itself
    // need the global mutex to make its file stream.
    delete this;
}

int WebArchiveStream::GetRefCount() const
{
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    return m_RefCount;
}

std::string WebArchiveStream::GetCacheUrl() const
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    return m_CacheUrl;
}

std::string WebArchiveStream::GetError() const
{
    std::lock_guard<std::mutex> lock(m_ErrorMutex);
    return m_ErrorText;
}

void WebArchiveStream::Fail(const std::string& text)
{
    {
        std::lock_guard<std::mutex> lock(m_ErrorMutex);
        // The text is stored before the flag, so a thread that sees HasError also finds the
        // reason.
        m_ErrorText = text;
    }
    m_Error.store(true, std::memory_order_release);
    // A producer waiting for a buffer gives up.
    Notify();
}

// Reserves a place by counting first and undoing it when over the limit: with 8 in flight the
// count becomes 9 and passes, with 9 it becomes 10 and is taken back. Null comes only when the
// limit is reached and the stream has failed. A pooled buffer still holds old bytes; only its fill
// count says what is valid.
uint8_t* WebArchiveStream::TakeBuffer()
{
    // The producer waits here, not the worker: at most 9 buffers are in flight.
    while (m_OutstandingBuffers.fetch_add(1) + 1 > kMaxOutstandingWebStreamBuffers)
    {
        m_OutstandingBuffers.fetch_sub(1);
        if (HasError())
            return nullptr;
        // Woken as soon as the worker gives a buffer back or fails.
        std::unique_lock<std::mutex> lock(m_QueueMutex);
        m_QueueChanged.wait_for(lock, kPollInterval, [this] {
            return m_OutstandingBuffers.load() < kMaxOutstandingWebStreamBuffers || HasError();
        });
    }
    BufferPool& pool = GetBufferPool();
    {
        std::lock_guard<std::mutex> lock(pool.mutex);
        if (!pool.free.empty())
        {
            uint8_t* buffer = pool.free.back();
            pool.free.pop_back();
            return buffer;
        }
    }
    return new uint8_t[kWebStreamBufferSize];
}

void WebArchiveStream::GiveBack(uint8_t* buffer)
{
    {
        BufferPool& pool = GetBufferPool();
        std::lock_guard<std::mutex> lock(pool.mutex);
        // If 9 buffers come back to an empty pool, 4 are kept and 5 are freed.
        if (int(pool.free.size()) < kMaxPooledWebStreamBuffers)
            pool.free.push_back(buffer);
        else
            delete[] buffer;
    }
    m_OutstandingBuffers.fetch_sub(1);
    Notify();
}

void WebArchiveStream::Notify()
{
    // Taken and left so that a waiter is either before its test or already waiting.
    {
        std::lock_guard<std::mutex> lock(m_QueueMutex);
    }
    m_QueueChanged.notify_all();
}

void WebArchiveStream::Feed(const uint8_t* data, size_t length, bool finished)
{
    while (length > 0)
    {
        // A partly filled last buffer is taken off the queue while it is topped up, so the worker
        // cannot grab it during the unlocked copy. It is still counted as in flight and needs no
        // new place. This relies on a single producer; a second one would mix up the byte order.
        Buffer buffer{0, nullptr};
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            if (!m_Queue.empty() && m_Queue.back().fill < kWebStreamBufferSize)
            {
                buffer = m_Queue.back();
                m_Queue.pop_back();
            }
        }
        if (!buffer.data)
        {
            buffer.data = TakeBuffer();
            if (!buffer.data)
                return;
        }
        // 300000 bytes fed to an empty queue make two full buffers of 131072 and one holding
        // 37856; the next call first adds up to 93216 bytes to that one.
        const size_t count = std::min(kWebStreamBufferSize - buffer.fill, length);
        std::memcpy(buffer.data + buffer.fill, data, count);
        m_BytesArrived.fetch_add(count, std::memory_order_relaxed);
        buffer.fill += count;
        data += count;
        length -= count;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_Queue.push_back(buffer);
        }
        // Only a full buffer wakes the worker. A partial one stays queued until more bytes or the
        // end of the download arrive.
        if (buffer.fill == kWebStreamBufferSize)
            m_QueueChanged.notify_all();
    }
    if (finished)
    {
        // Set after the last buffer is queued and counted, so a worker that reads true also sees
        // all the bytes. A last call with length 0 is valid and just sets this.
        m_DownloadFinished.store(true, std::memory_order_release);
        Notify();
    }
}

void WebArchiveStream::SetThreadPriority(int priority)
{
    // Only records the wish; the worker applies it at the start of its next pass, because the
    // system call names the calling thread.
    m_WantedPriority.store(priority, std::memory_order_release);
}

void WebArchiveStream::ApplyWorkerPriority()
{
    const int wanted = m_WantedPriority.load(std::memory_order_acquire);
    if (wanted == m_AppliedPriority)
        return;
    // Recorded before the attempt, so a refused value is warned about once and not tried again on
    // every pass.
    m_AppliedPriority = wanted;
    errno = 0;
    const int base = getpriority(PRIO_PROCESS, 0);
    // 19 is the weakest nice value: a base of 12 with the low offset of 10 gives 22 and is held to
    // 19.
    const int nice = std::min(base + NiceOffsetForPriority(wanted), 19);
    // On Linux the nice value of a thread id is that thread's alone.
    if (setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), nice) != 0)
        WarningString(FormatString("The web archive worker keeps its priority: nice %d was refused (%s).", nice,
                                   std::strerror(errno)));
}

void WebArchiveStream::RunWorker()
{
    while (!m_StopRequested.load(std::memory_order_acquire))
    {
        ApplyWorkerPriority();
        // Read before the queue is examined. In the other order the producer could queue its last
        // bytes and finish between the two looks, and the worker would take an empty queue for the
        // end and lose them.
        const bool finished = m_DownloadFinished.load(std::memory_order_acquire);
        Buffer buffer{0, nullptr};
        bool endOfDownload = false;
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            if (m_Queue.empty())
                endOfDownload = finished;
            else if (m_Queue.front().fill == kWebStreamBufferSize || finished)
            {
                buffer = m_Queue.front();
                m_Queue.pop_front();
                // Set under the same lock as the removal, so IsWorkerBusy never finds the buffer
                // neither queued nor in the worker's hands.
                m_Processing = true;
            }
        }
        if (endOfDownload)
        {
            EndOfDownload();
            break;
        }
        if (!buffer.data)
        {
            // Woken by a full buffer, the last bytes or the stop.
            std::unique_lock<std::mutex> lock(m_QueueMutex);
            m_QueueChanged.wait_for(lock, kPollInterval, [this] {
                return m_StopRequested.load() || m_DownloadFinished.load() ||
                       (!m_Queue.empty() && m_Queue.front().fill == kWebStreamBufferSize);
            });
            continue;
        }
        const bool processed = ProcessBuffer(buffer.data, buffer.fill);
        GiveBack(buffer.data);
        {
            std::lock_guard<std::mutex> lock(m_QueueMutex);
            m_Processing = false;
        }
        if (!processed)
            break;
    }
    m_WorkerEnded.store(true, std::memory_order_release);
}

bool WebArchiveStream::IsWorkerBusy()
{
    if (m_WorkerEnded.load(std::memory_order_acquire) || m_StopRequested.load(std::memory_order_acquire))
        return false;
    std::lock_guard<std::mutex> lock(m_QueueMutex);
    // A finished download counts as busy even with an empty queue, because the worker still has to
    // check the length and finish the file stream before it ends.
    return m_Processing || m_DownloadFinished.load(std::memory_order_acquire) ||
           (!m_Queue.empty() && m_Queue.front().fill == kWebStreamBufferSize);
}

bool WebArchiveStream::ProcessBuffer(const uint8_t* data, size_t length)
{
    if (!IsHeaderParsed())
    {
        // The whole header must lie in the first buffer.
        if (ParseArchiveHeader(data, data + length, m_Header) != kArchiveParsed)
        {
            Fail(kCantParseHeader);
            m_StopRequested.store(true, std::memory_order_release);
            return false;
        }
        data += m_Header.headerSize;
        length -= m_Header.headerSize;
        // Published after the header is filled in. The header does not change from here on, so
        // other threads may read it without a lock once they see the flag.
        m_HeaderParsed.store(true, std::memory_order_release);
    }
    // Null only while the first buffer is processed, so the fall back to memory below can happen
    // only then; a cache error on a later buffer fails the stream.
    FileStream* stream = GetFileStream();
    bool madeForDisk = false;
    if (!stream)
    {
        madeForDisk = !GetCacheUrl().empty();
        stream = MakeFileStream(madeForDisk);
    }
    stream->Feed(data, length);
    if (stream->HasError() && madeForDisk)
    {
        // The cache refused the first bytes (no room, an unsafe directory): the download goes on
        // in memory, and the empty cache URL tells the download so.
        WarningString(stream->GetError() + " The download goes on without the cache.");
        {
            // UpdateLocked uses the file stream under this mutex, so it cannot be deleted in the
            // middle of an update.
            std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
            stream->Finish();
            delete m_FileStream.exchange(nullptr);
        }
        {
            std::lock_guard<std::mutex> lock(m_ErrorMutex);
            m_CacheUrl.clear();
        }
        // The same payload bytes are fed again from their start, so the memory stream misses
        // nothing the cache refused.
        stream = MakeFileStream(false);
        stream->Feed(data, length);
    }
    if (stream->HasError())
    {
        Fail(stream->GetError());
        stream->Finish();
        return false;
    }
    // Counts payload as it arrived, without the header: a first buffer of 131072 bytes with a
    // 100-byte header adds 130972. Progress is measured against this.
    m_PayloadBytesFed.fetch_add(length, std::memory_order_release);
    return true;
}

FileStream* WebArchiveStream::MakeFileStream(bool toDisk)
{
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    const uint32_t stored = m_Header.completeFileSize - m_Header.headerSize;
    FileStream* stream = nullptr;
    if (m_Header.compressed)
    {
        CompressedFileStream* files = toDisk ? static_cast<CompressedFileStream*>(
                                                   new CompressedFileStreamDiskCache(m_CacheUrl, m_CacheVersion))
                                             : new CompressedFileStreamMemory;
        // Before its decoder reserves anything, a download that is all in by its first buffer
        // (one from memory, a small one) is held to the bytes that came; one still arriving only
        // to the sizes its header declares, and to its length when it ends.
        std::optional<uint64_t> received;
        // The acquire pairs with the store in Feed, so the relaxed read after it gives the full
        // count. With 5000 bytes arrived and a 200-byte header, 4800 is passed on.
        if (m_DownloadFinished.load(std::memory_order_acquire))
            received = m_BytesArrived.load(std::memory_order_relaxed) - m_Header.headerSize;
        files->SetPayloadSizes(m_Header.DeclaredPayloadSize(), received);
        stream = files;
    }
    else
    {
        UncompressedFileStream* files = toDisk ? new UncompressedFileStreamDiskCache(m_CacheUrl, m_CacheVersion)
                                               : new UncompressedFileStream;
        files->SetTotalBytes(stored);
        stream = files;
    }
    stream->SetExpectedCRC(m_ExpectedCRC);
    // Stored last, so another thread never gets a stream whose sizes or expected CRC are not yet
    // set.
    m_FileStream.store(stream, std::memory_order_release);
    return stream;
}

// Runs on the worker once the queue is empty and the download finished. Complete can be set
// together with an error, so it says that the payload has ended, not that it is good; IsDone
// therefore looks at the error first.
void WebArchiveStream::EndOfDownload()
{
    FileStream* stream = GetFileStream();
    if (!stream)
    {
        // Not a byte arrived.
        Fail(kCantParseHeader);
        return;
    }
    if (stream->GetProcessedBytes() != stream->GetTotalBytes() && !HasError())
    {
        Fail(kBadFileLength);
        m_Complete.store(true, std::memory_order_release);
        stream->Finish();
        return;
    }
    // Finishing may itself raise an error, so it is passed on before the stream is marked
    // complete.
    stream->Finish();
    if (stream->HasError())
        Fail(stream->GetError());
    m_Complete.store(true, std::memory_order_release);
}

void WebArchiveStream::Update()
{
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    UpdateLocked();
}

// The caller holds the global mutex. Level ends are compared with the bytes processed: with ends
// at 1000, 3000 and 6000 and 3500 processed, two levels are complete. Nothing is published until
// the directory check passes, so a frame that returns early leaves the old count and the next one
// tries again.
void WebArchiveStream::UpdateLocked()
{
    FileStream* stream = GetFileStream();
    if (HasError() || !stream)
        return;
    const auto& levels = m_Header.levels;
    const uint32_t processed = stream->GetProcessedBytes();
    size_t index = size_t(m_LevelsComplete.load());
    while (index < levels.size() && processed >= levels[index].second)
        ++index;
    // An archive without levels is ready once it is complete.
    const bool noLevelsAndComplete = levels.empty() && IsComplete();
    if (index == size_t(m_LevelsComplete.load()) && !noLevelsAndComplete)
        return;
    // The directory now lists every complete file; one still arriving is tried again next frame.
    // A cached payload is read back from the cache, so only its end counts.
    if (IsDiskCacheKind(stream->GetKind()) ? !IsComplete() : !ReadMemoryStreamDirectory(*stream, true))
        return;
    m_LevelsComplete.store(int(index));
    // Only an update sets this, so a stream nobody updates never becomes ready, even after its
    // worker has ended.
    m_Ready.store(index >= m_Header.levelsNeeded, std::memory_order_release);
    // With every level complete there is nothing left to update each frame. Leaving the list
    // releases no reference, so the holders keep using the stream.
    if (index == levels.size())
        Unlink();
}

void WebArchiveStream::Unlink()
{
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    // Makes a second call harmless: the last update may already have unlinked the stream before
    // the destructor does.
    if (!m_Linked)
        return;
    if (m_Previous)
        m_Previous->m_Next = m_Next;
    else
        s_LiveStreams.first = m_Next;
    if (m_Next)
        m_Next->m_Previous = m_Previous;
    else
        s_LiveStreams.last = m_Previous;
    m_Previous = m_Next = nullptr;
    m_Linked = false;
}

bool WebArchiveStream::IsDone() const
{
    if (HasError())
        return true;
    // With an expected CRC, enough levels are not sufficient: the stream is done only when the
    // whole payload has ended.
    if (m_ExpectedCRC != 0 && !IsComplete())
        return false;
    return IsReady();
}

float WebArchiveStream::GetProgressForLevel(int level) const
{
    const auto& levels = m_Header.levels;
    if (!IsHeaderParsed() || level < 0 || size_t(level) >= levels.size())
    {
        ErrorString("GetProgressForLevel level index is out of range");
        return 0.0f;
    }
    if (level < m_LevelsComplete.load())
        return 1.0f;
    const uint32_t end = levels[size_t(level)].first;
    // A level that ends where the payload starts has nothing to wait for.
    if (end == 0)
        return 1.0f;
    // With a level end of 200000, 50000 bytes fed give 0.25. Feeding goes by whole buffers and can
    // pass the end, as 262144 would, so the result is clamped to 1.
    const float progress = float(double(GetPayloadBytesFed()) / double(end));
    return std::clamp(progress, 0.0f, 1.0f);
}

float WebArchiveStream::GetProgress() const
{
    if (!IsHeaderParsed())
        return 0.0f;
    // The header holds a count and the call takes an index: 3 levels needed asks for level 2.
    return GetProgressForLevel(int(m_Header.levelsNeeded) - 1);
}

void WebArchiveStream::WaitAndUpdate()
{
    {
        // Several threads may wait: the first joins, the others block here and then find nothing
        // to join. The caller must not hold the global mutex, which the worker may need before it
        // can end.
        std::lock_guard<std::mutex> lock(m_JoinMutex);
        if (m_Worker.joinable())
            m_Worker.join();
    }
    Update();
}

int WebArchiveStream::CountLiveStreams()
{
    // Streams whose levels are all complete have left the list and are not counted.
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    int count = 0;
    for (WebArchiveStream* stream = s_LiveStreams.first; stream; stream = stream->m_Next)
        ++count;
    return count;
}

int WebArchiveStream::CountPooledBuffers()
{
    BufferPool& pool = GetBufferPool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    return int(pool.free.size());
}

bool WebArchiveStream::AnyWorkerBusy()
{
    // IsWorkerBusy takes each stream's queue mutex under the global one. Keep that order: locking
    // the global mutex with a queue mutex held could deadlock.
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    for (WebArchiveStream* stream = s_LiveStreams.first; stream; stream = stream->m_Next)
        if (stream->IsWorkerBusy())
            return true;
    return false;
}

void UpdateWebArchiveStreams()
{
    // Held for the whole walk so that no stream joins or leaves from another thread. Unlink locks
    // it again from inside an update, which works because the mutex is recursive.
    std::lock_guard<std::recursive_mutex> lock(GetGlobalMutex());
    for (WebArchiveStream* stream = s_LiveStreams.first; stream;)
    {
        // The update may unlink the stream.
        WebArchiveStream* next = stream->m_Next;
        stream->UpdateLocked();
        stream = next;
    }
}
