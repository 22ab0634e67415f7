/*
 * Keeps a sorted catalogue of lower-case asset names, loads assets through it together with their
 * preload runs, and decides whether a bundle may be used. Reading a stored bundle puts the
 * catalogue in order and empties bad runs, which the binary searches of later lookups rely on. A
 * lookup yields a range of entries, and CollectMatches resolves and filters the objects in it.
 * FinishCreatingBundle attaches the file sources before the compatibility check, because a refused
 * bundle goes through UnloadAssetBundle, which finds the files to close through those sources.
 * Unloading removes objects first, then the bundle object, then the files.
 */
#include "Runtime/Loading/AssetBundle.h"

#include <algorithm>
#include <set>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// One table for the whole process. A slot may be null, and CheckCompatibility then leaves out the
// comparison that needs it.
AssetBundleServices s_AssetBundleServices;

// Byte-wise by name: the common length by memcmp, then the shorter first.
bool ByName(const AssetBundleContainerEntry& a, const AssetBundleContainerEntry& b)
{
    return a.first < b.first;
}

constexpr int kBundleHideFlags = 4;
constexpr int kLoadedFromCode = 4;
}  // namespace

ORVUN_LIST_SLOTS(AssetBundleServices, &s_AssetBundleServices, ORVUN_ASSET_BUNDLE_SERVICES_SLOTS)

AssetBundleServices& GetAssetBundleServices()
{
    return s_AssetBundleServices;
}

AssetBundle::AssetBundle(MemoryLabel label) : NamedObject(label)
{
    SetHideFlags(kBundleHideFlags);
}

AssetBundle::~AssetBundle()
{
    // Gives back the reference taken in SetArchiveStream. The stream may outlive the bundle when
    // others, such as UnloadAssetBundle, still hold it.
    if (m_ArchiveStream)
        m_ArchiveStream->Release();
}

template <class TransferFunction>
void AssetBundle::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // A stored form older than the field leaves it 0, which the check refuses.
    if (transfer.IsReading())
        m_RuntimeCompatibility = 0;
    // The order of these fields is the stored layout, so moving one changes what existing data
    // reads as.
    TRANSFER(m_PreloadTable);
    TRANSFER(m_Container);
    TRANSFER(m_MainAsset);
    TRANSFER(m_ScriptCompatibility);
    TRANSFER(m_ClassCompatibility);
    TRANSFER(m_RuntimeCompatibility);
    if (transfer.IsReading())
    {
        // Both steps need the complete data: the container has to be read before it is sorted, and
        // the runs are measured against the size of the preload table.
        SortContainer();
        EmptyRunsOutsideTable();
    }
}

IMPLEMENT_OBJECT_SERIALIZE(AssetBundle)

void AssetBundle::SortContainer()
{
    // Folding comes before sorting because it can change the order: 'B' sorts before 'a'
    // byte-wise, but 'b' after it.
    for (AssetBundleContainerEntry& entry : m_Container)
        entry.first = ToLower(entry.first);
    // Stable, so that names equal after folding keep their stored order, which decides the one
    // LoadNamed tries first.
    std::stable_sort(m_Container.begin(), m_Container.end(), ByName);
}

bool AssetBundle::IsRunInsideTable(const AssetInfo& info) const
{
    // The sum is taken in 64 bits so that it can't wrap: index 2147483647 with size 1 ends at
    // 2147483648 and is refused. With a table of 10, index 7 and size 3 end at 10 and pass, while
    // size 4 ends at 11 and fails.
    const int64_t begin = info.preloadIndex;
    const int64_t end = begin + info.preloadSize;
    return begin >= 0 && info.preloadSize >= 0 && end <= static_cast<int64_t>(m_PreloadTable.size());
}

void AssetBundle::EmptyRunsOutsideTable()
{
    auto empty = [this](AssetInfo& info, const std::string& entryName) {
        if (IsRunInsideTable(info))
            return;
        ErrorString(FormatString("The asset bundle '%s' names preload entries [%d, %d + %d) of '%s' outside its %d; "
                                 "they are not preloaded.",
                                 GetName(), info.preloadIndex, info.preloadIndex, info.preloadSize,
                                 entryName.c_str(), static_cast<int>(m_PreloadTable.size())));
        // A run of 0 and 0 passes IsRunInsideTable even for an empty table. The asset reference is
        // left alone, so the asset can still be loaded by name, just without its preload entries.
        info.preloadIndex = 0;
        info.preloadSize = 0;
    };
    empty(m_MainAsset, "the main asset");
    for (AssetBundleContainerEntry& entry : m_Container)
        empty(entry.second, entry.first);
}

AssetBundle::range AssetBundle::GetContainerRange(const std::string& name) const
{
    // ByName compares whole entries, so the query is wrapped in one whose asset info stays at its
    // defaults. A query of "Tex/A.PNG" finds the entries stored as "tex/a.png"; an unknown name
    // gives an empty range.
    AssetBundleContainerEntry key;
    key.first = ToLower(name);
    return std::equal_range(m_Container.begin(), m_Container.end(), key, ByName);
}

bool AssetBundle::Contains(const std::string& name) const
{
    const range found = GetContainerRange(name);
    return found.first != found.second;
}

void AssetBundle::AddAsset(const std::string& name, const AssetInfo& info)
{
    AssetBundleContainerEntry entry;
    entry.first = ToLower(name);
    entry.second = info;
    // Inserting at the upper bound keeps the container sorted without a new sort and puts a
    // duplicate name behind those already there. The insertion may invalidate ranges handed out
    // earlier.
    m_Container.insert(std::upper_bound(m_Container.begin(), m_Container.end(), entry, ByName), entry);
}

void AssetBundle::PreloadRange(const AssetInfo& info)
{
    // Runs read from storage were checked already, but an info can also come from AddAsset or
    // SetMainAsset, which take it as given.
    if (!IsRunInsideTable(info))
        return;
    for (int i = info.preloadIndex; i < info.preloadIndex + info.preloadSize; ++i)
        m_PreloadTable[i].Resolve();
}

void AssetBundle::CollectMatches(range entries, const AssetTypeFilter& type, std::vector<Object*>& out, bool firstOnly)
{
    for (iterator entry = entries.first; entry != entries.second; ++entry)
    {
        // A load may read files that change nothing here; the entry is copied in case it does not.
        const AssetInfo info = entry->second;
        Object* object = info.asset.Resolve();
        // An entry whose object can't be resolved is passed over, so one missing asset does not
        // end the search.
        if (!object)
            continue;
        if (type.Matches(*object))
        {
            // The run is loaded only after the object has matched, so entries of other types cost
            // their own object but not their dependencies.
            PreloadRange(info);
            out.push_back(object);
            if (firstOnly)
                return;
        }
        // Not an else: a game object that matches the filter itself is still asked for a
        // component, and without firstOnly both can be added.
        if (object->IsDerivedFrom(ClassID::GameObject))
        {
            if (Object* component = type.FindComponent(*object))
            {
                PreloadRange(info);
                out.push_back(component);
                if (firstOnly)
                    return;
            }
        }
    }
}

Object* AssetBundle::LoadNamed(const std::string& name, const AssetTypeFilter& type)
{
    std::vector<Object*> found;
    // Several entries may share a name, so an entry of the wrong type does not hide a later one of
    // the right type.
    CollectMatches(GetContainerRange(name), type, found, true);
    return found.empty() ? nullptr : found.front();
}

void AssetBundle::LoadAllOfType(const AssetTypeFilter& type, std::vector<Object*>& out)
{
    CollectMatches(GetAllEntries(), type, out, false);
}

Object* AssetBundle::GetMainAsset()
{
    // The run is loaded only while the main asset is not in memory; once it is, repeated calls
    // skip the walk through the preload table.
    if (!Object::IDToPointer(m_MainAsset.asset.GetInstanceID()))
        PreloadRange(m_MainAsset);
    return m_MainAsset.asset.Resolve();
}

bool AssetBundle::CheckCompatibility(const std::string& name, std::string& error)
{
    error.clear();
    const AssetBundleServices& services = s_AssetBundleServices;
    // Shared by the first two stages. A mismatch sets it without leaving the loop, so the log
    // lists all differing scripts, or all differing classes, before the check fails.
    bool failed = false;
    if (services.loadedScriptHash)
    {
        for (const AssetBundleScriptInfo& script : m_ScriptCompatibility)
        {
            UInt32 supported = 0;
            std::string fullName;
            // A script that is not loaded can't conflict and is passed over, as is one with an
            // equal hash.
            if (!services.loadedScriptHash(script, supported, fullName) || supported == script.hash)
                continue;
            WarningString(FormatString("AssetBundle loading failed because the %s script serialization hash does not "
                                       "match. Supported: %08x, loading: %08x\n",
                                       fullName.c_str(), supported, script.hash));
            failed = true;
        }
    }
    if (failed)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it references scripts that are not "
                             "compatible with the currently loaded ones. Rebuild the AssetBundle to fix this error.",
                             name.c_str());
        return false;
    }
    if (services.runtimeClassHash)
    {
        for (const AssetBundleClassInfo& entry : m_ClassCompatibility)
        {
            const UInt32 supported = services.runtimeClassHash(entry.first);
            // A hash of 0 means the class is not listed, so there is nothing to compare: supported
            // 0 passes with any stored value, while any other value must equal the stored one.
            if (supported == 0 || supported == entry.second)
                continue;
            const char* className = ClassRegistry::ClassIdToName(entry.first);
            WarningString(FormatString("AssetBundle loading failed because the %s class serialization hash does not "
                                       "match. Supported: %08x, loading: %08x\n",
                                       className ? className : "<unknown>", supported, entry.second));
            failed = true;
        }
    }
    if (failed)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it contains run-time classes of "
                             "incompatible version. Rebuild the AssetBundle to fix this error.",
                             name.c_str());
        return false;
    }
    // 0 marks data read from a form without this field, and also the bundle FinishCreatingBundle
    // makes from code.
    if (m_RuntimeCompatibility == 0)
    {
        error = FormatString("The asset bundle '%s' could not be loaded because it is not compatible with this newer "
                             "version of the Orvun runtime. Rebuild the AssetBundle to fix this error.",
                             name.c_str());
        return false;
    }
    return true;
}

void AssetBundle::SetArchiveStream(WebArchiveStream* stream)
{
    // Retained before the old one is released, so that setting the same stream again can't drop
    // its last reference in between.
    if (stream)
        stream->Retain();
    if (m_ArchiveStream)
        m_ArchiveStream->Release();
    m_ArchiveStream = stream;
    // The stream remembers the bundle by ID; CreateFromArchive looks there first and returns the
    // existing bundle.
    if (stream)
        stream->SetAssetBundleInstanceID(GetInstanceID());
}

AssetBundle* FinishCreatingBundle(const std::string& name, const std::string& firstFile,
                                  std::unique_ptr<BundleFileEntries> entries, WebArchiveStream* stream, bool check)
{
    PersistentManager& manager = *GetPersistentManager();
    int pathID = 0;
    // The class is asked from the file's own records first, so no object is loaded from a path ID
    // that holds something else.
    if (manager.ClassIdForPathAndPathId(firstFile, 1) == ClassID::AssetBundle)
        pathID = 1;
    else if (manager.ClassIdForPathAndPathId(firstFile, 2) == ClassID::AssetBundle)
        pathID = 2;
    AssetBundle* bundle = nullptr;
    if (pathID != 0)
    {
        Object* object = ResolveInstanceID(manager.InstanceIdForPathAndPathId(firstFile, pathID));
        if (object && object->IsDerivedFrom(ClassID::AssetBundle))
            bundle = static_cast<AssetBundle*>(object);
    }
    if (!bundle)
    {
        // Without an ID given, the object takes a new run-time one.
        bundle = static_cast<AssetBundle*>(
            CreateObjectFromClassId(ClassID::AssetBundle, 0, kMemBaseObject, kCreateObjectDefault));
        bundle->ResetDefaults();
        bundle->OnLoaded(kLoadedFromCode);
        // This overrides the member's default of 1: with check such a bundle is refused, without
        // it the caller gets an empty catalogue that still owns the files.
        bundle->SetRuntimeCompatibility(0);
    }
    // The sources are set before the check, since the unload below takes the names of the files to
    // close from them.
    bundle->SetFileEntries(std::move(entries));
    if (stream)
        bundle->SetArchiveStream(stream);
    if (!check)
        return bundle;
    std::string error;
    if (!bundle->CheckCompatibility(name, error))
    {
        ErrorString(error);
        // After this call the bundle reference is dead, which is why the error is logged from a
        // separate string.
        UnloadAssetBundle(*bundle, true);
        return nullptr;
    }
    return bundle;
}

namespace
{
// The names of the bundle's files, from the first source it has; false when it has none.
bool CollectBundleFileNames(const AssetBundle& bundle, std::vector<std::string>& names)
{
    const WebArchiveStream* stream = bundle.GetArchiveStream();
    const FileStream* files = stream ? stream->GetFileStream() : nullptr;
    // Other kinds of stream fall through to the file entries.
    if (files && (files->GetKind() == FileStream::kCompressedMemory || files->GetKind() == FileStream::kUncompressedMemory))
    {
        for (const FileEntry& entry : files->GetEntries())
            names.push_back(entry.name);
        return true;
    }
    if (const BundleFileEntries* entries = bundle.GetFileEntries())
    {
        for (const BundleFileEntry& entry : *entries)
            names.push_back(entry.name);
        return true;
    }
    return false;
}

void DestroyObjectsOfFile(PersistentManager& manager, const std::string& name)
{
    std::set<int> loaded;
    manager.CollectLoadedIdsOfFile(name, loaded);
    // The map stays locked across the whole loop, hence the lookup without locking inside it.
    LockInstanceIdMap();
    // Destroying a game object takes its components along: each ID is looked up again.
    for (int instanceID : loaded)
        DeleteObject(Object::IDToPointerNoLock(instanceID));
    UnlockInstanceIdMap();
    manager.ForgetFileObjectIds(name);
}

// Keeps the loading thread from reading while the files go away.
class PreloadingLock
{
public:
    PreloadingLock() { GetPreloadManager().LockPreloading(); }
    ~PreloadingLock() { GetPreloadManager().UnlockPreloading(); }
    PreloadingLock(const PreloadingLock&) = delete;
    PreloadingLock& operator=(const PreloadingLock&) = delete;
};
}  // namespace

void UnloadAssetBundle(AssetBundle& bundle, bool unloadAllObjects)
{
    // Declared first and so destroyed last: preloading resumes only after the files are closed and
    // the stream is released.
    PreloadingLock preloading;
    std::vector<std::string> names;
    if (!CollectBundleFileNames(bundle, names))
    {
        ErrorString("Resource file has already been unloaded.");
        return;
    }
    // Kept by value, because with unloadAllObjects the loop below can destroy the bundle and leave
    // the reference dangling. The names are copies for the same reason.
    const int bundleID = bundle.GetInstanceID();
    // The stream's blocks back the files until they are closed, after the bundle is gone.
    WebArchiveStream* stream = bundle.GetArchiveStream();
    // The bundle's destructor drops its own reference, which could be the last, while the files
    // still read from the stream's blocks.
    if (stream)
        stream->Retain();
    PersistentManager& manager = *GetPersistentManager();
    for (const std::string& name : names)
    {
        if (unloadAllObjects)
            DestroyObjectsOfFile(manager, name);
        else
            manager.ForgetFileObjectIds(name);
    }
    // With all objects the bundle object went with its first file's objects.
    if (Object* self = Object::IDToPointer(bundleID))
    {
        // The object is cut from its file before it is destroyed, and the file is closed after
        // that.
        manager.MakeObjectUnpersistent(bundleID, kUnpersistKeepInFile);
        DestroyObjectLocked(self);
    }
    for (const std::string& name : names)
        manager.CloseFile(name);
    if (stream)
        stream->Release();
}
