// How a script component calls methods of its managed instance: without argument, by name, with
// one argument converted to the parameter, and the engine messages of the message registry.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "Runtime/Objects/MessageRegistry.h"

namespace
{
// Gives the MONO_TYPE code of a class, so that an argument's class can be compared with the type
// in a method signature.
int TypeCodeOfClass(MonoClass* klass)
{
    return mono_type_get_type(mono_class_get_type(klass));
}

// The null iterator starts the walk, so this one call yields the first parameter. A method without
// parameters gives null; CallMethod checks the count before it asks.
MonoType* FirstParameterType(ScriptingMethod* method)
{
    void* iterator = nullptr;
    return mono_signature_get_params(mono_method_signature(method->monoMethod), &iterator);
}

// A double holds each int32 and float value exactly, so one return type serves all three sources
// without loss. The default branch reads four bytes as int32, so callers must first make sure that
// the code is R8, R4 or I4.
double UnboxNumber(MonoObject* boxed, int typeCode)
{
    void* value = mono_object_unbox(boxed);
    switch (typeCode)
    {
        case MONO_TYPE_R8:
            return *static_cast<double*>(value);
        case MONO_TYPE_R4:
            return *static_cast<float*>(value);
        default:
            return *static_cast<int32_t*>(value);
    }
}

// The argument as the one parameter takes it: the address of a (possibly converted) boxed value or
// the object itself. Null when only reflection can pass it.
void* DirectArgument(MonoType* parameter, MonoObject* argument)
{
    const int parameterCode = mono_type_get_type(parameter);
    MonoClass* argumentClass = mono_object_get_class(argument);
    const int argumentCode = TypeCodeOfClass(argumentClass);
    MonoDomain* domain = mono_domain_get();
    // The codes from BOOLEAN to R8 are contiguous and cover the primitive types. Equal codes need
    // no conversion, so the value inside the box is passed as it is.
    if (parameterCode >= MONO_TYPE_BOOLEAN && parameterCode <= MONO_TYPE_R8 && parameterCode == argumentCode)
        return mono_object_unbox(argument);
    // Conversion is limited to int32, float and double. A boxed byte for an int parameter, for
    // example, matches no branch here, ends in the default case with null and goes through
    // reflection.
    const bool numeric = argumentCode == MONO_TYPE_R8 || argumentCode == MONO_TYPE_R4 || argumentCode == MONO_TYPE_I4;
    if (parameterCode == MONO_TYPE_R8 && numeric)
    {
        const double value = UnboxNumber(argument, argumentCode);
        // The converted value is boxed again because its address must outlive this function; the
        // address of the local would dangle on return.
        return mono_object_unbox(mono_value_box(domain, mono_get_double_class(), const_cast<double*>(&value)));
    }
    if (parameterCode == MONO_TYPE_R4 && numeric)
    {
        const float value = static_cast<float>(UnboxNumber(argument, argumentCode));
        return mono_object_unbox(mono_value_box(domain, mono_get_single_class(), const_cast<float*>(&value)));
    }
    if (parameterCode == MONO_TYPE_I4 && numeric)
    {
        // The cast cuts towards zero: 2.9 arrives as 2 and -2.9 as -2.
        const int32_t value = static_cast<int32_t>(UnboxNumber(argument, argumentCode));
        return mono_object_unbox(mono_value_box(domain, mono_get_int32_class(), const_cast<int32_t*>(&value)));
    }
    MonoClass* parameterClass = mono_class_from_mono_type(parameter);
    switch (parameterCode)
    {
        case MONO_TYPE_STRING:
            return argumentCode == MONO_TYPE_STRING ? argument : nullptr;
        // Value types have no subclasses, so the class must match exactly. The callee takes the
        // address of the data, not the box.
        case MONO_TYPE_VALUETYPE:
            return argumentClass == parameterClass ? mono_object_unbox(argument) : nullptr;
        case MONO_TYPE_CLASS:
            // With false, interfaces are not considered, so an argument that merely implements an
            // interface parameter gives null here and is left to reflection.
            return argumentClass == parameterClass || mono_class_is_subclass_of(argumentClass, parameterClass, false)
                       ? argument
                       : nullptr;
        case MONO_TYPE_OBJECT:
            return argument;
        default:
            return nullptr;
    }
}

// Mono can run managed code on attached threads only. On any other thread this logs and returns
// null without touching the exception, which a caller can't tell from a method that returned
// nothing.
MonoObject* InvokeRuntimeMethod(MonoMethod* method, MonoObject* instance, void** arguments, MonoObject** exception)
{
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        return nullptr;
    }
    return mono_runtime_invoke(method, instance, arguments, exception);
}

// Without a registry no message counts as restricted, so disabled scripts receive it too.
bool IsMessageForEnabledOnly(int messageIndex)
{
    const MessageRegistry* registry = GetMessageRegistry();
    return registry && (registry->GetMessageRecord(messageIndex).options & kMessageSendToScriptsWhenEnabled);
}
}  // namespace

// The result tells whether the method threw. The instance is passed on without a check, so callers
// such as CallMethodByName test it first.
bool MonoBehaviour::CallMethodNoArgs(ScriptingMethod* method)
{
    ScriptingInvocationNoArgs invocation(method);
    invocation.object = GetInstance();
    invocation.logInstanceID = GetInstanceID();
    MonoObject* exception = nullptr;
    invocation.Invoke(&exception);
    return exception == nullptr;
}

// True means that the method was found and called. The result of CallMethodNoArgs is dropped, so a
// method that throws still gives true.
bool MonoBehaviour::CallMethodByName(const char* name)
{
    MonoClass* klass = GetClass();
    if (!GetInstance() || !klass)
        return false;
    ScriptingMethod* method =
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod(klass, name, kScriptingMethodNoParameters);
    if (!method)
        return false;
    CallMethodNoArgs(method);
    return true;
}

// Tries the cheapest way first: no argument, then a direct call, then reflection. Null may mean a
// void method, a thrown exception or a call that was refused, so callers must look at the
// exception as well; it is cleared first and stays null when the call is refused.
MonoObject* MonoBehaviour::CallMethod(ScriptingMethod* method, MonoObject* argument, MonoObject** exception)
{
    *exception = nullptr;
    const int parameters = method->GetParameterCount();
    MonoObject* instance = GetInstance();
    // A method without parameters can be called with an argument too; the argument is dropped
    // silently.
    if (parameters == 0)
        return InvokeRuntimeMethod(method->monoMethod, instance, nullptr, exception);
    if (parameters == 1 && argument)
    {
        // Mono expects an array of argument pointers. With a single argument, the address of this
        // local serves as that array.
        if (void* direct = DirectArgument(FirstParameterType(method), argument))
            return InvokeRuntimeMethod(method->monoMethod, instance, &direct, exception);
        ScriptingMethod* invokeMember = GetScriptingManager().GetCommonClasses().invokeMember;
        if (!invokeMember)
            return nullptr;
        // The helper is called without an instance, so the target travels as its first argument,
        // followed by the method name and the value.
        void* arguments[] = {instance, NewManagedStringOrEmpty(method->GetName()), argument};
        return InvokeRuntimeMethod(invokeMember->monoMethod, nullptr, arguments, exception);
    }
    // Reached with two or more parameters, or with one parameter and a null argument. A method Hit
    // with one parameter called with null logs "Calling function Hit with no parameters but the
    // function requires 1."
    std::string text = FormatString("Failed to call function %s of class %s\n", method->GetName(),
                                    GetScriptClassName().c_str());
    text += FormatString(argument ? "Calling function %s with 1 parameter but the function requires %d."
                                  : "Calling function %s with no parameters but the function requires %d.",
                         method->GetName(), parameters);
    ErrorStringObject(text, GetInstanceID());
    return nullptr;
}

Coroutine* MonoBehaviour::CallMethodAndStartCoroutine(ScriptingMethod* method, MonoObject* argument)
{
    // The method may delete this behaviour.
    const int instanceID = GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* result = CallMethod(method, argument, &exception);
    if (exception)
    {
        // Uses the saved ID, because this object may be gone by now.
        LogManagedException(exception, instanceID, "");
        return nullptr;
    }
    // The alive check must come before HandleCoroutineReturnValue, which works on this object.
    return result && IsAliveAfterCall(instanceID) ? HandleCoroutineReturnValue(method, result) : nullptr;
}

// The declared return type decides, not the class of the returned object. A method declared to
// return object starts no coroutine, even if it hands back an enumerator.
Coroutine* MonoBehaviour::HandleCoroutineReturnValue(ScriptingMethod* method, MonoObject* returned)
{
    MonoClass* enumerator = GetScriptingManager().GetCommonClasses().iEnumerator;
    if (!enumerator || method->GetReturnClass() != enumerator)
        return nullptr;
    return CreateCoroutine(returned, method);
}

void MonoBehaviour::HandleNotifyMessage(int messageIndex, MessageData& data)
{
    // Message handlers lie behind the fixed method slots: message 3 is found at
    // kScriptMethodSlotCount + 3. CanHandleNotifyMessage must use the same offset.
    ScriptingMethod* handler = m_Methods ? GetMethod(kScriptMethodSlotCount + messageIndex) : nullptr;
    if (!handler)
        return;
    if (!GetEnabled() && IsMessageForEnabledOnly(messageIndex))
        return;
    ScriptingInvocation invocation(handler);
    invocation.object = GetInstance();
    invocation.logInstanceID = GetInstanceID();
    ScriptingArguments& arguments = invocation.Arguments();
    const ScriptComponentServices& services = GetScriptComponentServices();
    switch (data.kind)
    {
        case kMessageNoParameter:
            break;
        case kMessageIntParameter:
            arguments.AddInt(data.GetInt());
            break;
        case kMessageBoolParameter:
            arguments.AddBoolean(data.GetBool());
            break;
        case kMessageFloatParameter:
            arguments.AddFloat(data.GetFloat());
            break;
        case kMessageManagedObjectParameter:
            if (MonoObject* object = data.managedObject)
            {
                MonoClass* expected = handler->GetFirstParameterClass();
                MonoClass* given = mono_object_get_class(object);
                // Unlike DirectArgument, this check accepts interfaces. A null object skips it and
                // reaches the handler as null.
                if (expected && given != expected && !mono_class_is_subclass_of(given, expected, true))
                {
                    ErrorStringObject(FormatString("%s couldn't be called because the expected parameter %s doesn't "
                                                   "match %s.",
                                                   handler->GetName(), mono_class_get_name(expected),
                                                   mono_class_get_name(given)),
                                      GetInstanceID());
                    return;
                }
            }
            arguments.AddObject(data.managedObject);
            break;
        case kMessageCollisionParameter:
            // The converters are optional hooks; while one is not set, the handler runs with a
            // null collision.
            arguments.AddObject(services.collisionToManaged ? services.collisionToManaged(data.GetObject<void>())
                                                            : nullptr);
            break;
        case kMessageCollision2DParameter:
            arguments.AddObject(services.collision2DToManaged ? services.collision2DToManaged(data.GetObject<void>())
                                                              : nullptr);
            break;
        default:
            // Every kind not listed above is read as a native Object pointer, so a new kind with
            // another payload needs its own case.
            arguments.AddObject(NativeObjectToManaged(data.GetObject<Object>()));
            break;
    }
    // Handlers without a parameter take no argument.
    invocation.AdjustArgumentCount();
    const int instanceID = GetInstanceID();
    MonoObject* exception = nullptr;
    MonoObject* result = invocation.Invoke(&exception);
    // An exception, an empty result or the loss of this behaviour during the call ends the work
    // here, before any member is used again.
    if (!exception && result && IsAliveAfterCall(instanceID))
        HandleCoroutineReturnValue(handler, result);
}

// Ignores the enabled state, so HandleNotifyMessage may still skip a message for which this gives
// true.
bool MonoBehaviour::CanHandleNotifyMessage(int messageIndex) const
{
    return m_Methods && GetMethod(kScriptMethodSlotCount + messageIndex) != nullptr;
}
