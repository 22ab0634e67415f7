/*
 * Translates between objects in serialized files and instance IDs, and opens the files behind
 * them. A path yields a slot index, GetStreamSlot opens that slot's file on demand, and m_Remapper
 * pairs slot index and path ID with an instance ID. Inside a file, references use file IDs local
 * to it, so translation goes through the tables of the file last pushed on m_ActiveFiles. The main
 * lock covers the slots and tables; the stream-name lock is taken inside it, never the other way
 * round.
 */
#include "Runtime/Loading/PersistentManager.h"

#include <algorithm>
#include <climits>

#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/LocalIdentifierConversion.h"
#include "Runtime/Core/Serialize/ResourceImage.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
PersistentManager* s_PersistentManager = nullptr;

// The companion images of a serialized file, by slot: two read whole, the last streamed.
const char* const kResourceImageExtensions[kResourceImageCount] = {"resG", "res", "resS"};

// Both results are cleared first, so that without a manager the reference comes out as null.
void ToLocalIdentifier(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    fileID = 0;
    pathID = 0;
    if (s_PersistentManager)
        s_PersistentManager->InstanceIdToLocalRef(instanceID, fileID, pathID);
}

SInt32 ToInstanceId(SInt32 fileID, SInt32 pathID)
{
    return s_PersistentManager ? s_PersistentManager->LocalRefToInstanceId(fileID, pathID) : 0;
}

SInt32 ToCheckedInstanceId(SInt32 fileID, SInt32 pathID, int expectedClassID)
{
    return s_PersistentManager ? s_PersistentManager->LocalRefToCheckedInstanceId(fileID, pathID, expectedClassID) : 0;
}

// The objects refused by this thread while a load counts them.
thread_local bool t_CountingRefusedObjects = false;
// Slot index and path ID of each refused object; a set, so that an object referenced many times
// counts once.
thread_local std::set<std::pair<int, int>> t_RefusedObjects;

// A class can be registered and still have no factory, in which case no object of it can be made.
bool CanMakeClass(int classID)
{
    const ClassRecord* record = ClassRegistry::FindClass(classID);
    return record && record->factory;
}

std::string NoNativeClassMessage(int pathID, const std::string& fileName, int classID)
{
    return FormatString("The object with path ID %d in '%s' was not loaded: class %d has no native class in this "
                        "program.",
                        pathID, fileName.c_str(), classID);
}

// m_PathRemap is sorted by this comparison, so searches and insertions must both use it; a
// case-sensitive one would miss entries.
bool PathLessNoCase(const std::pair<std::string, std::string>& entry, const std::string& name)
{
    return CompareStringsNoCase(entry.first.c_str(), name.c_str()) < 0;
}
}  // namespace

PersistentManager* GetPersistentManager()
{
    return s_PersistentManager;
}

void DeletePersistentManager()
{
    ORVUN_DELETE(kMemManager, s_PersistentManager);
}

bool PersistentManager::IsBuiltinResourceFileName(const std::string& path)
{
    static const char* const kNames[] = {"library/orvun default resources", "library/orvun_web_old",
                                         "library/orvun editor resources"};
    for (const char* name : kNames)
        if (CompareStringsNoCase(path.c_str(), name) == 0)
            return true;
    return false;
}

// With done 3, total 10, scale 0.5 and a count of 2, done becomes 5 and the output 0.25. The count
// is capped at the total, so the output ends at the scale; an empty load reports 1 at once.
void LoadProgress::Advance(int count)
{
    // A caller's count may come out negative (a list that grew while it was counted down); the
    // progress it reports never goes back.
    done = std::min(done + std::max(count, 0), total);
    if (output)
        *output = total == 0 ? 1.0f : static_cast<float>(done) * scale / static_cast<float>(total);
}

// A binary search over pairs sorted by key. On a miss the value is left untouched, which
// InstanceIdToLocalRef relies on to keep file ID 0.
bool PersistentManager::FileIndexMap::Find(int key, int& value) const
{
    auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                  [](const std::pair<int, int>& pair, int k) { return pair.first < k; });
    if (found == m_Pairs.end() || found->first != key)
        return false;
    value = found->second;
    return true;
}

void PersistentManager::FileIndexMap::Set(int key, int value)
{
    // Inserting at the lower bound keeps the pairs sorted, without which Find would fail.
    auto found = std::lower_bound(m_Pairs.begin(), m_Pairs.end(), key,
                                  [](const std::pair<int, int>& pair, int k) { return pair.first < k; });
    if (found != m_Pairs.end() && found->first == key)
        found->second = value;
    else
        m_Pairs.insert(found, std::make_pair(key, value));
}

PersistentManager::PersistentManager(int cacheBlockCount)
    : m_CacheBlockCount(cacheBlockCount),
      m_RecordPool(kContainerNodeBlockSize, kContainerNodeChunkSize, kMemPoolAlloc),
      m_Records(RecordList::allocator_type(m_RecordPool))
{
    m_RecordIndex.set_empty_key(InstanceIdMap::kEmptyKey);
    m_RecordIndex.set_deleted_key(InstanceIdMap::kDeletedKey);
    if (s_PersistentManager)
        ErrorString("A second persistent manager replaces the first; only one may exist.");
    s_PersistentManager = this;
    SetPersistentManagerInterface(this);
    SetLocalIdentifierConversion(&ToLocalIdentifier, &ToInstanceId);
    SetReferenceClassCheck(&ToCheckedInstanceId);
    RegisterBuiltinTypeNameCompatibility();
}

// Files are closed under the main lock and parked objects deleted under the integration lock, one
// after the other, so the two are not held together here.
PersistentManager::~PersistentManager()
{
    {
        Mutex::AutoLock lock(m_MainLock);
        for (size_t i = 0; i < m_Streams.size(); ++i)
            CloseSlot(static_cast<int>(i));
        ClearConversionTables();
    }
    {
        // Parked objects never entered the instance-ID map: nothing else can reach them.
        Mutex::AutoLock lock(m_IntegrationLock);
        for (const ThreadAwakeRecord& record : m_Records)
            DeleteObjectWithoutCleanup(record.object);
        m_RecordIndex.clear();
        m_Records.clear();
        m_RecordCount.store(0);
    }
    // A later manager may have taken over the global hooks; clearing them then would cut off the
    // one in use.
    if (s_PersistentManager == this)
    {
        s_PersistentManager = nullptr;
        SetPersistentManagerInterface(nullptr);
        SetLocalIdentifierConversion(nullptr, nullptr);
        SetReferenceClassCheck(nullptr);
    }
}

// The three tables grow together, so one index reaches a slot's file and both of its file-ID
// tables.
int PersistentManager::AddFileSlot()
{
    m_Streams.emplace_back();
    m_GlobalToLocal.emplace_back();
    m_LocalToGlobal.emplace_back();
    return static_cast<int>(m_Streams.size()) - 1;
}

// Identifiers

int PersistentManager::InstanceIdForPathAndPathId(const std::string& path, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectKey key;
    // The path gets a slot if it has none, but the file is not opened: an ID can be given out
    // before the file is there.
    key.serializedFileIndex = IndexForPath(path, true);
    key.pathID = pathID;
    return m_Remapper.GetOrCreateInstanceId(key);
}

std::string PersistentManager::PathOfInstanceId(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectKey key;
    // An ID the remapper does not know, or one tied to no file, gives an empty path.
    if (!m_Remapper.InstanceIdToKey(instanceID, key) || key.serializedFileIndex == -1)
        return std::string();
    const std::string name = PathForIndex(key.serializedFileIndex);
    return name.empty() ? name : ResolvePath(name);
}

int PersistentManager::ClassIdForPathAndPathId(const std::string& path, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    // Opens the file if it is not open yet; -1 covers both a file that cannot be opened and a path
    // ID that is not available in it.
    SerializedFile* file = GetStreamSlot(IndexForPath(path, true));
    if (!file || !file->IsAvailable(pathID))
        return -1;
    return file->GetClassID(pathID);
}

// Path ID 0 is the null reference and file ID 0 the active file itself. With slot 3 active and its
// file ID 2 standing for slot 7, file ID 2 gives index 7 and file ID 0 gives 3. The index means
// something only when the answer is true.
bool PersistentManager::ReferencedFileIndex(int fileID, int pathID, int& index)
{
    if (pathID == 0 || m_ActiveFiles.empty())
        return false;
    const int active = m_ActiveFiles.back();
    index = active;
    if (fileID == 0 || m_LocalToGlobal[active].Find(fileID, index))
        return true;
    ReportUnknownFileID(active, fileID, pathID);
    return false;
}

// A file ID past the file's externals is damage, not a missing object: the reference still reads
// as null, once said per file and file ID.
void PersistentManager::ReportUnknownFileID(int active, int fileID, int pathID)
{
    const SerializedFile* file = active < static_cast<int>(m_Streams.size()) ? m_Streams[active].file : nullptr;
    // The insertion doubles as the test: it fails when this file and file ID were reported before.
    if (!file || !m_ReportedFileIDs.insert({active, fileID}).second)
        return;
    ErrorString(FormatString("A reference in '%s' to the object with path ID %d names file %d, but the file refers to "
                             "%d other files: the reference reads as null.",
                             FileNameForMessages(active, *file).c_str(), pathID, fileID,
                             static_cast<int>(file->GetExternals().Size())));
}

int PersistentManager::LocalRefToInstanceId(int fileID, int pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    int index;
    return ReferencedFileIndex(fileID, pathID, index) ? m_Remapper.GetOrCreateInstanceId(SerializedObjectKey{index, pathID})
                                                      : 0;
}

int PersistentManager::LocalRefToCheckedInstanceId(int fileID, int pathID, int expectedClassID)
{
    Mutex::AutoLock lock(m_MainLock);
    int index;
    if (!ReferencedFileIndex(fileID, pathID, index))
        return 0;
    // The check reports and counts a mismatch but does not change the result: the reference still
    // gets its instance ID.
    CheckReferencedClass(index, pathID, expectedClassID);
    return m_Remapper.GetOrCreateInstanceId(SerializedObjectKey{index, pathID});
}

// Looks just at a target whose file is open already and opens nothing, so a reference into a
// closed file passes unchecked here. A negative expectedClassID means no class is expected, and
// then it is enough that the stored class can be made.
void PersistentManager::CheckReferencedClass(int index, int pathID, int expectedClassID)
{
    const SerializedFile* file = index < static_cast<int>(m_Streams.size()) ? m_Streams[index].file : nullptr;
    const ObjectEntry* entry = file ? file->FindEntry(pathID) : nullptr;
    // A missing target is a dangling reference, which reads as null; not a class question.
    if (!entry || entry->isDestroyed)
        return;
    const int classID = entry->classID;
    const bool canMake = CanMakeClass(classID);
    if (canMake && (expectedClassID < 0 || ClassRegistry::IsDerivedFrom(classID, expectedClassID)))
        return;
    const std::string fileName = FileNameForMessages(index, *file);
    std::string message = canMake ? FormatString("The object with path ID %d in '%s' is stored as class %d (%s), which "
                                                 "a reference to it cannot hold.",
                                                 pathID, fileName.c_str(), classID,
                                                 ClassRegistry::ClassIdToName(classID))
                                  : NoNativeClassMessage(pathID, fileName, classID);
    if (expectedClassID >= 0)
        message += FormatString(" A reference to it expects class %d (%s).", expectedClassID,
                                ClassRegistry::ClassIdToName(expectedClassID));
    RefuseObject(index, pathID, message);
}

void PersistentManager::ReportObjectsWithoutNativeClass(const std::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    // With create false, a path not seen before answers -1 and is not given a slot.
    const int index = IndexForPath(path, false);
    if (index >= 0 && index < static_cast<int>(m_Streams.size()) && m_Streams[index].file)
        ReportObjectsWithoutNativeClass(index, *m_Streams[index].file);
}

void PersistentManager::ReportObjectsWithoutNativeClass(int index, const SerializedFile& file)
{
    // A file's objects come in runs of one class: the registry is asked once a run.
    const ObjectEntry* runStart = nullptr;
    bool canMake = false;
    for (const ObjectEntry& entry : file.GetObjects())
    {
        if (entry.isDestroyed)
            continue;
        // Entries of classes 1, 1, 4 ask the registry twice. Mixed-up entries still get the right
        // answer, at the price of more lookups.
        if (!runStart || entry.classID != runStart->classID)
        {
            runStart = &entry;
            canMake = CanMakeClass(entry.classID);
        }
        if (!canMake)
            RefuseObject(index, entry.pathID,
                         NoNativeClassMessage(entry.pathID, FileNameForMessages(index, file), entry.classID));
    }
}

std::string PersistentManager::FileNameForMessages(int index, const SerializedFile& file) const
{
    // The file's real path tells the user which file to look at; a name alone may be one of many.
    return file.GetSource() ? file.GetSource()->GetPathName() : PathForIndex(index);
}

// Counting comes before the once-per-object message test, so a load that meets an object reported
// earlier still counts it, though nothing is printed again.
void PersistentManager::RefuseObject(int index, int pathID, const std::string& message)
{
    const std::pair<int, int> key(index, pathID);
    if (t_CountingRefusedObjects)
        t_RefusedObjects.insert(key);
    if (m_ReportedRefusals.insert(key).second)
        ErrorString(message);
}

// The count belongs to the calling thread, so EndCountingRefusedObjects must run on the same one.
// Pairs do not nest: a second begin drops what was counted so far.
void PersistentManager::BeginCountingRefusedObjects()
{
    t_RefusedObjects.clear();
    t_CountingRefusedObjects = true;
}

int PersistentManager::EndCountingRefusedObjects()
{
    const int count = static_cast<int>(t_RefusedObjects.size());
    t_RefusedObjects.clear();
    t_CountingRefusedObjects = false;
    return count;
}

// The reverse of LocalRefToInstanceId, used while an object is written. The result stays 0, 0, a
// null reference, for instance ID 0, for an unknown ID or when no file is active.
void PersistentManager::InstanceIdToLocalRef(int instanceID, int& fileID, int& pathID)
{
    Mutex::AutoLock lock(m_MainLock);
    fileID = 0;
    pathID = 0;
    SerializedObjectKey key;
    if (instanceID == 0 || m_ActiveFiles.empty() || !m_Remapper.InstanceIdToKey(instanceID, key))
        return;
    const int active = m_ActiveFiles.back();
    // The first reference to another file adds it to the active file's externals. Both tables take
    // the new file ID, so later references to that file reuse it. The active file's own index is
    // in the table as 0, so references within the file add nothing.
    if (!m_GlobalToLocal[active].Find(key.serializedFileIndex, fileID))
    {
        SerializedFile* file = m_Streams[active].file;
        if (!file)
            return;
        fileID = static_cast<int>(file->AddExternalRef(ExternalRefForIndex(key.serializedFileIndex)));
        m_GlobalToLocal[active].Set(key.serializedFileIndex, fileID);
        m_LocalToGlobal[active].Set(fileID, key.serializedFileIndex);
    }
    // Set last, so that the early return for a slot without a file leaves a complete null
    // reference.
    pathID = key.pathID;
}

void PersistentManager::ReserveLowInstanceIds()
{
    {
        Mutex::AutoLock lock(m_MainLock);
        m_Remapper.ReserveLowInstanceIds();
    }
    // Called after the main lock is released, so the two steps are not one atomic change.
    Object::SkipLowRuntimeInstanceIDs();
}

SerializedObjectIdentifier PersistentManager::InstanceIdToLocalIdentifier(int instanceID)
{
    SerializedObjectIdentifier identifier;
    InstanceIdToLocalRef(instanceID, identifier.fileID, identifier.pathID);
    return identifier;
}

int PersistentManager::LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier)
{
    return LocalRefToInstanceId(identifier.fileID, identifier.pathID);
}

// Appends to the list without clearing it and loads no objects; each gets an instance ID through
// which it can be loaded later. A file that cannot be opened adds nothing.
void PersistentManager::ListObjectsInFile(const char* path, std::vector<ObjectInFile>& objects)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(path, true);
    SerializedFile* file = GetStreamSlot(index);
    if (!file)
        return;
    // A damaged class ID makes an object no one can find by its class: said with the file.
    ReportObjectsWithoutNativeClass(index, *file);
    std::vector<SInt32> pathIDs;
    file->GetAllObjectIDs(pathIDs);
    for (SInt32 pathID : pathIDs)
    {
        SerializedObjectKey key;
        key.serializedFileIndex = index;
        key.pathID = pathID;
        objects.push_back(ObjectInFile{file->GetClassID(pathID), m_Remapper.GetOrCreateInstanceId(key)});
    }
}

// Files

std::string PersistentManager::ResolvePath(const std::string& path) const
{
    // An entry in the remap table wins and its path is used as given; other names are made
    // absolute.
    auto found = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), path, PathLessNoCase);
    if (found != m_PathRemap.end() && CompareStringsNoCase(found->first.c_str(), path.c_str()) == 0)
        return found->second;
    return MakeAbsolutePath(path);
}

// An index outside the table, such as the -1 of an unknown path, gives null. For a valid slot
// without a file this tries the disk on each call, so a file that appears later is found.
SerializedFile* PersistentManager::GetStreamSlot(int index)
{
    if (index < 0 || index >= static_cast<int>(m_Streams.size()))
        return nullptr;
    if (m_Streams[index].file)
        return m_Streams[index].file;
    return OpenSlotFromDisk(index);
}

SerializedFile* PersistentManager::OpenSlotFromDisk(int index)
{
    const std::string name = PathForIndex(index);
    if (name.empty())
        return nullptr;
    const std::string resolved = ResolvePath(name);
    // Returning before the slot is touched leaves it empty, ready for another try.
    if (!IsRegularFile(resolved))
        return nullptr;

    StreamSlot& slot = m_Streams[index];
    slot.file = ORVUN_NEW(kMemSerialization, SerializedFile);
    for (int i = 0; i < kResourceImageCount; ++i)
    {
        // A file named data is accompanied by data.resG, data.res and data.resS; those not found
        // leave a null in their place.
        const std::string imagePath = resolved + "." + kResourceImageExtensions[i];
        if (IsRegularFile(imagePath))
            slot.images[i] = ORVUN_NEW(kMemResource, ResourceImage, imagePath, i == kResourceImageCount - 1);
    }
    const int options = IsBuiltinResourceFileName(name) ? kBuiltinResourceTransfer : 0;
    if (!slot.file->OpenFromFile(resolved, slot.images, kFileCacheBlockSize, m_CacheBlockCount, options, 0))
    {
        // Frees the file and its images together, so that GetStreamSlot does not take a
        // half-opened file for an open one.
        CloseSlot(index);
        return nullptr;
    }
    RegisterExternalReferences(index);
    // Registering externals may have grown m_Streams and left the slot reference dangling, so the
    // slot is looked up again.
    return m_Streams[index].file;
}

void PersistentManager::RegisterExternalReferences(int index)
{
    // Adding a path may grow the slot tables, so the file is looked up by index each time.
    const size_t count = m_Streams[index].file->GetExternals().Size();
    for (size_t i = 0; i < count; ++i)
    {
        const ExternalReference reference = m_Streams[index].file->GetExternals()[i];
        const int global = IndexForExternalRef(reference, true);
        m_ReferencedFiles.insert(global);
        // File IDs start at 1 because 0 means the file itself: the external at position 0 gets
        // file ID 1.
        m_GlobalToLocal[index].Set(global, static_cast<int>(i) + 1);
        m_LocalToGlobal[index].Set(static_cast<int>(i) + 1, global);
    }
    // Written after the loop so that a file listed among its own externals still maps to 0 when
    // references to it are written.
    m_GlobalToLocal[index].Set(index, 0);
    m_LocalToGlobal[index].Set(0, index);
}

// Empties the slot but keeps its index, its path and the instance IDs in m_Remapper, so a file
// opened again gets its old identities back. Resetting the slot also clears its flags. The reports
// erased at the end are the pairs from (index, INT_MIN) up to (index + 1, INT_MIN), which takes in
// negative second values and leaves other slots alone.
void PersistentManager::CloseSlot(int index)
{
    StreamSlot& slot = m_Streams[index];
    // The file was opened with pointers to the images, so it goes before them.
    ORVUN_DELETE(kMemSerialization, slot.file);
    for (ResourceImage*& image : slot.images)
    {
        ORVUN_DELETE(kMemResource, image);
        image = nullptr;
    }
    slot = StreamSlot();
    m_GlobalToLocal[index].Clear();
    m_LocalToGlobal[index].Clear();
    // A file opened again is looked at afresh.
    for (std::set<std::pair<int, int>>* reported : {&m_ReportedRefusals, &m_ReportedFileIDs})
        reported->erase(reported->lower_bound({index, INT_MIN}), reported->lower_bound({index + 1, INT_MIN}));
}

SerializedFile* PersistentManager::OpenFileByName(const std::string& path)
{
    return GetStreamSlot(IndexForPath(path, true));
}

bool PersistentManager::IsFileOpen(const std::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(path, false);
    return index != -1 && m_Streams[index].file != nullptr;
}

bool PersistentManager::IsExternalStream(const std::string& name)
{
    // Takes just the name lock, so a thread holding the main lock does not delay the answer.
    Mutex::AutoLock lock(m_StreamNameLock);
    return m_ExternalStreamNames.count(name) != 0;
}

// Takes ownership of the file: it ends up in the slot or is deleted here. What the slot held
// before is closed in either case. The caller holds the main lock.
bool PersistentManager::FinishAddingFile(int index, SerializedFile* file, bool opened, bool underName,
                                         const std::string& name)
{
    CloseSlot(index);
    if (!opened)
    {
        ORVUN_DELETE(kMemSerialization, file);
        return false;
    }
    m_Streams[index].file = file;
    // The flag keeps UnloadUnusedStreams from closing the file: its name need not lead to a path
    // on disk from which it could be opened again.
    m_Streams[index].isRegisteredUnderName = underName;
    RegisterExternalReferences(index);
    Mutex::AutoLock lock(m_StreamNameLock);
    m_ExternalStreamNames.insert(name);
    return true;
}

bool PersistentManager::AddFileUnderName(const std::string& name, const std::string& realPath)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(name, true);
    // An occupied slot is reported but does not stop the call; FinishAddingFile then closes the
    // earlier file. AddFileRegion refuses in the same case.
    if (m_Streams[index].file)
        ErrorString("Tryng to load a stream which is already loaded.");
    if (!IsRegularFile(realPath))
        return false;
    SerializedFile* file = ORVUN_NEW(kMemSerialization, SerializedFile);
    const bool opened = file->OpenFromFile(MakeAbsolutePath(realPath), nullptr, kFileCacheBlockSize,
                                           m_CacheBlockCount, kOpenedFileTransfer, 0);
    return FinishAddingFile(index, file, opened, true, name);
}

bool PersistentManager::AddMemoryFile(const std::string& name, UInt8* const* blocks, size_t size, UInt32 baseOffset)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(name, true);
    const int options = IsBuiltinResourceFileName(name) ? (kBuiltinResourceTransfer | kOpenedFileTransfer)
                                                        : kOpenedFileTransfer;
    SerializedFile* file = ORVUN_NEW(kMemSerialization, SerializedFile);
    const bool opened = file->OpenFromMemoryBlocks(blocks, size, options, baseOffset);
    // Not flagged as registered under a name; UnloadUnusedStreams keeps it because it is
    // memory-backed.
    return FinishAddingFile(index, file, opened, false, name);
}

bool PersistentManager::AddFileRegion(const std::string& name, const std::string& path, int options,
                                      UInt32 baseOffset)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(name, true);
    if (m_Streams[index].file || !IsRegularFile(path))
        return false;
    SerializedFile* file = ORVUN_NEW(kMemSerialization, SerializedFile);
    const bool opened =
        file->OpenFromFile(MakeAbsolutePath(path), nullptr, kFileCacheBlockSize, m_CacheBlockCount, options, baseOffset);
    return FinishAddingFile(index, file, opened, true, name);
}

// Closes the file whatever way it was added and takes its name off the external streams. Objects
// already read from it are not touched, and a name that is not open is ignored.
void PersistentManager::CloseFile(const std::string& name)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(name, false);
    if (index == -1 || !m_Streams[index].file)
        return;
    CloseSlot(index);
    Mutex::AutoLock nameLock(m_StreamNameLock);
    m_ExternalStreamNames.erase(name);
}

void PersistentManager::UnloadUnusedStreams()
{
    Mutex::AutoLock lock(m_MainLock);
    int closed = 0;
    int kept = 0;
    for (size_t i = 0; i < m_Streams.size(); ++i)
    {
        const StreamSlot& slot = m_Streams[i];
        if (!slot.file)
            continue;
        // What is left to close was opened from disk by its path, so GetStreamSlot can open it
        // again when needed. Memory-backed files, registered names and files being written could
        // not be brought back that way.
        if (slot.file->IsMemoryBacked() || slot.isRegisteredUnderName || slot.isBeingWritten)
        {
            ++kept;
            continue;
        }
        CloseSlot(static_cast<int>(i));
        ++closed;
    }
    ConsolePrintf("Unloading %d Unused Serialized files (Serialized files now loaded: %d / Dirty serialized files: %d)\n",
                  closed, kept, 0);
}

// False means the path has no slot, not that it had no IDs. The slot stays, and so does an open
// file in it; objects asked for afterwards get entries anew.
bool PersistentManager::ForgetFileObjectIds(const std::string& path)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(path, false);
    if (index == -1)
        return false;
    std::vector<int> removed;
    m_Remapper.RemoveFile(index, removed);
    return true;
}

void PersistentManager::CollectLoadedIdsOfFile(const std::string& path, std::set<int>& instanceIDs)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(path, false);
    if (index != -1)
        m_Remapper.CollectLoadedIds(index, instanceIDs);
}

// The first mapping of a name stands: setting another path for it changes nothing until an empty
// path has removed the entry. Names that differ only in letter case share one entry.
void PersistentManager::SetPathRemap(const std::string& name, const std::string& realPath)
{
    Mutex::AutoLock lock(m_MainLock);
    auto found = std::lower_bound(m_PathRemap.begin(), m_PathRemap.end(), name, PathLessNoCase);
    const bool exists = found != m_PathRemap.end() && CompareStringsNoCase(found->first.c_str(), name.c_str()) == 0;
    if (realPath.empty())
    {
        if (exists)
            m_PathRemap.erase(found);
        return;
    }
    if (!exists)
        m_PathRemap.insert(found, std::make_pair(name, realPath));
}

// Writing mode

int PersistentManager::BeginWritingFile(const std::string& path)
{
    // Gives the slot index that the other writing calls take, or -1 when the slot is occupied. The
    // file starts empty and the slot stays reserved until EndWritingFile.
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(path, true);
    StreamSlot& slot = m_Streams[index];
    if (slot.file)
    {
        ErrorString(FormatString("Cannot write the serialized file '%s' while it is %s; close it first.", path.c_str(),
                                 slot.isBeingWritten ? "being written" : "open for reading"));
        return -1;
    }
    slot.file = ORVUN_NEW(kMemSerialization, SerializedFile);
    slot.file->OpenEmpty(0);
    slot.isBeingWritten = true;
    // Maps the file to file ID 0 in its own tables; without this, a reference between two of its
    // objects would add the file as its own external.
    m_GlobalToLocal[index].Set(index, 0);
    m_LocalToGlobal[index].Set(0, index);
    return index;
}

// The file is made active so that InstanceIdToLocalRef writes references relative to it. Externals
// are added as they are met, so the file's list is complete only after the last object is written.
void PersistentManager::WriteObject(int fileIndex, Object& object, BinaryWriteTransfer& transfer)
{
    Mutex::AutoLock lock(m_MainLock);
    PushActiveFile(fileIndex);
    object.SerializeWrite(transfer);
    PopActiveFile();
}

// Null when the slot is open for reading or empty. The index is not checked, so the -1 of a
// refused BeginWritingFile must not be passed on, and the pointer is valid only until
// EndWritingFile.
const SerializedFile* PersistentManager::GetFileBeingWritten(int fileIndex) const
{
    const StreamSlot& slot = m_Streams[fileIndex];
    return slot.isBeingWritten ? slot.file : nullptr;
}

// Drops the SerializedFile and its tables without writing anything to disk, so whatever is needed
// from it must be taken before. A slot open for reading is left alone.
void PersistentManager::EndWritingFile(int fileIndex)
{
    Mutex::AutoLock lock(m_MainLock);
    if (m_Streams[fileIndex].isBeingWritten)
        CloseSlot(fileIndex);
}
