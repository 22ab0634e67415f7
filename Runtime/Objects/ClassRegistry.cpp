#include "Runtime/Objects/ClassRegistry.h"

#include <cstring>
#include <map>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/STLAllocator.h"

namespace
{
template <class T>
using BaseObjectAllocator = STLAllocator<T, kMemBaseObject>;

struct NameLess
{
    bool operator()(const char* a, const char* b) const { return strcmp(a, b) < 0; }
};

// Indexed by class ID: every object made or loaded looks its class up. A null factory and an
// abstract flag are both valid, so a record of its own says whether the ID is registered.
struct ClassSlot
{
    ClassRecord record;
    bool registered;
};
typedef std::vector<ClassSlot, BaseObjectAllocator<ClassSlot>> ClassTable;
typedef std::map<const char*, int, NameLess, BaseObjectAllocator<std::pair<const char* const, int>>> NameMap;
typedef std::vector<uint32_t, BaseObjectAllocator<uint32_t>> BitWords;

struct ClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback initializeAfterGraphics = nullptr;
    ClassCallback cleanup = nullptr;

    bool IsEmpty() const { return !registerClass && !initialize && !initializeAfterGraphics && !cleanup; }
};
typedef std::vector<ClassCallbacks, BaseObjectAllocator<ClassCallbacks>> CallbackTable;

ClassTable* s_ClassesByID = nullptr;
NameMap* s_ClassIDByName = nullptr;
BitWords* s_DerivedClassMatrixWords = nullptr;
CallbackTable* s_ClassCallbacks = nullptr;

void SetBit(BitWords& words, unsigned bit)
{
    words[bit >> 5] |= 1u << (bit & 31);
}

// The table may grow while a callback runs (a registration callback may record others), so it is
// re-read for every entry.
void CallEveryCallback(ClassCallback ClassCallbacks::*which)
{
    if (!s_ClassCallbacks)
        return;
    for (size_t classID = 0; classID < s_ClassCallbacks->size(); ++classID)
    {
        ClassCallback callback = (*s_ClassCallbacks)[classID].*which;
        if (callback)
            callback();
    }
}

bool RegistryExists()
{
    if (s_ClassesByID)
        return true;
    ErrorString("The class registry is used before Object::StaticInitialize or after Object::StaticDestroy.");
    return false;
}
}  // namespace

const uint32_t* ClassRegistry::s_DerivedClassMatrix = nullptr;

void ClassRegistry::StaticInitialize()
{
    s_ClassesByID = ORVUN_NEW(kMemBaseObject, ClassTable, ClassRegistry::kClassCount, ClassSlot{});
    s_ClassIDByName = ORVUN_NEW(kMemBaseObject, NameMap);
    s_DerivedClassMatrixWords = ORVUN_NEW(kMemBaseObject, BitWords);
    s_DerivedClassMatrix = nullptr;
}

void ClassRegistry::StaticDestroy()
{
    ORVUN_DELETE(kMemBaseObject, s_ClassesByID);
    ORVUN_DELETE(kMemBaseObject, s_ClassIDByName);
    ORVUN_DELETE(kMemBaseObject, s_DerivedClassMatrixWords);
    s_ClassesByID = nullptr;
    s_ClassIDByName = nullptr;
    s_DerivedClassMatrixWords = nullptr;
    s_DerivedClassMatrix = nullptr;
}

void ClassRegistry::RegisterClassCallbacks(int classID, ClassCallback registerClass, ClassCallback initialize,
                                           ClassCallback initializeAfterGraphics, ClassCallback cleanup)
{
    if (classID < 0 || classID >= kClassCount)
    {
        ErrorString(FormatString("ClassID: %d is out of range. ClassID's have to be below %d", classID, kClassCount));
        return;
    }
    if (!s_ClassCallbacks)
        s_ClassCallbacks = ORVUN_NEW(kMemBaseObject, CallbackTable);
    if (s_ClassCallbacks->size() <= static_cast<size_t>(classID))
        s_ClassCallbacks->resize(classID + 1);

    ClassCallbacks& entry = (*s_ClassCallbacks)[classID];
    if (!entry.IsEmpty())
        ORVUN_REPORT(kModeFatalError,
                     FormatString("ClassID: %d is already registered. ClassID's have to be unique", classID), 0);
    entry.registerClass = registerClass;
    entry.initialize = initialize;
    entry.initializeAfterGraphics = initializeAfterGraphics;
    entry.cleanup = cleanup;
}

void ClassRegistry::RegisterClass(int classID, int baseClassID, const char* name, int size, ObjectFactory factory,
                                  bool isAbstract)
{
    if (!RegistryExists())
        return;
    if (classID < 0 || classID >= kClassCount)
    {
        ErrorString(FormatString("Class '%s' has the class ID %d outside 0 to %d.", name, classID, kClassCount - 1));
        return;
    }
    ClassSlot& slot = (*s_ClassesByID)[classID];
    if (slot.registered)
        return;

    ClassRecord record;
    record.base = FindClass(baseClassID);
    record.factory = factory;
    record.classID = classID;
    record.className = name;
    record.size = size;
    record.isAbstract = isAbstract;
    slot.record = record;
    slot.registered = true;
    (*s_ClassIDByName)[name] = classID;
}

const ClassRecord* ClassRegistry::FindClass(int classID)
{
    if (!s_ClassesByID || static_cast<unsigned>(classID) >= kClassCount)
        return nullptr;
    const ClassSlot& slot = (*s_ClassesByID)[classID];
    return slot.registered ? &slot.record : nullptr;
}

const char* ClassRegistry::ClassIdToName(int classID)
{
    static const char kEmpty[] = "";
    const ClassRecord* record = FindClass(classID);
    return record ? record->className : kEmpty;
}

int ClassRegistry::ClassNameToId(const char* name)
{
    if (!s_ClassIDByName || !name)
        return -1;
    NameMap::const_iterator found = s_ClassIDByName->find(name);
    return found == s_ClassIDByName->end() ? -1 : found->second;
}

int ClassRegistry::GetSuperClassId(int classID)
{
    const ClassRecord* record = FindClass(classID);
    return record && record->base ? record->base->classID : 0;
}

void ClassRegistry::FindAllDerivedClasses(int classID, std::vector<int>& classIDs, bool skipAbstract)
{
    if (!s_ClassesByID)
        return;
    for (const ClassSlot& slot : *s_ClassesByID)
    {
        if (slot.registered && IsDerivedFrom(slot.record.classID, classID) && !(skipAbstract && slot.record.isAbstract))
            classIDs.push_back(slot.record.classID);
    }
}

void ClassRegistry::InitializeAllClasses()
{
    if (!RegistryExists())
        return;
    CallEveryCallback(&ClassCallbacks::registerClass);

    s_DerivedClassMatrixWords->assign((kClassCount * kClassCount + 31) / 32, 0);
    for (const ClassSlot& slot : *s_ClassesByID)
    {
        if (!slot.registered)
            continue;
        unsigned derived = static_cast<unsigned>(slot.record.classID);
        // The class itself first, then every base along the chain.
        for (const ClassRecord* base = &slot.record; base; base = base->base)
            SetBit(*s_DerivedClassMatrixWords, derived * kClassCount + static_cast<unsigned>(base->classID));
    }
    s_DerivedClassMatrix = s_DerivedClassMatrixWords->data();
}

void ClassRegistry::CallInitializeCallbacks()
{
    CallEveryCallback(&ClassCallbacks::initialize);
}

void ClassRegistry::CallInitializeAfterGraphicsCallbacks()
{
    CallEveryCallback(&ClassCallbacks::initializeAfterGraphics);
}

void ClassRegistry::CleanupAllClasses()
{
    CallEveryCallback(&ClassCallbacks::cleanup);
    ORVUN_DELETE(kMemBaseObject, s_ClassCallbacks);
    s_ClassCallbacks = nullptr;
}

Object* CreateObjectFromClassId(int classID, int instanceID, MemoryLabel label, ObjectCreationMode mode)
{
    const ClassRecord* record = ClassRegistry::FindClass(classID);
    if (!record || !record->factory)
        return nullptr;

    Object* object = record->factory(label, mode);
    if (!object)
        return nullptr;

    if (instanceID != 0)
    {
        object->m_InstanceID = instanceID;
        object->CacheClassID();
        if (mode == kCreateObjectDefault)
            Object::RegisterInstanceId(object);
        else if (mode == kCreateObjectDefaultNoLock)
            Object::RegisterInstanceIdNoLock(object);
    }
    else if (mode == kCreateObjectDefaultNoLock)
        Object::AssignNewInstanceIdNoLock(object);
    else
        Object::AssignNewInstanceId(object);
    return object;
}
