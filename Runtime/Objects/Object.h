#pragma once
// The root of every engine object: its instance ID, a packed word with its memory label, hide
// flags, persistent bit and cached class ID, its list of observers and its managed wrapper.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Memory/MemoryLabel.h"
#include "Runtime/Objects/ClassIDs.h"

class BinaryWriteTransfer;
class BinaryReadTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;
struct EventEntry;
typedef struct _MonoObject MonoObject;

enum ObjectCreationMode
{
    kCreateObjectDefault = 0,
    // Read on the loading thread: the persistent manager enters it into the map at integration.
    kCreateObjectFromNonMainThread = 1,
    // The caller already holds the instance-ID map lock.
    kCreateObjectDefaultNoLock = 2,
};

// Modes passed to OnLoaded. Bit 0 tells a transform not to notify its change again.
enum LoadMode
{
    kLoadModeDefault = 0,
    kLoadedOnMainThread = 1,     // read (or reloaded) on the main thread
    kLoadedByBundleCache = 2,    // an asset bundle made by the bundle cache
    kLoadedOnLoadingThread = 3,  // read on the loading thread, then integrated
    kLoadModeCreatedByCode = 4,
    kLoadModeActivation = 8,
};

// Event types observers are told about.
enum ObjectEventType
{
    kBecameVisibleEvent = 0,
    kBecameInvisibleEvent = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3,
};

// Declares a class's one transfer routine and the four serialisation slots that run it; the
// slots are defined by IMPLEMENT_OBJECT_SERIALIZE (ObjectSerialize.h) in the class's source file.
#define DECLARE_OBJECT_SERIALIZE(ClassName)                           \
    static const char* GetTypeString() { return #ClassName; }         \
    void SerializeWrite(BinaryWriteTransfer& transfer) override;      \
    void SerializeRead(BinaryReadTransfer& transfer) override;        \
    void RemapReferences(PPtrRemapTransfer& transfer) override;       \
    void BuildTypeTree(TypeTreeTransfer& transfer) override;          \
    template <class TransferFunction>                                 \
    void Transfer(TransferFunction& transfer);

class Object
{
public:
    typedef void EventCallback(void* userData, Object* sender, int eventType);

    explicit Object(MemoryLabel label);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // The virtual operations every class may supply, in slot order.
    virtual ~Object();
    virtual bool ReleaseMainThreadResources();
    virtual void OnLoaded(int mode);
    virtual void OnLoadedOnWorkerThread();
    virtual void CheckConsistency();
    virtual void ResetDefaults();
    virtual void Reset();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool IgnoreInLiveObjectScan() const;
    virtual void SetHideFlags(int flags);
    virtual int GetRuntimeMemorySize() const;
    virtual int GetClassID() const;
    virtual bool HasInstanceSpecificLayout() const;
    virtual void SerializeWrite(BinaryWriteTransfer& transfer);
    virtual void SerializeRead(BinaryReadTransfer& transfer);
    virtual void RemapReferences(PPtrRemapTransfer& transfer);
    virtual void BuildTypeTree(TypeTreeTransfer& transfer);

    static constexpr int kClassID = ClassID::Object;
    // The class name a stored reference type names ("PPtr<Object>").
    static const char* GetTypeString() { return "Object"; }

    // Object itself stores nothing.
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    int GetInstanceID() const { return m_InstanceID; }
    MemoryLabel GetMemoryLabel() const { return static_cast<MemoryLabel>(m_ObjectBits & kMemoryLabelMask); }
    int GetHideFlags() const { return (m_ObjectBits >> kHideFlagsShift) & kHideFlagsMask; }
    bool IsPersistent() const { return (m_ObjectBits & kPersistentBit) != 0; }
    // Written only by the persistent manager.
    void SetIsPersistent(bool persistent);
    // The class ID cached when the object entered the map; every class test reads this.
    int GetCachedClassID() const { return static_cast<int>(m_ObjectBits >> kClassIDShift); }
    bool IsDerivedFrom(int classID) const;
    const char* GetClassName() const;

    // Binds the managed wrapper through a pinned handle; null detaches the bound one.
    void SetManagedWrapper(MonoObject* wrapper);
    MonoObject* GetManagedWrapper() const { return m_ManagedWrapper; }
    uint32_t GetGCHandle() const { return m_GCHandle; }

    // Observers, most recently added first. A callback may remove any entry of the list it is
    // called from.
    void AddEvent(EventCallback* callback, void* userData);
    void RemoveEvent(EventCallback* callback, void* userData);
    bool HasEvent(EventCallback* callback, void* userData) const;
    void InvokeEvent(int eventType);

    // Instance IDs. Runtime IDs are even and negative; the lowest bit of a word that holds either
    // a pointer or an ID therefore marks the ID form.
    static void AssignNewInstanceId(Object* object);
    static void AssignNewInstanceIdNoLock(Object* object);
    static void RegisterInstanceId(Object* object);
    // False when the map could not take the object (none yet, or its ID is taken).
    static bool RegisterInstanceIdNoLock(Object* object);
    // Once the global managers are loaded, runtime IDs continue from -10000 at the latest.
    static void SkipLowRuntimeInstanceIDs();

    static Object* IDToPointer(int instanceID);
    static Object* IDToPointerNoLock(int instanceID);
    static Object* InstanceIdToObjectThreadSafe(int instanceID);
    // Every registered object whose class derives from the class ID; sorted by ascending ID when
    // asked. Without an output array only the count is computed.
    static int FindAllDerivedObjects(int classID, std::vector<int>* instanceIDs, bool sort);
    static int FindObjectsOfType(int classID, std::vector<Object*>* objects, bool sort);

    // "Will destroy" to the observers, then out of the map, then ID 0.
    static void PrepareForDelete(Object* object);

    // The instance-ID map and the class registry's tables; run once by the runtime's start-up.
    static void StaticInitialize();
    static void StaticDestroy();

private:
    friend Object* CreateObjectFromClassId(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode);

    // m_ObjectBits from the lowest bit: memory label (13 bits), allocator-owned bit, a reserved
    // bit, hide flags (4 bits), persistent bit, cached class ID (12 bits).
    static constexpr uint32_t kMemoryLabelMask = 0x1FFF;
    static constexpr int kHideFlagsShift = 15;
    static constexpr uint32_t kHideFlagsMask = 0xF;
    static constexpr uint32_t kPersistentBit = 1u << 19;
    static constexpr int kClassIDShift = 20;

    void CacheClassID();
    void SweepRemovedEvents();
    bool IsInvokingEvents() const;

    int m_InstanceID;
    uint32_t m_ObjectBits;
    EventEntry* m_EventList;
    uint32_t m_GCHandle;
    MonoObject* m_ManagedWrapper;
};

// Object lifetime.
void DeleteObject(Object* object);
void DeleteObjectWithoutCleanup(Object* object);
void DestroyObjectLocked(Object* object);
void DestroyAndDeleteObject(Object* object);
void UnloadObject(int instanceID);

void SetDisableImmediateDestroy(bool disable);
bool GetDisableImmediateDestroy();

void LockInstanceIdMap();
void UnlockInstanceIdMap();

// Lookups that may consult the persistent manager.
Object* ReadObjectByInstanceId(int instanceID);
bool IsObjectAvailable(int instanceID);
void ClearLoadedInstanceIds(int* instanceIDs, int count);
