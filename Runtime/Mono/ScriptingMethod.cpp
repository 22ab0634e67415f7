#include "Runtime/Mono/ScriptingMethod.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include <cstring>

#include "Runtime/Mono/ScriptingManager.h"

const char* ScriptingMethod::GetName() const
{
    return mono_method_get_name(monoMethod);
}

int ScriptingMethod::GetParameterCount() const
{
    return static_cast<int>(mono_signature_get_param_count(mono_method_signature(monoMethod)));
}

MonoClass* ScriptingMethod::GetReturnClass() const
{
    MonoType* type = mono_signature_get_return_type(mono_method_signature(monoMethod));
    return type ? mono_class_from_mono_type(type) : nullptr;
}

MonoClass* ScriptingMethod::GetFirstParameterClass() const
{
    MonoMethodSignature* signature = mono_method_signature(monoMethod);
    void* iterator = nullptr;
    MonoType* type = mono_signature_get_params(signature, &iterator);
    if (!type)
        return nullptr;
    return GetScriptingManager().GetScriptingTypeRegistry().GetClass(mono_class_from_mono_type(type));
}

void ScriptingMethod::PrepareNoArgsThunk()
{
    if (noArgsThunk.load(std::memory_order_acquire) || !isInstance)
        return;
    MonoMethodSignature* signature = mono_method_signature(monoMethod);
    if (mono_signature_get_param_count(signature) != 0)
        return;
    // Value-type results come back through a hidden pointer the thunk's C shape cannot express.
    MonoType* result = mono_signature_get_return_type(signature);
    const bool returnsNothing = mono_type_get_type(result) == MONO_TYPE_VOID;
    if (!returnsNothing && !mono_type_is_reference(result))
        return;
    if (void* thunk = mono_method_get_unmanaged_thunk(monoMethod))
    {
        thunkReturnsObject.store(!returnsNothing, std::memory_order_relaxed);
        noArgsThunk.store(thunk, std::memory_order_release);
    }
}

bool ScriptingMethod::HasAttribute(MonoClass* attributeClass) const
{
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(monoMethod);
    if (!attributes)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

bool ScriptingMethodPassesFlags(const ScriptingMethod& method, int flags)
{
    if ((flags & kScriptingMethodStaticOnly) && method.isInstance)
        return false;
    if ((flags & kScriptingMethodInstanceOnly) && !method.isInstance)
        return false;
    return !(flags & kScriptingMethodNoParameters) || method.GetParameterCount() == 0;
}

ScriptingMethod* ScriptingMethodFactory_Mono::FindMethod(MonoClass* klass, const char* name, int flags)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), name) != 0)
            continue;
        const bool isInstance = mono_signature_is_instance(mono_method_signature(method)) != 0;
        ScriptingMethod candidate{method, isInstance};
        if (ScriptingMethodPassesFlags(candidate, flags))
            return new ScriptingMethod{method, isInstance};
    }
    return nullptr;
}

ScriptingMethod* ScriptingMethodFactory_Mono::GetMethod(MonoMethod* method)
{
    return new ScriptingMethod{method, mono_signature_is_instance(mono_method_signature(method)) != 0};
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethod* method)
{
    delete method;
}
