#pragma once
// Every engine class by its numeric class ID: base, name, factory and abstract flag, a
// precomputed derived-class bit matrix for class tests, creation by class ID and the per-class
// start-up and shut-down callbacks, run in ascending class ID.

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/Object.h"

typedef Object* (*ObjectFactory)(MemoryLabel label, ObjectCreationMode mode);
typedef void (*ClassCallback)();

struct ClassRecord
{
    const ClassRecord* base;  // null for Object and for a base that is not registered
    ObjectFactory factory;    // null for an abstract class
    int classID;
    const char* className;
    int size;
    bool isAbstract;
};

class ClassRegistry
{
public:
    static constexpr int kClassCount = 235;

    // Any callback may be null. A second registration for an ID reports and replaces the first.
    static void RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initialize,
                                       ClassCallback initializeAfterGraphics, ClassCallback cleanup);
    // Does nothing for a registered ID. The name must outlive the registry (a literal).
    static void RegisterClass(int classID, int baseClassID, const char* name, int size, ObjectFactory factory,
                              bool isAbstract);

    static const ClassRecord* FindClass(int classID);
    // The empty text for an unknown ID.
    static const char* ClassIdToName(int classID);
    // Exact, case-sensitive; -1 when no class has the name.
    static int ClassNameToId(const char* name);
    static int ClassNameToId(const std::string& name) { return ClassNameToId(name.c_str()); }
    // 0 when the class has no base.
    static int GetSuperClassId(int classID);

    // True when the derived class is the base or derives from it; one bit of the matrix.
    static bool IsDerivedFrom(int derivedClassID, int baseClassID)
    {
        if (!s_DerivedClassMatrix || static_cast<unsigned>(derivedClassID) >= kClassCount ||
            static_cast<unsigned>(baseClassID) >= kClassCount)
            return false;
        unsigned bit = static_cast<unsigned>(derivedClassID) * kClassCount + static_cast<unsigned>(baseClassID);
        return (s_DerivedClassMatrix[bit >> 5] >> (bit & 31)) & 1u;
    }
    // Appends, in ascending ID, every registered class deriving from the ID (itself included).
    static void FindAllDerivedClasses(int classID, std::vector<int>& classIDs, bool skipAbstract);

    // Start-up and shut-down passes, in ascending class ID.
    static void InitializeAllClasses();
    static void CallInitializeCallbacks();
    static void CallInitializeAfterGraphicsCallbacks();
    static void CleanupAllClasses();

    // The registry's tables, made and freed with the instance-ID map (Object::StaticInitialize).
    static void StaticInitialize();
    static void StaticDestroy();

private:
    static const uint32_t* s_DerivedClassMatrix;
};

// Null for an unknown or abstract class. A non-zero instance ID is given to the object as it is;
// otherwise it gets a new runtime ID. The mode decides whether and how it enters the map.
Object* CreateObjectFromClassId(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode);

// The factory of a concrete class: its instance under the label with alignment 16, constructed
// but not registered.
template <class T>
Object* ProduceObject(MemoryLabel label, ObjectCreationMode)
{
    void* memory = AllocateWithLabel(sizeof(T), label, 16, "", __LINE__);
    return memory ? new (memory) T(label) : nullptr;
}

// The object when its cached class derives from T's class, else null.
template <class T>
T* CheckedObjectCast(Object* object)
{
    return object && ClassRegistry::IsDerivedFrom(object->GetCachedClassID(), T::kClassID) ? static_cast<T*>(object)
                                                                                           : nullptr;
}
