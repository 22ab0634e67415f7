/*
 * Calls a script's serialize method through the Mono runtime, lending it the native packer inside
 * a managed stream object. Every check comes before the first managed allocation, and a managed
 * exception ends up in the log, not in the caller.
 */
#include "Runtime/Network/ScriptStateSerialization.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkValuePacker.h"
#include "Runtime/Objects/GameObject.h"

namespace
{
// The managed stream's only field: the packer it works on, zero outside the call.
void PointStreamAt(MonoObject* stream, NetworkValuePacker* packer)
{
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(stream), "m_Ptr");
    // For a pointer-sized value field Mono wants the address of the value, hence the local.
    void* handle = packer;
    mono_field_set_value(stream, field, &handle);
}
}  // namespace

void SerializeScriptState(Orvun::Component& component, NetworkValuePacker& packer, const NetworkMessageInfo& info)
{
    MonoBehaviour& script = static_cast<MonoBehaviour&>(component);
    Orvun::GameObject* gameObject = script.GetGameObject();
    MonoObject* instance = script.GetInstance();
    ScriptingMethod* method = script.GetMethod(kSerializeNetworkViewSlot);
    MonoClass* streamClass = GetScriptingManager().GetCommonClasses().bitStream;
    if (!gameObject || !gameObject->IsActive() || !instance || !method || !streamClass)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        return;
    }
    MonoObject* stream = mono_object_new(mono_domain_get(), streamClass);
    PointStreamAt(stream, &packer);
    // Mono takes a value-type argument by address and an object as itself. The copy gives it
    // writable storage, since the caller's info is const.
    NetworkMessageInfo value = info;
    void* arguments[] = {stream, &value};
    MonoObject* exception = nullptr;
    // With the exception slot supplied, a throwing script still returns here, so the stream is
    // detached in that case too.
    mono_runtime_invoke(method->monoMethod, instance, arguments, &exception);
    // The script may keep the stream; once detached its members refuse to run.
    PointStreamAt(stream, nullptr);
    if (exception)
        LogManagedException(exception, script.GetInstanceID(), "");
}
