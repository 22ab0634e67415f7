/*
 * Carries calls on managed GameObject and LayerMask objects to the native scene objects, and
 * offers the tag, message and component-adding helpers to other bindings. Most instance calls
 * first go through Self, which turns the managed object into its native game object or raises,
 * then act on it and wrap any object they return. A raise leaves the function without running C++
 * destructors, so the code resolves whatever may raise before it holds a native string, or closes
 * the string's scope first. Adding a component is different: its failures are logged and answered
 * with null.
 */
#include "Runtime/Mono/Bindings/GameObjectBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypeRegistry.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// Adding failures are plain log lines about the game object, when it still exists: the script
// being added may have destroyed it.
MonoObject* AnswerAddedComponent(Orvun::Component* component, int gameObjectID, const std::string& errorText)
{
    // The component decides the answer: when there is one, an error text would be ignored.
    if (component)
        return NativeObjectToManaged(component);
    // The ID is looked up again because the pointer may be stale by now; a game object that is
    // gone is logged with context 0. With no text either, null is returned without a message.
    if (!errorText.empty())
        ORVUN_REPORT(kLogModeLog, errorText, Object::IDToPointer(gameObjectID) ? gameObjectID : 0);
    return nullptr;
}

// The script asset standing for the class, made now when no content brought one.
MonoScript* ScriptForClass(MonoClass* klass)
{
    // The lookup comes first so that a class which already has a script asset does not get a
    // second one.
    MonoManager& manager = GetMonoManager();
    MonoScript* script = manager.FindMonoScriptForClass(klass);
    return script ? script : manager.CreateMonoScriptForClass(klass);
}

// Raises for a managed object whose native game object is gone, so callers use the reference
// without a null test. Call it before creating anything that needs a destructor.
Orvun::GameObject& Self(MonoObject* self)
{
    return *ManagedObjectToNative<Orvun::GameObject>(self);
}

MonoObject* GameObject_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentBySystemType(Self(self), type);
}

MonoObject* GameObject_GetComponentByName(MonoObject* self, MonoString* name)
{
    // Resolved before the name's string exists: the argument order is the compiler's, and a raise
    // from a dead game object would leave the string allocated.
    Orvun::GameObject& gameObject = Self(self);
    return GetComponentByName(gameObject, ConvertManagedString(name));
}

// Serves both isStatic and isStaticBatchable. The result of Self is dropped on purpose: the call
// is there to raise for a dead game object, which would otherwise quietly answer false.
MonoBoolean GameObject_get_false(MonoObject* self)
{
    Self(self);
    return false;
}

// The value is ignored, so isStatic still reads false after a script sets it to true.
void GameObject_set_isStatic(MonoObject* self, MonoBoolean)
{
    Self(self);
}

MonoArray* GameObject_GetComponentsInternal(MonoObject* self, MonoReflectionType* type,
                                            MonoBoolean useSearchTypeAsArrayType, MonoBoolean recursive,
                                            MonoBoolean includeInactive)
{
    // The game object is resolved before the type is tested, so a call with both a dead object and
    // a null type raises for the object.
    Orvun::GameObject& gameObject = Self(self);
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    return GetComponentsBySystemType(gameObject, type, useSearchTypeAsArrayType, recursive, includeInactive);
}

// Matches the class itself and not those derived from it. The table uses it for the transform,
// camera, light and animation; the other component properties go through
// GameObject_GetDerivedComponent.
template <int ComponentClassID>
MonoObject* GameObject_GetExactComponent(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetComponentExactType(ComponentClassID));
}

// Accepts derived classes as well, which properties such as collider and renderer need, since the
// component found may be of a more specific class.
template <int ComponentClassID>
MonoObject* GameObject_GetDerivedComponent(MonoObject* self)
{
    return NativeObjectToManaged(Self(self).GetComponent(ComponentClassID));
}

int GameObject_get_layer(MonoObject* self)
{
    return static_cast<int>(Self(self).GetLayer());
}

// The cast makes a negative layer a large one: -1 reaches SetLayer as 4294967295.
void GameObject_set_layer(MonoObject* self, int layer)
{
    Self(self).SetLayer(static_cast<uint32_t>(layer));
}

// Bound to both active and activeInHierarchy, so the older property also answers for the object
// together with its parents.
MonoBoolean GameObject_get_active(MonoObject* self)
{
    return Self(self).IsActive();
}

// Bound to both set_active and SetActive. It changes the object's own flag, so active can still
// read false afterwards when a parent is inactive.
void GameObject_SetActive(MonoObject* self, MonoBoolean active)
{
    Self(self).SetActive(active);
}

// The object's own flag alone; it can be true while GameObject_get_active answers false.
MonoBoolean GameObject_get_activeSelf(MonoObject* self)
{
    return Self(self).IsSelfActive();
}

// A prefab asset stays inactive: its objects belong to a content file, not to the scene.
void GameObject_SetActiveRecursively(MonoObject* self, MonoBoolean active)
{
    Orvun::GameObject& gameObject = Self(self);
    if (gameObject.IsPersistent())
    {
        // Logged and not raised, so the calling script carries on with the prefab unchanged.
        ErrorStringObject(FormatString("Prefab GameObject's can not be made active! (%s)", gameObject.GetName()),
                          gameObject.GetInstanceID());
        return;
    }
    gameObject.SetActiveRecursively(active);
}

MonoString* GameObject_get_tag(MonoObject* self)
{
    return TagNameOrRaise(Self(self));
}

void GameObject_set_tag(MonoObject* self, MonoString* name)
{
    SetTagByName(Self(self), name);
}

MonoBoolean GameObject_CompareTag(MonoObject* self, MonoString* name)
{
    return CompareTagByName(Self(self), name);
}

// An unknown tag raises inside StringToTagOrRaise, so its -1 never reaches the cast, where it
// would turn into tag 65535.
MonoObject* GameObject_FindGameObjectWithTag(MonoString* name)
{
    return NativeObjectToManaged(Orvun::FindGameObjectWithTag(static_cast<uint16_t>(StringToTagOrRaise(name))));
}

MonoArray* GameObject_FindGameObjectsWithTag(MonoString* name)
{
    // Being static, the vector keeps its memory from call to call, and a raise further down cannot
    // leave it allocated as it would a local one.
    static std::vector<Orvun::GameObject*> s_Found;
    // The vector still holds the pointers of the previous call, whose objects may be destroyed by
    // now, so it is emptied before use.
    s_Found.clear();
    Orvun::FindGameObjectsWithTag(static_cast<uint16_t>(StringToTagOrRaise(name)), s_Found);
    // The array is sized from the finished search, and no match gives an array of length 0 instead
    // of null.
    MonoArray* array = NewManagedArray(ClassIDToScriptingClass(Orvun::GameObject::kClassID), s_Found.size());
    for (size_t i = 0; i < s_Found.size(); ++i)
        SetManagedObjectArrayElement(array, i, NativeObjectToManaged(s_Found[i]));
    return array;
}

// One body for SendMessage, SendMessageUpwards and BroadcastMessage. The sender is a template
// argument because an internal call has no place for an extra parameter; each sender thus gets a
// function of its own to register.
template <ScriptMessageSender Send>
void GameObject_SendMessageVariant(MonoObject* self, MonoString* methodName, MonoObject* value, int /*options*/)
{
    SendMessageFromScript(Send, Self(self), methodName, value);
}

MonoObject* GameObject_AddComponent(MonoObject* self, MonoString* className)
{
    return AddComponentFromScriptByName(Self(self), className);
}

// A null type raises here, after the game object is resolved; the shared helper then sees only a
// type that is present.
MonoObject* GameObject_Internal_AddComponentWithType(MonoObject* self, MonoReflectionType* type)
{
    Orvun::GameObject& gameObject = Self(self);
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    return AddComponentFromScriptType(gameObject, type);
}

// Runs for a managed object that has no native one yet, which is why it does not go through Self.
// A null name is handed on as null and not as an empty string, leaving the choice of a name to the
// creating function.
void GameObject_Internal_CreateGameObject(MonoObject* self, MonoString* name)
{
    Orvun::GameObject* gameObject =
        Orvun::CreateGameObjectWithTransform(name ? ConvertManagedString(name).c_str() : nullptr);
    // Ties the native game object to the managed object the script already holds, instead of
    // making a second wrapper. Calls that go through Self need this step to have run.
    AttachManagedWrapper(self, gameObject);
}

// The arguments are not looked at, so a call on a dead game object gets this message and no raise.
// GameObject_StopAnimation behaves the same way.
void GameObject_PlayAnimation(MonoObject*, MonoObject*)
{
    ErrorString("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();");
}

void GameObject_StopAnimation(MonoObject*)
{
    ErrorString("gameObject.StopAnimation(); is not supported anymore. Use animation.Stop();");
}

// The search finds a transform, while the script asked for its game object, so one more step leads
// there. Nothing found gives null, without a message.
MonoObject* GameObject_Find(MonoString* path)
{
    Transform* found = FindByAbsolutePath(ConvertManagedString(path).c_str());
    return found ? NativeObjectToManaged(found->GetGameObject()) : nullptr;
}

MonoString* LayerMask_LayerToName(int layer)
{
    // Layers run from 0 to 31. An index of 32 or -1 logs an error and answers an empty string, so
    // the script gets no exception.
    if (layer < 0 || layer > 31)
    {
        ErrorString("Layer index out of bounds");
        return StdStringToManaged(std::string());
    }
    return StdStringToManaged(LayerIndexToName(layer));
}

int LayerMask_NameToLayer(MonoString* name)
{
    return LayerNameToIndex(ConvertManagedString(name));
}

// The names have to match the managed declarations exactly, or the runtime cannot find the call.
// Functions of instance members take the managed object as their first parameter, while static
// ones such as Find and the tag searches start with their own arguments. Several names may share a
// function, as active and activeInHierarchy do.
const InternalCallEntry kGameObjectBindings[] = {
    {"OrvunEngine.GameObject::GetComponent", BindingFunction(GameObject_GetComponent)},
    {"OrvunEngine.GameObject::GetComponentByName", BindingFunction(GameObject_GetComponentByName)},
    {"OrvunEngine.GameObject::get_isStatic", BindingFunction(GameObject_get_false)},
    {"OrvunEngine.GameObject::set_isStatic", BindingFunction(GameObject_set_isStatic)},
    {"OrvunEngine.GameObject::get_isStaticBatchable", BindingFunction(GameObject_get_false)},
    {"OrvunEngine.GameObject::GetComponentsInternal", BindingFunction(GameObject_GetComponentsInternal)},
    {"OrvunEngine.GameObject::get_transform", BindingFunction(GameObject_GetExactComponent<ClassID::Transform>)},
    {"OrvunEngine.GameObject::get_camera", BindingFunction(GameObject_GetExactComponent<ClassID::Camera>)},
    {"OrvunEngine.GameObject::get_light", BindingFunction(GameObject_GetExactComponent<ClassID::Light>)},
    {"OrvunEngine.GameObject::get_animation", BindingFunction(GameObject_GetExactComponent<ClassID::Animation>)},
    {"OrvunEngine.GameObject::get_rigidbody", BindingFunction(GameObject_GetDerivedComponent<ClassID::Rigidbody>)},
    {"OrvunEngine.GameObject::get_rigidbody2D", BindingFunction(GameObject_GetDerivedComponent<ClassID::Rigidbody2D>)},
    {"OrvunEngine.GameObject::get_constantForce", BindingFunction(GameObject_GetDerivedComponent<ClassID::ConstantForce>)},
    {"OrvunEngine.GameObject::get_renderer", BindingFunction(GameObject_GetDerivedComponent<ClassID::Renderer>)},
    {"OrvunEngine.GameObject::get_audio", BindingFunction(GameObject_GetDerivedComponent<ClassID::AudioSource>)},
    {"OrvunEngine.GameObject::get_guiText", BindingFunction(GameObject_GetDerivedComponent<ClassID::GUIText>)},
    {"OrvunEngine.GameObject::get_networkView", BindingFunction(GameObject_GetDerivedComponent<ClassID::NetworkView>)},
    {"OrvunEngine.GameObject::get_guiElement", BindingFunction(GameObject_GetDerivedComponent<ClassID::GUIElement>)},
    {"OrvunEngine.GameObject::get_guiTexture", BindingFunction(GameObject_GetDerivedComponent<ClassID::GUITexture>)},
    {"OrvunEngine.GameObject::get_collider", BindingFunction(GameObject_GetDerivedComponent<ClassID::Collider>)},
    {"OrvunEngine.GameObject::get_collider2D", BindingFunction(GameObject_GetDerivedComponent<ClassID::Collider2D>)},
    {"OrvunEngine.GameObject::get_hingeJoint", BindingFunction(GameObject_GetDerivedComponent<ClassID::HingeJoint>)},
    {"OrvunEngine.GameObject::get_particleEmitter", BindingFunction(GameObject_GetDerivedComponent<ClassID::ParticleEmitter>)},
    {"OrvunEngine.GameObject::get_particleSystem", BindingFunction(GameObject_GetDerivedComponent<ClassID::ParticleSystem>)},
    {"OrvunEngine.GameObject::get_layer", BindingFunction(GameObject_get_layer)},
    {"OrvunEngine.GameObject::set_layer", BindingFunction(GameObject_set_layer)},
    {"OrvunEngine.GameObject::get_active", BindingFunction(GameObject_get_active)},
    {"OrvunEngine.GameObject::set_active", BindingFunction(GameObject_SetActive)},
    {"OrvunEngine.GameObject::SetActive", BindingFunction(GameObject_SetActive)},
    {"OrvunEngine.GameObject::get_activeSelf", BindingFunction(GameObject_get_activeSelf)},
    {"OrvunEngine.GameObject::get_activeInHierarchy", BindingFunction(GameObject_get_active)},
    {"OrvunEngine.GameObject::SetActiveRecursively", BindingFunction(GameObject_SetActiveRecursively)},
    {"OrvunEngine.GameObject::get_tag", BindingFunction(GameObject_get_tag)},
    {"OrvunEngine.GameObject::set_tag", BindingFunction(GameObject_set_tag)},
    {"OrvunEngine.GameObject::CompareTag", BindingFunction(GameObject_CompareTag)},
    {"OrvunEngine.GameObject::FindGameObjectWithTag", BindingFunction(GameObject_FindGameObjectWithTag)},
    {"OrvunEngine.GameObject::FindGameObjectsWithTag", BindingFunction(GameObject_FindGameObjectsWithTag)},
    {"OrvunEngine.GameObject::SendMessageUpwards", BindingFunction(GameObject_SendMessageVariant<&SendScriptMessageUpwards>)},
    {"OrvunEngine.GameObject::SendMessage", BindingFunction(GameObject_SendMessageVariant<&SendScriptMessage>)},
    {"OrvunEngine.GameObject::BroadcastMessage", BindingFunction(GameObject_SendMessageVariant<&BroadcastScriptMessage>)},
    {"OrvunEngine.GameObject::AddComponent", BindingFunction(GameObject_AddComponent)},
    {"OrvunEngine.GameObject::Internal_AddComponentWithType", BindingFunction(GameObject_Internal_AddComponentWithType)},
    {"OrvunEngine.GameObject::Internal_CreateGameObject", BindingFunction(GameObject_Internal_CreateGameObject)},
    {"OrvunEngine.GameObject::PlayAnimation", BindingFunction(GameObject_PlayAnimation)},
    {"OrvunEngine.GameObject::StopAnimation", BindingFunction(GameObject_StopAnimation)},
    {"OrvunEngine.GameObject::Find", BindingFunction(GameObject_Find)},
    {"OrvunEngine.LayerMask::LayerToName", BindingFunction(LayerMask_LayerToName)},
    {"OrvunEngine.LayerMask::NameToLayer", BindingFunction(LayerMask_NameToLayer)},
};
}  // namespace

// Never returns -1: callers may narrow the result to the 16 bits of a tag without testing it.
int StringToTagOrRaise(MonoString* managedName)
{
    // Declared outside the inner block because the message has to outlive the name it is made
    // from.
    RaiseMessage undefined;
    int tag;
    {
        // The native name lives only inside this block. Its memory is freed at the closing brace,
        // ahead of the raise below, which would skip the destructor.
        const std::string name = ConvertManagedString(managedName);
        tag = StringToTag(name);
        if (tag == -1)
            undefined.Format("Tag: %s is not defined!", name.c_str());
    }
    // Does not return when the message is set, so the return below is reached only with a known
    // tag.
    if (undefined.IsSet())
        RaiseOrvunException("%s", undefined.Text());
    return tag;
}

MonoString* TagNameOrRaise(Orvun::GameObject& gameObject)
{
    // A reference and not a copy: the raise below would otherwise leave a string allocated.
    const std::string& name = TagToString(gameObject.GetTag());
    if (name.empty())
        RaiseOrvunException("GameObject has undefined tag!");
    return StdStringToManaged(name);
}

// The name is resolved before SetTag is called, so an unknown one raises with the object's old tag
// still in place.
void SetTagByName(Orvun::GameObject& gameObject, MonoString* name)
{
    gameObject.SetTag(static_cast<uint16_t>(StringToTagOrRaise(name)));
}

// An unknown name raises instead of answering false, so a misspelt tag does not pass for a mere
// mismatch.
bool CompareTagByName(Orvun::GameObject& gameObject, MonoString* name)
{
    return StringToTagOrRaise(name) == gameObject.GetTag();
}

// The converted name lives until the sender returns, which covers the receivers it calls. Whether
// anyone received the message is dropped, so the script is not told.
void SendMessageFromScript(ScriptMessageSender send, Orvun::GameObject& gameObject, MonoString* methodName,
                           MonoObject* value)
{
    send(gameObject, ConvertManagedString(methodName).c_str(), value);
}

// A script class Enemy on an object named Orc reads "Orc (Enemy)"; the script test comes first
// because the native class name would be the same for all script components.
std::string FormatObjectNameAndType(Object* object)
{
    if (!object)
        return "null";
    std::string type;
    if (MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(object))
        type = script->GetScriptClassName();
    else
        type = std::string("OrvunEngine.") + object->GetClassName();
    return std::string(object->GetName()) + " (" + type + ")";
}

MonoObject* AddComponentFromScriptByName(Orvun::GameObject& gameObject, MonoString* className)
{
    // Taken while the game object surely exists. Adding can run script code that destroys it, so
    // after the call only this ID may be used and not the reference.
    const int gameObjectID = gameObject.GetInstanceID();
    std::string errorText;
    Orvun::Component* component =
        Orvun::AddComponentByName(gameObject, ConvertManagedString(className).c_str(), &errorText);
    return AnswerAddedComponent(component, gameObjectID, errorText);
}

MonoObject* AddComponentFromScriptType(Orvun::GameObject& gameObject, MonoReflectionType* type)
{
    // Read before anything is added, for the same reason as in AddComponentFromScriptByName.
    const int gameObjectID = gameObject.GetInstanceID();
    MonoClass* klass = ScriptingClassFromSystemType(GetScriptingManager().GetScriptingTypeRegistry(), type);
    // Splits the types in two: this class and those derived from it are scripts and need a script
    // asset, while the rest have to name a native component class. The last argument of the
    // subclass test leaves interfaces out.
    MonoClass* monoBehaviour = GetScriptingManager().GetCommonClasses().monoBehaviour;
    std::string errorText;
    Orvun::Component* component = nullptr;
    if (!klass)
        errorText = "Can't add component because the type has no managed class.";
    else if (klass != monoBehaviour && !mono_class_is_subclass_of(klass, monoBehaviour, false))
    {
        // The class name comes without its namespace, so a managed type finds its native class by
        // the short name alone: Rigidbody, not OrvunEngine.Rigidbody.
        const char* name = mono_class_get_name(klass);
        const int classID = ClassRegistry::ClassNameToId(name);
        // The -1 of an unknown name is sorted out first, so the inheritance test only gets
        // registered classes. A type with no native class and one whose native class is no
        // component end in the same message.
        if (classID == -1 || !ClassRegistry::IsDerivedFrom(classID, Orvun::Component::kClassID))
            errorText = FormatString("Can't add component because '%s' is not derived from Component.", name);
        else
            component = Orvun::AddComponentWithChecks(gameObject, classID, nullptr, &errorText);
    }
    else
        component = Orvun::AddComponentWithChecks(gameObject, MonoBehaviour::kClassID, ScriptForClass(klass), &errorText);
    // All branches meet here: each leaves either a component or a reason in errorText.
    return AnswerAddedComponent(component, gameObjectID, errorText);
}

// The count is taken from the table itself, so a new entry needs no change here.
void RegisterGameObjectBindings()
{
    RegisterInternalCallList(kGameObjectBindings, std::size(kGameObjectBindings));
}
