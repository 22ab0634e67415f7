#pragma once
// A web archive arriving in pieces, turned into files that can be loaded. The producer (a
// download, or a creator with the bytes in memory) hands it bytes as they arrive; a worker thread
// of its own parses the header, makes the file stream, decodes and stores the payload; the main
// thread counts, once a frame, which levels are complete and whether enough is there to use.
// Shared by reference counting between the download, the bundle made from it and its waiters.
//
// Threads: Feed on the producer's thread; Update, progress and IsDone on the main thread;
// WaitAndUpdate on any thread but the worker. The byte counts and flags the main thread reads
// from the worker are atomic.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Runtime/Loading/WebArchive.h"

constexpr size_t kWebStreamBufferSize = 131072;
// Buffers a producer may have in flight before it waits for the worker.
constexpr int kMaxOutstandingWebStreamBuffers = 9;
// Free buffers kept for the next streams.
constexpr int kMaxPooledWebStreamBuffers = 4;

class WebArchiveStream
{
public:
    // `cacheUrl` empty keeps the payload in memory; else it is written into the bundle cache
    // under that URL and version, or kept in memory when the cache refuses its first bytes.
    // Starts the worker.
    WebArchiveStream(const std::string& cacheUrl, int cacheVersion, uint32_t expectedCRC);
    WebArchiveStream(const WebArchiveStream&) = delete;
    WebArchiveStream& operator=(const WebArchiveStream&) = delete;

    void Retain();
    // The release of the last reference destroys the stream (not on its own worker).
    void Release();

    // The bytes that arrived since the last call, in order; `finished` with the last call. Blocks
    // while 9 buffers are in flight; gives up once the stream has failed.
    void Feed(const uint8_t* data, size_t length, bool finished);

    // Main thread, once a frame: which levels are complete, whether the archive is ready.
    void Update();
    bool IsDone() const;
    float GetProgressForLevel(int level) const;
    float GetProgress() const;
    // Waits for the worker to end (after the last byte or a failure), then updates once.
    void WaitAndUpdate();

    // Worker priority: 0 low, 1 below normal, 2 normal, 4 high (see ApplyWorkerPriority).
    void SetThreadPriority(int priority);

    // Valid once IsHeaderParsed.
    const ArchiveHeader& GetHeader() const { return m_Header; }
    bool IsHeaderParsed() const { return m_HeaderParsed.load(std::memory_order_acquire); }
    // Null until the first buffer was processed; lives as long as the stream.
    FileStream* GetFileStream() const { return m_FileStream.load(std::memory_order_acquire); }
    bool HasError() const { return m_Error.load(std::memory_order_acquire); }
    // Meaningful once HasError.
    std::string GetError() const;
    bool IsComplete() const { return m_Complete.load(std::memory_order_acquire); }
    bool IsReady() const { return m_Ready.load(std::memory_order_acquire); }
    int GetLevelsComplete() const { return m_LevelsComplete.load(); }
    uint64_t GetPayloadBytesFed() const { return m_PayloadBytesFed.load(std::memory_order_acquire); }
    // Emptied when the payload falls back to memory.
    std::string GetCacheUrl() const;
    int GetAssetBundleInstanceID() const { return m_AssetBundleInstanceID; }
    void SetAssetBundleInstanceID(int instanceID) { m_AssetBundleInstanceID = instanceID; }
    int GetOutstandingBuffers() const { return m_OutstandingBuffers.load(); }
    // The worker has bytes it can decode without more from the producer (a full buffer, the last
    // bytes, or the buffer in its hands) and has not ended.
    bool IsWorkerBusy();
    int GetRefCount() const;

    // Live streams, in the order they are updated.
    static int CountLiveStreams();
    // Free buffers in the process's pool.
    static int CountPooledBuffers();
    // Whether the worker of any live stream is busy.
    static bool AnyWorkerBusy();

private:
    struct Buffer
    {
        size_t fill;
        uint8_t* data;
    };

    ~WebArchiveStream();
    void RunWorker();
    bool ProcessBuffer(const uint8_t* data, size_t length);
    FileStream* MakeFileStream(bool toDisk);
    void EndOfDownload();
    void Fail(const std::string& text);
    uint8_t* TakeBuffer();
    void GiveBack(uint8_t* buffer);
    void UpdateLocked();
    void Unlink();
    void ApplyWorkerPriority();
    // Wakes the producer and the worker waiting on the queue.
    void Notify();

    friend void UpdateWebArchiveStreams();

    WebArchiveStream* m_Previous = nullptr;
    WebArchiveStream* m_Next = nullptr;
    bool m_Linked = false;
    int m_RefCount = 0;
    std::atomic<int> m_OutstandingBuffers{0};
    // Guarded by the error mutex: the worker empties it.
    std::string m_CacheUrl;
    int m_CacheVersion = 0;
    std::atomic<int> m_LevelsComplete{0};
    std::atomic<uint64_t> m_PayloadBytesFed{0};
    // Every byte the producer handed over, counted before the download is marked finished.
    std::atomic<uint64_t> m_BytesArrived{0};
    int m_AssetBundleInstanceID = 0;
    uint32_t m_ExpectedCRC;
    std::atomic<bool> m_Ready{false};
    std::atomic<bool> m_HeaderParsed{false};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_DownloadFinished{false};
    std::atomic<bool> m_Complete{false};
    std::atomic<bool> m_Error{false};
    // Guarded by the queue mutex: the worker holds a buffer taken from the queue.
    bool m_Processing = false;
    std::atomic<bool> m_WorkerEnded{false};
    mutable std::mutex m_ErrorMutex;
    std::string m_ErrorText;
    ArchiveHeader m_Header;
    std::atomic<FileStream*> m_FileStream{nullptr};
    std::mutex m_QueueMutex;
    std::condition_variable m_QueueChanged;
    std::list<Buffer> m_Queue;
    std::atomic<int> m_WantedPriority{2};
    int m_AppliedPriority = 2;
    std::mutex m_JoinMutex;
    std::thread m_Worker;
};

// The player loop's step: updates every live stream, in list order.
void UpdateWebArchiveStreams();
