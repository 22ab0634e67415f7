#pragma once
// A pointer-sized word holding either a pointer to the live object (lowest bit clear) or the
// object's instance ID with the lowest bit set. Instance IDs are even, so the bit is free. The
// first read resolves the ID and stores the answer back, so loading never chases references.
// Stored like a PPtr: reading leaves the ID form, so nothing is resolved before it is used.

#include <cstdint>

#include "Runtime/Objects/PPtr.h"

template <class T>
class LazyObjectReference
{
public:
    LazyObjectReference() = default;

    void SetObject(T* object) { m_Word = reinterpret_cast<uintptr_t>(object); }
    void SetInstanceID(int instanceID)
    {
        m_Word = instanceID == 0 ? 0 : (static_cast<uintptr_t>(static_cast<uint32_t>(instanceID)) | 1u);
    }
    bool HoldsInstanceID() const { return (m_Word & 1u) != 0; }
    static const char* GetTypeString() { return ReferenceTypeString<T>(); }

    // The object, or null when the ID resolves to nothing of class T; the answer is kept.
    T* Get()
    {
        if (HoldsInstanceID())
        {
            int instanceID = static_cast<int>(static_cast<uint32_t>(m_Word & ~static_cast<uintptr_t>(1)));
            m_Word = reinterpret_cast<uintptr_t>(CheckedObjectCast<T>(ResolveInstanceID(instanceID)));
        }
        return reinterpret_cast<T*>(m_Word);
    }
    // The ID without resolving: the stored one, or the live object's.
    int GetInstanceID() const
    {
        if (HoldsInstanceID())
            return static_cast<int>(static_cast<uint32_t>(m_Word & ~static_cast<uintptr_t>(1)));
        return m_Word ? reinterpret_cast<T*>(m_Word)->GetInstanceID() : 0;
    }

private:
    uintptr_t m_Word = 0;
};

template <class T>
struct IsPPtrType<LazyObjectReference<T>> : std::true_type
{
};
template <class T>
struct ReferencedClassID<LazyObjectReference<T>> : PointeeClassID<T>
{
};
