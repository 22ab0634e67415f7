/*
 * Calls managed methods from native code by one of two routes. An invocation object first tries
 * InvokeThunk, a direct call through a function pointer, which declines unless the method's thunk
 * matches the wanted result and the arguments; the call then goes through InvokeWith and
 * mono_runtime_invoke. Both routes refuse a thread that is not attached and end in Finish, which
 * records and optionally logs an exception. The free functions at the end bypass invocation
 * objects and call static methods or default constructors through the runtime directly.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/object.h>

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingThreads.h"

namespace
{
// Null can mean a refused thread, an exception (logged here) or a method that returned null or
// nothing; callers cannot tell these apart.
MonoObject* InvokeStaticRuntimeMethod(MonoMethod* method, void** parameters)
{
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        return nullptr;
    }
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, parameters, &exception);
    if (exception)
    {
        LogManagedException(exception, 0, "");
        return nullptr;
    }
    return result;
}
}

// Leaves an exception in the caller's slot without logging it; Finish does that for invocation
// objects. The method must not be null. On a thread that is not attached the slot is left
// untouched, which is why InvokeWith clears it first.
MonoObject* InvokeScriptingMethod(ScriptingMethod* method, MonoObject* instance, ScriptingArguments& arguments,
                                  MonoObject** exceptionSlot)
{
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        return nullptr;
    }
    return mono_runtime_invoke(method->monoMethod, instance, arguments.InArray(), exceptionSlot);
}

MonoObject* ScriptingInvocationNoArgs::InvokeWith(ScriptingArguments& arguments, MonoObject** exceptionSlot)
{
    *exceptionSlot = nullptr;
    // The refused argument was already logged when it was added, so the call is dropped quietly
    // with an empty exception slot.
    if (arguments.HasOverflowed())
        return nullptr;
    return Finish(InvokeScriptingMethod(method, object, arguments, exceptionSlot), exceptionSlot);
}

MonoObject* ScriptingInvocationNoArgs::Finish(MonoObject* result, MonoObject** exceptionSlot)
{
    if (!*exceptionSlot)
        return result;
    // Kept in the member as well, so the exception can still be found after an Invoke() whose slot
    // was a local. A result is not handed out once an exception is set.
    exception = *exceptionSlot;
    if (logException)
        LogManagedException(exception, logInstanceID, "");
    return nullptr;
}

namespace
{
// Casts the thunk to the exact native signature for its parameter kind, because a float, an
// integer and a pointer may travel in different registers. A wrong kind would pass garbage, so
// ArgumentFits has to approve the argument first. The exception slot is the last parameter in each
// signature.
template <class Result>
Result CallThunk(void* thunk, ScriptingThunkParameter parameter, MonoObject* self, void* argument,
                 MonoObject** exceptionSlot)
{
    // The argument record keeps a value argument's bits in a 32-bit slot and a reference as is.
    switch (parameter)
    {
        case kThunkObjectParameter:
            return reinterpret_cast<Result (*)(MonoObject*, MonoObject*, MonoObject**)>(thunk)(
                self, static_cast<MonoObject*>(argument), exceptionSlot);
        case kThunkIntParameter:
            return reinterpret_cast<Result (*)(MonoObject*, int32_t, MonoObject**)>(thunk)(
                self, *static_cast<const int32_t*>(argument), exceptionSlot);
        // The slot holds 32 bits but the thunk takes one byte, so the value is reduced to 0 or 1.
        case kThunkBoolParameter:
            return reinterpret_cast<Result (*)(MonoObject*, uint8_t, MonoObject**)>(thunk)(
                self, *static_cast<const uint32_t*>(argument) != 0, exceptionSlot);
        case kThunkFloatParameter:
            return reinterpret_cast<Result (*)(MonoObject*, float, MonoObject**)>(thunk)(
                self, *static_cast<const float*>(argument), exceptionSlot);
        default:
            return reinterpret_cast<Result (*)(MonoObject*, MonoObject**)>(thunk)(self, exceptionSlot);
    }
}

// Accepts only an exact match, with no conversions: an int argument for a float parameter is
// declined and left to the runtime call. A null list counts as zero arguments.
bool ArgumentFits(ScriptingThunkParameter parameter, const ScriptingArguments* arguments)
{
    const int count = arguments ? arguments->GetCount() : 0;
    // Covers every case without exactly one argument on both sides: no parameter with 0 arguments
    // fits, no parameter with 1 does not, and an int parameter with 0 does not.
    if (parameter == kThunkNoParameter || count != 1)
        return parameter == kThunkNoParameter && count == 0;
    switch (arguments->GetType(0))
    {
        case ScriptingArguments::kArgumentInt:
            return parameter == kThunkIntParameter;
        case ScriptingArguments::kArgumentBoolean:
            return parameter == kThunkBoolParameter;
        case ScriptingArguments::kArgumentFloat:
            return parameter == kThunkFloatParameter;
        // Strings, objects and arrays are all passed as references.
        default:
            return parameter == kThunkObjectParameter;
    }
}
}  // namespace

// The return value says whether the call was dealt with, not whether it succeeded. On false
// nothing has been called and the outputs are untouched, so the caller must take the runtime
// route. boolResult may be null unless a bool is wanted.
bool ScriptingInvocationNoArgs::InvokeThunk(const ScriptingArguments* arguments, ScriptingThunkResult wanted,
                                            MonoObject** result, bool* boolResult, MonoObject** exceptionSlot)
{
    // The acquire load comes before the kind fields are read below, so a thread that sees a thunk
    // published with a release store also sees the fields written before it.
    void* thunk = method ? method->thunk.load(std::memory_order_acquire) : nullptr;
    if (!thunk || !object || method->thunkResult != wanted || !ArgumentFits(method->thunkParameter, arguments) ||
        (arguments && arguments->HasOverflowed()))
        return false;
    *exceptionSlot = nullptr;
    *result = nullptr;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        // Still true: the runtime route would refuse this thread too and log the same error a
        // second time. The bool output keeps the value the caller gave it.
        return true;
    }
    void* argument = arguments && arguments->GetCount() == 1 ? arguments->GetArgument(0) : nullptr;
    switch (wanted)
    {
        case kThunkReturnsObject:
            *result = CallThunk<MonoObject*>(thunk, method->thunkParameter, object, argument, exceptionSlot);
            break;
        case kThunkReturnsBool:
            *boolResult = CallThunk<uint8_t>(thunk, method->thunkParameter, object, argument, exceptionSlot) != 0;
            break;
        default:
            CallThunk<void>(thunk, method->thunkParameter, object, argument, exceptionSlot);
            break;
    }
    *result = Finish(*result, exceptionSlot);
    return true;
}

MonoObject* ScriptingInvocationNoArgs::Invoke(MonoObject** exceptionSlot)
{
    MonoObject* result = nullptr;
    // A null method makes InvokeThunk decline, but the runtime route after it needs a method;
    // InvokeChecked rules that out with Check.
    const ScriptingThunkResult wanted = method ? method->thunkResult : kThunkReturnsNothing;
    // A bool result reaches only InvokeReturningBool through the thunk: Invoke answers objects.
    if (wanted != kThunkReturnsBool && InvokeThunk(nullptr, wanted, &result, nullptr, exceptionSlot))
        return result;
    ScriptingArguments none;
    return InvokeWith(none, exceptionSlot);
}

MonoObject* ScriptingInvocationNoArgs::Invoke()
{
    // The slot is dropped on return; a caller who needs the exception reads the member that Finish
    // sets.
    MonoObject* exceptionSlot = nullptr;
    return Invoke(&exceptionSlot);
}

MonoObject* ScriptingInvocationNoArgs::InvokeChecked()
{
    return Check() ? Invoke() : nullptr;
}

bool ScriptingInvocationNoArgs::InvokeReturningBool(MonoObject** exceptionSlot)
{
    MonoObject* result = nullptr;
    bool value = false;
    // The bool output is trusted only without an exception, since a thunk that threw has no
    // meaningful result.
    if (InvokeThunk(GetArguments(), kThunkReturnsBool, &result, &value, exceptionSlot))
        return !*exceptionSlot && value;
    result = Invoke(exceptionSlot);
    // Without a boxed result there is nothing to unbox, and the answer is false.
    if (*exceptionSlot || !result)
        return false;
    return *static_cast<const unsigned char*>(mono_object_unbox(result)) != 0;
}

// Logs the reason for each refusal here: an instance method needs an object, and a static one must
// not be given any.
bool ScriptingInvocationNoArgs::Check()
{
    if (!method)
    {
        ErrorString("Failed to call function because it was null");
        return false;
    }
    if (method->isInstance && !object)
    {
        ErrorStringObject(
            FormatString("Failed to call instance function %s because the no object was provided", method->GetName()),
            logInstanceID);
        return false;
    }
    if (!method->isInstance && object)
    {
        ErrorStringObject(
            FormatString("Failed to call static function %s because an object was provided", method->GetName()),
            logInstanceID);
        return false;
    }
    return true;
}

ScriptingInvocation::ScriptingInvocation(const char* nameSpace, const char* className, const char* methodName)
    : ScriptingInvocationNoArgs(GetScriptingManager().GetScriptingMethodRegistry().GetMethod(nameSpace, className,
                                                                                             methodName))
{
}

ScriptingInvocation::ScriptingInvocation(MonoClass* klass, const char* methodName)
    : ScriptingInvocationNoArgs(GetScriptingManager().GetScriptingMethodRegistry().GetMethod(klass, methodName))
{
}

// Same choice of route as the version without arguments, but the thunk also has to fit the stored
// argument list.
MonoObject* ScriptingInvocation::Invoke(MonoObject** exceptionSlot)
{
    MonoObject* result = nullptr;
    const ScriptingThunkResult wanted = method ? method->thunkResult : kThunkReturnsNothing;
    if (wanted != kThunkReturnsBool && InvokeThunk(&m_Arguments, wanted, &result, nullptr, exceptionSlot))
        return result;
    return InvokeWith(m_Arguments, exceptionSlot);
}

// The base check comes first because the signature is read through the method. Refusals added here
// are not logged. The count must match exactly, so surplus arguments have to be cut with
// AdjustArgumentCount beforehand.
bool ScriptingInvocation::Check()
{
    if (!ScriptingInvocationNoArgs::Check())
        return false;
    if (m_Arguments.HasOverflowed())
        return false;
    MonoMethodSignature* signature = mono_method_signature(method->monoMethod);
    if (static_cast<int>(mono_signature_get_param_count(signature)) != m_Arguments.GetCount())
        return false;
    void* iterator = nullptr;
    for (int i = 0; i < m_Arguments.GetCount(); ++i)
    {
        // Fetched before the skip below, because each call advances the iterator; skipping it
        // would compare later arguments with the wrong parameters.
        MonoType* parameterType = mono_signature_get_params(signature, &iterator);
        // A null object fits any reference parameter.
        if (m_Arguments.GetType(i) != ScriptingArguments::kArgumentObject || !m_Arguments.GetArgument(i))
            continue;
        // The object's class must be the parameter's class or derive from it. The false passed to
        // the subclass test leaves interfaces out of the comparison.
        MonoClass* argumentClass = mono_object_get_class(static_cast<MonoObject*>(m_Arguments.GetArgument(i)));
        MonoClass* parameterClass = mono_class_from_mono_type(parameterType);
        if (argumentClass != parameterClass && !mono_class_is_subclass_of(argumentClass, parameterClass, false))
            return false;
    }
    return true;
}

// Drops arguments from the end only: two arguments for a method with one parameter leave the
// first, while one argument for a method with two stays at one. Needs a method that is not null.
void ScriptingInvocation::AdjustArgumentCount()
{
    const int parameters = method->GetParameterCount();
    if (parameters < m_Arguments.GetCount())
        m_Arguments.SetCount(parameters);
}

MonoObject* CallStaticMethodByName(MonoClass* klass, const char* methodName, void** parameters)
{
    // A count of -1 matches any number of parameters, so with overloads the name alone does not
    // select one; the parameters passed must suit the method found.
    MonoMethod* method = mono_class_get_method_from_name(klass, methodName, -1);
    if (!method)
    {
        ErrorString(FormatString("Couldn't call method %s in class %s because it wasn't found.", methodName,
                                 mono_class_get_name(klass)));
        return nullptr;
    }
    return InvokeStaticRuntimeMethod(method, parameters);
}

MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** parameters)
{
    MonoMethod* method = FindEngineMethod(className, methodName);
    if (!method)
    {
        ErrorString(FormatString("Couldn't call method %s because the class %s couldn't be found.", methodName,
                                 className));
        return nullptr;
    }
    return InvokeStaticRuntimeMethod(method, parameters);
}

// Searches the methods of the object's own class for a constructor without parameters. If there is
// none, nothing runs and the slot stays null, so a null slot does not prove that a constructor
// ran.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exceptionSlot)
{
    *exceptionSlot = nullptr;
    MonoClass* klass = mono_object_get_class(object);
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        MonoMethodSignature* signature = mono_method_signature(method);
        if (!signature)
        {
            ErrorString(FormatString("Error looking up signature for method %s.%s", mono_class_get_name(klass),
                                     mono_method_get_name(method)));
            // One unreadable signature does not end the search; the constructor may still follow.
            continue;
        }
        if (strcmp(mono_method_get_name(method), ".ctor") != 0 || mono_signature_get_param_count(signature) != 0)
            continue;
        if (!IsCurrentThreadAttachedToScripting())
        {
            ErrorString(kThreadNotAttachedMessage);
            return;
        }
        mono_runtime_invoke(method, object, nullptr, exceptionSlot);
        return;
    }
}

void CallDefaultConstructor(MonoObject* object)
{
    if (!object)
        return;
    // Takes the exception locally and logs it, so the caller gets no sign that the constructor
    // threw.
    MonoObject* exception = nullptr;
    InvokeDefaultConstructor(object, &exception);
    if (exception)
        LogManagedException(exception, 0, "");
}
