#pragma once
// Web archives: a big-endian header, then a payload that is either LZMA-compressed ("OrvunWeb")
// or stored ("OrvunRaw"). The decoded payload starts with a directory of named files. The file
// streams below receive payload bytes piece by piece, decode them if needed and keep them in
// 102400-byte memory blocks that the persistent manager reads in place.
//
// Threads: Feed and Finish run on one worker thread at a time; the kind, the byte counts, the
// error text and the entry list may be read from the main thread meanwhile.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Loading/SerializedFile.h"

constexpr uint32_t kWebArchiveBlockSize = static_cast<uint32_t>(kMemoryFileBlockSize);
constexpr size_t kLZMAHeaderSize = 13;
constexpr size_t kDecodeWindowSize = 262144;
constexpr size_t kSharedDictionarySize = 8u << 20;
// The largest LZMA dictionary a download may make the decoder reserve, what a phone can spare:
// four times the writer's own.
constexpr uint32_t kMaxDictionarySize = 32u << 20;
// The most bytes LZMA decodes from one compressed byte: a match of its longest length, 273 bytes,
// takes at least 14 decisions of the range coder, each at least 0.022 bits at its most likely
// (2017 of 2048), so a byte holds at most 7,092 bytes; 256 MiB of zeros measured 7,075.
constexpr uint64_t kMaxLZMAExpansion = 7200;

// Both 8 characters and a NUL.
extern const char kCompressedArchiveSignature[9];  // "OrvunWeb"
extern const char kStoredArchiveSignature[9];      // "OrvunRaw"

struct ArchiveHeader
{
    uint32_t formatVersion = 0;
    std::string firstVersion;
    std::string secondVersion;
    uint32_t uninterpreted = 0;
    uint32_t headerSize = 0;
    // The whole archive, header included; 0 for format version 1.
    uint32_t completeFileSize = 0;
    // The directory's bytes after the header; 0 before format version 3.
    uint32_t directorySize = 0;
    uint32_t levelsNeeded = 0;
    // Per level: (compressed end, uncompressed end), both counted from the payload's start.
    std::vector<std::pair<uint32_t, uint32_t>> levels;
    bool parsed = false;
    bool compressed = false;

    // The payload's length as the header declares it: the furthest level's compressed end, or the
    // file's size less the header when that is larger; 0 when it declares neither.
    uint64_t DeclaredPayloadSize() const;
};

enum ArchiveParseResult
{
    kArchiveParsed = 0,
    kArchiveIncomplete = 1,
    kArchiveNotAnArchive = 2,
};

// Callable on any prefix of a download. On kArchiveIncomplete, `bytesNeeded` (when given) is
// the smallest prefix length that could parse differently, so a caller need not parse again
// before it has that many bytes.
int ParseArchiveHeader(const uint8_t* data, const uint8_t* end, ArchiveHeader& out, uint64_t* bytesNeeded = nullptr);

struct FileEntry
{
    std::string name;
    uint32_t start = 0;
    uint32_t end = 0;
    // The owning stream's block array; the entry does not own it.
    uint8_t* const* blocks = nullptr;
};

class FileStream
{
public:
    enum Kind
    {
        kCompressedMemory = 0,
        kCompressedDiskCache = 1,
        kUncompressedMemory = 2,
        kUncompressedDiskCache = 3,
    };

    FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Called with the stream's mutex held.
    virtual void AddFile(const std::string& name, uint32_t start, uint32_t end) = 0;
    virtual ~FileStream();
    virtual void Finish() = 0;
    virtual void Feed(const uint8_t* data, size_t length) = 0;
    virtual int GetKind() const = 0;
    virtual uint32_t GetTotalBytes() const = 0;
    virtual uint32_t GetProcessedBytes() const = 0;

    // Reads the directory at the start of the decoded payload; false (error text set) when it is
    // cut off or names bytes beyond the payload.
    bool ReadDirectory(const uint8_t* data, size_t length);
    // Sets the error text when the files' bytes do not match the expected CRC (0: no check).
    void CheckCRC();

    std::vector<FileEntry> GetEntries() const;
    std::string GetError() const;
    bool HasError() const { return m_HasError.load(std::memory_order_acquire); }
    void SetExpectedCRC(uint32_t crc) { m_ExpectedCRC = crc; }
    uint32_t GetExpectedCRC() const { return m_ExpectedCRC; }

protected:
    void SetError(const std::string& text);
    bool ReadDirectoryLocked(const uint8_t* data, size_t length);
    // What both memory streams' ReadDirectoryFromBlocks do, over their blocks.
    bool ReadDirectoryFromMemory(uint8_t* const* blocks, uint32_t processed, bool suppress);
    void ClearError();

    mutable std::recursive_mutex m_Mutex;
    std::vector<FileEntry> m_Entries;

private:
    std::string m_Error;
    std::atomic<bool> m_HasError{false};
    uint32_t m_ExpectedCRC = 0;
};

// Decoded bytes in 102400-byte blocks: the pointer array is made for the total at once, each
// block when it is first written.
class MemoryBlocks
{
public:
    MemoryBlocks() = default;
    MemoryBlocks(const MemoryBlocks&) = delete;
    MemoryBlocks& operator=(const MemoryBlocks&) = delete;
    ~MemoryBlocks();

    // False, with the message printed, when the array or a block cannot be allocated.
    bool Store(uint32_t total, uint32_t position, const uint8_t* data, size_t length);
    // Null until the first bytes were stored.
    uint8_t* const* Get() const { return m_Blocks.load(std::memory_order_acquire); }

private:
    std::atomic<uint8_t**> m_Blocks{nullptr};
    size_t m_Count = 0;
};

class CompressedFileStream : public FileStream
{
public:
    CompressedFileStream();
    ~CompressedFileStream() override;
    void Finish() override;
    void Feed(const uint8_t* data, size_t length) override;
    uint32_t GetTotalBytes() const override { return m_Total.load(std::memory_order_acquire); }
    uint32_t GetProcessedBytes() const override { return m_Processed.load(std::memory_order_acquire); }
    // Keeps `length` decoded bytes from the window; they belong at payload position processed.
    virtual void StoreDecompressed(const uint8_t* window, size_t length) = 0;
    // Before the first feed: the payload's length the archive's header declares (0: none), and
    // the payload bytes that came when the whole download is in (none while it still arrives).
    // The decoder then refuses, before it reserves anything, an archive that declares more bytes
    // than came, and an LZMA header that declares more decoded bytes than the payload can hold.
    void SetPayloadSizes(uint64_t declared, std::optional<uint64_t> received);

protected:
    bool IsDecoderReady() const { return m_DecoderReady; }
    // What a payload too short for the LZMA header says once the download ended.
    void ReportShortHeader();

private:
    struct Decoder;
    bool StartDecoder(const uint8_t* header);
    // Why the sizes SetPayloadSizes gave refuse an LZMA header declaring `decoded` bytes; empty
    // when they do not.
    std::string PayloadRefusal(uint32_t decoded) const;
    void ReleaseDecoder();

    Decoder* m_Decoder = nullptr;
    bool m_DecoderReady = false;
    // The 13-byte LZMA header may arrive over several feeds.
    uint8_t m_Header[kLZMAHeaderSize] = {};
    size_t m_HeaderFill = 0;
    uint64_t m_DeclaredPayload = 0;
    std::optional<uint64_t> m_ReceivedPayload;
    std::atomic<uint32_t> m_Total{0};
    std::atomic<uint32_t> m_Processed{0};
    uint8_t* m_Window = nullptr;
};

class CompressedFileStreamMemory : public CompressedFileStream
{
public:
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    int GetKind() const override { return kCompressedMemory; }
    void StoreDecompressed(const uint8_t* window, size_t length) override;
    // Runs ReadDirectory on block 0; nothing (true) before the first bytes. With `suppress`, an
    // error this read makes is dropped again unless one was there before, so a directory still
    // arriving is not an error.
    bool ReadDirectoryFromBlocks(bool suppress);
    uint8_t* const* GetBlocks() const { return m_Blocks.Get(); }

private:
    MemoryBlocks m_Blocks;
};

class UncompressedFileStream : public FileStream
{
public:
    void AddFile(const std::string& name, uint32_t start, uint32_t end) override;
    void Finish() override;
    void Feed(const uint8_t* data, size_t length) override;
    int GetKind() const override { return kUncompressedMemory; }
    uint32_t GetTotalBytes() const override { return m_Total; }
    uint32_t GetProcessedBytes() const override { return m_Processed.load(std::memory_order_acquire); }
    // Before the first feed.
    void SetTotalBytes(uint32_t total) { m_Total = total; }
    bool ReadDirectoryFromBlocks(bool suppress);
    uint8_t* const* GetBlocks() const { return m_Blocks.Get(); }

protected:
    void SetProcessedBytes(uint32_t processed) { m_Processed.store(processed, std::memory_order_release); }

private:
    uint32_t m_Total = 0;
    std::atomic<uint32_t> m_Processed{0};
    MemoryBlocks m_Blocks;
};

// The memory stream for an archive whose header is `header` and whose `payloadBytes` bytes after
// it are all at hand (a file read whole): a compressed one is held to its header's sizes.
std::unique_ptr<FileStream> MakeMemoryStream(const ArchiveHeader& header, uint64_t payloadBytes);

// Reads the directory of either memory stream from its blocks; false for other kinds.
bool ReadMemoryStreamDirectory(FileStream& stream, bool suppress);

// The one 8 MiB LZMA dictionary the process lends to one decoder at a time.
class SharedDictionaryBuffer
{
public:
    // Null while it is lent out (or cannot be allocated).
    static void* Lend();
    // True when the pointer was the shared buffer (now free again).
    static bool Return(void* pointer);
    static bool IsLent();
    // Shut-down: frees the buffer.
    static void Release();
};
