#pragma once
// The one registration of a class with a native implementation: its base first when that is
// missing, then the class with its name, size and factory (none for an abstract class). The
// class's kClassID, base and kind are checked at compile time against its row in ClassIDs.h.

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"

struct ListedClass
{
    int classID;
    const char* name;
    int baseClassID;  // -1 for a class whose base is written at its registration
    ClassKind kind;
};

#define ORVUN_LISTED_CORE_CLASS(id, name, base, kind) {id, #name, ClassID::base, kind},
#define ORVUN_LISTED_MODULE_CLASS(id, name) {id, #name, -1, kConcreteClass},
inline constexpr ListedClass kListedClasses[] = {
    ORVUN_CORE_CLASSES(ORVUN_LISTED_CORE_CLASS) ORVUN_MODULE_CLASSES(ORVUN_LISTED_MODULE_CLASS)};
#undef ORVUN_LISTED_CORE_CLASS
#undef ORVUN_LISTED_MODULE_CLASS

// -1 for a class ID that is not in the list.
constexpr int FindListedClass(int classID)
{
    for (int index = 0; index < static_cast<int>(sizeof(kListedClasses) / sizeof(kListedClasses[0])); ++index)
    {
        if (kListedClasses[index].classID == classID)
            return index;
    }
    return -1;
}

template <class Base>
void RegisterBaseWhenMissing()
{
    if (!ClassRegistry::FindClass(Base::kClassID))
        Base::RegisterClass();
}

// A class of the list.
template <class T, class Base, ClassKind kKind = kConcreteClass>
void RegisterObjectClass()
{
    constexpr int index = FindListedClass(T::kClassID);
    static_assert(index >= 0, "the class ID is not in ClassIDs.h");
    constexpr ListedClass listed = kListedClasses[index];
    static_assert(listed.baseClassID < 0 || listed.baseClassID == Base::kClassID,
                  "the base differs from the class's row in ClassIDs.h");
    static_assert(listed.baseClassID < 0 || listed.kind == kKind,
                  "abstract or not differs from the class's row in ClassIDs.h");
    ObjectFactory factory = nullptr;
    if constexpr (kKind == kConcreteClass)
        factory = &ProduceObject<T>;
    RegisterBaseWhenMissing<Base>();
    ClassRegistry::RegisterClass(T::kClassID, Base::kClassID, listed.name, sizeof(T), factory,
                                 kKind == kAbstractClass);
}

// A test's own class, under an ID the engine leaves free; the name must outlive the registry.
template <class T, class Base>
void RegisterObjectClass(const char* name)
{
    RegisterBaseWhenMissing<Base>();
    ClassRegistry::RegisterClass(T::kClassID, Base::kClassID, name, sizeof(T), &ProduceObject<T>, false);
}
