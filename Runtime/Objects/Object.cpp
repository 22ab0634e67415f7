/*
 * Gives engine objects their identity, observers, managed wrapper and lifetime. An object is
 * entered in the instance-ID map under its ID, which also caches its class ID for later type
 * tests, and lookups go to that map first and to the persistent manager for what is not loaded.
 * Destruction runs the other way: observers are told, the map entry goes, then the memory is
 * freed. One mutex guards the map, and functions ending in NoLock leave taking it to their caller.
 */
#include "Runtime/Objects/Object.h"

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Serialize/LocalIdentifierConversion.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/IScriptingBridge.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
// The counter is lowered by 2 before use, so the first runtime ID handed out is -12.
constexpr int kFirstRuntimeInstanceIDCounter = -10;
constexpr int kRuntimeInstanceIDFloor = -10000;

InstanceIdMap* s_InstanceIdMap = nullptr;
int s_NextRuntimeInstanceID = kFirstRuntimeInstanceIDCounter;
int s_DisableImmediateDestroy = 0;

Mutex& InstanceIdMapLock()
{
    // Built on the first call, so the lock is ready even for code that runs during static
    // initialisation.
    static Mutex s_Lock;
    return s_Lock;
}

// Objects whose observers are being called on this thread, innermost first. While an object is
// here, removed entries are only marked, so that the running walk never meets a freed entry.
struct InvocationFrame
{
    const Object* object;
    InvocationFrame* outer;
};
// Each thread has its own chain, made of frames that live on the stack of the running InvokeEvent
// calls.
thread_local InvocationFrame* s_InvocationFrames = nullptr;

// The serialization visitors reach the persistent manager's file mapping through these.
void ConvertInstanceIdToLocalIdentifier(SInt32 instanceID, SInt32& fileID, SInt32& pathID)
{
    SerializedObjectIdentifier identifier = InstanceIdToLocalIdentifier(instanceID);
    fileID = identifier.fileID;
    pathID = identifier.pathID;
}

SInt32 ConvertLocalIdentifierToInstanceId(SInt32 fileID, SInt32 pathID)
{
    SerializedObjectIdentifier identifier;
    identifier.fileID = fileID;
    identifier.pathID = pathID;
    return LocalIdentifierToInstanceId(identifier);
}

// The initialiser runs before main and only records the two functions; the flag itself is never
// read, hence the attribute.
[[maybe_unused]] const bool s_ObjectModelStartUpRegistered =
    RegisterInitCleanup(0, &Object::StaticInitialize, &Object::StaticDestroy);
}  // namespace

InstanceIdMap* GetInstanceIdMap()
{
    return s_InstanceIdMap;
}

void LockInstanceIdMap()
{
    InstanceIdMapLock().Lock();
}

void UnlockInstanceIdMap()
{
    InstanceIdMapLock().Unlock();
}

Object::Object(MemoryLabel label)
    : m_InstanceID(0),
      m_ObjectBits(static_cast<uint32_t>(label) & kMemoryLabelMask),
      m_EventList(nullptr),
      m_GCHandle(0),
      m_ManagedWrapper(nullptr)
{
}

Object::~Object()
{
    // Detaching clears the native pointer held by the wrapper, which would otherwise point at
    // freed memory, and releases the handle.
    if (m_ManagedWrapper)
        SetManagedWrapper(nullptr);
}

bool Object::ReleaseMainThreadResources()
{
    return false;
}

void Object::OnLoaded(int)
{
}

void Object::OnLoadedOnWorkerThread()
{
}

void Object::CheckConsistency()
{
}

void Object::ResetDefaults()
{
}

void Object::Reset()
{
}

const char* Object::GetName() const
{
    return "";
}

void Object::SetName(const char*)
{
}

bool Object::IgnoreInLiveObjectScan() const
{
    return false;
}

void Object::SetHideFlags(int flags)
{
    // Clears the four-bit field before writing it, so old flags do not linger. Flags of 5 become
    // 0x28000 in the word, and bits above the lowest four are dropped rather than spilling into
    // the persistent bit.
    m_ObjectBits = (m_ObjectBits & ~(kHideFlagsMask << kHideFlagsShift)) |
                   ((static_cast<uint32_t>(flags) & kHideFlagsMask) << kHideFlagsShift);
}

int Object::GetRuntimeMemorySize() const
{
    return 0;
}

int Object::GetClassID() const
{
    return kClassID;
}

bool Object::HasInstanceSpecificLayout() const
{
    return false;
}

void Object::SerializeWrite(BinaryWriteTransfer&)
{
}

void Object::SerializeRead(BinaryReadTransfer&)
{
}

void Object::RemapReferences(PPtrRemapTransfer&)
{
}

void Object::BuildTypeTree(TypeTreeTransfer&)
{
}

void Object::SetIsPersistent(bool persistent)
{
    if (persistent)
        m_ObjectBits |= kPersistentBit;
    else
        m_ObjectBits &= ~kPersistentBit;
}

bool Object::IsDerivedFrom(int classID) const
{
    // Uses the cached ID, which is 0 until the object has been registered, so type tests mean
    // nothing before then.
    return ClassRegistry::IsDerivedFrom(GetCachedClassID(), classID);
}

const char* Object::GetClassName() const
{
    return ClassRegistry::ClassIdToName(GetCachedClassID());
}

void Object::CacheClassID()
{
    // Only 12 bits are kept, so class IDs must stay below 4096; 4097 would be cached as 1. The ID
    // fills the top of the word: 0x72 is stored as 0x07200000, with the lower 20 bits untouched.
    uint32_t classID = static_cast<uint32_t>(GetClassID()) & 0xFFF;
    m_ObjectBits = (m_ObjectBits & ((1u << kClassIDShift) - 1)) | (classID << kClassIDShift);
}

void Object::SetManagedWrapper(MonoObject* wrapper)
{
    // Binding the same wrapper again keeps its handle. Null does not stop here, since it is the
    // request to detach.
    if (wrapper && wrapper == m_ManagedWrapper)
        return;
    IScriptingBridge* bridge = GetScriptingBridge();
    // A new wrapper replaces the bound one, whose handle must not leak.
    if (m_ManagedWrapper)
    {
        if (bridge)
        {
            // The wrapper's native pointer is cleared while the pinned handle still keeps the
            // wrapper alive and in place. Without a bridge only the two fields below are reset.
            bridge->SetManagedCachedPtr(m_ManagedWrapper, nullptr);
            bridge->FreeGCHandle(m_GCHandle);
        }
        m_ManagedWrapper = nullptr;
        m_GCHandle = 0;
    }
    if (!wrapper)
        return;
    // By now any earlier wrapper has been released, so a failed bind leaves the object with none.
    if (!bridge)
    {
        ErrorStringObject("Cannot bind a managed wrapper: the scripting runtime is not running.", m_InstanceID);
        return;
    }
    m_GCHandle = bridge->CreatePinnedGCHandle(wrapper);
    m_ManagedWrapper = wrapper;
}

// Instance IDs

void Object::AssignNewInstanceId(Object* object)
{
    Mutex::AutoLock lock(InstanceIdMapLock());
    AssignNewInstanceIdNoLock(object);
}

void Object::AssignNewInstanceIdNoLock(Object* object)
{
    // A step of 2 from an even start keeps every runtime ID even and negative. The caller must
    // hold the map lock, which guards this counter too.
    s_NextRuntimeInstanceID -= 2;
    object->m_InstanceID = s_NextRuntimeInstanceID;
    RegisterInstanceIdNoLock(object);
}

void Object::RegisterInstanceId(Object* object)
{
    Mutex::AutoLock lock(InstanceIdMapLock());
    RegisterInstanceIdNoLock(object);
}

bool Object::RegisterInstanceIdNoLock(Object* object)
{
    // The class ID is cached here because a virtual call in Object's constructor would not reach
    // the derived class's GetClassID.
    object->CacheClassID();
    if (!s_InstanceIdMap)
    {
        ErrorStringObject("An object was registered before Object::StaticInitialize.", object->m_InstanceID);
        return false;
    }
    return s_InstanceIdMap->Insert(object);
}

void Object::SkipLowRuntimeInstanceIDs()
{
    Mutex::AutoLock lock(InstanceIdMapLock());
    // IDs count downwards, so a greater value means fewer were used. A counter at -50 jumps to
    // -10000 and the next ID is -10002, while one already at -12000 stays, so no ID is given out
    // twice.
    if (s_NextRuntimeInstanceID > kRuntimeInstanceIDFloor)
        s_NextRuntimeInstanceID = kRuntimeInstanceIDFloor;
}

// Lookup

Object* Object::IDToPointer(int instanceID)
{
    Mutex::AutoLock lock(InstanceIdMapLock());
    return IDToPointerNoLock(instanceID);
}

Object* Object::IDToPointerNoLock(int instanceID)
{
    return s_InstanceIdMap ? s_InstanceIdMap->Find(instanceID) : nullptr;
}

Object* Object::InstanceIdToObjectThreadSafe(int instanceID)
{
    // The main thread may read the object from its file at once; other threads go through the
    // manager's threaded load instead.
    if (Thread::CurrentThreadIsMainThread())
        return ResolveInstanceID(instanceID);
    // The map lock is released before the persistent manager takes its own.
    if (Object* object = IDToPointer(instanceID))
        return object;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager && instanceID != 0 ? manager->LoadObjectThreaded(instanceID) : nullptr;
}

namespace
{
template <class Visit>
void ForEachObjectDerivedFrom(int classID, Visit visit)
{
    // The lock is held for the whole walk, so a visitor must not add or remove objects, which
    // would disturb the iteration.
    Mutex::AutoLock lock(InstanceIdMapLock());
    if (!s_InstanceIdMap)
        return;
    for (const auto& entry : *s_InstanceIdMap)
    {
        if (entry.second && entry.second->IsDerivedFrom(classID))
            visit(entry.second);
    }
}
}  // namespace

int Object::FindAllDerivedObjects(int classID, std::vector<int>* instanceIDs, bool sort)
{
    int count = 0;
    ForEachObjectDerivedFrom(classID, [&](Object* object) {
        ++count;
        if (instanceIDs)
            instanceIDs->push_back(object->GetInstanceID());
    });
    // The array is not emptied first, so results are appended and the sort covers whatever the
    // caller had in it.
    if (instanceIDs && sort && count > 0)
        std::sort(instanceIDs->begin(), instanceIDs->end());
    return count;
}

int Object::FindObjectsOfType(int classID, std::vector<Object*>* objects, bool sort)
{
    int count = 0;
    ForEachObjectDerivedFrom(classID, [&](Object* object) {
        ++count;
        if (objects)
            objects->push_back(object);
    });
    // Sorted by ID, not by address, which makes the order repeatable. Runtime IDs fall over time,
    // so the newest runtime object comes first and objects with positive IDs come last.
    if (objects && sort && count > 0)
        std::sort(objects->begin(), objects->end(),
                  [](const Object* a, const Object* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return count;
}

Object* ResolveInstanceID(int instanceID)
{
    if (instanceID == 0)
        return nullptr;
    // The map comes first, so a loaded object is not read again. It is read without the lock here,
    // unlike in the thread-safe variant.
    if (Object* object = Object::IDToPointerNoLock(instanceID))
        return object;
    return ReadObjectByInstanceId(instanceID);
}

Object* ResolveInstanceIDThreadSafe(int instanceID)
{
    return Object::InstanceIdToObjectThreadSafe(instanceID);
}

Object* ReadObjectByInstanceId(int instanceID)
{
    // Runtime objects are never in a file, so a destroyed one is never brought back.
    if (instanceID <= 0)
        return nullptr;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager ? manager->ReadObject(instanceID) : nullptr;
}

bool IsObjectAvailable(int instanceID)
{
    if (Object::IDToPointer(instanceID))
        return true;
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager && manager->IsObjectAvailable(instanceID);
}

void ClearLoadedInstanceIds(int* instanceIDs, int count)
{
    Mutex::AutoLock lock(InstanceIdMapLock());
    for (int i = 0; i < count; ++i)
    {
        // Loaded entries are zeroed in place, so the others keep their positions: {12, 14, 16}
        // with 14 loaded becomes {12, 0, 16}. The lock is already held, hence the NoLock lookup.
        if (Object::IDToPointerNoLock(instanceIDs[i]))
            instanceIDs[i] = 0;
    }
}

SerializedObjectIdentifier InstanceIdToLocalIdentifier(int instanceID)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager ? manager->InstanceIdToLocalIdentifier(instanceID) : SerializedObjectIdentifier();
}

int LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier)
{
    IPersistentManager* manager = GetPersistentManagerInterface();
    return manager ? manager->LocalIdentifierToInstanceId(identifier) : 0;
}

// Observers

bool Object::IsInvokingEvents() const
{
    for (const InvocationFrame* frame = s_InvocationFrames; frame; frame = frame->outer)
    {
        if (frame->object == this)
            return true;
    }
    return false;
}

void Object::AddEvent(EventCallback* callback, void* userData)
{
    OrvunAssert(callback != nullptr);
    EventManager* manager = GetEventManager();
    if (!callback || !manager)
        return;
    EventEntry* entry = manager->AllocateEntry();
    if (!entry)
        return;
    entry->userData = userData;
    entry->callback = callback;
    // New entries go to the head, so an observer added from a callback is behind the running walk
    // and is not called by it.
    entry->next = m_EventList;
    m_EventList = entry;
}

void Object::RemoveEvent(EventCallback* callback, void* userData)
{
    // Walking the links rather than the entries lets the head be unlinked like any other. Only the
    // first match goes, so a pair added twice has to be removed twice.
    for (EventEntry** link = &m_EventList; *link; link = &(*link)->next)
    {
        EventEntry* entry = *link;
        if (entry->callback != callback || entry->userData != userData)
            continue;
        // During a walk the entry stays linked, since the walk still needs its next pointer;
        // InvokeEvent sweeps it out later.
        if (IsInvokingEvents())
            entry->callback = nullptr;
        else
        {
            *link = entry->next;
            GetEventManager()->FreeEntry(entry);
        }
        return;
    }
}

bool Object::HasEvent(EventCallback* callback, void* userData) const
{
    for (const EventEntry* entry = m_EventList; entry; entry = entry->next)
    {
        // Entries marked as removed have a null callback, so a search for null must not match
        // them.
        if (entry->callback == callback && entry->userData == userData && callback)
            return true;
    }
    return false;
}

void Object::InvokeEvent(int eventType)
{
    // The frame is pushed before the first callback so that RemoveEvent can see the walk. The
    // object must outlive the walk, as its list is read again after the last callback.
    InvocationFrame frame = {this, s_InvocationFrames};
    s_InvocationFrames = &frame;
    for (EventEntry* entry = m_EventList; entry; entry = entry->next)
    {
        if (entry->callback)
            entry->callback(entry->userData, this, eventType);
    }
    s_InvocationFrames = frame.outer;
    // This walk's frame is already popped, so a match means an outer walk over the same object is
    // still running. If a callback raises a second event on its sender, the inner call leaves the
    // marked entries to the outer one.
    if (!IsInvokingEvents())
        SweepRemovedEvents();
}

void Object::SweepRemovedEvents()
{
    EventEntry** link = &m_EventList;
    while (*link)
    {
        EventEntry* entry = *link;
        if (entry->callback)
        {
            // The link advances only past entries that stay; after a removal it already leads to
            // the next one.
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        GetEventManager()->FreeEntry(entry);
    }
}

// Destruction

void Object::PrepareForDelete(Object* object)
{
    if (object->m_EventList)
    {
        // Observers are called while the object still has its ID and map entry, so they can still
        // identify it.
        object->InvokeEvent(kWillDestroyEvent);
        GetEventManager()->FreeEventList(object->m_EventList);
        object->m_EventList = nullptr;
    }
    // The map is changed without taking the lock, so the caller must hold it. The ID is the key
    // and can be zeroed only after the erase.
    if (s_InstanceIdMap)
        s_InstanceIdMap->Erase(object->m_InstanceID);
    object->m_InstanceID = 0;
}

void DeleteObject(Object* object)
{
    if (!object)
        return;
    Object::PrepareForDelete(object);
    DeleteObjectWithoutCleanup(object);
}

// Tells no observers and leaves the map alone, so a registered object must go through
// PrepareForDelete first.
void DeleteObjectWithoutCleanup(Object* object)
{
    if (!object)
        return;
    // The label is stored inside the object, so it has to be read before the destructor runs; the
    // memory is then returned under that same label.
    MemoryLabel label = object->GetMemoryLabel();
    object->~Object();
    FreeWithLabel(object, label);
}

void DestroyObjectLocked(Object* object)
{
    if (!object)
        return;
    // The lock covers the observers' callbacks as well as the erase, so they run with the map
    // locked.
    Mutex::AutoLock lock(InstanceIdMapLock());
    DeleteObject(object);
}

void DestroyAndDeleteObject(Object* object)
{
    if (!object)
        return;
    // The persistent manager's lock is never held together with the map lock.
    IPersistentManager* manager = GetPersistentManagerInterface();
    if (object->IsPersistent() && manager)
        manager->MakeObjectUnpersistent(object->GetInstanceID(), kUnpersistRemoveFromFile);
    DestroyObjectLocked(object);
}

void UnloadObject(int instanceID)
{
    // The manager is told by ID, so this works for an object that is not loaded too; the lookup
    // then gives null and nothing is destroyed. The stored data stays in the file, unlike in
    // DestroyAndDeleteObject.
    if (IPersistentManager* manager = GetPersistentManagerInterface())
        manager->MakeObjectUnpersistent(instanceID, kUnpersistKeepInFile);
    DestroyObjectLocked(Object::IDToPointer(instanceID));
}

void SetDisableImmediateDestroy(bool disable)
{
    s_DisableImmediateDestroy = disable ? 1 : 0;
}

bool GetDisableImmediateDestroy()
{
    return (s_DisableImmediateDestroy & 1) != 0;
}

// Start-up and shut-down

void Object::StaticInitialize()
{
    Mutex::AutoLock lock(InstanceIdMapLock());
    // A repeated call changes nothing; in particular it does not restart the ID counter while
    // objects hold IDs from it.
    if (s_InstanceIdMap)
        return;
    ClassRegistry::StaticInitialize();
    s_InstanceIdMap = ORVUN_NEW(kMemBaseObject, InstanceIdMap);
    s_NextRuntimeInstanceID = kFirstRuntimeInstanceIDCounter;
    SetLocalIdentifierConversion(&ConvertInstanceIdToLocalIdentifier, &ConvertLocalIdentifierToInstanceId);
}

void Object::StaticDestroy()
{
    {
        // The inner scope releases the lock before the conversions and class tables are taken
        // down. With the map pointer null, later lookups give null and registrations are refused.
        Mutex::AutoLock lock(InstanceIdMapLock());
        ORVUN_DELETE(kMemBaseObject, s_InstanceIdMap);
        s_InstanceIdMap = nullptr;
    }
    SetLocalIdentifierConversion(nullptr, nullptr);
    ClassRegistry::StaticDestroy();
}
