/*
 * Wraps C streams in two ways: a File object that tracks its own position, and free functions that
 * open, use and close a stream in one call. All opening goes through OpenFile, which resolves
 * relative paths. The positional reads and writes seek only when the tracked position differs from
 * the wanted one, then use the sequential versions, which advance it. After a failure the position
 * is set to -1, so that the next positional call seeks for real. Only WriteBytesToFile among the
 * free functions uses a File, for its logging and its checked close.
 */
#include "Runtime/Core/Files/File.h"

#include <sys/stat.h>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
constexpr int kOpenAttempts = 5;
constexpr double kOpenRetryDelay = 0.2;

// The size of an open stream, or -1. A directory opens for reading here but has no size.
int64_t StreamSize(FILE* stream)
{
    struct stat info;
    if (fstat(fileno(stream), &info) != 0 || S_ISDIR(info.st_mode))
        return -1;
    if (fseeko(stream, 0, SEEK_END) != 0)
        return -1;
    const int64_t size = ftello(stream);
    // Callers read straight after measuring, so the stream must be back at its first byte.
    if (fseeko(stream, 0, SEEK_SET) != 0)
        return -1;
    return size;
}
}

FILE* OpenFile(const std::string& path, FileMode mode)
{
    static const char* const kModeStrings[] = {"rb", "wb", "r+b", "ab"};
    // The mode indexes the table above, whose order follows the FileMode values; anything outside
    // 0 to 3 must stop here.
    if (mode < kFileModeRead || mode > kFileModeAppend)
        return nullptr;
    return fopen(MakeAbsolutePath(path).c_str(), kModeStrings[mode]);
}

File::~File()
{
    if (m_Handle)
        Close();
}

bool File::Open(const std::string& path, FileMode mode, int flags)
{
    // Close clears m_Path, so it has to run before the new path is stored.
    Close();
    m_Path = path;
    for (int attempt = 0; attempt < kOpenAttempts; ++attempt)
    {
        // The wait comes before each repeated attempt and not after the last, so five failures
        // block the calling thread for four waits, about 0.8 s.
        if (attempt > 0)
            Thread::Sleep(kOpenRetryDelay);
        m_Handle = OpenFile(path, mode);
        m_Position = 0;
        if (m_Handle)
        {
            // An append stream need not start at 0, so its position is asked for.
            if (mode == kFileModeAppend)
                m_Position = ftello(m_Handle);
            return true;
        }
        if (!(flags & kFileOpenRetry))
            break;
    }
    if (!(flags & kFileOpenSilent))
        ErrorString("Failed to open file at path: " + path);
    return false;
}

bool File::Close()
{
    // Stays true when nothing is open, so closing twice is not an error.
    bool closed = true;
    if (m_Handle)
    {
        // fclose flushes the buffered data: this is where a full disk shows.
        closed = fclose(m_Handle) == 0;
        if (!closed)
            ErrorString("Closing file " + m_Path);
        // After fclose the stream may not be used again, even when it failed, so the handle is
        // dropped either way.
        m_Handle = nullptr;
    }
    m_Path.clear();
    return closed;
}

size_t File::Read(void* buffer, size_t length)
{
    if (!m_Handle)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    const size_t count = fread(buffer, 1, length, m_Handle);
    // A short count alone may just mean the end of the file; ferror tells a real failure apart.
    if (count == length || !ferror(m_Handle))
    {
        m_Position += static_cast<int64_t>(count);
        return count;
    }
    ErrorString("Reading from file " + m_Path);
    // Bytes that did arrive before the error are not reported, and m_Position stays where it was
    // although the stream may have moved.
    return 0;
}

bool File::SeekTo(int64_t offset)
{
    // Consecutive blocks need no seek: after reading 100 bytes at 0, a read at 100 finds
    // m_Position already there.
    if (offset == m_Position)
        return true;
    if (fseeko(m_Handle, offset, SEEK_SET) != 0)
    {
        m_Position = -1;
        ErrorString("Seeking in file " + m_Path);
        return false;
    }
    m_Position = offset;
    return true;
}

size_t File::Read(int64_t offset, void* buffer, size_t length)
{
    if (!m_Handle)
    {
        ErrorString("Reading failed because the file was not opened");
        return 0;
    }
    if (!SeekTo(offset))
        return 0;
    const size_t count = Read(buffer, length);
    // The sequential Read left m_Position at the offset, which no longer has to match the stream;
    // -1 forces a seek next time.
    if (count != length && ferror(m_Handle))
        m_Position = -1;
    return count;
}

bool File::Write(const void* data, size_t length)
{
    if (!m_Handle)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    // Success means that the stream accepted the bytes. They may still be in its buffer, so a
    // write error can first appear in Close.
    if (fwrite(data, 1, length, m_Handle) == length)
    {
        m_Position += static_cast<int64_t>(length);
        return true;
    }
    ErrorString("Writing to file " + m_Path);
    return false;
}

bool File::Write(int64_t offset, const void* data, size_t length)
{
    if (!m_Handle)
    {
        ErrorString("Writing failed because the file was not opened");
        return false;
    }
    if (!SeekTo(offset))
        return false;
    if (Write(data, length))
        return true;
    m_Position = -1;
    return false;
}

int64_t File::GetLength() const
{
    // Asking the descriptor leaves the stream's position alone, unlike seeking to the end.
    struct stat info;
    if (!m_Handle || fstat(fileno(m_Handle), &info) != 0 || S_ISDIR(info.st_mode))
        return -1;
    return static_cast<int64_t>(info.st_size);
}

int64_t GetFileLength(const std::string& path)
{
    FILE* stream = OpenFile(path, kFileModeRead);
    if (!stream)
        return 0;
    const int64_t size = StreamSize(stream);
    fclose(stream);
    return size < 0 ? 0 : size;
}

bool ReadFileBytes(const std::string& path, void* buffer, size_t length)
{
    FILE* stream = OpenFile(path, kFileModeRead);
    if (!stream)
        return false;
    // A longer file passes too. On a short read the buffer may hold part of the data.
    const bool read = fread(buffer, 1, length, stream) == length;
    fclose(stream);
    return read;
}

bool ReadWholeFile(std::string& out, const std::string& path)
{
    out.clear();
    FILE* stream = OpenFile(path, kFileModeRead);
    if (!stream)
        return false;
    const int64_t size = StreamSize(stream);
    if (size < 0)
    {
        fclose(stream);
        return false;
    }
    out.resize(static_cast<size_t>(size));
    // An empty file succeeds without a read. If the file shrinks after it was measured, the count
    // falls short and the call fails.
    const bool read = size == 0 || fread(&out[0], 1, out.size(), stream) == out.size();
    fclose(stream);
    if (!read)
        out.clear();
    return read;
}

bool WriteBytesToFile(const void* data, size_t length, const std::string& path)
{
    File file;
    if (!file.Open(path, kFileModeWrite, 0))
        return false;
    const bool written = file.Write(data, length);
    // Closed by hand because the destructor would discard the result, and kept in its own variable
    // so that it runs even after a failed write.
    const bool closed = file.Close();
    return written && closed;
}
