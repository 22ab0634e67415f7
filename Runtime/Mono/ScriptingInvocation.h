#pragma once
// How native code calls managed code. An invocation lives on the caller's stack for one call:
// the collector finds the references it holds (object, arguments, exception) only there.
// An exception thrown by the callee never reaches native code: it is kept, logged unless asked
// otherwise, and the call yields null.

#include "Runtime/Mono/ScriptingArguments.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingTypes.h"

class ScriptingInvocationNoArgs
{
public:
    ScriptingInvocationNoArgs() = default;
    explicit ScriptingInvocationNoArgs(ScriptingMethod* method) : method(method) {}
    virtual ~ScriptingInvocationNoArgs() = default;

    virtual MonoObject* Invoke(MonoObject** exceptionSlot);
    // Logs and answers false when the call cannot be made as set up.
    virtual bool Check();
    MonoObject* Invoke();
    // Check, then Invoke; null when the check fails.
    MonoObject* InvokeChecked();
    bool InvokeReturningBool(MonoObject** exceptionSlot);
    // Null without arguments.
    virtual const ScriptingArguments* GetArguments() const { return nullptr; }

    ScriptingMethod* method = nullptr;
    MonoObject* object = nullptr; // the instance; null for a static method
    int logInstanceID = 0;
    bool logException = true;
    MonoObject* exception = nullptr; // thrown by the last call

protected:
    MonoObject* InvokeWith(ScriptingArguments& arguments, MonoObject** exceptionSlot);
    // Calls through the method's thunk when it has one for these arguments (none, or one of the
    // parameter's own kind) and this result; false, having called nothing, otherwise.
    bool InvokeThunk(const ScriptingArguments* arguments, ScriptingThunkResult wanted, MonoObject** result,
                     bool* boolResult, MonoObject** exceptionSlot);
    // The call's result, or null with the thrown exception kept and logged as asked.
    MonoObject* Finish(MonoObject* result, MonoObject** exceptionSlot);
};

class ScriptingInvocation : public ScriptingInvocationNoArgs
{
public:
    ScriptingInvocation() = default;
    explicit ScriptingInvocation(ScriptingMethod* method) : ScriptingInvocationNoArgs(method) {}
    // The method from the method registry, searched with no flags.
    ScriptingInvocation(const char* nameSpace, const char* className, const char* methodName);
    ScriptingInvocation(MonoClass* klass, const char* methodName);

    using ScriptingInvocationNoArgs::Invoke;
    MonoObject* Invoke(MonoObject** exceptionSlot) override;
    bool Check() override;
    // Drops the trailing arguments the method has no parameters for.
    void AdjustArgumentCount();

    ScriptingArguments& Arguments() { return m_Arguments; }
    const ScriptingArguments* GetArguments() const override { return &m_Arguments; }

private:
    ScriptingArguments m_Arguments;
};

// mono_runtime_invoke on an attached thread; on any other thread logs and yields null.
MonoObject* InvokeScriptingMethod(ScriptingMethod* method, MonoObject* instance, ScriptingArguments& arguments,
                                  MonoObject** exceptionSlot);

// Static methods by name; parameters is the runtime's parameter array (null for none). A
// missing method or a thrown exception is logged and yields null.
MonoObject* CallStaticMethodByName(MonoClass* klass, const char* methodName, void** parameters);
MonoObject* CallStaticMethodByClassName(const char* className, const char* methodName, void** parameters);

// Runs the class's own parameterless constructor on the object, if it declares one.
void InvokeDefaultConstructor(MonoObject* object, MonoObject** exceptionSlot);
void CallDefaultConstructor(MonoObject* object);
