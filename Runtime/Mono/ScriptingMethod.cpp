/*
 * Wraps runtime methods in records that native code can filter by flags and call. The factory
 * works out a record's instance and generic traits once, when it makes it, so the flag test can
 * read them from the record. PrepareThunk adds a directly callable thunk later, after mapping the
 * signature to one of the few shapes native code can express; a method outside those shapes keeps
 * a null thunk. Whoever gets a record from the factory has to hand it back through Release.
 */
#include "Runtime/Mono/ScriptingMethod.h"

#include <mono/metadata/class.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/metadata.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/row-indexes.h>

#include <cstring>

#include "Runtime/Mono/ScriptingManager.h"

namespace
{
// The runtime keeps a method's own type parameters in the generic parameter table, owned by the
// method's definition; a method of a generic class owns none there.
bool IsGenericMethodDefinition(MonoMethod* method)
{
    const uint32_t token = mono_method_get_token(method);
    if (mono_metadata_token_table(token) != MONO_TABLE_METHOD)
        return false;
    const MonoTableInfo* parameters =
        mono_image_get_table_info(mono_class_get_image(mono_method_get_class(method)), MONO_TABLE_GENERICPARAM);
    // The owner column packs a row number with a one-bit tag telling methods from types. Method
    // row 6 becomes 6 * 2 + 1 = 13, while type row 6 would be 12 and so does not match.
    const uint32_t owner = (mono_metadata_token_index(token) << MONO_TYPEORMETHOD_BITS) | MONO_TYPEORMETHOD_METHOD;
    const int rows = parameters ? mono_table_info_get_rows(parameters) : 0;
    for (int row = 0; row < rows; ++row)
        if (mono_metadata_decode_row_col(parameters, row, MONO_GENERICPARAM_OWNER) == owner)
            return true;
    return false;
}

ScriptingMethod* NewScriptingMethod(MonoMethod* method)
{
    return new ScriptingMethod{method, mono_signature_is_instance(mono_method_signature(method)) != 0,
                               IsGenericMethodDefinition(method)};
}
}  // namespace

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

namespace
{
// The result means something only when the answer is true: for an int return the default case sets
// it and then answers false.
bool ThunkResultOf(MonoType* type, ScriptingThunkResult& result)
{
    // A by-reference type reports the type code of what it refers to, so a ref bool would
    // otherwise pass for a bool.
    if (mono_type_is_byref(type))
        return false;
    switch (mono_type_get_type(type))
    {
        case MONO_TYPE_VOID:
            result = kThunkReturnsNothing;
            return true;
        case MONO_TYPE_BOOLEAN:
            result = kThunkReturnsBool;
            return true;
        default:
            // Other value types come back through a hidden pointer the thunk's C shape cannot express.
            result = kThunkReturnsObject;
            return mono_type_is_reference(type) != 0;
    }
}

// A float is accepted by value, but a double, a long or an enum reaches the default case and is
// refused, since none of them is a reference.
bool ThunkParameterOf(MonoType* type, ScriptingThunkParameter& parameter)
{
    if (mono_type_is_byref(type))
        return false;
    switch (mono_type_get_type(type))
    {
        case MONO_TYPE_I4:
            parameter = kThunkIntParameter;
            return true;
        case MONO_TYPE_BOOLEAN:
            parameter = kThunkBoolParameter;
            return true;
        case MONO_TYPE_R4:
            parameter = kThunkFloatParameter;
            return true;
        default:
            parameter = kThunkObjectParameter;
            return mono_type_is_reference(type) != 0;
    }
}
}  // namespace

void ScriptingMethod::PrepareThunk()
{
    if (thunk.load(std::memory_order_acquire) || !isInstance || isGenericDefinition)
        return;
    // A value type's methods take their instance unboxed, which a boxed object is not.
    if (mono_class_is_valuetype(mono_method_get_class(monoMethod)))
        return;
    MonoMethodSignature* signature = mono_method_signature(monoMethod);
    const uint32_t parameters = mono_signature_get_param_count(signature);
    // The shape is worked out in locals, so a refused signature leaves the record as it was.
    ScriptingThunkParameter parameter = kThunkNoParameter;
    ScriptingThunkResult result = kThunkReturnsNothing;
    if (parameters > 1 || !ThunkResultOf(mono_signature_get_return_type(signature), result))
        return;
    void* iterator = nullptr;
    if (parameters == 1 && !ThunkParameterOf(mono_signature_get_params(signature, &iterator), parameter))
        return;
    // When the runtime gives no thunk nothing is stored, and a later call tries again.
    if (void* made = mono_method_get_unmanaged_thunk(monoMethod))
    {
        thunkResult = result;
        thunkParameter = parameter;
        // The release store comes last: a thread that reads the pointer with acquire also sees the
        // result and parameter kinds written before it.
        thunk.store(made, std::memory_order_release);
    }
}

bool ScriptingMethod::HasAttribute(MonoClass* attributeClass) const
{
    // Null when the method carries no attributes. Otherwise the list belongs to this function,
    // which takes the answer out before freeing it.
    MonoCustomAttrInfo* attributes = mono_custom_attrs_from_method(monoMethod);
    if (!attributes)
        return false;
    const bool has = mono_custom_attrs_has_attr(attributes, attributeClass) != 0;
    mono_custom_attrs_free(attributes);
    return has;
}

// kScriptingMethodThisClassOnly is not tested here, as it steers the registry's walk over base
// classes. The bits combine: 1 + 4 asks for an instance method without parameters, and 1 + 2
// rejects every method.
bool ScriptingMethodPassesFlags(const ScriptingMethod& method, int flags)
{
    if ((flags & kScriptingMethodStaticOnly) && method.isInstance)
        return false;
    if ((flags & kScriptingMethodInstanceOnly) && !method.isInstance)
        return false;
    if ((flags & kScriptingMethodNoParameters) && method.GetParameterCount() != 0)
        return false;
    // Found by name, a method is called without type arguments: the runtime aborts the process
    // when asked to run one that has type parameters of its own.
    return !method.isGenericDefinition;
}

// Base classes are left to the registry. With overloads Run(int) and Run(), flags 4 discard the
// candidate for the first and return the second, whereas flags 0 return whichever the runtime
// lists first.
ScriptingMethod* ScriptingMethodFactory_Mono::FindMethod(MonoClass* klass, const char* name, int flags)
{
    void* iterator = nullptr;
    while (MonoMethod* method = mono_class_get_methods(klass, &iterator))
    {
        if (strcmp(mono_method_get_name(method), name) != 0)
            continue;
        ScriptingMethod* candidate = NewScriptingMethod(method);
        if (ScriptingMethodPassesFlags(*candidate, flags))
            return candidate;
        delete candidate;
    }
    return nullptr;
}

// Makes a new record on each call and tests no flags, so a generic definition gets one too.
ScriptingMethod* ScriptingMethodFactory_Mono::GetMethod(MonoMethod* method)
{
    return NewScriptingMethod(method);
}

void ScriptingMethodFactory_Mono::Release(ScriptingMethod* method)
{
    delete method;
}
