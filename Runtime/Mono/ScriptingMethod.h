#pragma once
// A managed method as native code calls it. Records are made by the method factory and stay
// valid until the method registry is cleared (an assembly reload).

#include <atomic>
#include <cstdint>

#include "Runtime/Mono/ScriptingTypes.h"

// What an instance method called straight from native code, without the runtime's invoke and its
// argument array, takes and gives: its unmanaged thunk has the instance, at most one parameter and
// the exception out-parameter.
enum ScriptingThunkResult : uint8_t
{
    kThunkReturnsNothing,
    kThunkReturnsObject,
    kThunkReturnsBool,
};
enum ScriptingThunkParameter : uint8_t
{
    kThunkNoParameter,
    kThunkObjectParameter,
    kThunkIntParameter,
    kThunkBoolParameter,
    kThunkFloatParameter,
};

struct ScriptingMethod
{
    MonoMethod* monoMethod;
    bool isInstance; // the signature has a "this"
    // It has type parameters of its own: no call by name can run it as it stands.
    bool isGenericDefinition = false;
    // Made when a script's method slots are built (and for a coroutine's steps), for an instance
    // method of a class with no parameter or one reference, int, bool or float parameter that
    // returns nothing, a reference or a bool; null otherwise and until then. The shape is set
    // before the thunk is published.
    std::atomic<void*> thunk{nullptr};
    ScriptingThunkResult thunkResult = kThunkReturnsNothing;
    ScriptingThunkParameter thunkParameter = kThunkNoParameter;

    // Makes the thunk where the signature allows one; on a thread attached to the runtime.
    void PrepareThunk();

    const char* GetName() const;
    int GetParameterCount() const;
    // Null when the method returns nothing.
    MonoClass* GetReturnClass() const;
    // Null without parameters.
    MonoClass* GetFirstParameterClass() const;
    bool HasAttribute(MonoClass* attributeClass) const;
};

// Method search flags: a method passes when it matches every bit set.
enum ScriptingMethodSearchFlags
{
    kScriptingMethodInstanceOnly = 1,
    kScriptingMethodStaticOnly = 2,
    kScriptingMethodNoParameters = 4,
    kScriptingMethodThisClassOnly = 8,
};

// Never for a method with type parameters of its own, which no call by name can run.
bool ScriptingMethodPassesFlags(const ScriptingMethod& method, int flags);

class IScriptingMethodFactory
{
public:
    virtual ~IScriptingMethodFactory() = default;
    // The first method the class itself declares with that name that passes the flags, or null.
    virtual ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int flags) = 0;
    virtual ScriptingMethod* GetMethod(MonoMethod* method) = 0;
    virtual void Release(ScriptingMethod* method) = 0;
};

class ScriptingMethodFactory_Mono : public IScriptingMethodFactory
{
public:
    ScriptingMethod* FindMethod(MonoClass* klass, const char* name, int flags) override;
    ScriptingMethod* GetMethod(MonoMethod* method) override;
    void Release(ScriptingMethod* method) override;
};
