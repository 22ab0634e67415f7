/*
 * Makes asset bundles from three sources: a finished archive stream, an uncompressed bundle file
 * on disk, and a block of memory fed through a queued request. Each path validates the list of
 * inner files, registers them with the persistent manager under the main lock, and hands over to
 * FinishCreatingBundle, which finds the bundle object in the first file. Names are checked for
 * clashes before any is registered, so a clash leaves nothing to undo, and a failure later closes
 * what was added. The request unpacks its stream on the loading thread and creates the bundle on
 * the main thread.
 */
#include "Runtime/Loading/AssetBundleCreation.h"

#include <cstring>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebArchive.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
// A shorter file is refused outright. Both version texts and the header size word must fit in this
// many bytes.
constexpr size_t kBundleHeaderPrefix = 43;
constexpr int kBundleFileOptions = 0x100;

bool StartsWith(const std::string& text, const char* prefix)
{
    // A text shorter than the prefix compares unequal, so no length check is needed.
    return text.compare(0, strlen(prefix), prefix) == 0;
}

bool IsBundleFileName(const std::string& name)
{
    return StartsWith(name, "BuildPlayer-") || StartsWith(name, "CustomAssetBundle") || StartsWith(name, "CAB");
}

const char kNotABundle[] = "The orvun3d file is not a valid asset bundle.";

// Closes what a failing creation registered, so that a later try does not clash with itself.
void CloseFiles(PersistentManager& manager, const std::vector<std::string>& names)
{
    for (const std::string& name : names)
        manager.CloseFile(name);
}

uint32_t ReadBigEndian(const uint8_t* bytes)
{
    // Each byte is widened before the shift, since a plain byte would be promoted to a signed int
    // and a high first byte would reach its sign bit. The bytes 00 00 01 02 give 258.
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | uint32_t(bytes[3]);
}

// The main lock for one scope, released on every way out.
class MainLock
{
public:
    // Holding the lock across both the clash check and the registration keeps another holder from
    // registering the same name between the two.
    explicit MainLock(PersistentManager& manager) : m_Manager(manager) { m_Manager.Lock(); }
    ~MainLock() { m_Manager.Unlock(); }
    MainLock(const MainLock&) = delete;
    MainLock& operator=(const MainLock&) = delete;

private:
    PersistentManager& m_Manager;
};
}  // namespace

AssetBundle* AssetBundle::CreateFromArchive(WebArchiveStream* stream, const std::string& name, bool check)
{
    FileStream* files = stream ? stream->GetFileStream() : nullptr;
    if (!files)
        return nullptr;
    // A copy, so the list stays the same through the checks, the registration and the final count.
    const std::vector<FileEntry> entries = files->GetEntries();
    if (!entries.empty())
    {
        // A stream that has already produced a bundle returns it here; going on would fail, as its
        // files are still open.
        Object* made = ResolveInstanceID(stream->GetAssetBundleInstanceID());
        if (made && made->IsDerivedFrom(ClassID::AssetBundle))
            return static_cast<AssetBundle*>(made);
    }
    // Here the second file may carry the "BuildPlayer-" name instead of the first, which the path
    // for files on disk does not accept.
    const bool valid = !entries.empty() && (StartsWith(entries[0].name, "BuildPlayer-") ||
                                            (entries.size() >= 2 && StartsWith(entries[1].name, "BuildPlayer-")) ||
                                            StartsWith(entries[0].name, "CustomAssetBundle") ||
                                            StartsWith(entries[0].name, "CAB"));
    if (!valid)
    {
        ErrorString(kNotABundle);
        return nullptr;
    }
    PersistentManager& manager = *GetPersistentManager();
    std::vector<std::string> added;
    {
        MainLock lock(manager);
        for (const FileEntry& entry : entries)
        {
            if (manager.IsFileOpen(entry.name))
            {
                ErrorString(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with "
                                         "the same files are already loaded",
                                         name.c_str()));
                return nullptr;
            }
        }
        for (const FileEntry& entry : entries)
        {
            // The loop stops at the first failure, and the shorter list of added names tells the
            // code below that registration was incomplete.
            if (!entry.blocks || !manager.AddMemoryFile(entry.name, entry.blocks, entry.end, entry.start))
                break;
            added.push_back(entry.name);
        }
    }
    AssetBundle* bundle = nullptr;
    // With 3 entries and 2 added the bundle is not attempted and the 2 are closed below. The lock
    // has been released by now, before objects are loaded.
    if (added.size() == entries.size())
        bundle = FinishCreatingBundle(name, entries[0].name, nullptr, stream, check);
    if (!bundle)
    {
        ErrorString(FormatString("The asset bundle '%s' can't be loaded because it was not built with the right "
                                 "version or build target.",
                                 name.c_str()));
        CloseFiles(manager, added);
    }
    return bundle;
}

// Reads a big-endian count, then for each file a NUL-terminated name, an offset and a size. Stored
// offsets count from the end of the header, so the header size is added to make them absolute.
// False means the directory is damaged; out may then hold the entries read so far and must not be
// used.
bool ParseBundleDirectory(const uint8_t* bytes, size_t length, uint32_t headerSize, uint64_t fileLength,
                          BundleFileEntries& out)
{
    out.clear();
    if (length < 4)
        return false;
    const uint32_t count = ReadBigEndian(bytes);
    size_t position = 4;
    // Each entry takes at least a NUL and two words: a count beyond that is damage, not a size.
    if (count > (length - position) / 9)
        return false;
    for (uint32_t i = 0; i < count; ++i)
    {
        // The search is bounded by the bytes left, so a name without its NUL can't run past the
        // buffer.
        const void* nul = memchr(bytes + position, 0, length - position);
        if (!nul)
            return false;
        const size_t nameEnd = static_cast<const uint8_t*>(nul) - bytes;
        if (length - nameEnd - 1 < 8)
            return false;
        BundleFileEntry entry;
        entry.name.assign(reinterpret_cast<const char*>(bytes + position), nameEnd - position);
        // Added in 64 bits so that a large stored offset can't wrap to a small valid one.
        const uint64_t offset = uint64_t(ReadBigEndian(bytes + nameEnd + 1)) + headerSize;
        const uint64_t size = ReadBigEndian(bytes + nameEnd + 5);
        position = nameEnd + 9;
        // The offset is tested before the subtraction, which would otherwise wrap. With a header
        // of 60 bytes, a stored offset of 100 becomes 160; in a file of 200 bytes the size may
        // then be at most 40.
        if (offset > UINT32_MAX || offset > fileLength || size > fileLength - offset)
            return false;
        entry.offset = static_cast<UInt32>(offset);
        entry.size = static_cast<UInt32>(size);
        out.push_back(entry);
    }
    return true;
}

AssetBundle* CreateBundleFromFile(const std::string& path)
{
    File file;
    if (!file.Open(path, kFileModeRead, 0))
        return nullptr;
    const int64_t fileLength = file.GetLength();
    uint8_t prefix[kBundleHeaderPrefix];
    if (fileLength < int64_t(kBundleHeaderPrefix) || file.Read(0, prefix, sizeof(prefix)) != sizeof(prefix))
    {
        ErrorString("Error while reading asset bundle header!");
        return nullptr;
    }
    if (memcmp(prefix, kStoredArchiveSignature, sizeof(kStoredArchiveSignature)) != 0)
    {
        // The bytes may hold no NUL, so the text is cut at 8 characters for the message.
        const std::string got(reinterpret_cast<const char*>(prefix), strnlen(reinterpret_cast<const char*>(prefix), 8));
        ErrorString(FormatString("This asset bundle was not created with UncompressedAssetBundle flag, expected id "
                                 "'OrvunRaw', got '%s'",
                                 got.c_str()));
        return nullptr;
    }
    // The header's fields are taken where they lie, whatever the lengths of its version texts;
    // H, D and every file must lie inside the file.
    ArchiveHeader header;
    uint32_t directorySize = 0;
    bool headerOk = false;
    {
        // H is the word after the two texts, which must end inside the prefix.
        auto textEnd = [&](size_t from) -> size_t {
            // Returns the position after the NUL, or 0 when there is none. A NUL at index 15 gives
            // 16; 0 can't be a real result because the search never starts before the signature.
            const void* nul = memchr(prefix + from, 0, sizeof(prefix) - from);
            return nul ? static_cast<const uint8_t*>(nul) - prefix + 1 : 0;
        };
        const size_t afterFirst = textEnd(sizeof(kStoredArchiveSignature) + 4);
        const size_t afterSecond = afterFirst && afterFirst < sizeof(prefix) ? textEnd(afterFirst) : 0;
        // The size is the second of the two words after the texts. If the second text ends at 30,
        // it lies in bytes 34 to 37, and the test asks for 38 bytes of prefix.
        if (afterSecond && afterSecond + 8 <= sizeof(prefix))
        {
            const uint32_t headerSize = ReadBigEndian(prefix + afterSecond + 4);
            // The claimed header must at least contain its own size word and can't exceed the
            // file, which also bounds the allocation below.
            if (headerSize >= afterSecond + 8 && headerSize <= uint64_t(fileLength))
            {
                std::vector<uint8_t> bytes(headerSize);
                if (file.Read(0, bytes.data(), bytes.size()) == bytes.size() &&
                    ParseArchiveHeader(bytes.data(), bytes.data() + bytes.size(), header) == kArchiveParsed &&
                    !header.compressed && header.formatVersion >= 3)
                {
                    directorySize = header.directorySize;
                    // Summed in 64 bits; this bounds the directory by the file length before a
                    // buffer of that size is made.
                    headerOk = uint64_t(header.headerSize) + directorySize <= uint64_t(fileLength);
                }
            }
        }
    }
    std::vector<uint8_t> directory;
    BundleFileEntries entries;
    if (headerOk)
    {
        directory.resize(directorySize);
        headerOk = file.Read(header.headerSize, directory.data(), directory.size()) == directory.size() &&
                   ParseBundleDirectory(directory.data(), directory.size(), header.headerSize, uint64_t(fileLength),
                                        entries);
    }
    // The handle is only for validation; the manager is given the path and opens nothing through
    // this object.
    file.Close();
    if (!headerOk)
    {
        ErrorString("Failed to parsed asset bundle header");
        return nullptr;
    }
    if (entries.empty() || !IsBundleFileName(entries[0].name))
    {
        ErrorString(kNotABundle);
        return nullptr;
    }
    PersistentManager& manager = *GetPersistentManager();
    std::vector<std::string> added;
    {
        MainLock lock(manager);
        for (const BundleFileEntry& entry : entries)
        {
            if (manager.IsFileOpen(entry.name))
            {
                ErrorString(FormatString("The asset bundle '%s' can't be loaded because another asset bundle with "
                                         "the same files are already loaded.",
                                         path.c_str()));
                return nullptr;
            }
        }
        for (const BundleFileEntry& entry : entries)
        {
            // The region starts at the absolute offset worked out by ParseBundleDirectory, so the
            // inner file is read in place from the bundle file.
            if (!manager.AddFileRegion(entry.name, path, kBundleFileOptions, entry.offset))
            {
                ErrorString(FormatString("The asset bundle '%s' can't be loaded because it was not built with the "
                                         "right version or build target.",
                                         path.c_str()));
                CloseFiles(manager, added);
                return nullptr;
            }
            added.push_back(entry.name);
        }
    }
    const std::string firstFile = entries[0].name;
    // With no stream, the entries are the source of names for a later unload. If the check refuses
    // the bundle, UnloadAssetBundle closes the files through them, so nothing is closed here.
    AssetBundle* bundle =
        FinishCreatingBundle(path, firstFile, std::unique_ptr<BundleFileEntries>(new BundleFileEntries(entries)),
                             nullptr, true);
    return bundle;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(const uint8_t* data, size_t length)
{
    ArchiveHeader header;
    const int result = ParseArchiveHeader(data, data + length, header);
    if (result != kArchiveParsed)
    {
        ErrorString(result == kArchiveNotAnArchive ? "Error parsing asset bundle" : "Asset bundle is incomplete");
        // A request that can't start is finished at once and never queued, so the loading thread
        // does not meet its null stream.
        SetProgress(1.0f);
        SetDone();
        return;
    }
    m_Stream = new WebArchiveStream("", 0, 0);
    m_Stream->SetThreadPriority(GetPreloadManager().GetThreadPriority());
    // Held until the request is destroyed; a bundle made from the stream takes its own reference
    // and can outlive the request.
    m_Stream->Retain();
    m_Stream->Feed(data, length, true);
    GetPreloadManager().AddToQueue(this);
}

AssetBundleCreateRequest::~AssetBundleCreateRequest()
{
    if (m_Stream)
        m_Stream->Release();
}

float AssetBundleCreateRequest::GetProgress()
{
    // The stream is null only when the constructor refused the data, and that request is already
    // done.
    if (!m_Stream)
        return 1.0f;
    m_Stream->Update();
    SetProgress(m_Stream->GetProgress());
    return PreloadManagerOperation::GetProgress();
}

void AssetBundleCreateRequest::RunOnLoadingThread()
{
    // Does the unpacking here, so that the stream's files are available when the main thread
    // integrates.
    m_Stream->WaitAndUpdate();
}

void AssetBundleCreateRequest::IntegrateOnMainThread()
{
    // The caller gave no name, so the placeholder appears in error messages; it plays no part in
    // finding files.
    AssetBundle* bundle = AssetBundle::CreateFromArchive(m_Stream, "<unknown>", m_CheckCompatibility);
    m_BundleInstanceID = bundle ? bundle->GetInstanceID() : 0;
    SetDone();
}

AssetBundle* AssetBundleCreateRequest::GetAssetBundle() const
{
    // The ID is resolved again on each call instead of keeping a pointer, which would dangle once
    // the bundle is unloaded.
    Object* object = ResolveInstanceID(m_BundleInstanceID);
    return object && object->IsDerivedFrom(ClassID::AssetBundle) ? static_cast<AssetBundle*>(object) : nullptr;
}
