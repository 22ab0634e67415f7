#pragma once
// File access over C streams: a File object with a remembered position and logged failures, and
// whole-file reads and writes. Relative paths are taken against the base folder (Path.h).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

enum FileMode
{
    kFileModeRead = 0,      // "rb"
    kFileModeWrite = 1,     // "wb": create or truncate
    kFileModeReadWrite = 2, // "r+b": an existing file
    kFileModeAppend = 3,    // "ab"
};

enum FileOpenFlags
{
    kFileOpenSilent = 1, // no message when opening fails
    kFileOpenRetry = 2,  // try 5 times, 0.2 s apart
};

// Belongs to one thread at a time.
class File
{
public:
    File() = default;
    // Closes a stream the owner left open.
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes whatever was open first. The path is kept even when opening fails.
    bool Open(const std::string& path, FileMode mode, int flags);
    // False when the stream could not be flushed and closed (data may be lost); the file is
    // closed and the path forgotten in every case.
    bool Close();

    // The number of bytes read; a short count at the end of the file is not an error.
    size_t Read(void* buffer, size_t length);
    size_t Read(int64_t offset, void* buffer, size_t length);
    bool Write(const void* data, size_t length);
    bool Write(int64_t offset, const void* data, size_t length);

    // The size of the open file in bytes; -1 when nothing is open or it is a folder (which opens
    // for reading here). Bytes written but still in the stream's buffer are not counted.
    int64_t GetLength() const;

    bool IsOpen() const { return m_Handle != nullptr; }
    // The position the object believes the stream is at; -1 after a failed seek or positional
    // read or write.
    int64_t GetPosition() const { return m_Position; }
    const std::string& GetPath() const { return m_Path; }
    FILE* GetHandle() const { return m_Handle; }

private:
    bool SeekTo(int64_t offset);

    int64_t m_Position = 0;
    std::string m_Path;
    FILE* m_Handle = nullptr;
};

// fopen of the absolute path with the mode's string; null on failure (nothing logged).
FILE* OpenFile(const std::string& path, FileMode mode);
// The size in bytes; 0 when the file cannot be opened or is a directory.
int64_t GetFileLength(const std::string& path);
// True when the file holds at least length bytes and the first length were read into buffer.
bool ReadFileBytes(const std::string& path, void* buffer, size_t length);
// The whole file as the content of out; on failure out is empty and the result false.
bool ReadWholeFile(std::string& out, const std::string& path);
// Creates or truncates the file and writes the bytes; true only when they reached the file.
bool WriteBytesToFile(const void* data, size_t length, const std::string& path);
