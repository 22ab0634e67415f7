/*
 * Lets scripts drive compute shaders and their buffers through a table of named native functions.
 * Shader calls turn the managed name into a property id, find the native shader behind the managed
 * object and forward to it; the value setters all meet in SetValue, which sees only a byte count
 * and an address. Buffer calls go through a pointer kept inside the managed object: InitBuffer
 * fills that field, and the later calls read it. Calls that need a live buffer raise the null
 * error when the field is empty, while destroying and count copying accept null.
 */
#include <mono/metadata/object.h>

#include <cstdint>
#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/Vector4f.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
// A null name is -1, which no kernel, parameter or slot has.
FastPropertyName PropertyName(MonoString* name)
{
    FastPropertyName id;
    if (name)
        id.Init(ConvertManagedString(name).c_str());
    return id;
}

ComputeShader& Self(MonoObject* self) { return *ManagedObjectToNative<ComputeShader>(self); }

int ComputeShader_FindKernel(MonoObject* self, MonoString* name)
{
    const FastPropertyName id = PropertyName(name);
    return Self(self).FindKernel(id);
}

// Shared end of the value setters: a float is 4 bytes, a vector 16, an array of three floats 12.
// SetFloat and SetInt pass the address of their own parameter, so data is good only until this
// call returns.
void SetValue(MonoObject* self, MonoString* name, size_t byteCount, const void* data)
{
    const FastPropertyName id = PropertyName(name);
    Self(self).SetValueParam(id, byteCount, data);
}

void ComputeShader_SetFloat(MonoObject* self, MonoString* name, float value) { SetValue(self, name, 4, &value); }
void ComputeShader_SetInt(MonoObject* self, MonoString* name, int32_t value) { SetValue(self, name, 4, &value); }
void ComputeShader_INTERNAL_CALL_SetVector(MonoObject* self, MonoString* name, const Vector4f* value)
{
    SetValue(self, name, 16, value);
}
// The byte count is four per element, so a length of 5 gives 20. The address is that of the
// managed array's own storage; no copy is made here.
void ComputeShader_Internal_SetFloats(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetValue(self, name, 4 * GetManagedArrayLength(values), values ? GetManagedArrayStart<float>(values) : nullptr);
}
void ComputeShader_Internal_SetInts(MonoObject* self, MonoString* name, MonoArray* values)
{
    SetValue(self, name, 4 * GetManagedArrayLength(values), values ? GetManagedArrayStart<int32_t>(values) : nullptr);
}

// What reaches the shader is the texture's id, not the texture object.
void ComputeShader_SetTexture(MonoObject* self, int kernel, MonoString* name, MonoObject* texture)
{
    const FastPropertyName id = PropertyName(name);
    Texture& native = *ManagedObjectToNative<Texture>(texture);
    Self(self).SetTextureParam(kernel, id, native.GetTextureID());
}

// The managed buffer's first field: the native buffer it owns.
ComputeBuffer*& NativeBufferField(MonoObject* buffer)
{
    return *reinterpret_cast<ComputeBuffer**>(reinterpret_cast<char*>(buffer) + sizeof(MonoObject));
}

}  // namespace

// Stands outside the unnamed namespace so that it has external linkage. A null wrapper and a
// wrapper with an empty field give the same answer, null.
ComputeBuffer* NativeComputeBufferOrNull(MonoObject* buffer) { return buffer ? NativeBufferField(buffer) : nullptr; }

namespace
{
ComputeBuffer* NativeBufferOrNull(MonoObject* buffer) { return NativeComputeBufferOrNull(buffer); }

// The raise must not return: the line after it dereferences the pointer.
ComputeBuffer& NativeBuffer(MonoObject* buffer)
{
    ComputeBuffer* native = NativeBufferOrNull(buffer);
    if (!native)
        RaiseNullExceptionNoMessage(buffer);
    return *native;
}

// The shader is resolved before the buffer, and a missing buffer raises before anything is set on
// the shader.
void ComputeShader_SetBuffer(MonoObject* self, int kernel, MonoString* name, MonoObject* buffer)
{
    const FastPropertyName id = PropertyName(name);
    ComputeShader& shader = Self(self);
    shader.SetBufferParam(kernel, id, NativeBuffer(buffer).GetBufferID());
}

void ComputeShader_Dispatch(MonoObject* self, int kernel, int x, int y, int z)
{
    Self(self).DispatchComputeShader(kernel, x, y, z);
}

// A buffer without elements or with no stride would make a native buffer every size rule divides
// by; it is refused and the wrapper keeps no buffer.
void ComputeBuffer_InitBuffer(MonoObject* buffer, int count, int stride, int type)
{
    if (!buffer)
        return;
    if (count <= 0 || stride <= 0)
    {
        // Logged, not raised, so the script runs on; its first count, stride or data call on a
        // still empty field then raises the null error.
        ErrorString(FormatString("ComputeBuffer: count (%d) and stride (%d) must both be above 0", count, stride));
        return;
    }
    // From here on the other buffer calls find the native object through this field.
    NativeBufferField(buffer) = new ComputeBuffer(count, stride, uint32_t(type));
}

// A wrapper that holds no buffer, such as one InitBuffer refused, is passed over quietly.
void ComputeBuffer_DestroyBuffer(MonoObject* buffer)
{
    if (ComputeBuffer* native = NativeBufferOrNull(buffer))
        DestroyComputeBufferFromAnyThread(native);
}

int ComputeBuffer_get_count(MonoObject* self) { return NativeBuffer(self).GetCount(); }
int ComputeBuffer_get_stride(MonoObject* self) { return NativeBuffer(self).GetStride(); }

// Sizes in 64 bits: an element size times a length never wraps to a small count.
size_t ArrayBytes(MonoArray* data, int elementSize)
{
    // 12 bytes times 100 elements is 1200. A zero or negative element size gives 0, since a
    // negative one would turn into a huge unsigned number.
    return elementSize > 0 ? size_t(uint64_t(elementSize) * uint64_t(GetManagedArrayLength(data))) : 0;
}

void ComputeBuffer_InternalSetData(MonoObject* self, MonoArray* data, int elementSize)
{
    ComputeBuffer& buffer = NativeBuffer(self);
    // With index and size both 0 the pointer is the array's first element whatever its type, so
    // one call serves arrays of any element struct.
    buffer.SetData(data ? GetManagedArrayElementPtr(data, 0, 0) : nullptr, ArrayBytes(data, elementSize));
}

void ComputeBuffer_InternalGetData(MonoObject* self, MonoArray* data, int elementSize)
{
    ComputeBuffer& buffer = NativeBuffer(self);
    buffer.GetData(data ? GetManagedArrayElementPtr(data, 0, 0) : nullptr, ArrayBytes(data, elementSize));
}

// Null on either side is handed on as null instead of raising here.
void ComputeBuffer_CopyCount(MonoObject* source, MonoObject* destination, int destinationOffset)
{
    ComputeBuffer::CopyCount(NativeBufferOrNull(source), NativeBufferOrNull(destination), destinationOffset);
}

// The member name makes both halves of an entry: ComputeShader and FindKernel give
// "OrvunEngine.ComputeShader::FindKernel" and ComputeShader_FindKernel. Renaming a function
// therefore changes the name scripts are bound by.
#define ORVUN_BINDING(klass, member) {"OrvunEngine." #klass "::" #member, BindingFunction(klass##_##member)}
const InternalCallEntry kComputeBindings[] = {
    ORVUN_BINDING(ComputeShader, FindKernel),
    ORVUN_BINDING(ComputeShader, SetFloat),
    ORVUN_BINDING(ComputeShader, SetInt),
    ORVUN_BINDING(ComputeShader, INTERNAL_CALL_SetVector),
    ORVUN_BINDING(ComputeShader, Internal_SetFloats),
    ORVUN_BINDING(ComputeShader, Internal_SetInts),
    ORVUN_BINDING(ComputeShader, SetTexture),
    ORVUN_BINDING(ComputeShader, SetBuffer),
    ORVUN_BINDING(ComputeShader, Dispatch),
    ORVUN_BINDING(ComputeBuffer, InitBuffer),
    ORVUN_BINDING(ComputeBuffer, DestroyBuffer),
    ORVUN_BINDING(ComputeBuffer, get_count),
    ORVUN_BINDING(ComputeBuffer, get_stride),
    ORVUN_BINDING(ComputeBuffer, InternalSetData),
    ORVUN_BINDING(ComputeBuffer, InternalGetData),
    ORVUN_BINDING(ComputeBuffer, CopyCount),
};
#undef ORVUN_BINDING
}  // namespace

// The array has static storage, so the pointer in the returned table stays valid.
BindingTable GetComputeBindings() { return {kComputeBindings, std::size(kComputeBindings)}; }
