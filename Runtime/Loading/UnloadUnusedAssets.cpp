/*
 * Runs a mark-and-sweep pass over the engine's live objects. The collector copies the instance ID
 * map into a flat array, marks the roots in it, builds a table from instance ID to array index,
 * marks what the roots and managers reach, and deletes the rest. The steps share the array and a
 * stack of indices, so their order in UnloadUnusedAssets is fixed: roots must be settled before
 * indices are recorded, and the table must exist before an ID can be marked. Script runtime work
 * goes through a table of hooks, and the pass can also be queued as a preload operation.
 */
#include "Runtime/Loading/UnloadUnusedAssets.h"

#include <time.h>

#include <algorithm>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Loading/InstanceIndexMap.h"
#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/PreloadManagerOperation.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Object.h"

namespace
{
// Tested as a bit mask against GetHideFlags in IsRoot. An object carrying it is a root even when
// nothing refers to it.
constexpr int kDontSaveHideFlag = 4;
// Below this greatest candidate ID the lookups are an array access.
constexpr int kDirectTableLimit = 64000;
// The options the reference walk of the collection carries; no class stores differently for them.
constexpr int kCollectorTransferOptions = 0x2002000;

// Marked when reached; their references are not followed. (Web camera textures have no class here yet.)
constexpr int kLeafClasses[] = {ClassID::Texture,       ClassID::Texture2D,       ClassID::Mesh,
                                ClassID::TagManager,    ClassID::RenderTexture,   ClassID::Cubemap,
                                ClassID::ScriptMapper,  ClassID::MonoScript,      ClassID::Texture3D,
                                ClassID::AssetBundle,   ClassID::ResourceManager, ClassID::NetworkManager,
                                ClassID::PreloadData};

// A reached leaf stays alive but keeps nothing else alive. An asset bundle, for example, is a
// root, yet the objects it refers to survive only if something else reaches them.
bool IsLeafClass(int classID)
{
    return std::find(std::begin(kLeafClasses), std::end(kLeafClasses), classID) != std::end(kLeafClasses);
}

// One live object of the snapshot: its pointer and a packed word (class ID in the low 29 bits,
// then the marked and persistent bits).
struct Entry
{
    // The mask is 536870911, so the two flags sit just above the class ID. A persistent object of
    // class 5 has the word 5 + 1073741824 = 1073741829, and marking it adds 536870912 without
    // disturbing the class.
    static constexpr uint32_t kClassMask = (1u << 29) - 1;
    static constexpr uint32_t kMarked = 1u << 29;
    static constexpr uint32_t kPersistent = 1u << 30;

    Object* object;
    uint32_t word;

    int ClassID() const { return static_cast<int>(word & kClassMask); }
    bool IsMarked() const { return (word & kMarked) != 0; }
    bool IsPersistent() const { return (word & kPersistent) != 0; }
};

uint64_t MonotonicNanoseconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_nsec);
}

// Goes through seconds in double before narrowing to float: 2500000 ns becomes 0.0025 s and then
// 2.5 ms.
float Milliseconds(uint64_t nanoseconds)
{
    return static_cast<float>(static_cast<double>(nanoseconds) * 1e-9) * 1000.0f;
}

size_t LiveObjectCount()
{
    return GetInstanceIdMap() ? GetInstanceIdMap()->Size() : 0;
}

// Serves as the ID functor of its own transfer, so walking an object's references calls back into
// GenerateInstanceID. The transfer and a managed scan both hold this object's address, so it must
// stay in place while they are in use.
class GenericSlowGarbageCollector : public GenerateIDFunctor
{
public:
    explicit GenericSlowGarbageCollector(bool managedScan)
        : m_ManagedScan(managedScan), m_Transfer(kCollectorTransferOptions, false)
    {
        m_Transfer.SetGenerateIDFunctor(this);
    }

    // Called for a reference met during the walk. Returning the same ID leaves the stored
    // reference as it was, which turns a remapping transfer into a read-only visit.
    SInt32 GenerateInstanceID(SInt32 instanceID, int) override
    {
        MarkInstanceID(instanceID);
        return instanceID;
    }

    // Needs an existing instance ID map; UnloadUnusedAssets checks for it first. Class and
    // persistence are packed here so that later steps can read them without touching the object.
    void TakeSnapshot()
    {
        m_Entries.reserve(LiveObjectCount());
        for (const auto& pair : *GetInstanceIdMap())
        {
            Object* object = pair.second;
            uint32_t word = static_cast<uint32_t>(object->GetCachedClassID()) & Entry::kClassMask;
            if (object->IsPersistent())
                word |= Entry::kPersistent;
            m_Entries.push_back(Entry{object, word});
        }
    }

    void FindRoots()
    {
        // There is no increment in the loop header because a removal moves the last entry into
        // slot k, and that entry still has to be examined. Removal only moves entries not yet
        // visited, so indices that Mark has already pushed on the stack stay valid.
        for (size_t k = 0; k < m_Entries.size();)
        {
            const Entry& entry = m_Entries[k];
            const int classID = entry.ClassID();
            if (!entry.IsPersistent() && (classID == ClassID::GameObject || classID == ClassID::Transform))
            {
                // Scene hierarchy objects are reached through their components, never deleted.
                m_Entries[k] = m_Entries.back();
                m_Entries.pop_back();
                continue;
            }
            // Persistent game objects and transforms are not dropped above. They get here like
            // other assets and are deleted if nothing marks them.
            if (IsRoot(entry))
                Mark(k);
            ++k;
        }
    }

    // Must run after FindRoots, which reorders the array. Marked entries are left out: a lookup
    // that misses them has the same effect as finding them already marked.
    void CreateObjectMapping()
    {
        int greatest = 0;
        for (const Entry& entry : m_Entries)
            if (!entry.IsMarked())
                greatest = std::max(greatest, entry.object->GetInstanceID());
        // With a greatest ID of 63999 the array gets 64000 slots, and slot 0 stays unused. With
        // 64000 every ID goes to the map instead. Zero or negative IDs use the map in both cases,
        // as they cannot index the array.
        m_UseDirectTable = greatest < kDirectTableLimit;
        if (m_UseDirectTable)
            m_Direct.assign(static_cast<size_t>(greatest) + 1, -1);
        for (size_t i = 0; i < m_Entries.size(); ++i)
        {
            if (m_Entries[i].IsMarked())
                continue;
            const int instanceID = m_Entries[i].object->GetInstanceID();
            if (m_UseDirectTable && instanceID >= 1)
                m_Direct[static_cast<size_t>(instanceID)] = static_cast<int>(i);
            else
                m_Map.Insert(instanceID, static_cast<int>(i));
        }
    }

    // Managers are marked by ID, so this depends on the mapping. One that is already marked, or is
    // not in the snapshot, is passed over.
    void MarkManagers()
    {
        const GameManagerTable& table = GetGameManagerTable();
        for (int slot = 0; slot < kManagerCount; ++slot)
            if (table.managers[slot])
                MarkInstanceID(table.managers[slot]->GetInstanceID());
    }

    void MarkReachable()
    {
        // The managed scan starts before the stack is drained, so objects reached from script
        // statics are traversed by the same loop as the roots.
        const UnusedAssetsScriptHooks& hooks = GetUnusedAssetsScriptHooks();
        if (m_ManagedScan && hooks.beginManagedScan)
        {
            m_Scan = hooks.beginManagedScan(m_Entries.size(), &MarkFromScan, this);
            CallService(hooks.scanManagedStatics, m_Scan);
        }
        // An explicit stack keeps long reference chains from using up the call stack. An index is
        // pushed only when its entry becomes marked, so cycles end and no object is traversed
        // twice.
        while (!m_Stack.empty())
        {
            const int index = m_Stack.back();
            m_Stack.pop_back();
            TraverseObject(index);
        }
        if (m_Scan)
        {
            CallService(hooks.endManagedScan, m_Scan);
            m_Scan = nullptr;
        }
    }

    // The unmarked objects' IDs; scripts among them first get their chance to disable themselves.
    void DeleteUnmarked()
    {
        // Instance IDs are kept instead of pointers, because the script hooks and earlier
        // deletions can destroy objects that are still on the list.
        std::vector<int> doomed;
        std::vector<int> scripts;
        for (const Entry& entry : m_Entries)
        {
            if (entry.IsMarked())
                continue;
            doomed.push_back(entry.object->GetInstanceID());
            if (entry.ClassID() == ClassID::MonoBehaviour)
                scripts.push_back(entry.object->GetInstanceID());
        }
        m_Entries.clear();
        const UnusedAssetsScriptHooks& hooks = GetUnusedAssetsScriptHooks();
        // Runs before the map lock is taken and before any deletion here, so a script being
        // disabled can still find the other doomed objects that exist.
        for (int instanceID : scripts)
            if (Object* script = Object::IDToPointer(instanceID))
                CallService(hooks.prepareScriptForUnload, *script);
        // The snapshot's pointers may be stale by now: each ID is looked up again, and what is gone
        // is skipped.
        LockInstanceIdMap();
        // The NoLock lookup is used because the map lock is already held for the whole loop.
        for (int instanceID : doomed)
            if (Object* object = Object::IDToPointerNoLock(instanceID))
                DeleteObject(object);
        UnlockInstanceIdMap();
    }

private:
    static void MarkFromScan(int instanceID, void* user)
    {
        static_cast<GenericSlowGarbageCollector*>(user)->MarkInstanceID(instanceID);
    }

    // Decides what lives without being referenced. Persistent objects qualify only as asset
    // bundles or through the hide flag, so a component stored in an asset is no root.
    bool IsRoot(const Entry& entry) const
    {
        const int classID = entry.ClassID();
        const bool dontSave = (entry.object->GetHideFlags() & kDontSaveHideFlag) != 0;
        if (entry.IsPersistent())
            return classID == ClassID::AssetBundle || dontSave;
        // Tested before the general component case, which would make every script a root. A script
        // attached to no game object must be referenced or carry the flag to survive.
        if (classID == ClassID::MonoBehaviour)
            return static_cast<Orvun::Component*>(entry.object)->GetGameObject() != nullptr || dontSave;
        return ClassRegistry::IsDerivedFrom(classID, ClassID::Component) || classID == ClassID::AssetBundle ||
               dontSave;
    }

    // Expects an unmarked entry; both callers ensure that. Setting the bit before pushing stops a
    // self-reference from queuing the object again.
    void Mark(size_t index)
    {
        m_Entries[index].word |= Entry::kMarked;
        if (!IsLeafClass(m_Entries[index].ClassID()))
            m_Stack.push_back(static_cast<int>(index));
    }

    // Returns an index into m_Entries, or a negative value when the ID is null or unknown. The
    // size check matters because references can hold IDs above the greatest one in the table.
    int IndexOf(int instanceID) const
    {
        if (instanceID == 0)
            return -1;
        if (m_UseDirectTable && instanceID >= 1)
            return static_cast<size_t>(instanceID) < m_Direct.size() ? m_Direct[static_cast<size_t>(instanceID)] : -1;
        return m_Map.Find(instanceID);
    }

    void MarkInstanceID(int instanceID)
    {
        const int index = IndexOf(instanceID);
        if (index >= 0 && !m_Entries[static_cast<size_t>(index)].IsMarked())
            Mark(static_cast<size_t>(index));
    }

    // The entry array does not change size during marking, so the index stays good while the
    // callbacks mark further objects.
    void TraverseObject(int index)
    {
        Object& object = *m_Entries[static_cast<size_t>(index)].object;
        // The stored references, then, for a script with the managed scan, what its managed
        // instance and coroutines reach.
        object.RemapReferences(m_Transfer);
        if (m_Scan && m_Entries[static_cast<size_t>(index)].ClassID() == ClassID::MonoBehaviour)
            CallService(GetUnusedAssetsScriptHooks().scanScript, m_Scan, object);
    }

    bool m_ManagedScan;
    PPtrRemapTransfer m_Transfer;
    std::vector<Entry> m_Entries;
    std::vector<int> m_Stack;
    std::vector<int> m_Direct;
    InstanceIndexMap m_Map;
    // Starts true with an empty table, so a positive ID looked up before CreateObjectMapping is
    // simply not found.
    bool m_UseDirectTable = true;
    void* m_Scan = nullptr;
};

// The loading thread has nothing to do; the whole collection runs in the main-thread step, and the
// operation is reported done only after it has finished.
class UnloadUnusedAssetsOperation : public PreloadManagerOperation
{
public:
    void RunOnLoadingThread() override {}
    void IntegrateOnMainThread() override
    {
        UnloadUnusedAssets(true);
        SetProgress(1.0f);
        SetDone();
    }
};
}  // namespace

UnusedAssetsScriptHooks& GetUnusedAssetsScriptHooks()
{
    static UnusedAssetsScriptHooks s_Hooks;
    return s_Hooks;
}

ORVUN_LIST_SLOTS(UnusedAssetsScriptHooks, &GetUnusedAssetsScriptHooks(), ORVUN_UNUSED_ASSETS_SCRIPT_HOOKS_SLOTS)

UnloadUnusedAssetsResult UnloadUnusedAssets(bool includeManagedScan)
{
    UnloadUnusedAssetsResult result;
    if (!GetInstanceIdMap())
        return result;
    const uint64_t start = MonotonicNanoseconds();
    const size_t before = LiveObjectCount();

    GenericSlowGarbageCollector collector(includeManagedScan);
    collector.TakeSnapshot();
    collector.FindRoots();
    const uint64_t rootsDone = MonotonicNanoseconds();
    collector.CreateObjectMapping();
    const uint64_t mappingDone = MonotonicNanoseconds();
    collector.MarkManagers();
    collector.MarkReachable();
    const uint64_t markDone = MonotonicNanoseconds();
    // An object loaded while marking is not in the snapshot, so it is neither marked nor deleted
    // by this pass. The mismatch is logged and the deletion still goes ahead.
    if (LiveObjectCount() != before)
        ErrorString("UnloadUnusedAssets incorrect caused some assets to load. This can easily cause deadlocks or "
                    "crashes.");
    collector.DeleteUnmarked();
    const uint64_t deleteDone = MonotonicNanoseconds();

    if (PersistentManager* manager = GetPersistentManager())
        manager->UnloadUnusedStreams();

    const size_t now = LiveObjectCount();
    // A net difference, not a count of deletions: 1000 objects before and 940 after give 60, and
    // objects created meanwhile lower the figure.
    result.unloaded = static_cast<int>(before) - static_cast<int>(now);
    result.loadedNow = static_cast<int>(now);
    const uint64_t end = MonotonicNanoseconds();
    ConsolePrintf("\nUnloading %d unused Assets to reduce memory usage. Loaded Objects now: %d.\n", result.unloaded,
                  result.loadedNow);
    // The total also covers the stream unloading, so it can exceed the sum of the four steps.
    ConsolePrintf("Total: %f ms (FindLiveObjects: %f ms CreateObjectMapping: %f ms MarkObjects: %f ms  "
                  "DeleteObjects: %f ms)\n\n",
                  Milliseconds(end - start), Milliseconds(rootsDone - start), Milliseconds(mappingDone - rootsDone),
                  Milliseconds(markDone - mappingDone), Milliseconds(deleteDone - markDone));
    return result;
}

AsyncOperation* QueueUnloadUnusedAssets()
{
    UnloadUnusedAssetsOperation* operation = new UnloadUnusedAssetsOperation;
    GetPreloadManager().AddToQueue(operation);
    return operation;
}

void ConnectUnusedAssets()
{
    // The slot's function takes no arguments, so the managed scan is fixed to on and the result is
    // dropped.
    GetWorldServices().unloadUnusedAssets = [] { UnloadUnusedAssets(true); };
}
