/*
 * Stores a material's generated outputs as one file each and reads them back at a later
 * computation. ReadCachedOutputs comes first and fills the set of identifiers it found;
 * WriteCachedOutputs takes that set after the computation and stores the others. Both act only
 * while the loading behavior is kProceduralLoadGenerateCached, and a full read or the write pass
 * sets it to kProceduralLoadGenerate, so the cache is then left alone. Each reads the folder's
 * list of paths, changes it in memory and stores it at the end.
 */
#include "Runtime/Shaders/Procedural/ProceduralOutputCache.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Runtime/Core/Files/CacheEntryInfo.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/CachingManager.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceSystem.h"

namespace
{
constexpr size_t kHeaderBytes = 16;
// No output the kit makes is larger (2048 x 2048, four bytes, two levels); the side bound also keeps
// the size arithmetic of a damaged record inside an int.
constexpr int kMaxSide = 2048;
constexpr int64_t kMaxDataBytes = 2048ll * 2048 * 4 * 2;

// Lowest byte first whatever the machine's own order: a width of 256 in two bytes becomes 00 01.
// Bits above the given bytes are dropped.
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

// The folder's list without the path; a file that failed is deleted with it.
void DropCacheFile(std::vector<std::string>& list, const std::string& path)
{
    DeleteFileOrDirectory(path);
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

// An empty list takes its folder with it.
void StoreList(const std::string& folder, const std::vector<std::string>& list)
{
    if (list.empty())
        DeleteFileOrDirectory(folder);
    else
        WriteCacheEntryInfoNow(folder, list);
}

bool WriteCachedOutput(const std::string& path, const ProceduralTexture& texture,
                       const Substance::OutputPixels& record)
{
    const int state = texture.GetUploadState();
    // A file already there is kept when the texture's upload state is baked or generated; true
    // still makes the caller list its path.
    if (IsRegularFile(path) && (state == ProceduralTexture::kUploadBaked || state == ProceduralTexture::kUploadGenerated))
        return true;
    const int size = OutputPixelsDataSize(record, texture.GetGeneratedFormat());
    // The outputs share the bundle cache's room: older entries make way when it is short.
    if (size <= 0 || !GetCachingManager().GetCurrentCache().FreeSpace(int64_t(size) + int64_t(kHeaderBytes)) ||
        !HasFreeDiskSpace(GetParentPath(path), uint64_t(size) + kHeaderBytes))
        return false;
    return WriteCacheFile(path, record, texture.GetGeneratedFormat());
}
}

std::string OutputCacheFolderName(const uint8_t hash[16])
{
    std::string name;
    char buffer[8];
    for (int i = 0; i < 16; ++i)
    {
        // A byte gives three digits at most, so the buffer has room to spare; bytes 10, 0 and 255
        // add "100255".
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

std::string GetOutputCacheFolder(const ProceduralMaterial& material)
{
    return GetCachingManager().GetCurrentCache().GetEntryPath(OutputCacheFolderName(material.GetHash().bytes), true);
}

bool ReadCachedOutputs(ProceduralMaterial& material, std::set<uint32_t>& read)
{
    if (material.GetLoadingBehavior() != kProceduralLoadGenerateCached)
        return false;
    const std::string folder = GetOutputCacheFolder(material);
    int lastUse = 0;
    std::vector<std::string> list;
    if (folder.empty() || !ReadCacheEntryInfo(folder, lastUse, &list) || list.empty())
        return false;
    std::map<ProceduralTexture*, Substance::OutputPixels> outputs;
    // Stays true only while the file of each non-null texture reads. With three textures and one
    // bad file, the two good records are still handed over and the result is false.
    bool all = true;
    for (ProceduralTexture* texture : material.GetTextures())
    {
        if (!texture)
            continue;
        const std::string path = JoinPath(folder, OutputCacheFileName(texture->GetPackageOutputID()));
        Substance::OutputPixels record = {};
        if (ReadCacheFile(path, texture->GetGeneratedFormat(), record))
        {
            outputs[texture] = record;
            read.insert(texture->GetPackageOutputID());
        }
        else
        {
            DropCacheFile(list, path);
            all = false;
        }
    }
    if (!outputs.empty())
        GetSubstanceSystem()->CopyIntoCurrentOutputs(outputs);
    StoreList(folder, list);
    GetCachingManager().GetCurrentCache().TouchIndexEntry(folder, CurrentCacheTime());
    // The behavior stays cached here, so WriteCachedOutputs still does its work and adds the
    // outputs missing from read; the change below makes it return at once.
    if (!all)
        return false;
    material.SetLoadingBehavior(kProceduralLoadGenerate);
    return true;
}

void WriteCachedOutputs(ProceduralMaterial& material,
                        const std::map<ProceduralTexture*, Substance::OutputPixels>& outputs,
                        const std::set<uint32_t>& read)
{
    if (material.GetLoadingBehavior() != kProceduralLoadGenerateCached)
        return;
    // Changed before the folder is looked up, so a failure further down is not tried again at the
    // next computation.
    material.SetLoadingBehavior(kProceduralLoadGenerate);
    const std::string folder = GetOutputCacheFolder(material);
    if (folder.empty())
        return;
    int lastUse = 0;
    std::vector<std::string> list;
    if (!ReadCacheEntryInfo(folder, lastUse, &list))
        list.clear();
    for (const auto& entry : outputs)
    {
        ProceduralTexture* texture = entry.first;
        if (!texture || !entry.second.pixels || read.count(texture->GetPackageOutputID()))
            continue;
        const std::string path = JoinPath(folder, OutputCacheFileName(texture->GetPackageOutputID()));
        // A failed write also takes the path off the list; a successful one does not add a path
        // that is already there.
        if (!WriteCachedOutput(path, *texture, entry.second))
            DropCacheFile(list, path);
        else if (std::find(list.begin(), list.end(), path) == list.end())
            list.push_back(path);
    }
    StoreList(folder, list);
}

int OutputPixelsDataSize(const Substance::OutputPixels& record, TextureFormat format)
{
    // A level count of 0 stands for the chain MipLevelCount gives for the record's size. Writer
    // and reader both size the pixels here, so the stored size can be compared exactly.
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
    // Bytes 4 to 15 hold width, height, the reserved bytes, level count, padding and data size;
    // ReadCacheFile picks them up at the same offsets.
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
    // The file is closed even after a failed write, and buffered bytes may fail only at the close,
    // so its result counts too.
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
        // Taken as signed, so a damaged 0xFFFFFFFF becomes -1 and fails the test for a positive
        // size.
        stated = int32_t(GetLittle(header + 12, 4));
        // The order matters: the sides are bounded before a size is calculated from them, and the
        // stated size must match both that calculation and the file's length before memory is
        // allocated for it.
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
    // Closed before the deletion below, since some platforms refuse to delete an open file.
    fclose(file);
    if (!good)
    {
        if (read.pixels)
            FreeWithLabel(read.pixels, kMemSubstance);
        DeleteFileOrDirectory(path);
        return false;
    }
    // The caller's record is untouched unless the whole file was read.
    record = read;
    return true;
}
