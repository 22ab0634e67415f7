/*
 * Parses archive headers and turns payload bytes into named files held in memory blocks.
 * ParseArchiveHeader is tried on a growing prefix; its result lets MakeMemoryStream pick a
 * compressed or a stored stream. Feed then appends decoded bytes through MemoryBlocks::Store and
 * raises the processed count only afterwards, because readers on another thread rely on that
 * count. Directory reads rebuild the entry list from block 0, and Finish does a last read before
 * checking the CRC. Compressed streams run liblzma through an allocator that can borrow one
 * process-wide dictionary guarded by its own mutex.
 */
#include "Runtime/Loading/WebArchive.h"

#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

const char kCompressedArchiveSignature[9] = "OrvunWeb";
const char kStoredArchiveSignature[9] = "OrvunRaw";

namespace
{
const char kDirectoryError[] = "Invalid Orvun Web File (Can't read Directory).";
const char kDecompressionError[] = "Invalid Orvun Web File (Decompression Failure).";
const char kOutOfMemoryError[] = "Out of memory while storing the downloaded archive.";
constexpr size_t kSignatureLength = sizeof(kCompressedArchiveSignature);  // with its NUL
static_assert(sizeof(kStoredArchiveSignature) == kSignatureLength, "both signatures have one length");

// Initialising this constant is what performs the registration; nothing reads its value.
[[maybe_unused]] const bool s_Registered = RegisterInitCleanup(0, nullptr, &SharedDictionaryBuffer::Release);

// The most significant byte comes first: 00 00 01 2C gives 1 * 256 + 44 = 300.
uint32_t ReadBigEndian32(const uint8_t* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Reads big-endian words and NUL-terminated texts, never past the end.
struct ByteReader
{
    const uint8_t* begin;
    const uint8_t* position;
    const uint8_t* end;

    uint64_t Offset() const { return uint64_t(position - begin); }
    bool Word(uint32_t& value)
    {
        // A failed read leaves the position where it was, so ParseArchiveHeader can use Offset() +
        // 4 as the length it still needs.
        if (end - position < 4)
            return false;
        value = ReadBigEndian32(position);
        position += 4;
        return true;
    }
    bool Text(std::string& text)
    {
        const uint8_t* nul = static_cast<const uint8_t*>(std::memchr(position, 0, size_t(end - position)));
        if (!nul)
            return false;
        text.assign(reinterpret_cast<const char*>(position), size_t(nul - position));
        position = nul + 1;
        return true;
    }
};

void* AlignedAllocate(size_t size)
{
    // std::aligned_alloc wants a size that is a multiple of the alignment, so 17 bytes become 32.
    return std::aligned_alloc(16, (size + 15) & ~size_t(15));
}
}  // namespace

// Works on a local header and moves it to `out` at the very end, so `out` is untouched unless the
// result is kArchiveParsed.
int ParseArchiveHeader(const uint8_t* data, const uint8_t* end, ArchiveHeader& out, uint64_t* bytesNeeded)
{
    const uint64_t available = uint64_t(end - data);
    auto incomplete = [&](uint64_t needed) {
        if (bytesNeeded)
            *bytesNeeded = needed;
        return kArchiveIncomplete;
    };
    // Decided on the first byte that matches neither signature, so a reply that is no archive
    // (and may hold no NUL at all) is told apart at once.
    bool compressed = true;
    bool stored = true;
    for (size_t i = 0; i < kSignatureLength; ++i)
    {
        // The prefix matched so far but is too short. With the 5 bytes \"Orvun\" both signatures
        // are still possible and 6 bytes are asked for; the sixth decides between them.
        if (i == available)
            return incomplete(available + 1);
        compressed = compressed && data[i] == uint8_t(kCompressedArchiveSignature[i]);
        stored = stored && data[i] == uint8_t(kStoredArchiveSignature[i]);
        if (!compressed && !stored)
            return kArchiveNotAnArchive;
    }

    ArchiveHeader header;
    header.compressed = compressed;
    ByteReader reader{data, data + kSignatureLength, end};
    if (!reader.Word(header.formatVersion))
        return incomplete(reader.Offset() + 4);
    // A text without its NUL has no known length, so just one more byte can be asked for.
    if (!reader.Text(header.firstVersion) || !reader.Text(header.secondVersion))
        return incomplete(available + 1);
    if (!reader.Word(header.uninterpreted) || !reader.Word(header.headerSize))
        return incomplete(reader.Offset() + 4);
    // From here the whole header is at hand, which is why the level table, once checked against
    // headerSize, cannot run out of bytes.
    if (header.headerSize > available)
        return incomplete(header.headerSize);
    uint32_t levelCount = 0;
    if (!reader.Word(header.levelsNeeded) || !reader.Word(levelCount))
        return incomplete(reader.Offset() + 4);
    if (header.levelsNeeded > levelCount)
        return kArchiveNotAnArchive;
    // The count comes from the network: the table must lie inside the header before it is sized.
    if (reader.Offset() > header.headerSize || uint64_t(levelCount) * 8 > header.headerSize - reader.Offset())
        return kArchiveNotAnArchive;
    header.levels.resize(levelCount);
    for (auto& level : header.levels)
        if (!reader.Word(level.first) || !reader.Word(level.second))
            return incomplete(reader.Offset() + 4);
    if (header.formatVersion >= 2)
    {
        if (!reader.Word(header.completeFileSize))
            return incomplete(reader.Offset() + 4);
        if (header.formatVersion >= 3 && !reader.Word(header.directorySize))
            return incomplete(reader.Offset() + 4);
    }
    // A stored payload is as long as the file minus its header; without a file size (version 1)
    // or with one short of the header its length is unknown.
    if (!header.compressed && header.completeFileSize < header.headerSize)
        return kArchiveNotAnArchive;
    header.parsed = true;
    out = std::move(header);
    return kArchiveParsed;
}

// With a file of 1000 bytes, a header of 100 and level ends 400 and 950, the file leaves 900 but
// the last level reaches 950, so the result is 950.
uint64_t ArchiveHeader::DeclaredPayloadSize() const
{
    uint64_t size = completeFileSize > headerSize ? completeFileSize - headerSize : 0;
    for (const auto& level : levels)
        size = std::max<uint64_t>(size, level.first);
    return size;
}

FileStream::~FileStream() = default;

std::vector<FileEntry> FileStream::GetEntries() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Entries;
}

std::string FileStream::GetError() const
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return m_Error;
}

void FileStream::SetError(const std::string& text)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    m_Error = text;
    // The flag lets HasError run without the lock. An empty text means no error, which is how
    // ClearError works.
    m_HasError.store(!text.empty(), std::memory_order_release);
}

void FileStream::ClearError()
{
    SetError(std::string());
}

bool FileStream::ReadDirectory(const uint8_t* data, size_t length)
{
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    return ReadDirectoryLocked(data, length);
}

// The caller holds the mutex. The list is rebuilt from nothing on each call, so repeated reads of
// a growing payload give no duplicates. Entries read before a failure stay in the list.
bool FileStream::ReadDirectoryLocked(const uint8_t* data, size_t length)
{
    m_Entries.clear();
    ByteReader reader{data, data, data + length};
    uint32_t count = 0;
    bool ok = reader.Word(count);
    const uint64_t total = GetTotalBytes();
    for (uint32_t i = 0; ok && i < count; ++i)
    {
        std::string name;
        uint32_t offset = 0;
        uint32_t size = 0;
        ok = reader.Text(name) && reader.Word(offset) && reader.Word(size);
        // Sums in 64 bits: an entry whose end wraps or passes the payload names bytes that never come.
        ok = ok && uint64_t(offset) + size <= total;
        if (ok)
            AddFile(name, offset, offset + size);
    }
    if (!ok)
        SetError(kDirectoryError);
    return ok;
}

bool FileStream::ReadDirectoryFromMemory(uint8_t* const* blocks, uint32_t processed, bool suppress)
{
    if (!blocks)
        return true;
    std::lock_guard<std::recursive_mutex> lock(m_Mutex);
    const bool hadError = HasError();
    // Only block 0 is read, and of it only the bytes already processed, so a directory has to end
    // within the first 102400 decoded bytes.
    const bool ok = ReadDirectoryLocked(blocks[0], std::min<uint32_t>(processed, kWebArchiveBlockSize));
    // An error from before this read is kept. The mutex is recursive because SetError and
    // ClearError lock it again inside this call.
    if (!ok && suppress && !hadError)
        ClearError();
    return ok;
}

// One running checksum covers the listed files in directory order; the directory itself and bytes
// between files are not part of it. An empty list gives 0, which mismatches any expected value
// that gets this far.
void FileStream::CheckCRC()
{
    if (m_ExpectedCRC == 0)
        return;
    uLong crc = crc32(0L, Z_NULL, 0);
    // GetEntries returns a copy, so the mutex is not held while the bytes are summed.
    for (const FileEntry& entry : GetEntries())
    {
        if (!entry.blocks)
            continue;
        for (uint32_t position = entry.start; position < entry.end;)
        {
            const uint32_t offset = position % kWebArchiveBlockSize;
            // Cut at block borders, since blocks are separate allocations. A file from 102300 to
            // 102500 takes 100 bytes at offset 102300 of block 0, then 100 from the start of block
            // 1.
            const uint32_t count = std::min(kWebArchiveBlockSize - offset, entry.end - position);
            crc = crc32(crc, entry.blocks[position / kWebArchiveBlockSize] + offset, count);
            position += count;
        }
    }
    if (crc != m_ExpectedCRC)
        SetError(FormatString("CRC Mismatch. Expected %lx, got %lx. Will not load AssetBundle",
                              static_cast<unsigned long>(m_ExpectedCRC), static_cast<unsigned long>(crc)));
}

MemoryBlocks::~MemoryBlocks()
{
    uint8_t** blocks = m_Blocks.load();
    if (!blocks)
        return;
    for (size_t i = 0; i < m_Count; ++i)
        std::free(blocks[i]);
    delete[] blocks;
}

// Copies across block borders: 300 bytes at position 102300 put 100 into block 0 and 200 into
// block 1. Only the feeding thread may call this, as blocks are created here without a lock.
bool MemoryBlocks::Store(uint32_t total, uint32_t position, const uint8_t* data, size_t length)
{
    uint8_t** blocks = m_Blocks.load(std::memory_order_relaxed);
    if (!blocks)
    {
        // Only the pointer array up front: the total comes from the network.
        const size_t count = total / kWebArchiveBlockSize + 1;
        blocks = new (std::nothrow) uint8_t*[count]();
        if (!blocks)
        {
            ConsolePrintf("Could not allocate decompress buffer blocks array (size %u)\n", total);
            return false;
        }
        m_Count = count;
        // Published only when the array is zeroed and its count is set, so a reader that gets the
        // pointer finds null or a real block in each slot.
        m_Blocks.store(blocks, std::memory_order_release);
    }
    while (length > 0)
    {
        const size_t index = position / kWebArchiveBlockSize;
        const uint32_t offset = position % kWebArchiveBlockSize;
        if (index >= m_Count)
            return false;
        if (!blocks[index])
        {
            blocks[index] = static_cast<uint8_t*>(AlignedAllocate(kWebArchiveBlockSize));
            if (!blocks[index])
            {
                ConsolePrintf("Could not allocate small decompress buffer block (size %u)\n", kWebArchiveBlockSize);
                return false;
            }
        }
        const size_t count = std::min<size_t>(kWebArchiveBlockSize - offset, length);
        std::memcpy(blocks[index] + offset, data, count);
        data += count;
        length -= count;
        position += static_cast<uint32_t>(count);
    }
    return true;
}

// The decoder's allocations: an 8 MiB request takes the shared dictionary when it is free.
struct CompressedFileStream::Decoder
{
    static void* Allocate(void*, size_t count, size_t size)
    {
        // Refuses a product that would wrap and yield a buffer smaller than the decoder believes
        // it has.
        if (size != 0 && count > SIZE_MAX / size)
            return nullptr;
        const size_t bytes = count * size;
        if (bytes == kSharedDictionarySize)
            if (void* shared = SharedDictionaryBuffer::Lend())
                return shared;
        return AlignedAllocate(bytes);
    }
    static void Free(void*, void* pointer)
    {
        // The shared buffer must go back through Return: freeing it here would leave the
        // process-wide pointer dangling. Null is not the shared buffer and reaches std::free,
        // which ignores it.
        if (!SharedDictionaryBuffer::Return(pointer))
            std::free(pointer);
    }

    lzma_allocator allocator{&Allocate, &Free, nullptr};
    lzma_stream stream = LZMA_STREAM_INIT;
};

CompressedFileStream::CompressedFileStream() = default;

CompressedFileStream::~CompressedFileStream()
{
    ReleaseDecoder();
}

// lzma_end comes before the delete because it frees through the allocator stored in the Decoder.
// Calling this again does nothing. m_DecoderReady is left as it is, so no Feed may follow once
// Finish has run.
void CompressedFileStream::ReleaseDecoder()
{
    if (m_Decoder)
        lzma_end(&m_Decoder->stream);
    delete m_Decoder;
    m_Decoder = nullptr;
    delete[] m_Window;
    m_Window = nullptr;
}

void CompressedFileStream::SetPayloadSizes(uint64_t declared, std::optional<uint64_t> received)
{
    m_DeclaredPayload = declared;
    m_ReceivedPayload = received;
}

std::string CompressedFileStream::PayloadRefusal(uint32_t decoded) const
{
    // Only a complete download can be judged this way; while bytes still arrive, the received size
    // is empty and the declared one is used below.
    if (m_ReceivedPayload && m_DeclaredPayload > *m_ReceivedPayload)
        return FormatString("Invalid Orvun Web File (its header declares %llu payload bytes; %llu came).",
                            static_cast<unsigned long long>(m_DeclaredPayload),
                            static_cast<unsigned long long>(*m_ReceivedPayload));
    const uint64_t payload = m_ReceivedPayload ? *m_ReceivedPayload : m_DeclaredPayload;
    // A payload of 1000 bytes may declare at most 7,200,000 decoded bytes. A payload size of 0
    // means unknown, and the check is skipped.
    if (payload != 0 && decoded > payload * kMaxLZMAExpansion)
        return FormatString("Invalid Orvun Web File (the LZMA header declares %u decoded bytes; %llu payload bytes "
                            "hold at most %llu).",
                            decoded, static_cast<unsigned long long>(payload),
                            static_cast<unsigned long long>(payload * kMaxLZMAExpansion));
    return std::string();
}

// Expects the 13 header bytes: 5 of properties, then the decoded size. Each failure sets the error
// and releases the decoder, so Feed stops at HasError from then on.
bool CompressedFileStream::StartDecoder(const uint8_t* header)
{
    m_Decoder = new Decoder;
    m_Decoder->stream.allocator = &m_Decoder->allocator;
    lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, nullptr}, {LZMA_VLI_UNKNOWN, nullptr}};
    lzma_ret result = lzma_properties_decode(&filters[0], &m_Decoder->allocator, header, 5);
    // Only the low 32 bits of the stored size count.
    const uint32_t total = uint32_t(header[5]) | (uint32_t(header[6]) << 8) | (uint32_t(header[7]) << 16) |
                           (uint32_t(header[8]) << 24);
    if (result == LZMA_OK)
    {
        lzma_options_lzma* options = static_cast<lzma_options_lzma*>(filters[0].options);
        // The size is given to the decoder, yet an end marker in the stream is accepted as well.
        options->ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
        options->ext_size_low = total;
        options->ext_size_high = 0;
        // No match reaches back further than the payload, so a dictionary larger than the
        // usual one need not exceed it: the properties come from the network.
        if (options->dict_size > kSharedDictionarySize && options->dict_size > total)
            options->dict_size = std::max<uint32_t>(total, LZMA_DICT_SIZE_MIN);
        // The decoded size comes from the network too: what is left may still be gigabytes.
        const uint32_t dictionary = options->dict_size;
        const std::string refusal =
            dictionary > kMaxDictionarySize
                ? FormatString("Invalid Orvun Web File (the LZMA header asks for a dictionary of %u bytes for %u "
                               "decoded bytes; a download may use at most %u).",
                               dictionary, total, kMaxDictionarySize)
                : PayloadRefusal(total);
        if (!refusal.empty())
        {
            // The options were allocated through this allocator, so they are freed through it, and
            // before ReleaseDecoder deletes it.
            m_Decoder->allocator.free(nullptr, options);
            SetError(refusal);
            ReleaseDecoder();
            return false;
        }
        result = lzma_raw_decoder(&m_Decoder->stream, filters);
        m_Decoder->allocator.free(nullptr, options);
    }
    if (result != LZMA_OK)
    {
        SetError(FormatString("Invalid Orvun Web File (Couldn't Decode LZMA Header, Error %d, props: "
                              "%02x%02x%02x%02x%02x)",
                              int(result), header[0], header[1], header[2], header[3], header[4]));
        ReleaseDecoder();
        return false;
    }
    m_Total.store(total, std::memory_order_release);
    m_Processed.store(0, std::memory_order_release);
    m_Window = new (std::nothrow) uint8_t[kDecodeWindowSize];
    if (!m_Window)
    {
        SetError(kOutOfMemoryError);
        ReleaseDecoder();
        return false;
    }
    m_DecoderReady = true;
    return true;
}

void CompressedFileStream::Feed(const uint8_t* data, size_t length)
{
    if (HasError())
        return;
    if (!m_DecoderReady)
    {
        // A first feed of 5 bytes only fills the header. If 100 follow, 8 complete it and the
        // remaining 92 go to the decoder.
        const size_t take = std::min(kLZMAHeaderSize - m_HeaderFill, length);
        std::memcpy(m_Header + m_HeaderFill, data, take);
        m_HeaderFill += take;
        data += take;
        length -= take;
        if (m_HeaderFill < kLZMAHeaderSize || !StartDecoder(m_Header))
            return;
    }
    lzma_stream& stream = m_Decoder->stream;
    while (length > 0)
    {
        const uint32_t processed = GetProcessedBytes();
        // Never offers more room than the declared size has left, so the processed count cannot
        // pass the total and the window cannot overflow.
        const size_t capacity = std::min<size_t>(GetTotalBytes() - processed, kDecodeWindowSize);
        stream.next_in = data;
        stream.avail_in = length;
        stream.next_out = m_Window;
        stream.avail_out = capacity;
        const lzma_ret result = lzma_code(&stream, LZMA_RUN);
        const size_t consumed = length - stream.avail_in;
        const size_t produced = capacity - stream.avail_out;
        // A step that moves nothing (input after the stream's end) would never finish.
        if ((result != LZMA_OK && result != LZMA_STREAM_END) || (consumed == 0 && produced == 0))
        {
            SetError(kDecompressionError);
            return;
        }
        if (produced > 0)
        {
            StoreDecompressed(m_Window, produced);
            if (HasError())
                return;
            // Raised after the store for two reasons: StoreDecompressed writes at the old count,
            // and a reader that sees the new count must find the bytes in place.
            m_Processed.store(processed + uint32_t(produced), std::memory_order_release);
        }
        data += consumed;
        length -= consumed;
    }
}

void CompressedFileStream::ReportShortHeader()
{
    if (!m_DecoderReady && !HasError())
        SetError(FormatString("Invalid Orvun Web File (LZMA header to short, got %d, needed %d).", int(m_HeaderFill),
                              int(kLZMAHeaderSize)));
}

void CompressedFileStream::Finish()
{
    ReleaseDecoder();
}

void CompressedFileStreamMemory::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    // A file whose last byte has not arrived is left out without an error; a later directory read
    // lists it once the count has reached its end.
    if (end > GetProcessedBytes())
        return;
    m_Entries.push_back(FileEntry{name, start, end, m_Blocks.Get()});
}

void CompressedFileStreamMemory::StoreDecompressed(const uint8_t* window, size_t length)
{
    // The processed count is still the old one here and serves as the write position.
    if (!m_Blocks.Store(GetTotalBytes(), GetProcessedBytes(), window, length))
        SetError(kOutOfMemoryError);
}

bool CompressedFileStreamMemory::ReadDirectoryFromBlocks(bool suppress)
{
    return ReadDirectoryFromMemory(m_Blocks.Get(), GetProcessedBytes(), suppress);
}

void CompressedFileStreamMemory::Finish()
{
    // Checked first because a payload shorter than the LZMA header stored no blocks, and a
    // directory read without blocks succeeds.
    ReportShortHeader();
    if (!HasError())
        ReadDirectoryFromBlocks(false);
    // The CRC needs the entries that the directory read has just listed. The first error is kept,
    // as each step runs only without one.
    if (!HasError())
        CheckCRC();
    CompressedFileStream::Finish();
}

void UncompressedFileStream::AddFile(const std::string& name, uint32_t start, uint32_t end)
{
    if (end > GetProcessedBytes())
        return;
    m_Entries.push_back(FileEntry{name, start, end, m_Blocks.Get()});
}

void UncompressedFileStream::Feed(const uint8_t* data, size_t length)
{
    if (HasError() || length == 0)
        return;
    const uint32_t processed = GetProcessedBytes();
    // Added in 64 bits so that a long feed cannot wrap below the total. With 900 of 1000 bytes
    // processed, a feed of 200 gives 1100 and is dropped whole.
    const uint64_t next = uint64_t(processed) + length;
    if (next > m_Total)
    {
        ErrorString(FormatString("Processing more than expected, %llu < %u", static_cast<unsigned long long>(next),
                                 m_Total));
        // The bytes are dropped; the download is longer than its header says.
        SetError("Bad file length.");
        return;
    }
    if (!m_Blocks.Store(m_Total, processed, data, length))
    {
        SetError(kOutOfMemoryError);
        return;
    }
    // Counted only once copied: the main thread reads the directory up to this count.
    m_Processed.store(uint32_t(next), std::memory_order_release);
}

bool UncompressedFileStream::ReadDirectoryFromBlocks(bool suppress)
{
    return ReadDirectoryFromMemory(m_Blocks.Get(), GetProcessedBytes(), suppress);
}

void UncompressedFileStream::Finish()
{
    if (!HasError())
        ReadDirectoryFromBlocks(false);
    if (!HasError())
        CheckCRC();
}

std::unique_ptr<FileStream> MakeMemoryStream(const ArchiveHeader& header, uint64_t payloadBytes)
{
    if (header.compressed)
    {
        auto compressed = std::make_unique<CompressedFileStreamMemory>();
        compressed->SetPayloadSizes(header.DeclaredPayloadSize(), payloadBytes);
        return compressed;
    }
    auto stored = std::make_unique<UncompressedFileStream>();
    // Cannot wrap for a parsed header: ParseArchiveHeader rejects a stored archive whose file size
    // is below its header size.
    stored->SetTotalBytes(header.completeFileSize - header.headerSize);
    return stored;
}

bool ReadMemoryStreamDirectory(FileStream& stream, bool suppress)
{
    // The kind decides the cast, so a class that reports one of the memory kinds must derive from
    // the class named beside it.
    switch (stream.GetKind())
    {
    case FileStream::kCompressedMemory: return static_cast<CompressedFileStreamMemory&>(stream).ReadDirectoryFromBlocks(suppress);
    case FileStream::kUncompressedMemory: return static_cast<UncompressedFileStream&>(stream).ReadDirectoryFromBlocks(suppress);
    default: return false;
    }
}

namespace
{
struct SharedDictionary
{
    std::mutex mutex;
    void* buffer = nullptr;
    bool lent = false;
};

SharedDictionary& GetSharedDictionary()
{
    // A function-local static is built on first use and its construction is thread-safe, so
    // callers need not care about initialisation order.
    static SharedDictionary s_Dictionary;
    return s_Dictionary;
}
}  // namespace

// Allocates on the first loan and keeps the buffer between loans. A second decoder gets null, and
// Decoder::Allocate then makes it a buffer of its own.
void* SharedDictionaryBuffer::Lend()
{
    SharedDictionary& shared = GetSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    if (shared.lent)
        return nullptr;
    if (!shared.buffer)
        shared.buffer = AlignedAllocate(kSharedDictionarySize);
    if (!shared.buffer)
        return nullptr;
    shared.lent = true;
    return shared.buffer;
}

bool SharedDictionaryBuffer::Return(void* pointer)
{
    SharedDictionary& shared = GetSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    // Null is ruled out first: before the first loan the buffer is null too and would compare
    // equal.
    if (!pointer || pointer != shared.buffer)
        return false;
    shared.lent = false;
    return true;
}

bool SharedDictionaryBuffer::IsLent()
{
    SharedDictionary& shared = GetSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.lent;
}

void SharedDictionaryBuffer::Release()
{
    SharedDictionary& shared = GetSharedDictionary();
    std::lock_guard<std::mutex> lock(shared.mutex);
    // A decoder still holding it keeps it until it returns it.
    if (shared.lent)
        return;
    std::free(shared.buffer);
    // Cleared so that a later Lend allocates anew instead of handing out freed memory.
    shared.buffer = nullptr;
}
