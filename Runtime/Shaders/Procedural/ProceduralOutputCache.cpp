#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"

#include <cstdio>
#include <cstring>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kHeaderBytes = 16;
// No output the kit makes is larger (2048 x 2048, four bytes, two levels); the side bound also keeps
// the size arithmetic of a damaged record inside an int.
constexpr int kMaxSide = 2048;
constexpr int64_t kMaxDataBytes = 2048ll * 2048 * 4 * 2;

void PutLittle(uint8_t* out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

uint32_t GetLittle(const uint8_t* in, int bytes)
{
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(in[i]) << (8 * i);
    return value;
}
}

std::string OutputCacheFolderName(const uint8_t hash[16])
{
    std::string name;
    char buffer[8];
    for (int i = 0; i < 16; ++i)
    {
        snprintf(buffer, sizeof(buffer), "%u", unsigned(hash[i]));
        name += buffer;
    }
    return name;
}

std::string OutputCacheFileName(uint32_t packageOutputID)
{
    char buffer[24];
    snprintf(buffer, sizeof(buffer), "%u.cache", packageOutputID);
    return buffer;
}

int OutputPixelsDataSize(const Substance::OutputPixels& record, TextureFormat format)
{
    int levels = record.levelCount != 0 ? record.levelCount : MipLevelCount(record.width, record.height, 1);
    return CalculateMipChainSizeUpTo(record.width, record.height, format, levels + 1);
}

bool WriteCacheFile(const std::string& path, const Substance::OutputPixels& record, TextureFormat format)
{
    int size = OutputPixelsDataSize(record, format);
    if (!record.pixels || size <= 0)
        return false;
    // The record's pointer word means nothing on disk; it is stored as 0 so no address leaves the
    // process.
    uint8_t header[kHeaderBytes] = {};
    PutLittle(header + 4, record.width, 2);
    PutLittle(header + 6, record.height, 2);
    memcpy(header + 8, record.reserved, 2);
    header[10] = record.levelCount;
    header[11] = record.padding;
    PutLittle(header + 12, uint32_t(size), 4);
    FILE* file = OpenFile(path, kFileModeWrite);
    if (!file)
        return false;
    bool written = fwrite(header, 1, kHeaderBytes, file) == kHeaderBytes &&
                   fwrite(record.pixels, 1, size_t(size), file) == size_t(size);
    written = fclose(file) == 0 && written;
    if (!written)
        DeleteFileOrDirectory(path);
    return written;
}

bool ReadCacheFile(const std::string& path, TextureFormat format, Substance::OutputPixels& record)
{
    FILE* file = OpenFile(path, kFileModeRead);
    if (!file)
        return false;
    uint8_t header[kHeaderBytes];
    bool good = fread(header, 1, kHeaderBytes, file) == kHeaderBytes;
    Substance::OutputPixels read = {};
    int64_t stated = 0;
    if (good)
    {
        read.width = uint16_t(GetLittle(header + 4, 2));
        read.height = uint16_t(GetLittle(header + 6, 2));
        memcpy(read.reserved, header + 8, 2);
        read.levelCount = header[10];
        read.padding = header[11];
        stated = int32_t(GetLittle(header + 12, 4));
        good = read.width != 0 && read.height != 0 && read.width <= kMaxSide && read.height <= kMaxSide &&
               read.levelCount <= MipLevelCount(read.width, read.height, 1) &&
               stated > 0 && stated <= kMaxDataBytes && stated == OutputPixelsDataSize(read, format) &&
               GetFileLength(path) == int64_t(kHeaderBytes) + stated;
    }
    if (good)
    {
        read.pixels = AllocateWithOptions(size_t(stated), 16, kMemSubstance, kAllocateOptionReturnNullIfOutOfMemory,
                                          __FILE__, __LINE__);
        good = read.pixels && fread(read.pixels, 1, size_t(stated), file) == size_t(stated);
    }
    fclose(file);
    if (!good)
    {
        if (read.pixels)
            FreeWithLabel(read.pixels, kMemSubstance);
        DeleteFileOrDirectory(path);
        return false;
    }
    record = read;
    return true;
}
