#pragma once
// A block sink over a file: each block is written to the file when the cursor hands it back, and
// completing cuts the file to the bytes written. Failures are reported with the path.

#include <map>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Serialize/CacheWriterBase.h"

class FileCacherWrite : public CacheWriterBase
{
public:
    // Creates or truncates the file.
    FileCacherWrite(const std::string& path, size_t blockSize);
    ~FileCacherWrite() override;
    FileCacherWrite(const FileCacherWrite&) = delete;
    FileCacherWrite& operator=(const FileCacherWrite&) = delete;

    // False when the file could not be opened or any block did not reach it.
    bool CompleteWriting(size_t size) override;
    int LockCacheBlock(size_t block, UInt8** start, UInt8** end) override;
    void UnlockCacheBlock(size_t block) override;
    size_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return m_Path; }
    // The end of the furthest block handed out so far.
    size_t GetLength() const override { return m_Length; }

private:
    struct LockedBlock
    {
        UInt8* data;
        int lockCount;
    };

    std::map<size_t, LockedBlock> m_Locked;
    File m_File;
    std::string m_Path;
    size_t m_BlockSize;
    size_t m_Length = 0;
    size_t m_Written = 0;  // bytes of the file that hold written blocks
    int m_LockCount = 0;
    bool m_Failed = false;
};
