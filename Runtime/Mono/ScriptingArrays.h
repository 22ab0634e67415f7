#pragma once
// Managed arrays, read and written in place. The element data offset is asked of the runtime
// once at start-up; references are stored through the collector's write barrier.

#include <cstddef>
#include <string>
#include <vector>

#include "Runtime/Mono/ScriptingTypes.h"

void InitializeManagedArrayLayout();

MonoArray* NewManagedArray(MonoClass* elementClass, size_t length);
MonoArray* NewManaged2DArray(size_t length0, size_t length1, MonoClass* elementClass);
MonoArray* NewManaged3DArray(size_t length0, size_t length1, size_t length2, MonoClass* elementClass);

// 0 for a null array.
size_t GetManagedArrayLength(MonoArray* array);
size_t GetManagedArrayLengthUnchecked(MonoArray* array);

// The array's rank and its length along one dimension, as the runtime keeps them; a null array has
// rank 0, and a dimension outside the rank has length 0.
int GetManagedArrayRank(MonoArray* array);
size_t GetManagedArrayDimensionLength(MonoArray* array, int dimension);

// The data offset of every managed array, measured at start-up.
extern size_t g_ManagedArrayDataOffset;

// No bounds test: callers check the index against the length.
inline void* GetManagedArrayElementPtr(MonoArray* array, size_t index, size_t elementSize)
{
    return reinterpret_cast<char*>(array) + g_ManagedArrayDataOffset + index * elementSize;
}

template <class T>
inline T* GetManagedArrayStart(MonoArray* array)
{
    return static_cast<T*>(GetManagedArrayElementPtr(array, 0, sizeof(T)));
}

inline MonoObject** GetManagedObjectArraySlot(MonoArray* array, size_t index)
{
    return static_cast<MonoObject**>(GetManagedArrayElementPtr(array, index, sizeof(MonoObject*)));
}
inline MonoString** GetManagedStringArraySlot(MonoArray* array, size_t index)
{
    return static_cast<MonoString**>(GetManagedArrayElementPtr(array, index, sizeof(MonoString*)));
}
inline MonoObject* GetManagedObjectArrayElement(MonoArray* array, size_t index)
{
    return *GetManagedObjectArraySlot(array, index);
}
inline MonoString* GetManagedStringArrayElement(MonoArray* array, size_t index)
{
    return *GetManagedStringArraySlot(array, index);
}
void SetManagedObjectArrayElement(MonoArray* array, size_t index, MonoObject* value);
void SetManagedStringArrayElement(MonoArray* array, size_t index, MonoString* value);

// A managed String[] holding the texts in order.
MonoArray* StringVectorToManagedArray(const std::vector<std::string>& strings);
