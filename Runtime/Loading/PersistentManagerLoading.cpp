// Reading stored objects on demand and on the loading thread, and handing thread-loaded objects
// over to the main thread.

#include <algorithm>
#include <climits>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Core/Utilities/Prefetch.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Loading/LoadingProgress.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
// The longest the waiting loading thread goes without looking whether the main thread is done.
constexpr double kIntegrationPollSeconds = 0.1;
// How many records ahead a thread-loaded object is asked for before it is queued.
constexpr size_t kObjectPrefetchDistance = 8;

// Every object read from a file is repaired before it is told it is ready.
void AwakeLoadedObject(Object& object, int mode)
{
    object.CheckConsistency();
    object.OnLoaded(mode);
}
}  // namespace

// Records

PersistentManager::RecordIndex::iterator PersistentManager::FindRecord(int instanceID)
{
    return instanceID > 0 ? m_RecordIndex.find(instanceID) : m_RecordIndex.end();
}

PersistentManager::RecordList::iterator PersistentManager::AddThreadAwakeRecord(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    RecordList::iterator record = m_Records.insert(m_Records.end(), ThreadAwakeRecord{instanceID, nullptr, false});
    m_RecordIndex[instanceID] = record;
    NoteRecordCount();
    return record;
}

void PersistentManager::NoteRecordCount()
{
    // Written only under the integration lock, so a plain store suffices; a locked add an
    // object was a measurable part of the loading thread's bookkeeping.
    m_RecordCount.store(m_Records.size(), std::memory_order_relaxed);
}

void PersistentManager::ReserveRecords(size_t count)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    // Sized once for a batch: growing through every doubling rehashes the batch about twice over.
    m_RecordIndex.resize(m_RecordIndex.size() + count);
}

bool PersistentManager::StartThreadedRead(int instanceID, RecordList::iterator& record)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    if (instanceID <= 0 || m_ThreadLoadingIds.count(instanceID))
        return false;
    // One probe both looks for a record and makes room for the new one.
    const std::pair<RecordIndex::iterator, bool> slot = m_RecordIndex.insert(std::make_pair(instanceID, m_Records.end()));
    if (!slot.second)
        return false;
    record = m_Records.insert(m_Records.end(), ThreadAwakeRecord{instanceID, nullptr, false});
    slot.first->second = record;
    NoteRecordCount();
    return true;
}

void PersistentManager::CompleteRecord(RecordList::iterator record, Object* object)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    record->object = object;
    record->completed = true;
}

void PersistentManager::RemoveRecord(RecordList::iterator record)
{
    m_RecordIndex.erase(record->instanceID);
    m_Records.erase(record);
    NoteRecordCount();
    if (m_Records.empty())
        m_IntegrationDone.Signal();
}

void PersistentManager::IntegrateRecord(const ThreadAwakeRecord& record)
{
    if (record.object)
        Object::RegisterInstanceId(record.object);
    m_IntegrationLock.Unlock();
    // Unlocked first, so that the hook may load further objects.
    if (record.object)
        AwakeLoadedObject(*record.object, kLoadedOnLoadingThread);
}

Object* PersistentManager::TakeThreadLoadedObject(int instanceID)
{
    // The caller holds the main lock, so no record can appear while this looks.
    if (m_RecordCount.load(std::memory_order_relaxed) == 0)
        return nullptr;
    m_IntegrationLock.Lock();
    RecordIndex::iterator found = FindRecord(instanceID);
    if (found == m_RecordIndex.end())
    {
        m_IntegrationLock.Unlock();
        return nullptr;
    }
    const ThreadAwakeRecord record = *found->second;
    if (!record.completed)
    {
        m_IntegrationLock.Unlock();
        ErrorString("Internal thread activation error. Activating object that has not been fully thread loaded.");
        return nullptr;
    }
    RemoveRecord(found->second);
    IntegrateRecord(record);
    return record.object;
}

bool PersistentManager::IsBeingLoadedOnThread(int instanceID)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    return FindRecord(instanceID) != m_RecordIndex.end() || m_ThreadLoadingIds.count(instanceID) != 0;
}

void PersistentManager::ClearThreadLoadingIds()
{
    Mutex::AutoLock lock(m_IntegrationLock);
    m_ThreadLoadingIds.clear();
}

bool PersistentManager::HasObjectsToIntegrate()
{
    Mutex::AutoLock lock(m_IntegrationLock);
    return !m_Records.empty();
}

void PersistentManager::SkipLoadedIds(std::vector<int>& instanceIDs)
{
    {
        Mutex::AutoLock lock(m_IntegrationLock);
        for (int& instanceID : instanceIDs)
            if (FindRecord(instanceID) != m_RecordIndex.end())
                instanceID = 0;
    }
    ClearLoadedInstanceIds(instanceIDs.data(), static_cast<int>(instanceIDs.size()));
}

SerializedFile* PersistentManager::FileOfInstanceId(int instanceID, SerializedObjectKey& key)
{
    if (!m_Remapper.InstanceIdToKey(instanceID, key) || key.serializedFileIndex == -1)
        return nullptr;
    return GetStreamSlot(key.serializedFileIndex);
}

SerializedFile* PersistentManager::FileToReadInstanceId(int instanceID, SerializedObjectKey& key)
{
    SerializedFile* file = FileOfInstanceId(instanceID, key);
    // A reference into another file to an object that file does not hold (a damaged path ID) would
    // come up empty without a word too; a destroyed entry is one the file says it lost.
    if (file && !file->FindEntry(key.pathID) && m_ReferencedFiles.count(key.serializedFileIndex) != 0)
    {
        const std::string name = PathForIndex(key.serializedFileIndex);
        if (!IsBuiltinResourceFileName(name))
        {
            RefuseObject(key.serializedFileIndex, key.pathID,
                         FormatString("The object with path ID %d in '%s' was not loaded: the file holds no object "
                                      "with that path ID.",
                                      key.pathID, ResolvePath(name).c_str()));
            return nullptr;
        }
    }
    if (file || !m_Remapper.InstanceIdToKey(instanceID, key) || key.serializedFileIndex == -1)
        return file;
    // A damaged external path names a file that is not there: what refers into it would come up
    // empty without a word. A file read by name only (a level's shared assets) may be missing, and
    // the built-in resources say which of theirs is missing themselves.
    const std::string name = PathForIndex(key.serializedFileIndex);
    if (m_ReferencedFiles.count(key.serializedFileIndex) != 0 && !name.empty() && !IsBuiltinResourceFileName(name))
        RefuseObject(key.serializedFileIndex, key.pathID,
                     FormatString("The object with path ID %d in '%s' was not loaded: the file could not be opened.",
                                  key.pathID, ResolvePath(name).c_str()));
    return nullptr;
}

// Main thread

Object* PersistentManager::ReadObjectFromItsFile(int instanceID)
{
    SerializedObjectKey key;
    SerializedFile* file = FileToReadInstanceId(instanceID, key);
    if (!file)
        return nullptr;
    PushActiveFile(key.serializedFileIndex);
    Object* object = file->ReadObject(key.pathID, instanceID, kCreateObjectDefault, true, nullptr);
    PopActiveFile();
    return object;
}

Object* PersistentManager::LoadObjectNow(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    if (Object* object = TakeThreadLoadedObject(instanceID))
        return object;
    // An object already in memory is never read a second time under the same ID. The main thread
    // reads the map without its lock, as reference resolution does.
    if (Object* object = Thread::CurrentThreadIsMainThread() ? Object::IDToPointerNoLock(instanceID)
                                                             : Object::IDToPointer(instanceID))
        return object;
    Object* object = ReadObjectFromItsFile(instanceID);
    if (object)
        AwakeLoadedObject(*object, kLoadedOnMainThread);
    return object;
}

Object* PersistentManager::ReadObjectWithoutAwakening(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    return IsBeingLoadedOnThread(instanceID) ? nullptr : ReadObjectFromItsFile(instanceID);
}

bool PersistentManager::ReloadFromDisk(Object* object)
{
    Mutex::AutoLock lock(m_MainLock);
    SerializedObjectKey key;
    if (!object || !m_Remapper.InstanceIdToKey(object->GetInstanceID(), key))
    {
        ErrorString("Trying to reload asset from disk that is not stored on disk");
        return false;
    }
    SerializedFile* file = key.serializedFileIndex == -1 ? nullptr : m_Streams[key.serializedFileIndex].file;
    Object* read = nullptr;
    if (file)
    {
        PushActiveFile(key.serializedFileIndex);
        read = file->ReadObject(key.pathID, object->GetInstanceID(), kCreateObjectDefault, true, object);
        PopActiveFile();
    }
    if (!read)
    {
        ErrorString("Trying to reload asset but can't find object on disk");
        return false;
    }
    AwakeLoadedObject(*object, kLoadedOnMainThread);
    return true;
}

void PersistentManager::MarkObjectDeletedInFile(int instanceID)
{
    SerializedObjectKey key;
    if (SerializedFile* file = FileOfInstanceId(instanceID, key))
        file->MarkDestroyed(key.pathID);
}

void PersistentManager::MakeObjectUnpersistent(int instanceID, UnpersistMode mode)
{
    Object* object = Object::IDToPointer(instanceID);
    if (object && !object->IsPersistent())
        return;
    Mutex::AutoLock lock(m_MainLock);
    if (mode == kUnpersistRemoveFromFile)
        MarkObjectDeletedInFile(instanceID);
    m_Remapper.RemoveInstanceId(instanceID);
    if (object)
        object->SetIsPersistent(false);
}

bool PersistentManager::CanLoadObject(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    if (IsBeingLoadedOnThread(instanceID))
        return true;
    SerializedObjectKey key;
    SerializedFile* file = FileOfInstanceId(instanceID, key);
    if (!file || !file->IsAvailable(key.pathID))
        return false;
    const ClassRecord* record = ClassRegistry::FindClass(file->GetClassID(key.pathID));
    return record && !record->isAbstract;
}

void PersistentManager::IntegrateThreadLoadedObjects(double budgetSeconds)
{
    if (!m_IsWaitingForIntegration.load() || !m_IntegrationLock.TryLock())
        return;
    // On the engine's clock: headless it is virtual and stands still within a frame, so everything
    // ready arrives in this frame however slow the machine is; windowed it is real time.
    const double start = GetElapsedRealtime();
    bool locked = true;
    while (!m_Records.empty())
    {
        RecordList::iterator first = m_Records.begin();
        if (!first->completed)
        {
            ErrorString("Stalling Integration because ThreadAwake for object is not completed");
            break;
        }
        const ThreadAwakeRecord record = *first;
        RemoveRecord(first);
        IntegrateRecord(record);
        locked = m_IsWaitingForIntegration.load() && m_IntegrationLock.TryLock();
        if (!locked || GetElapsedRealtime() - start > budgetSeconds)
            break;
    }
    if (locked)
        m_IntegrationLock.Unlock();
}

void PersistentManager::IntegrateAllThreadLoadedObjects()
{
    LoadAwakeQueue queue(kMemTempAlloc);
    MoveThreadLoadedObjectsToQueue(queue);
    RegisterThreadLoadedQueue(queue);
    AwakeThreadLoadedQueue(queue);
}

// Loading thread

Object* PersistentManager::ReadThreadedIntoRecord(SerializedFile& file, int pathID, int instanceID, bool persistent,
                                                 RecordList::iterator record)
{
    Object* object = file.ReadObject(pathID, instanceID, kCreateObjectFromNonMainThread, persistent, nullptr);
    if (object)
        object->OnLoadedOnWorkerThread();
    // Completed also when nothing was read, so that integration never stalls on it.
    CompleteRecord(record, object);
    return object;
}

Object* PersistentManager::LoadObjectThreaded(int instanceID)
{
    Mutex::AutoLock lock(m_MainLock);
    if (m_RecordCount.load(std::memory_order_relaxed) != 0)
    {
        Mutex::AutoLock integrationLock(m_IntegrationLock);
        RecordIndex::iterator found = FindRecord(instanceID);
        if (found != m_RecordIndex.end())
            return found->second->object;
    }
    if (Object* object = Object::IDToPointer(instanceID))
        return object;
    SerializedObjectKey key;
    SerializedFile* file = FileToReadInstanceId(instanceID, key);
    if (!file)
        return nullptr;
    {
        Mutex::AutoLock integrationLock(m_IntegrationLock);
        m_ThreadLoadingIds.insert(instanceID);
    }
    PushActiveFile(key.serializedFileIndex);
    Object* object = ReadThreadedIntoRecord(*file, key.pathID, instanceID, !m_Remapper.IsInPreallocatedRange(instanceID),
                                            AddThreadAwakeRecord(instanceID));
    PopActiveFile();
    return object;
}

void PersistentManager::LoadObjectListThreaded(const int* instanceIDs, int count, LoadProgress* progress)
{
    if (count <= 0)
        return;
    Mutex::AutoLock lock(m_MainLock);
    std::vector<int> ids(instanceIDs, instanceIDs + count);
    SkipLoadedIds(ids);
    ReserveRecords(ids.size());
    for (int instanceID : ids)
    {
        // An ID listed twice, or already covered by another read, is read once.
        SerializedObjectKey key;
        SerializedFile* file = instanceID != 0 && !IsBeingLoadedOnThread(instanceID)
                                   ? FileToReadInstanceId(instanceID, key)
                                   : nullptr;
        if (file)
        {
            PushActiveFile(key.serializedFileIndex);
            ReadThreadedIntoRecord(*file, key.pathID, instanceID, true, AddThreadAwakeRecord(instanceID));
            PopActiveFile();
        }
        if (progress)
            progress->Step();
    }
    ClearThreadLoadingIds();
}

bool PersistentManager::LoadWholeFileThreaded(const std::string& path, const std::vector<SInt32>* pathIDs,
                                              std::vector<int>& instanceIDs, bool preallocate, LoadProgress* progress)
{
    Mutex::AutoLock lock(m_MainLock);
    const int index = IndexForPath(path, true);
    SerializedFile* file = GetStreamSlot(index);
    if (!file)
        return false;
    std::vector<SInt32> allIDs;
    if (!pathIDs)
    {
        file->GetAllObjectIDs(allIDs);
        ReportObjectsWithoutNativeClass(index, *file);
        pathIDs = &allIDs;
        if (progress)
            progress->total += static_cast<int>(allIDs.size());
    }
    const std::vector<SInt32>& ids = *pathIDs;
    instanceIDs.assign(ids.size(), 0);
    if (preallocate)
    {
        const SInt64 largest = ids.empty() ? 0 : *std::max_element(ids.begin(), ids.end());
        const SInt64 first = SInt64(m_Remapper.GetHighestInstanceId()) + 2;
        if (first + 2 * largest > INT_MAX)
        {
            ErrorString(FormatString("The file '%s' has path IDs too large to load it as a whole.", path.c_str()));
            return false;
        }
        m_Remapper.SetPreallocatedRange(static_cast<int>(first), static_cast<int>(first + 2 * largest), index);
        for (size_t k = 0; k < ids.size(); ++k)
            instanceIDs[k] = static_cast<int>(first + 2 * SInt64(ids[k]));
    }
    else
    {
        for (size_t k = 0; k < ids.size(); ++k)
            instanceIDs[k] = m_Remapper.GetOrCreateInstanceId(SerializedObjectKey{index, ids[k]});
        SkipLoadedIds(instanceIDs);
    }

    ReserveRecords(ids.size());
    PushActiveFile(index);
    for (size_t k = 0; k < ids.size(); ++k)
    {
        RecordList::iterator record;
        if (instanceIDs[k] != 0 && StartThreadedRead(instanceIDs[k], record))
            ReadThreadedIntoRecord(*file, ids[k], instanceIDs[k], !preallocate, record);
        if (progress)
            progress->Step();
    }
    PopActiveFile();
    ClearThreadLoadingIds();
    if (preallocate)
        m_Remapper.ClearPreallocatedRange();
    return true;
}

void PersistentManager::WaitUntilIntegrated()
{
    m_IsWaitingForIntegration.store(true);
    GetMainThreadLoadingWake().Signal();
    while (HasObjectsToIntegrate())
        m_IntegrationDone.WaitFor(kIntegrationPollSeconds);
    m_IsWaitingForIntegration.store(false);
}

void PersistentManager::MoveThreadLoadedObjectsToQueue(LoadAwakeQueue& queue)
{
    Mutex::AutoLock lock(m_IntegrationLock);
    if (m_Records.empty())
        return;
    queue.Reserve(m_Records.size());
    bool allCompleted = true;
    // The objects were written by the loading thread, so this thread's caches lack them: each is
    // asked for a few records before it is read.
    RecordList::const_iterator ahead = m_Records.begin();
    for (size_t k = 0; k < kObjectPrefetchDistance && ahead != m_Records.end(); ++k, ++ahead)
        PrefetchLines(ahead->object, sizeof(Object));
    for (const ThreadAwakeRecord& record : m_Records)
    {
        if (ahead != m_Records.end())
        {
            PrefetchLines(ahead->object, sizeof(Object));
            ++ahead;
        }
        if (record.completed && record.object)
            queue.Add(*record.object);
        allCompleted = allCompleted && record.completed;
    }
    if (allCompleted)
    {
        // The usual case, a finished batch: the tables are emptied whole.
        m_RecordIndex.clear();
        m_Records.clear();
        m_RecordCount.store(0, std::memory_order_relaxed);
        m_IntegrationDone.Signal();
        return;
    }
    // A record still being read stays; it is handed over by a later call.
    RecordList::iterator record = m_Records.begin();
    while (record != m_Records.end())
    {
        RecordList::iterator next = std::next(record);
        if (record->completed)
            RemoveRecord(record);
        record = next;
    }
}

void PersistentManager::RegisterThreadLoadedQueue(LoadAwakeQueue& queue)
{
    queue.RegisterAll();
    queue.RepairHierarchy();
    queue.CheckConsistencyAll();
}

void PersistentManager::AwakeThreadLoadedQueue(LoadAwakeQueue& queue)
{
    queue.AwakeAllSortedById(kLoadedOnLoadingThread);
}
