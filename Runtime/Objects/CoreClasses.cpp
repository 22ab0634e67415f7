/*
 * Builds the list of core classes and passes their callbacks to the class registry. Modules hand
 * their callbacks in through SetCoreClassCallbacks or AnnounceClassList, which store them in
 * s_Implementations. RegisterCoreClasses then adds the object model's own classes, gives the
 * registry one set of callbacks per row and lets the optional modules follow. A row without an
 * implementation falls back to RegisterDeclaredClass, so the class is still known by name and
 * base. Handing over has to come before RegisterCoreClasses, which reads the table once.
 */
#include "Runtime/Objects/CoreClasses.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Objects/GameManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GlobalGameManager.h"
#include "Runtime/Objects/LevelGameManager.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

namespace
{
struct CoreClass
{
    int classID;
    const char* name;
    int baseClassID;
    bool isAbstract;
};

// The core list of ClassIDs.h, in the order the callbacks are recorded.
#define ORVUN_CORE_CLASS_ROW(id, name, base, kind) {id, #name, ClassID::base, kind == kAbstractClass},
const CoreClass kCoreClasses[] = {ORVUN_CORE_CLASSES(ORVUN_CORE_CLASS_ROW)};
#undef ORVUN_CORE_CLASS_ROW
constexpr int kCoreClassCount = sizeof(kCoreClasses) / sizeof(kCoreClasses[0]);
// Adding or removing a row in ORVUN_CORE_CLASSES stops the build here until the count is changed
// too.
static_assert(kCoreClassCount == 86, "the core module records 86 classes");

// Declared ahead of its body because kDeclaredCallbacks takes the address of one instantiation per
// class ID.
template <int kClassID>
void RegisterDeclaredClass();

// Until a module hands a class's own callbacks over, the class is registered as declared.
#define ORVUN_DECLARED_CALLBACKS(id, name, base, kind) {&RegisterDeclaredClass<id>},
// Expanded from the same list as kCoreClasses, so one index finds a class in both tables.
const CoreClassCallbacks kDeclaredCallbacks[] = {ORVUN_CORE_CLASSES(ORVUN_DECLARED_CALLBACKS)};
#undef ORVUN_DECLARED_CALLBACKS

// The object model's own classes, one line a class: its ID and callbacks come from its own static
// members.
const ListedClass kObjectModelClasses[] = {
    ListClass<Orvun::GameObject>(),
    ListClass<Orvun::Component>(),
    ListClass<LevelGameManager>(),
    ListClass<Transform>(),
    ListClass<GlobalGameManager>(),
    // Its managers are made and destroyed with the class.
    {ClassID::Behaviour,
     {ClassRegistrationOf<Behaviour>(), &CreateBehaviourManagers, nullptr, &DestroyBehaviourManagers}},
    ListClass<GameManager>(),
    ListClass<EditorExtension>(),
    ListClass<TagManager>(),
    ListClass<DelayedCallManager>(),
    ListClass<NamedObject>(),
};

void AnnounceObjectModelClasses()
{
    AnnounceClassList(kObjectModelClasses);
}

// Parallel to kCoreClasses: the callbacks handed over by the modules that implement a class.
CoreClassCallbacks s_Implementations[kCoreClassCount];

int FindCoreClassIndex(int classID)
{
    for (int index = 0; index < kCoreClassCount; ++index)
    {
        if (kCoreClasses[index].classID == classID)
            return index;
    }
    return -1;
}

const CoreClass* FindCoreClass(int classID)
{
    const int index = FindCoreClassIndex(classID);
    return index < 0 ? nullptr : &kCoreClasses[index];
}

// A set is taken whole, decided by registerClass alone: the declared fallback is never mixed with
// callbacks a module handed over.
CoreClassCallbacks CallbacksOf(int index)
{
    return s_Implementations[index].registerClass ? s_Implementations[index] : kDeclaredCallbacks[index];
}

// The registry runs registrations in ascending class ID, so a derived class with a lower ID than
// its base gets here first. The base's own registration is then run early, and a declared base
// does the same for its base, up the chain until a registered class or Object is met. A base ID
// that is neither Object nor in the list is passed over without an error.
void RegisterBaseWhenMissing(int baseClassID)
{
    if (ClassRegistry::FindClass(baseClassID))
        return;
    if (baseClassID == Object::kClassID)
        RegisterListedClass<Object>();
    else if (const int index = FindCoreClassIndex(baseClassID); index >= 0)
        CallbacksOf(index).registerClass();
}

template <int kClassID>
void RegisterDeclaredClass()
{
    // Not null: the template is instantiated with IDs from the list that is searched here.
    const CoreClass* entry = FindCoreClass(kClassID);
    RegisterBaseWhenMissing(entry->baseClassID);
    ClassRegistry::RegisterClass(kClassID, entry->baseClassID, entry->name, 0, nullptr, entry->isAbstract);
}
}  // namespace

bool SetCoreClassCallbacks(int classID, const CoreClassCallbacks& callbacks)
{
    const int index = FindCoreClassIndex(classID);
    if (index < 0 || !callbacks.registerClass)
    {
        ErrorString(FormatString("Class ID %d cannot take callbacks: %s.", classID,
                                 index < 0 ? "it is not in the core class list" : "its registration is missing"));
        return false;
    }
    // A second hand-over for the same class replaces the first one entirely, including callbacks
    // it leaves null.
    s_Implementations[index] = callbacks;
    return true;
}

void RegisterCoreClasses()
{
    // Has to precede the loop, which would otherwise record the declared fallback for GameObject,
    // Transform and the others listed above.
    AnnounceObjectModelClasses();
    for (int index = 0; index < kCoreClassCount; ++index)
    {
        const CoreClassCallbacks callbacks = CallbacksOf(index);
        ClassRegistry::RegisterClassCallbacks(kCoreClasses[index].classID, callbacks.registerClass,
                                              callbacks.initialize, callbacks.initializeAfterGraphics,
                                              callbacks.cleanup);
    }
    RunModuleClassRegistrations();
}

bool AnnounceClassList(const ListedClass* classes, size_t count)
{
    bool all = true;
    // The call stands left of && so that it still runs after a refusal; one bad entry makes the
    // result false but does not keep the later ones out.
    for (size_t i = 0; i < count; ++i)
        all = SetCoreClassCallbacks(classes[i].classID, classes[i].callbacks) && all;
    return all;
}

// Goes straight to the registry and leaves s_Implementations alone, so these classes need no row
// in the core list.
void RegisterClassList(const ListedClass* classes, size_t count)
{
    for (size_t i = 0; i < count; ++i)
    {
        const CoreClassCallbacks& callbacks = classes[i].callbacks;
        ClassRegistry::RegisterClassCallbacks(classes[i].classID, callbacks.registerClass, callbacks.initialize,
                                              callbacks.initializeAfterGraphics, callbacks.cleanup);
    }
}
