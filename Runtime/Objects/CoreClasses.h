#pragma once
// The core module's class list (the rows of ClassIDs.h): records the callbacks of its classes,
// then those of the optional engine modules. The class registry runs them later, in ascending
// class ID.

#include <cstddef>
#include <type_traits>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"

// The callbacks of a class in the core list whose code lives in a module above the object model.
// That module hands them over before RegisterCoreClasses runs; a class nobody hands over is
// registered by name, base and abstract flag only, and creating it answers null.
struct CoreClassCallbacks
{
    ClassCallback registerClass = nullptr;
    ClassCallback initialize = nullptr;
    ClassCallback initializeAfterGraphics = nullptr;
    ClassCallback cleanup = nullptr;
};

// Given in member order, e.g. {ClassRegistrationOf<Class>(), &Class::InitializeClass}. False, with an
// error, for a class ID that is not in the core list or a missing registration.
bool SetCoreClassCallbacks(int classID, const CoreClassCallbacks& callbacks);

void RegisterCoreClasses();

// One line of a module's class list, ListClass<Class>(): the class's ID, its registration
// (ClassRegistrationOf: its own RegisterClass where it declares one, else the one from its static
// members and its row in ClassIDs.h) and the callbacks it declares itself among InitializeClass,
// InitializeClassAfterGraphics and CleanupClass. One it only inherits from its base (Super) is the
// base's and is not handed over again under the derived class's ID.
struct ListedClass
{
    int classID;
    CoreClassCallbacks callbacks;
};

namespace ClassListDetail
{
#define ORVUN_CLASS_CALLBACK_MEMBER(Member)                                 \
    template <class T, class = void>                                        \
    struct Member##Of                                                       \
    {                                                                       \
        static ClassCallback Get() { return nullptr; }                      \
    };                                                                      \
    template <class T>                                                      \
    struct Member##Of<T, std::void_t<decltype(&T::Member)>>                 \
    {                                                                       \
        static ClassCallback Get() { return &T::Member; }                   \
    };
ORVUN_CLASS_CALLBACK_MEMBER(InitializeClass)
ORVUN_CLASS_CALLBACK_MEMBER(InitializeClassAfterGraphics)
ORVUN_CLASS_CALLBACK_MEMBER(CleanupClass)
#undef ORVUN_CLASS_CALLBACK_MEMBER

template <template <class, class> class Of, class T>
ClassCallback OwnCallback()
{
    typedef typename ClassRegistrationDetail::SuperOf<T>::type Base;
    const ClassCallback mine = Of<T, void>::Get();
    if constexpr (std::is_void_v<Base>)
        return mine;
    else
        return mine == Of<Base, void>::Get() ? nullptr : mine;
}
}  // namespace ClassListDetail

template <class T>
ListedClass ListClass()
{
    using namespace ClassListDetail;
    return {T::kClassID,
            {ClassRegistrationOf<T>(), OwnCallback<InitializeClassOf, T>(),
             OwnCallback<InitializeClassAfterGraphicsOf, T>(), OwnCallback<CleanupClassOf, T>()}};
}

// Hands every listed class's callbacks to the core list; false when one was refused.
bool AnnounceClassList(const ListedClass* classes, size_t count);
template <size_t N>
bool AnnounceClassList(const ListedClass (&classes)[N])
{
    return AnnounceClassList(classes, N);
}

// A module that registers its classes itself (through its module registration) hands the
// registry every listed class's callbacks.
void RegisterClassList(const ListedClass* classes, size_t count);
template <size_t N>
void RegisterClassList(const ListedClass (&classes)[N])
{
    RegisterClassList(classes, N);
}
