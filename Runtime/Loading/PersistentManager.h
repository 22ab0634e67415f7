#pragma once
// The owner of everything loaded from stored content. Each path name gets a file index and a slot
// whose serialized file is opened on demand; (file index, path ID) keys get instance IDs through
// the remapper; references stored in a file are converted relative to the file being read or
// written (the top of the active-file stack). Objects are read on the main thread, or on the
// loading thread and parked until the main thread integrates them.
//
// Locks, always in this order: the main lock (every read and every table), the integration lock
// (the parked records), the instance-ID map lock. The main thread only try-locks the integration
// lock.

#include <atomic>
#include <list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/WakeEvent.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Loading/FixedBlockPoolAllocator.h"
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Loading/SerializedFile.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

class BinaryWriteTransfer;
class LoadAwakeQueue;
class ResourceImage;

// A caller's progress counter: every object read or skipped adds one step.
struct LoadProgress
{
    float* output = nullptr;
    float scale = 1.0f;
    int total = 0;
    int done = 0;

    void Step() { Advance(1); }
    // Adds count steps, never past the total; a negative count adds none.
    void Advance(int count);
};

// An object read on the loading thread, waiting for the main thread.
struct ThreadAwakeRecord
{
    int instanceID;
    Object* object;  // null when the read produced nothing
    bool completed;
};

class PersistentManager : public IPersistentManager
{
public:
    // Objects of these files are marked as built-in resources.
    static bool IsBuiltinResourceFileName(const std::string& path);

    explicit PersistentManager(int cacheBlockCount);
    ~PersistentManager() override;
    PersistentManager(const PersistentManager&) = delete;
    PersistentManager& operator=(const PersistentManager&) = delete;

    // The path table.
    virtual int IndexForExternalRef(const ExternalReference& reference, bool create) = 0;
    // -1 for an unknown path when create is false.
    virtual int IndexForPath(const std::string& path, bool create) = 0;
    virtual std::string PathForIndex(int index) const = 0;
    virtual ExternalReference ExternalRefForIndex(int index) const = 0;

    // For callers that chain several operations; every operation takes the lock itself too.
    void Lock() { m_MainLock.Lock(); }
    void Unlock() { m_MainLock.Unlock(); }

    // Identifiers. Neither of the first two reads an object.
    int InstanceIdForPathAndPathId(const std::string& path, int pathID);
    int ClassIdForPathAndPathId(const std::string& path, int pathID);
    // The path the object's file is read from; empty for an object of no file.
    std::string PathOfInstanceId(int instanceID);
    // A reference stored in the active file, as an instance ID; 0 for path ID 0 or an unknown file ID.
    int LocalRefToInstanceId(int fileID, int pathID);
    // The same, with its target checked as "Refused objects" below says.
    int LocalRefToCheckedInstanceId(int fileID, int pathID, int expectedClassID);
    // An instance ID as a reference from the active file, which gets an external reference to the
    // object's file when it has none yet; (0, 0) for an ID that maps to no stored object.
    void InstanceIdToLocalRef(int instanceID, int& fileID, int& pathID);
    void ReserveLowInstanceIds();
    // Callers hold the main lock.
    Remapper& GetRemapper() { return m_Remapper; }

    // Refused objects: a stored object whose class this program cannot make, or the target of a
    // reference read from the active file that is not of the class the reference expects (-1: any
    // class). Each is reported once while its file stays open, with the file, the path ID and the
    // classes. Only files already open are looked into: a check never opens a file.
    void ReportObjectsWithoutNativeClass(const std::string& path);
    // Counts the distinct objects the calling thread refuses from Begin to End, so that a load
    // can say what it went without.
    void BeginCountingRefusedObjects();
    int EndCountingRefusedObjects();

    // Files. The first two take no lock: callers hold the main lock.
    // The slot's file, opened on demand; null when there is none.
    SerializedFile* GetStreamSlot(int index);
    SerializedFile* OpenFileByName(const std::string& path);
    bool IsFileOpen(const std::string& path);
    bool IsExternalStream(const std::string& name);
    bool AddFileUnderName(const std::string& name, const std::string& realPath);
    // The block table stays owned by the caller and must outlive the file.
    bool AddMemoryFile(const std::string& name, UInt8* const* blocks, size_t size, UInt32 baseOffset);
    bool AddFileRegion(const std::string& name, const std::string& path, int options, UInt32 baseOffset);
    // Instance ID mappings stay.
    void CloseFile(const std::string& name);
    // Closes every file that was opened on demand.
    void UnloadUnusedStreams();
    bool ForgetFileObjectIds(const std::string& path);
    void CollectLoadedIdsOfFile(const std::string& path, std::set<int>& instanceIDs);
    // An empty real path removes the name's remap; a name that has one keeps it.
    void SetPathRemap(const std::string& name, const std::string& realPath);

    // Main thread.
    Object* LoadObjectNow(int instanceID);
    // Reads as LoadObjectNow does but does not awaken the object, for tools that inspect files:
    // awakening may start what they do not run (a script manager loads the script assemblies).
    // Null for an object the loading thread is reading.
    Object* ReadObjectWithoutAwakening(int instanceID);
    bool ReloadFromDisk(Object* object);
    void MakeObjectUnpersistent(int instanceID, UnpersistMode mode) override;
    bool CanLoadObject(int instanceID);
    // Integrates ready records within the budget on the engine's clock (GetElapsedRealtime), only
    // while the loading thread waits for it.
    void IntegrateThreadLoadedObjects(double budgetSeconds);
    void IntegrateAllThreadLoadedObjects();
    bool HasObjectsToIntegrate();
    // Whether the main thread may integrate now: records are ready and the loading thread waits.
    bool CanIntegrateNow() const
    {
        return m_IsWaitingForIntegration.load() && m_RecordCount.load(std::memory_order_relaxed) != 0;
    }

    // The loading thread (or any thread but the main one).
    Object* LoadObjectThreaded(int instanceID) override;
    void LoadObjectListThreaded(const int* instanceIDs, int count, LoadProgress* progress);
    // Null path IDs load every object of the file. With preallocate the objects take a run of IDs
    // that never enters the maps, and are not persistent. False when the file cannot be opened.
    bool LoadWholeFileThreaded(const std::string& path, const std::vector<SInt32>* pathIDs,
                               std::vector<int>& instanceIDs, bool preallocate, LoadProgress* progress);
    // Returns once the main thread has integrated every record. Called without the main lock.
    void WaitUntilIntegrated();
    void MoveThreadLoadedObjectsToQueue(LoadAwakeQueue& queue);
    // Registers the queued objects, then repairs each (CheckConsistency) once all are visible;
    // once per queue, before the managers or anything else of it is awakened.
    void RegisterThreadLoadedQueue(LoadAwakeQueue& queue);
    // Awakens the registered queue with mode 3.
    void AwakeThreadLoadedQueue(LoadAwakeQueue& queue);

    // Writing mode. While a file is written its slot holds an empty file, so that references to
    // objects of other files become its external references. -1 (reported) when the path's file
    // is open or being written. Callers hold the main lock from begin to end.
    int BeginWritingFile(const std::string& path);
    // Runs the object's write walk with the file being written active.
    void WriteObject(int fileIndex, Object& object, BinaryWriteTransfer& transfer);
    const SerializedFile* GetFileBeingWritten(int fileIndex) const;
    void EndWritingFile(int fileIndex);

    // The object model's view.
    Object* ReadObject(int instanceID) override { return LoadObjectNow(instanceID); }
    bool IsObjectAvailable(int instanceID) override { return CanLoadObject(instanceID); }
    void RaiseInstanceIDFloor() override { ReserveLowInstanceIds(); }
    SerializedObjectIdentifier InstanceIdToLocalIdentifier(int instanceID) override;
    int LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier) override;
    // Opens the file on demand.
    void ListObjectsInFile(const char* path, std::vector<ObjectInFile>& objects) override;

protected:
    // A new file index with an empty slot and empty index maps.
    int AddFileSlot();

private:
    // A sorted vector map between file indices and local file IDs.
    class FileIndexMap
    {
    public:
        // False when the key is missing.
        bool Find(int key, int& value) const;
        void Set(int key, int value);
        void Clear() { m_Pairs.clear(); }

    private:
        std::vector<std::pair<int, int>> m_Pairs;
    };

    struct StreamSlot
    {
        SerializedFile* file = nullptr;
        ResourceImage* images[kResourceImageCount] = {};
        bool isRegisteredUnderName = false;
        bool isBeingWritten = false;
    };

    typedef std::list<ThreadAwakeRecord, FixedBlockPoolAllocator<ThreadAwakeRecord>> RecordList;
    // Looked up for every object a batch reads; records exist only for positive IDs, so the
    // table's reserved keys -1 and -2 are never among them.
    typedef google::dense_hash_map<int, RecordList::iterator, StoredInstanceIdHash, std::equal_to<int>,
                                   STLAllocator<std::pair<const int, RecordList::iterator>, kMemPoolAlloc>>
        RecordIndex;

    std::string ResolvePath(const std::string& path) const;
    SerializedFile* OpenSlotFromDisk(int index);
    void RegisterExternalReferences(int index);
    // Deletes the slot's file and images and empties its index maps.
    void CloseSlot(int index);
    bool FinishAddingFile(int index, SerializedFile* file, bool opened, bool underName, const std::string& name);
    // The file index a reference read from the active file points into; false for path ID 0 or
    // an unknown file ID, which a file being read reports once.
    bool ReferencedFileIndex(int fileID, int pathID, int& index);
    void ReportUnknownFileID(int active, int fileID, int pathID);
    // A target in the file index, only when that file is open.
    void CheckReferencedClass(int index, int pathID, int expectedClassID);
    void PushActiveFile(int index) { m_ActiveFiles.push_back(index); }
    void PopActiveFile() { m_ActiveFiles.pop_back(); }
    // The file of an ID's key; null when the ID maps to no file that can be opened.
    SerializedFile* FileOfInstanceId(int instanceID, SerializedObjectKey& key);
    // The same for reading the ID's object: a file that another file refers to and that cannot be
    // opened refuses it.
    SerializedFile* FileToReadInstanceId(int instanceID, SerializedObjectKey& key);
    void MarkObjectDeletedInFile(int instanceID);
    void ReportObjectsWithoutNativeClass(int index, const SerializedFile& file);
    void RefuseObject(int index, int pathID, const std::string& message);
    std::string FileNameForMessages(int index, const SerializedFile& file) const;

    // Reads the ID's object from its file, with the file active; not awakened. Main lock held.
    Object* ReadObjectFromItsFile(int instanceID);
    // Loading-thread reads and the records (PersistentManagerLoading.cpp).
    Object* TakeThreadLoadedObject(int instanceID);
    // Called with the integration lock held; releases it.
    void IntegrateRecord(const ThreadAwakeRecord& record);
    void RemoveRecord(RecordList::iterator record);
    // Under the integration lock: the lock-free count follows the records.
    void NoteRecordCount();
    void CompleteRecord(RecordList::iterator record, Object* object);
    RecordIndex::iterator FindRecord(int instanceID);
    RecordList::iterator AddThreadAwakeRecord(int instanceID);
    // Makes room in the record index for this many more records.
    void ReserveRecords(size_t count);
    // Adds a record for the ID unless it has one or another read covers it (false then), in one
    // hold of the integration lock.
    bool StartThreadedRead(int instanceID, RecordList::iterator& record);
    Object* ReadThreadedIntoRecord(SerializedFile& file, int pathID, int instanceID, bool persistent,
                                   RecordList::iterator record);
    void SkipLoadedIds(std::vector<int>& instanceIDs);
    bool IsBeingLoadedOnThread(int instanceID);
    void ClearThreadLoadingIds();

    std::vector<StreamSlot> m_Streams;
    std::vector<FileIndexMap> m_GlobalToLocal;
    std::vector<FileIndexMap> m_LocalToGlobal;
    Remapper m_Remapper;
    std::vector<std::pair<std::string, std::string>> m_PathRemap;  // sorted ignoring case
    int m_CacheBlockCount;
    std::vector<int> m_ActiveFiles;
    std::set<std::string> m_ExternalStreamNames;
    Mutex m_MainLock;
    Mutex m_IntegrationLock;
    Mutex m_StreamNameLock;

    std::atomic<bool> m_IsWaitingForIntegration{false};
    WakeEvent m_IntegrationDone;  // the last record left the list
    FixedBlockPool m_RecordPool;  // "Remapper pool": record list nodes
    RecordList m_Records;
    // Written under the integration lock; read without it by main-lock holders, for whom no
    // record can appear (records are only added under the main lock).
    std::atomic<size_t> m_RecordCount{0};
    RecordIndex m_RecordIndex;
    std::set<int> m_ThreadLoadingIds;
    std::set<std::pair<int, int>> m_ReportedRefusals;  // (file index, path ID), main lock
    std::set<std::pair<int, int>> m_ReportedFileIDs;   // (file index, file ID), main lock
    std::set<int> m_ReferencedFiles;  // the file indices some opened file names as externals, main lock
};

// The one manager; null before it is made and after it is deleted.
PersistentManager* GetPersistentManager();
void DeletePersistentManager();
