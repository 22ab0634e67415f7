#include "Runtime/Mono/Bindings/ObjectBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <iterator>
#include <string>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Loading/LevelState.h"
#include "Runtime/Mono/Bindings/GameObjectBindings.h"
#include "Runtime/Mono/ComponentQueries.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ObjectsFromScripts.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectCloning.h"

namespace
{
MonoBoolean Object_CompareBaseObjectsInternal(MonoObject* lhs, MonoObject* rhs)
{
    return CompareBaseObjects(lhs, rhs);
}

MonoObject* Object_Internal_CloneSingle(MonoObject* source)
{
    Object* original = ManagedObjectToNative<Object>(source);
    if (RefuseEngineManager(*original, "Instantiate"))
        return nullptr;
    return NativeObjectToManaged(DuplicateObject(original));
}

MonoObject* Object_INTERNAL_CALL_Internal_InstantiateSingle(MonoObject* source, const Vector3f* position,
                                                            const Quaternionf* rotation)
{
    Object* original = ManagedObjectToNative<Object>(source);
    if (RefuseEngineManager(*original, "Instantiate"))
        return nullptr;
    return NativeObjectToManaged(InstantiateAt(original, *position, *rotation));
}

void Object_Destroy(MonoObject* object, float delay)
{
    DestroyObjectFromScripting(GetManagedInstanceID(object), delay);
}

void Object_DestroyImmediate(MonoObject* object, MonoBoolean allowDestroyingAssets)
{
    DestroyObjectImmediateFromScripting(ManagedObjectToNativeOrNull<Object>(object), allowDestroyingAssets);
}

MonoArray* Object_FindObjectsOfType(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindSceneObjects);
}

MonoArray* Object_FindObjectsOfTypeIncludingAssets(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindIncludingAssets);
}

MonoArray* Resources_FindObjectsOfTypeAll(MonoReflectionType* type)
{
    return FindAllObjectsOfType(type, kFindAllObjects);
}

void Resources_UnloadAsset(MonoObject* asset)
{
    UnloadAssetFromScripting(ManagedObjectToNativeOrNull<Object>(asset));
}

MonoString* Object_get_name(MonoObject* self)
{
    return NewManagedStringOrEmpty(ManagedObjectToNative<Object>(self)->GetName());
}

void Object_set_name(MonoObject* self, MonoString* name)
{
    Object* object = ManagedObjectToNative<Object>(self);
    object->SetName(ConvertManagedString(name).c_str());
}

void Object_DontDestroyOnLoad(MonoObject* target)
{
    if (Object* object = ManagedObjectToNativeOrNull<Object>(target))
        DontDestroyOnLoad(object);
}

int Object_get_hideFlags(MonoObject* self)
{
    return ManagedObjectToNative<Object>(self)->GetHideFlags();
}

void Object_set_hideFlags(MonoObject* self, int flags)
{
    ManagedObjectToNative<Object>(self)->SetHideFlags(flags);
}

MonoString* Object_ToString(MonoObject* self)
{
    return StdStringToManaged(FormatObjectNameAndType(ManagedObjectToNativeOrNull<Object>(self)));
}

MonoObject* ScriptableObject_CreateInstance(MonoString* className)
{
    return CreateScriptableObjectByName(ConvertManagedString(className));
}

MonoObject* ScriptableObject_CreateInstanceFromType(MonoReflectionType* type)
{
    return CreateScriptableObjectFromType(type);
}

void ScriptableObject_Internal_CreateScriptableObject(MonoObject* self)
{
    CreateScriptableObjectForManagedObject(self);
}

// Nothing is kept dirty at run time; the object must still exist.
void ScriptableObject_INTERNAL_CALL_SetDirty(MonoObject* self)
{
    ManagedObjectToNative<MonoBehaviour>(self);
}

Orvun::GameObject& GameObjectOfComponent(MonoObject* self)
{
    Orvun::GameObject* gameObject = ManagedObjectToNative<Orvun::Component>(self)->GetGameObject();
    if (!gameObject)
        RaiseOrvunException("The component is not attached to any game object!");
    return *gameObject;
}

template <int ComponentClassID>
MonoObject* Component_GetExactComponent(MonoObject* self)
{
    return NativeObjectToManaged(GameObjectOfComponent(self).GetComponentExactType(ComponentClassID));
}

template <int ComponentClassID>
MonoObject* Component_GetDerivedComponent(MonoObject* self)
{
    return NativeObjectToManaged(GameObjectOfComponent(self).GetComponent(ComponentClassID));
}

MonoObject* Component_InternalGetGameObject(MonoObject* self)
{
    return NativeObjectToManaged(ManagedObjectToNative<Orvun::Component>(self)->GetGameObject());
}

MonoObject* Component_GetComponent(MonoObject* self, MonoReflectionType* type)
{
    return GetComponentBySystemType(GameObjectOfComponent(self), type);
}

// A null type raises as the game object's own query does, not an empty list that hides the mistake.
MonoArray* Component_GetComponents(MonoObject* self, MonoReflectionType* type)
{
    Orvun::GameObject& gameObject = GameObjectOfComponent(self);
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    return GetComponentsBySystemType(gameObject, type, false, false, true);
}

MonoArray* Component_GetComponentsWithCorrectReturnType(MonoObject* self, MonoReflectionType* type)
{
    Orvun::GameObject& gameObject = GameObjectOfComponent(self);
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(type));
    return GetComponentsBySystemType(gameObject, type, true, false, true);
}

MonoBoolean Component_get_active(MonoObject* self)
{
    Orvun::GameObject* gameObject = ManagedObjectToNative<Orvun::Component>(self)->GetGameObject();
    return gameObject && gameObject->IsActive();
}

void Component_set_active(MonoObject* self, MonoBoolean active)
{
    Orvun::GameObject& gameObject = GameObjectOfComponent(self);
    if (active)
        gameObject.Activate();
    else
        gameObject.Deactivate(0);
}

MonoString* Component_get_tag(MonoObject* self)
{
    return TagNameOrRaise(GameObjectOfComponent(self));
}

void Component_set_tag(MonoObject* self, MonoString* name)
{
    SetTagByName(GameObjectOfComponent(self), name);
}

MonoBoolean Component_CompareTag(MonoObject* self, MonoString* name)
{
    return CompareTagByName(GameObjectOfComponent(self), name);
}

// The options are accepted and have no effect.
template <ScriptMessageSender Send>
void Component_SendMessageVariant(MonoObject* self, MonoString* methodName, MonoObject* value, int /*options*/)
{
    SendMessageFromScript(Send, GameObjectOfComponent(self), methodName, value);
}

const InternalCallEntry kObjectBindings[] = {
    {"OrvunEngine.Object::CompareBaseObjectsInternal", BindingFunction(Object_CompareBaseObjectsInternal)},
    {"OrvunEngine.Object::Internal_CloneSingle", BindingFunction(Object_Internal_CloneSingle)},
    {"OrvunEngine.Object::INTERNAL_CALL_Internal_InstantiateSingle",
     BindingFunction(Object_INTERNAL_CALL_Internal_InstantiateSingle)},
    {"OrvunEngine.Object::Destroy", BindingFunction(Object_Destroy)},
    {"OrvunEngine.Object::DestroyObject", BindingFunction(Object_Destroy)},
    {"OrvunEngine.Object::DestroyImmediate", BindingFunction(Object_DestroyImmediate)},
    {"OrvunEngine.Object::FindObjectsOfType", BindingFunction(Object_FindObjectsOfType)},
    {"OrvunEngine.Object::FindSceneObjectsOfType", BindingFunction(Object_FindObjectsOfType)},
    {"OrvunEngine.Object::FindObjectsOfTypeIncludingAssets", BindingFunction(Object_FindObjectsOfTypeIncludingAssets)},
    {"OrvunEngine.Object::get_name", BindingFunction(Object_get_name)},
    {"OrvunEngine.Object::set_name", BindingFunction(Object_set_name)},
    {"OrvunEngine.Object::DontDestroyOnLoad", BindingFunction(Object_DontDestroyOnLoad)},
    {"OrvunEngine.Object::get_hideFlags", BindingFunction(Object_get_hideFlags)},
    {"OrvunEngine.Object::set_hideFlags", BindingFunction(Object_set_hideFlags)},
    {"OrvunEngine.Object::ToString", BindingFunction(Object_ToString)},
    {"OrvunEngine.Resources::FindObjectsOfTypeAll", BindingFunction(Resources_FindObjectsOfTypeAll)},
    {"OrvunEngine.Resources::UnloadAsset", BindingFunction(Resources_UnloadAsset)},
    {"OrvunEngine.ScriptableObject::CreateInstance", BindingFunction(ScriptableObject_CreateInstance)},
    {"OrvunEngine.ScriptableObject::CreateInstanceFromType", BindingFunction(ScriptableObject_CreateInstanceFromType)},
    {"OrvunEngine.ScriptableObject::Internal_CreateScriptableObject",
     BindingFunction(ScriptableObject_Internal_CreateScriptableObject)},
    {"OrvunEngine.ScriptableObject::INTERNAL_CALL_SetDirty", BindingFunction(ScriptableObject_INTERNAL_CALL_SetDirty)},
    {"OrvunEngine.Component::InternalGetTransform", BindingFunction(Component_GetExactComponent<ClassID::Transform>)},
    {"OrvunEngine.Component::get_camera", BindingFunction(Component_GetExactComponent<ClassID::Camera>)},
    {"OrvunEngine.Component::get_light", BindingFunction(Component_GetExactComponent<ClassID::Light>)},
    {"OrvunEngine.Component::get_animation", BindingFunction(Component_GetExactComponent<ClassID::Animation>)},
    {"OrvunEngine.Component::get_rigidbody", BindingFunction(Component_GetDerivedComponent<ClassID::Rigidbody>)},
    {"OrvunEngine.Component::get_rigidbody2D", BindingFunction(Component_GetDerivedComponent<ClassID::Rigidbody2D>)},
    {"OrvunEngine.Component::get_constantForce", BindingFunction(Component_GetDerivedComponent<ClassID::ConstantForce>)},
    {"OrvunEngine.Component::get_renderer", BindingFunction(Component_GetDerivedComponent<ClassID::Renderer>)},
    {"OrvunEngine.Component::get_audio", BindingFunction(Component_GetDerivedComponent<ClassID::AudioSource>)},
    {"OrvunEngine.Component::get_guiText", BindingFunction(Component_GetDerivedComponent<ClassID::GUIText>)},
    {"OrvunEngine.Component::get_networkView", BindingFunction(Component_GetDerivedComponent<ClassID::NetworkView>)},
    {"OrvunEngine.Component::get_guiElement", BindingFunction(Component_GetDerivedComponent<ClassID::GUIElement>)},
    {"OrvunEngine.Component::get_guiTexture", BindingFunction(Component_GetDerivedComponent<ClassID::GUITexture>)},
    {"OrvunEngine.Component::get_collider", BindingFunction(Component_GetDerivedComponent<ClassID::Collider>)},
    {"OrvunEngine.Component::get_collider2D", BindingFunction(Component_GetDerivedComponent<ClassID::Collider2D>)},
    {"OrvunEngine.Component::get_hingeJoint", BindingFunction(Component_GetDerivedComponent<ClassID::HingeJoint>)},
    {"OrvunEngine.Component::get_particleEmitter", BindingFunction(Component_GetDerivedComponent<ClassID::ParticleEmitter>)},
    {"OrvunEngine.Component::get_particleSystem", BindingFunction(Component_GetDerivedComponent<ClassID::ParticleSystem>)},
    {"OrvunEngine.Component::InternalGetGameObject", BindingFunction(Component_InternalGetGameObject)},
    {"OrvunEngine.Component::GetComponent", BindingFunction(Component_GetComponent)},
    {"OrvunEngine.Component::GetComponents", BindingFunction(Component_GetComponents)},
    {"OrvunEngine.Component::GetComponentsWithCorrectReturnType", BindingFunction(Component_GetComponentsWithCorrectReturnType)},
    {"OrvunEngine.Component::get_active", BindingFunction(Component_get_active)},
    {"OrvunEngine.Component::set_active", BindingFunction(Component_set_active)},
    {"OrvunEngine.Component::get_tag", BindingFunction(Component_get_tag)},
    {"OrvunEngine.Component::set_tag", BindingFunction(Component_set_tag)},
    {"OrvunEngine.Component::CompareTag", BindingFunction(Component_CompareTag)},
    {"OrvunEngine.Component::SendMessage", BindingFunction(Component_SendMessageVariant<&SendScriptMessage>)},
    {"OrvunEngine.Component::SendMessageUpwards", BindingFunction(Component_SendMessageVariant<&SendScriptMessageUpwards>)},
    {"OrvunEngine.Component::BroadcastMessage", BindingFunction(Component_SendMessageVariant<&BroadcastScriptMessage>)},
};
}  // namespace

void RegisterObjectBindings()
{
    RegisterInternalCallList(kObjectBindings, std::size(kObjectBindings));
}
