#pragma once
// A managed method as native code calls it. Records are made by the method factory and stay
// valid until the method registry is cleared (an assembly reload).

#include <atomic>

#include "Runtime/Mono/ScriptingTypes.h"

// A parameterless instance method called straight from native code, without the runtime's
// invoke and its argument array: the runtime's unmanaged thunk with the exception out-parameter.
typedef void (*ScriptingNoArgsThunk)(MonoObject* self, MonoObject** exception);
typedef MonoObject* (*ScriptingNoArgsObjectThunk)(MonoObject* self, MonoObject** exception);

struct ScriptingMethod
{
    MonoMethod* monoMethod;
    bool isInstance; // the signature has a "this"
    // It has type parameters of its own: no call by name can run it as it stands.
    bool isGenericDefinition = false;
    // Made when a script's method slots are built, for a parameterless instance method that
    // returns nothing or a reference; null otherwise and until then.
    std::atomic<void*> noArgsThunk{nullptr};
    std::atomic<bool> thunkReturnsObject{false};

    // Makes noArgsThunk where the signature allows one; on a thread attached to the runtime.
    void PrepareNoArgsThunk();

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
