#pragma once
// Where a sound's encoded bytes come from: a memory block, a region of a file, or user file
// callbacks (a download that may still be arriving). Decoders read through it.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
class ByteSource
{
public:
    static constexpr uint64_t kUnknownSize = UINT64_MAX;

    virtual ~ByteSource() = default;
    // Up to size bytes. kErrFileEOF when fewer came because the data ends; kErrNotReady when the
    // bytes have not arrived yet (nothing is read then).
    virtual Result Read(void* buffer, uint32_t size, uint32_t& bytesRead) = 0;
    virtual Result Seek(uint64_t position) = 0;
    virtual uint64_t Tell() const = 0;
    virtual uint64_t Size() const = 0;
    virtual bool CanSeek() const { return true; }
};

// A C-library style seek (SEEK_SET, SEEK_CUR, SEEK_END) for the decoders' callbacks: the new
// position, or -1 when the source cannot go there.
int64_t SeekFrom(ByteSource& source, int64_t offset, int whence);

// Does not own the bytes; they outlive the source.
class MemorySource : public ByteSource
{
public:
    MemorySource(const uint8_t* data, uint64_t size) : m_Data(data), m_Size(size) {}
    Result Read(void* buffer, uint32_t size, uint32_t& bytesRead) override;
    Result Seek(uint64_t position) override;
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }

private:
    const uint8_t* m_Data;
    uint64_t m_Size;
    uint64_t m_Position = 0;
};

// A file, or the region [offset, offset + length) of it (length 0: to the end).
class FileSource : public ByteSource
{
public:
    ~FileSource() override;
    static Result Open(const std::string& path, uint64_t offset, uint64_t length, std::unique_ptr<ByteSource>& out);
    Result Read(void* buffer, uint32_t size, uint32_t& bytesRead) override;
    Result Seek(uint64_t position) override;
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }

private:
    FileSource() = default;
    std::FILE* m_File = nullptr;
    uint64_t m_Offset = 0;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};

// The user file callbacks of a create-info record.
class UserFileSource : public ByteSource
{
public:
    ~UserFileSource() override;
    static Result Open(const char* name, const CreateSoundInfo& info, std::unique_ptr<ByteSource>& out);
    Result Read(void* buffer, uint32_t size, uint32_t& bytesRead) override;
    Result Seek(uint64_t position) override;
    uint64_t Tell() const override { return m_Position; }
    uint64_t Size() const override { return m_Size; }
    bool CanSeek() const override { return m_Info.userSeek != nullptr; }

private:
    UserFileSource() = default;
    CreateSoundInfo m_Info;
    void* m_Handle = nullptr;
    void* m_UserData = nullptr;
    uint64_t m_Size = 0;
    uint64_t m_Position = 0;
};
}  // namespace AudioKit
