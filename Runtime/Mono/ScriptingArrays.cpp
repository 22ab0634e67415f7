/*
 * Creates managed arrays, answers their lengths and ranks, and stores references into them.
 * InitializeManagedArrayLayout has to run before an element is reached through the header's
 * pointer helpers, since they add the offset it measures. Creation, lengths and ranks come from
 * the runtime and do not use that offset.
 */
#include "Runtime/Mono/ScriptingArrays.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>

#include "Runtime/Mono/ScriptingStrings.h"

size_t g_ManagedArrayDataOffset = 0;

void InitializeManagedArrayLayout()
{
    // One byte element is enough: the address of element 0 minus the array's own address is the
    // data offset.
    MonoArray* probe = mono_array_new(mono_domain_get(), mono_get_byte_class(), 1);
    g_ManagedArrayDataOffset =
        static_cast<size_t>(mono_array_addr_with_size(probe, 1, 0) - reinterpret_cast<char*>(probe));
}

MonoArray* NewManagedArray(MonoClass* elementClass, size_t length)
{
    return mono_array_new(mono_domain_get(), elementClass, length);
}

MonoArray* NewManaged2DArray(size_t length0, size_t length1, MonoClass* elementClass)
{
    // Lengths go in dimension order; the null lower bounds make both dimensions start at 0.
    uintptr_t lengths[] = {length0, length1};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 2), lengths, nullptr);
}

MonoArray* NewManaged3DArray(size_t length0, size_t length1, size_t length2, MonoClass* elementClass)
{
    uintptr_t lengths[] = {length0, length1, length2};
    return mono_array_new_full(mono_domain_get(), mono_array_class_get(elementClass, 3), lengths, nullptr);
}

size_t GetManagedArrayLength(MonoArray* array)
{
    return array ? mono_array_length(array) : 0;
}

size_t GetManagedArrayLengthUnchecked(MonoArray* array)
{
    return mono_array_length(array);
}

int GetManagedArrayRank(MonoArray* array)
{
    return array ? mono_class_get_rank(mono_object_get_class(reinterpret_cast<MonoObject*>(array))) : 0;
}

size_t GetManagedArrayDimensionLength(MonoArray* array, int dimension)
{
    if (dimension < 0 || dimension >= GetManagedArrayRank(array))
        return 0;
    // A vector keeps no bounds: its length is its only dimension.
    if (GetManagedArrayRank(array) == 1)
        return mono_array_length(array);
    // Looked up once and kept for later calls. The range test above has already turned away
    // dimensions GetLength would throw for: with a 3 by 4 array, dimension 1 gives 4, and
    // dimension 2 gives 0 without a call.
    static MonoMethod* getLength =
        mono_class_get_method_from_name(mono_get_array_class(), "GetLength", 1);
    // The int is passed by address and the answer comes back boxed.
    void* arguments[] = {&dimension};
    MonoObject* length = mono_runtime_invoke(getLength, array, arguments, nullptr);
    return length ? static_cast<size_t>(*static_cast<int*>(mono_object_unbox(length))) : 0;
}

void SetManagedObjectArrayElement(MonoArray* array, size_t index, MonoObject* value)
{
    // A plain store could leave the collector unaware of the new reference, so the value could be
    // freed or moved while the array still points at it.
    mono_gc_wbarrier_set_arrayref(array, GetManagedObjectArraySlot(array, index), value);
}

void SetManagedStringArrayElement(MonoArray* array, size_t index, MonoString* value)
{
    mono_gc_wbarrier_set_arrayref(array, GetManagedStringArraySlot(array, index),
                                  reinterpret_cast<MonoObject*>(value));
}

MonoArray* StringVectorToManagedArray(const std::vector<std::string>& strings)
{
    MonoArray* array = NewManagedArray(mono_get_string_class(), strings.size());
    for (size_t i = 0; i < strings.size(); ++i)
        SetManagedStringArrayElement(array, i, StdStringToManaged(strings[i]));
    return array;
}
