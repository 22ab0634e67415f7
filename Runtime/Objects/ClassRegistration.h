#pragma once
// A class's registration from its own static members: its kClassID, its base (Super; none for
// Object only) and its row in ClassIDs.h, which names it. A class of the core list takes its kind
// (abstract or not) from its row; a module class, whose row gives the name only, is concrete unless
// it declares kClassKind itself. Base and kind are checked at compile time against the row; a
// missing base is registered first.

#include <type_traits>

#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Objects/ClassRegistry.h"

struct ClassRow
{
    int classID;
    const char* name;
    int baseClassID;  // -1 for a module class, whose base is its Super
    ClassKind kind;
};

#define ORVUN_CORE_CLASS_ROW(id, name, base, kind) {id, #name, ClassID::base, kind},
#define ORVUN_MODULE_CLASS_ROW(id, name) {id, #name, -1, kConcreteClass},
inline constexpr ClassRow kClassRows[] = {ORVUN_CORE_CLASSES(ORVUN_CORE_CLASS_ROW)
                                              ORVUN_MODULE_CLASSES(ORVUN_MODULE_CLASS_ROW)};
#undef ORVUN_CORE_CLASS_ROW
#undef ORVUN_MODULE_CLASS_ROW

// -1 for a class ID that has no row.
constexpr int FindClassRow(int classID)
{
    for (int index = 0; index < static_cast<int>(sizeof(kClassRows) / sizeof(kClassRows[0])); ++index)
    {
        if (kClassRows[index].classID == classID)
            return index;
    }
    return -1;
}

namespace ClassRegistrationDetail
{
template <class T, class = void>
struct SuperOf
{
    typedef void type;
};
template <class T>
struct SuperOf<T, std::void_t<typename T::Super>>
{
    typedef typename T::Super type;
};

// The class that declares C's kClassID: C, or for a C++ class between two registered ones (which
// keeps its base's ID) the nearest base that declares it. That is the base a class registers.
template <class C, class S = typename SuperOf<C>::type>
struct IdOwner
{
    typedef std::conditional_t<&C::kClassID == &S::kClassID, typename IdOwner<S>::type, C> type;
};
template <class C>
struct IdOwner<C, void>
{
    typedef C type;
};

template <class T, class = void>
struct HasRegisterClass : std::false_type
{
};
template <class T>
struct HasRegisterClass<T, std::void_t<decltype(&T::RegisterClass)>> : std::true_type
{
};

// A RegisterClass inherited from the base is the base's.
template <class T>
constexpr bool DeclaresRegisterClass()
{
    typedef typename SuperOf<T>::type Base;
    if constexpr (!HasRegisterClass<T>::value)
        return false;
    else if constexpr (!std::is_void_v<Base> && HasRegisterClass<Base>::value)
        return &T::RegisterClass != &Base::RegisterClass;
    else
        return true;
}

template <class T, class = void>
struct HasClassKind : std::false_type
{
};
template <class T>
struct HasClassKind<T, std::void_t<decltype(T::kClassKind)>> : std::true_type
{
};

// A kClassKind inherited from the base is the base's: the derived class is concrete.
template <class T>
constexpr ClassKind DeclaredKind()
{
    typedef typename SuperOf<T>::type Base;
    if constexpr (!HasClassKind<T>::value)
        return kConcreteClass;
    else if constexpr (!std::is_void_v<Base> && HasClassKind<Base>::value)
        return &T::kClassKind == &Base::kClassKind ? kConcreteClass : T::kClassKind;
    else
        return T::kClassKind;
}
}  // namespace ClassRegistrationDetail

template <class T>
void RegisterListedClass();

// The registration a class list runs for T: the class's own RegisterClass where it declares one
// (one that registers more than its row says), else RegisterListedClass<T>.
template <class T>
ClassCallback ClassRegistrationOf()
{
    if constexpr (ClassRegistrationDetail::DeclaresRegisterClass<T>())
        return &T::RegisterClass;
    else
        return &RegisterListedClass<T>;
}

template <class Base>
void RegisterBaseWhenMissing()
{
    if (!ClassRegistry::FindClass(Base::kClassID))
        ClassRegistrationOf<Base>()();
}

// A class with a row, registered under the base and kind given; what RegisterListedClass runs,
// and what a class's own RegisterClass calls before registering more.
template <class T, class Base, ClassKind kKind = kConcreteClass>
void RegisterObjectClass()
{
    constexpr int index = FindClassRow(T::kClassID);
    static_assert(index >= 0, "the class ID is not in ClassIDs.h");
    constexpr ClassRow row = kClassRows[index];
    static_assert(row.baseClassID < 0 || row.baseClassID == Base::kClassID,
                  "the base differs from the class's row in ClassIDs.h");
    static_assert(row.baseClassID < 0 || row.kind == kKind,
                  "abstract or not differs from the class's row in ClassIDs.h");
    ObjectFactory factory = nullptr;
    if constexpr (kKind == kConcreteClass)
        factory = &ProduceObject<T>;
    RegisterBaseWhenMissing<Base>();
    ClassRegistry::RegisterClass(T::kClassID, Base::kClassID, row.name, sizeof(T), factory,
                                 kKind == kAbstractClass);
}

template <class T>
void RegisterListedClass()
{
    using namespace ClassRegistrationDetail;
    typedef typename SuperOf<T>::type Super;
    if constexpr (std::is_void_v<Super>)
    {
        static_assert(T::kClassID == ClassID::Object, "every class but Object names its base as Super");
        ClassRegistry::RegisterClass(T::kClassID, -1, "Object", sizeof(T), nullptr, true);
    }
    else
    {
        constexpr int index = FindClassRow(T::kClassID);
        static_assert(index >= 0, "the class ID is not in ClassIDs.h");
        constexpr ClassRow row = kClassRows[index];
        static_assert(row.baseClassID < 0 || !HasClassKind<T>::value || DeclaredKind<T>() == row.kind,
                      "the class's kClassKind differs from its row in ClassIDs.h");
        constexpr ClassKind kind = row.baseClassID < 0 ? DeclaredKind<T>() : row.kind;
        RegisterObjectClass<T, typename IdOwner<Super>::type, kind>();
    }
}

// Several classes in the order given, as a test registers the classes it uses (a class's base is
// registered first when missing). Each runs the registration its class list runs.
template <class... Classes>
void RegisterListedClasses()
{
    (ClassRegistrationOf<Classes>()(), ...);
}

// A test's own class, under an ID the engine leaves free; the name must outlive the registry.
template <class T, class Base>
void RegisterObjectClass(const char* name)
{
    RegisterBaseWhenMissing<Base>();
    ClassRegistry::RegisterClass(T::kClassID, Base::kClassID, name, sizeof(T), &ProduceObject<T>, false);
}
