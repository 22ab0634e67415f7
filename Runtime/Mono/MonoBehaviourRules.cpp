// The object model's component rules for script components: which scripts can be added, the
// components a script class declares it requires, and who depends on a component being removed.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <strings.h>

#include <algorithm>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoBehaviourRules.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ScriptComponentRules.h"

namespace
{
// Interfaces count as well. A null on either side gives false, so a class that could not be found
// matches nothing.
bool IsOfClass(MonoClass* klass, MonoClass* wanted)
{
    return klass && wanted && (klass == wanted || mono_class_is_subclass_of(klass, wanted, true));
}

// A script component's script class, or the managed class of a native component's class.
MonoClass* ManagedClassOf(Orvun::Component& component)
{
    if (MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(&component))
        return behaviour->GetClass();
    return ClassIDToScriptingClass(component.GetClassID());
}

// The classes of the script class's declared requirements, nulls kept.
std::vector<MonoClass*> RequiredClasses(MonoClass* scriptClass)
{
    std::vector<MonoClass*> classes;
    MonoArray* types = scriptClass ? MonoBehaviour::GetRequiredComponents(scriptClass) : nullptr;
    ScriptingTypeRegistry& registry = GetScriptingManager().GetScriptingTypeRegistry();
    for (size_t i = 0; i < GetManagedArrayLength(types); ++i)
        classes.push_back(ScriptingClassFromSystemType(
            registry, reinterpret_cast<MonoReflectionType*>(GetManagedObjectArrayElement(types, i))));
    return classes;
}

// The two skipped components let DependsOn ask what would remain without the removed component and
// the asking script. Null skips nothing.
bool GameObjectHasComponentOf(Orvun::GameObject& gameObject, MonoClass* klass, const Orvun::Component* skipA,
                              const Orvun::Component* skipB)
{
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        Orvun::Component* component = gameObject.GetComponentAtIndex(i);
        if (component && component != skipA && component != skipB && IsOfClass(ManagedClassOf(*component), klass))
            return true;
    }
    return false;
}

// The cast is unchecked, as in the callbacks below that take a script component, so the caller
// must pass nothing else.
bool IsDestroying(Orvun::Component& script)
{
    return static_cast<MonoBehaviour&>(script).IsDestroying();
}

// An asset of another class fails the checked cast and leaves the component with a null script.
void SetScript(Orvun::Component& script, Object* scriptAsset)
{
    static_cast<MonoBehaviour&>(script).SetScript(PPtr<MonoScript>(CheckedObjectCast<MonoScript>(scriptAsset)));
}

void CopyScript(Object& copy, Object& source)
{
    static_cast<MonoBehaviour&>(copy).SetScript(static_cast<MonoBehaviour&>(source).GetScript());
}

// The first matching test picks the message, so the order matters: an abstract class in an editor
// script is reported as an editor script. Null is accepted and reported as a script that couldn't
// be found.
bool CheckScript(Object* scriptAsset, std::string* errorText)
{
    MonoScript* script = CheckedObjectCast<MonoScript>(scriptAsset);
    const char* format = nullptr;
    const int status = script ? script->GetScriptType() : kScriptTypeMissing;
    if (!script)
        format = "Can't add script behaviour because the script couldn't be found.";
    else if (status == kScriptTypeClassNotFound)
        format = "Can't add script behaviour %s. The scripts file name does not match the name of the class defined "
                 "in the script!";
    else if (script->IsEditorScript())
        format = "Can't add script behaviour %s because it is an editor script. To attach a script it needs to be "
                 "outside the 'Editor' folder.";
    else if (status == kScriptTypeInterface)
        format = "Can't add script behaviour %s. The script can't be an interface!";
    else if (status == kScriptTypeAbstract)
        format = "Can't add script behaviour %s. The script class can't be abstract!";
    else if (status == kScriptTypeNotInitialized)
        format = "Script %s has not finished compilation yet. Please wait until compilation of the script has "
                 "finished and try again.";
    else if (status == kScriptTypeGeneric)
        format = "Can't add script behaviour %s. Generic MonoBehaviours are not supported!";
    else if (status != kScriptTypeMonoBehaviour)
        format = "Can't add script behaviour %s. The script needs to derive from MonoBehaviour!";
    // On success the error text is left as it was.
    if (!format)
        return true;
    // Callers may pass no text to get just the answer. The message for a null script has no
    // placeholder, so its empty name is not printed.
    if (errorText)
    {
        // A script made at run time for its class has no asset name; its class name says the same.
        const char* name = !script ? "" : *script->GetName() ? script->GetName() : script->GetScriptClassName().c_str();
        *errorText = FormatString(format, name);
    }
    return false;
}

// The native component class or the script asset that stands for a required managed class.
bool ResolveRequirement(MonoClass* klass, int& classID, Object*& scriptAsset)
{
    const char* nameSpace = mono_class_get_namespace(klass);
    const int nativeID = ClassRegistry::ClassNameToId(mono_class_get_name(klass));
    // The ID lookup goes by bare name, so the namespace must be checked too. A script class in
    // namespace Game that shares its name with a native component then falls through to the script
    // lookup below.
    if (strcasecmp(nameSpace, "OrvunEngine") == 0 && nativeID != -1 &&
        ClassRegistry::IsDerivedFrom(nativeID, Orvun::Component::kClassID))
    {
        classID = nativeID;
        scriptAsset = nullptr;
        return true;
    }
    classID = MonoBehaviour::kClassID;
    // Without a script asset for the class the requirement can't be met; AddRequiredComponents
    // then passes over it without a message.
    scriptAsset = GetMonoManager().FindMonoScriptForClass(klass);
    return scriptAsset != nullptr;
}

// The visited list travels with the nested AddComponentWithRequirements call and stops cycles. If
// A and B require each other, A enters itself and adds B; when B's requirements are handled with
// the same list, A is found there and skipped.
void AddRequiredComponents(Orvun::GameObject& gameObject, Object& scriptAsset, Orvun::ScriptClassSet& visited)
{
    MonoClass* scriptClass = static_cast<MonoScript&>(scriptAsset).GetClass();
    visited.push_back(scriptClass);
    // A required script's Awake may destroy the game object.
    const int gameObjectID = gameObject.GetInstanceID();
    for (MonoClass* required : RequiredClasses(scriptClass))
    {
        if (!required || std::find(visited.begin(), visited.end(), required) != visited.end())
            continue;
        // A component of a derived class, or one that implements a required interface, meets the
        // requirement, so nothing is added twice.
        if (GameObjectHasComponentOf(gameObject, required, nullptr, nullptr))
            continue;
        int classID = 0;
        Object* requiredScript = nullptr;
        if (!ResolveRequirement(required, classID, requiredScript))
            continue;
        std::string error;
        // The component is added only if the check passes, and both calls write their reason into
        // the same text.
        const bool added = Orvun::CheckRequiredComponentClass(gameObject, classID, &error) &&
                           Orvun::AddComponentWithRequirements(gameObject, classID, requiredScript, visited, &error);
        // This must come before the next round, which would use the game object through a dangling
        // reference.
        if (!Object::IDToPointer(gameObjectID))
            return;
        // A failed requirement is logged and the loop goes on with the next one.
        if (!added)
            ErrorString(error);
    }
}

// Tells whether removing a component would leave a requirement of this script unmet. Say the
// script requires class R and the removed component is an R: the answer is false if the
// replacement class is an R too, or if another R stays on the game object, and true otherwise. A
// replacement ID of -1 means that nothing takes its place.
bool DependsOn(Orvun::Component& script, Orvun::Component& removed, int replacementClassID)
{
    Orvun::GameObject* gameObject = script.GetGameObject();
    MonoClass* removedClass = ManagedClassOf(removed);
    MonoClass* replacementClass = replacementClassID != -1 ? ClassIDToScriptingClass(replacementClassID) : nullptr;
    for (MonoClass* required : RequiredClasses(static_cast<MonoBehaviour&>(script).GetClass()))
    {
        if (!required || !IsOfClass(removedClass, required))
            continue;
        if (IsOfClass(replacementClass, required))
            continue;
        // The script itself is left out, so it can't meet its own requirement. Without a game
        // object there is nothing else to look at, and the dependency stands.
        if (gameObject && GameObjectHasComponentOf(*gameObject, required, &removed, &script))
            continue;
        return true;
    }
    return false;
}

std::string ScriptClassName(Orvun::Component& script)
{
    return static_cast<MonoBehaviour&>(script).GetScriptClassName();
}

// Goes by the class of the live instance rather than the assigned script, so a component without
// an instance gives false. An instance of a derived class counts as a match.
bool RunsScriptClass(Orvun::Component& script, Object& scriptAsset)
{
    MonoScript* asset = CheckedObjectCast<MonoScript>(&scriptAsset);
    MonoObject* instance = static_cast<MonoBehaviour&>(script).GetInstance();
    return asset && instance && IsOfClass(mono_object_get_class(instance), asset->GetClass());
}
// Without an instance the result and the class are null and the size is 0. The class pointer is
// written on each call and must be valid, while the size may be omitted. Mono's instance size
// includes the object header.
void* ScriptInstance(Orvun::Component& script, const void** scriptClass, int* instanceSize)
{
    MonoObject* instance = static_cast<MonoBehaviour&>(script).GetInstance();
    MonoClass* klass = instance ? mono_object_get_class(instance) : nullptr;
    *scriptClass = klass;
    if (instanceSize)
        *instanceSize = klass ? mono_class_instance_size(klass) : 0;
    return instance;
}
}  // namespace

// The object model reaches script components through this table of functions, so each rule must
// match the signature declared there.
void InstallScriptComponentRules()
{
    Orvun::ScriptComponentRules& rules = Orvun::GetScriptComponentRules();
    rules.isDestroying = &IsDestroying;
    rules.setScript = &SetScript;
    rules.copyScript = &CopyScript;
    rules.checkScript = &CheckScript;
    rules.addRequiredComponents = &AddRequiredComponents;
    rules.dependsOn = &DependsOn;
    rules.scriptClassName = &ScriptClassName;
    rules.runsScriptClass = &RunsScriptClass;
    rules.scriptInstance = &ScriptInstance;
}

// Assigning a fresh table resets every entry at once, including any that are added to the table
// later.
void RemoveScriptComponentRules()
{
    Orvun::GetScriptComponentRules() = Orvun::ScriptComponentRules();
}
