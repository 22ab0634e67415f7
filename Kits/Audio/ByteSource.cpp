#include "Kits/Audio/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace AudioKit
{
int64_t SeekFrom(ByteSource& source, int64_t offset, int whence)
{
    if (!source.CanSeek())
        return -1;
    int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<int64_t>(source.Tell());
    else if (whence == SEEK_END)
    {
        if (source.Size() == ByteSource::kUnknownSize)
            return -1;
        base = static_cast<int64_t>(source.Size());
    }
    const int64_t target = base + offset;
    if (target < 0 || source.Seek(static_cast<uint64_t>(target)) != kOK)
        return -1;
    return target;
}

Result MemorySource::Read(void* buffer, uint32_t size, uint32_t& bytesRead)
{
    const uint64_t available = m_Position < m_Size ? m_Size - m_Position : 0;
    bytesRead = static_cast<uint32_t>(std::min<uint64_t>(size, available));
    if (bytesRead)
        std::memcpy(buffer, m_Data + m_Position, bytesRead);
    m_Position += bytesRead;
    return bytesRead < size ? kErrFileEOF : kOK;
}

Result MemorySource::Seek(uint64_t position)
{
    if (position > m_Size)
        return kErrFileCouldNotSeek;
    m_Position = position;
    return kOK;
}

FileSource::~FileSource()
{
    if (m_File)
        std::fclose(m_File);
}

Result FileSource::Open(const std::string& path, uint64_t offset, uint64_t length, std::unique_ptr<ByteSource>& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return kErrFileNotFound;
    std::unique_ptr<FileSource> source(new FileSource);
    source->m_File = file;
    if (std::fseek(file, 0, SEEK_END) != 0)
        return kErrFileBad;
    const long end = std::ftell(file);
    if (end < 0 || offset > static_cast<uint64_t>(end))
        return kErrFileBad;
    const uint64_t rest = static_cast<uint64_t>(end) - offset;
    if (length > rest)
        return kErrFileEOF;
    source->m_Offset = offset;
    source->m_Size = length ? length : rest;
    if (source->Seek(0) != kOK)
        return kErrFileBad;
    out = std::move(source);
    return kOK;
}

Result FileSource::Read(void* buffer, uint32_t size, uint32_t& bytesRead)
{
    const uint64_t available = m_Position < m_Size ? m_Size - m_Position : 0;
    const size_t wanted = static_cast<size_t>(std::min<uint64_t>(size, available));
    bytesRead = static_cast<uint32_t>(wanted ? std::fread(buffer, 1, wanted, m_File) : 0);
    m_Position += bytesRead;
    return bytesRead < size ? kErrFileEOF : kOK;
}

Result FileSource::Seek(uint64_t position)
{
    if (position > m_Size || std::fseek(m_File, static_cast<long>(m_Offset + position), SEEK_SET) != 0)
        return kErrFileCouldNotSeek;
    m_Position = position;
    return kOK;
}

UserFileSource::~UserFileSource()
{
    if (m_Info.userClose)
        m_Info.userClose(m_Handle, m_UserData);
}

Result UserFileSource::Open(const char* name, const CreateSoundInfo& info, std::unique_ptr<ByteSource>& out)
{
    if (!info.userOpen || !info.userRead)
        return kErrInvalidParam;
    std::unique_ptr<UserFileSource> source(new UserFileSource);
    unsigned int size = 0;
    void* userData = info.fileUserData;
    const Result opened = info.userOpen(name, 0, &size, &source->m_Handle, &userData);
    if (opened != kOK)
    {
        source->m_Info.userClose = nullptr;  // nothing was opened
        return opened;
    }
    source->m_Info = info;
    source->m_UserData = userData;
    source->m_Size = size;
    out = std::move(source);
    return kOK;
}

Result UserFileSource::Read(void* buffer, uint32_t size, uint32_t& bytesRead)
{
    unsigned int read = 0;
    const Result result = m_Info.userRead(m_Handle, buffer, size, &read, m_UserData);
    bytesRead = std::min<unsigned int>(read, size);
    m_Position += bytesRead;
    if (result == kOK && bytesRead < size)
        return kErrFileEOF;
    return result;
}

Result UserFileSource::Seek(uint64_t position)
{
    if (!m_Info.userSeek || position > UINT32_MAX)
        return kErrFileCouldNotSeek;
    const Result result = m_Info.userSeek(m_Handle, static_cast<unsigned int>(position), m_UserData);
    if (result == kOK)
        m_Position = position;
    return result;
}
}  // namespace AudioKit
