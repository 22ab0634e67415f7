// The internal calls behind OrvunEngine.MonoBehaviour, OrvunEngine.Behaviour and
// OrvunEngine.Coroutine. Raising unwinds straight into managed code, so every check that may raise
// comes before anything with a destructor is made.

#include "Runtime/Mono/Bindings/MonoBehaviourBindings.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
MonoBehaviour& Self(MonoObject* self)
{
    return *ManagedObjectToNative<MonoBehaviour>(self);
}

void MonoBehaviour_CTor(MonoObject*)
{
}

void MonoBehaviour_Invoke(MonoObject* self, MonoString* methodName, float time)
{
    MonoBehaviour& behaviour = Self(self);
    InvokeDelayed(behaviour, ConvertManagedString(methodName).c_str(), time, 0.0f);
}

void MonoBehaviour_InvokeRepeating(MonoObject* self, MonoString* methodName, float time, float repeatRate)
{
    MonoBehaviour& behaviour = Self(self);
    if (!IsValidInvokeRepeatRate(repeatRate))
        RaiseOrvunException("Invoke repeat rate has to be larger than 0.00001F)");
    InvokeDelayed(behaviour, ConvertManagedString(methodName).c_str(), time, repeatRate);
}

void MonoBehaviour_CancelInvoke(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour& behaviour = Self(self);
    CancelInvoke(behaviour, ConvertManagedString(methodName).c_str());
}

void MonoBehaviour_Internal_CancelInvokeAll(MonoObject* self)
{
    CancelAllInvokes(Self(self));
}

MonoBoolean MonoBehaviour_IsInvoking(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour& behaviour = Self(self);
    return IsInvoking(behaviour, ConvertManagedString(methodName).c_str());
}

MonoBoolean MonoBehaviour_Internal_IsInvokingAll(MonoObject* self)
{
    return IsInvokingAny(Self(self));
}

// The receiver must be a live script component; coroutines belong to one.
MonoBehaviour& CoroutineOwner(MonoObject* self)
{
    Object* object = ManagedObjectToNative<Object>(self);
    MonoBehaviour* behaviour = CheckedObjectCast<MonoBehaviour>(object);
    if (object->GetInstanceID() == 0 || !behaviour)
        RaiseArgumentException("Coroutines can only be started from a MonoBehaviour");
    return *behaviour;
}

MonoObject* MonoBehaviour_StartCoroutine_Auto(MonoObject* self, MonoObject* routine)
{
    CheckArgumentNotNull(routine);
    return StartCoroutineManaged(CoroutineOwner(self), routine);
}

MonoObject* MonoBehaviour_StartCoroutine(MonoObject* self, MonoString* methodName, MonoObject* value)
{
    CheckArgumentNotNull(reinterpret_cast<MonoObject*>(methodName));
    MonoBehaviour& behaviour = CoroutineOwner(self);
    return StartCoroutineManaged(behaviour, ConvertManagedString(methodName).c_str(), value);
}

void MonoBehaviour_StopCoroutine(MonoObject* self, MonoString* methodName)
{
    MonoBehaviour& behaviour = Self(self);
    behaviour.StopCoroutine(ConvertManagedString(methodName).c_str());
}

void MonoBehaviour_StopAllCoroutines(MonoObject* self)
{
    Self(self).StopAllCoroutines();
}

MonoBoolean MonoBehaviour_get_useGUILayout(MonoObject* self)
{
    return Self(self).GetUseGUILayout();
}

void MonoBehaviour_set_useGUILayout(MonoObject* self, MonoBoolean value)
{
    Self(self).SetUseGUILayout(value != 0);
}

MonoBoolean Behaviour_get_enabled(MonoObject* self)
{
    return ManagedObjectToNative<Behaviour>(self)->GetEnabled();
}

void Behaviour_set_enabled(MonoObject* self, MonoBoolean value)
{
    ManagedObjectToNative<Behaviour>(self)->SetEnabled(value != 0);
}

// Runs on the finaliser thread; the record is handed to the main thread.
void Coroutine_ReleaseCoroutine(MonoObject* self)
{
    MonoClass* klass = mono_object_get_class(self);
    MonoClassField* field = mono_class_get_field_from_name(klass, "nativeCoroutine");
    if (!field)
        return;
    Coroutine** slot = reinterpret_cast<Coroutine**>(reinterpret_cast<char*>(self) + mono_field_get_offset(field));
    Coroutine* record = *slot;
    *slot = nullptr;
    ReleaseCoroutineFromManaged(record);
}

#define ORVUN_BINDING(name, function) {name, reinterpret_cast<const void*>(function)}
const struct
{
    const char* name;
    const void* function;
} kBindings[] = {
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::.ctor", MonoBehaviour_CTor),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::Internal_CancelInvokeAll", MonoBehaviour_Internal_CancelInvokeAll),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::Internal_IsInvokingAll", MonoBehaviour_Internal_IsInvokingAll),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::Invoke", MonoBehaviour_Invoke),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::InvokeRepeating", MonoBehaviour_InvokeRepeating),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::CancelInvoke", MonoBehaviour_CancelInvoke),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::IsInvoking", MonoBehaviour_IsInvoking),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::StartCoroutine_Auto", MonoBehaviour_StartCoroutine_Auto),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::StartCoroutine", MonoBehaviour_StartCoroutine),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::StopCoroutine", MonoBehaviour_StopCoroutine),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::StopAllCoroutines", MonoBehaviour_StopAllCoroutines),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::get_useGUILayout", MonoBehaviour_get_useGUILayout),
    ORVUN_BINDING("OrvunEngine.MonoBehaviour::set_useGUILayout", MonoBehaviour_set_useGUILayout),
    ORVUN_BINDING("OrvunEngine.Behaviour::get_enabled", Behaviour_get_enabled),
    ORVUN_BINDING("OrvunEngine.Behaviour::set_enabled", Behaviour_set_enabled),
    ORVUN_BINDING("OrvunEngine.Coroutine::ReleaseCoroutine", Coroutine_ReleaseCoroutine),
};
#undef ORVUN_BINDING
}  // namespace

void RegisterMonoBehaviourBindings()
{
    for (const auto& binding : kBindings)
        mono_add_internal_call(binding.name, binding.function);
}
