#pragma once
// The managed float arrays handed to scripts from the kit's threads: a reader array for the PCM
// callbacks of script clips and a filter array for OnAudioFilterRead. They are made on the main
// thread and kept by pinned handles, so the mixer never allocates; a request for n elements hands
// out the same array presented with length n. Each thread that calls scripts (the main thread
// and the kit's mixer thread) has its own pair, so two threads never share one.

#include <cstddef>

typedef struct _MonoArray MonoArray;

class ScriptBufferCache
{
public:
    static constexpr size_t kReaderLength = 4096;

    // filterLength: the mixer's block length times its channel count.
    explicit ScriptBufferCache(size_t filterLength);
    ~ScriptBufferCache();
    ScriptBufferCache(const ScriptBufferCache&) = delete;
    ScriptBufferCache& operator=(const ScriptBufferCache&) = delete;

    // Null when the scripting runtime is not up or n exceeds the array; readers ask in pieces
    // of at most kReaderLength.
    MonoArray* GetReaderArray(size_t n);
    // A read of `total` floats as pieces the reader array holds, in order: piece(offset, length);
    // a piece answering false ends the read.
    template <class Piece>
    static void ReadInPieces(size_t total, Piece piece)
    {
        for (size_t offset = 0; offset < total; offset += kReaderLength)
        {
            if (!piece(offset, total - offset < kReaderLength ? total - offset : kReaderLength))
                return;
        }
    }
    MonoArray* GetFilterArray(size_t n);
    size_t GetFilterLength() const { return m_FilterLength; }

private:
    struct Pair
    {
        MonoArray* reader = nullptr;
        MonoArray* filter = nullptr;
        unsigned int readerHandle = 0;
        unsigned int filterHandle = 0;
    };
    Pair& ForThisThread();
    static MonoArray* Present(MonoArray* array, size_t capacity, size_t n);

    size_t m_FilterLength;
    Pair m_MainThread;
    Pair m_MixerThread;
};
