#pragma once
// A reference to another object by instance ID. In files it is stored as a (file ID, path ID)
// pair, converted through the persistent manager by the transfer visitors.

#include <string>
#include <type_traits>

#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/IPersistentManager.h"
#include "Runtime/Objects/Object.h"

// Shared by every pointee type: 0 gives null; otherwise the map (no lock, main thread) and, for
// an object not in memory, its file.
Object* ResolveInstanceID(int instanceID);
// The same from any thread: on the loading thread an object read there is taken from its record,
// not awoken there.
Object* ResolveInstanceIDThreadSafe(int instanceID);

// "PPtr<" + the pointee's class name + ">", the stored type name of a reference to T.
template <class T>
const char* ReferenceTypeString()
{
    static const std::string s_TypeString = std::string("PPtr<") + T::GetTypeString() + ">";
    return s_TypeString.c_str();
}

template <class T>
class PPtr
{
public:
    PPtr() = default;
    explicit PPtr(int instanceID) : m_InstanceID(instanceID) {}
    PPtr(const T* object) : m_InstanceID(object ? object->GetInstanceID() : 0) {}

    int GetInstanceID() const { return m_InstanceID; }
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    static const char* GetTypeString() { return ReferenceTypeString<T>(); }

    Object* Resolve() const { return ResolveInstanceID(m_InstanceID); }
    // Null when the object is missing or not of class T.
    T* Get() const { return CheckedObjectCast<T>(Resolve()); }
    T* GetThreadSafe() const { return CheckedObjectCast<T>(ResolveInstanceIDThreadSafe(m_InstanceID)); }
    operator T*() const { return Get(); }
    T* operator->() const { return Get(); }

    bool operator==(const PPtr& other) const { return m_InstanceID == other.m_InstanceID; }
    bool operator!=(const PPtr& other) const { return m_InstanceID != other.m_InstanceID; }
    // Ordered by instance ID, as sets of references are kept.
    bool operator<(const PPtr& other) const { return m_InstanceID < other.m_InstanceID; }

private:
    int m_InstanceID = 0;
};

template <class T>
struct IsPPtrType<PPtr<T>> : std::true_type
{
};
// The pointee's class ID; -1 for a stand-in type of a class that is not built (it has none).
template <class T, class = void>
struct PointeeClassID
{
    static constexpr int kValue = -1;
};
template <class T>
struct PointeeClassID<T, std::void_t<decltype(T::kClassID)>>
{
    static constexpr int kValue = T::kClassID;
};

template <class T>
struct ReferencedClassID<PPtr<T>> : PointeeClassID<T>
{
};

// Forwarders to the persistent manager's mapping for the file being written or read; zeros and 0
// when no persistent manager is set.
SerializedObjectIdentifier InstanceIdToLocalIdentifier(int instanceID);
int LocalIdentifierToInstanceId(const SerializedObjectIdentifier& identifier);
