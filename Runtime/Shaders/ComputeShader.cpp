/*
 * Loads a compute shader's kernels and constant buffers and keeps the runtime state that scripts
 * set by name. Loading lays the constant buffers end to end in one byte block and gives each
 * kernel a record of its bind points. The setters write into that state, a dirty mask notes which
 * buffers changed, and a dispatch clears the bits of the buffers its kernel binds. The stored
 * lists are left alone, so the runtime state can be rebuilt from them.
 */
#include "Runtime/Shaders/ComputeShader.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Objects/ObjectSerialize.h"

template <class TransferFunction>
void ComputeShaderResource::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(bindPoint);
}

template <class TransferFunction>
void ComputeShaderBuiltinSampler::Transfer(TransferFunction& transfer)
{
    TRANSFER(sampler);
    TRANSFER(bindPoint);
}

template <class TransferFunction>
void ComputeShaderParam::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(type);
    TRANSFER(offset);
    TRANSFER(arraySize);
    TRANSFER(rowCount);
    TRANSFER(colCount);
}

template <class TransferFunction>
void ComputeShaderCB::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(byteSize);
    TRANSFER(params);
}

template <class TransferFunction>
void ComputeShaderKernel::Transfer(TransferFunction& transfer)
{
    TRANSFER(name);
    TRANSFER(cbs);
    TRANSFER(textures);
    TRANSFER(builtinSamplers);
    TRANSFER(inBuffers);
    TRANSFER(outBuffers);
    TRANSFER(code);
    // Realigns the stream after the last field, so the next kernel in the list starts at an
    // aligned position.
    transfer.Align();
}

template <class TransferFunction>
void ComputeShader::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Kernels, "kernels");
    transfer.Transfer(m_ConstantBuffers, "constantBuffers");
}

IMPLEMENT_OBJECT_SERIALIZE(ComputeShader)

ComputeShader::~ComputeShader()
{
    DestroyRuntimeData();
}

void ComputeShader::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Needed when an object is loaded again: CreateRuntimeData appends to the lists in each
    // record, so records left in place would hold their entries twice.
    DestroyRuntimeData();
    CreateRuntimeData();
}

namespace
{
// A stored list longer than the runtime records hold keeps its first entries; the file says more
// than the shader can bind, so the asset is named.
template <class T>
size_t Limited(const std::vector<T>& list, const char* what, const ComputeShader& shader)
{
    if (list.size() <= size_t(ComputeShader::kMaxEntries))
        return list.size();
    ErrorStringObject(FormatString("Compute shader '%s' has %zu %s; only the first %d are used", shader.GetName(),
                             list.size(), what, ComputeShader::kMaxEntries),
                      shader.GetInstanceID());
    return ComputeShader::kMaxEntries;
}
}  // namespace

void ComputeShader::CreateRuntimeData()
{
    // Capped before anything else, because this count bounds the indexes into the size, offset and
    // bind point arrays and the shifts in the dirty mask.
    m_BufferCount = int(Limited(m_ConstantBuffers, "constant buffers", *this));
    m_Records.resize(m_Kernels.size());
    for (size_t k = 0; k < m_Kernels.size(); ++k)
    {
        const ComputeShaderKernel& kernel = m_Kernels[k];
        KernelRecord& record = m_Records[k];
        // -1 means the kernel does not bind that buffer; DispatchComputeShader tests for it.
        std::fill(std::begin(record.cbBindPoints), std::end(record.cbBindPoints), -1);
        for (size_t i = 0, count = Limited(kernel.cbs, "constant buffers in a kernel", *this); i < count; ++i)
        {
            // The kernel lists its buffers in its own order, while the record is indexed by the
            // shader's. If a kernel's first entry names the shader's buffer 2 and has bind point
            // 0, cbBindPoints[2] becomes 0. A name that matches no buffer is skipped.
            for (int b = 0; b < m_BufferCount; ++b)
            {
                if (m_ConstantBuffers[b].name == kernel.cbs[i].name)
                {
                    record.cbBindPoints[b] = kernel.cbs[i].bindPoint;
                    break;
                }
            }
        }
        // The 0 is an empty texture ID, kept until SetTextureParam fills it in.
        for (size_t i = 0, count = Limited(kernel.textures, "textures in a kernel", *this); i < count; ++i)
            record.textures.push_back({kernel.textures[i].name, {kernel.textures[i].bindPoint, 0}});
        for (size_t i = 0, count = Limited(kernel.builtinSamplers, "samplers in a kernel", *this); i < count; ++i)
        {
            const ComputeShaderBuiltinSampler& sampler = kernel.builtinSamplers[i];
            // Sampler in the upper half, bind point in the lower: sampler 2 at bind point 3 gives
            // 0x00020003. The mask stops a negative bind point from overwriting the sampler half.
            record.builtinSamplers.push_back((UInt32(sampler.sampler) << 16) | (UInt32(sampler.bindPoint) & 0xFFFFu));
        }
        for (size_t i = 0, count = Limited(kernel.inBuffers, "input buffers in a kernel", *this); i < count; ++i)
            record.inBuffers.push_back({kernel.inBuffers[i].name, {kernel.inBuffers[i].bindPoint, 0}});
        for (size_t i = 0, count = Limited(kernel.outBuffers, "output buffers in a kernel", *this); i < count; ++i)
        {
            KernelRecord::Output output;
            output.name = kernel.outBuffers[i].name;
            // Held unsigned because the setters switch kTextureBindBit on and off in it.
            output.bindPoint = UInt32(kernel.outBuffers[i].bindPoint);
            record.outBuffers.push_back(output);
        }
    }

    // Sizes come from the file: one no device could bind is taken as empty, with the asset named,
    // rather than moving the offsets back or reserving gigabytes.
    size_t total = 0;
    // Sizes of 64, -5 and 32 give offsets 0, 64 and 64 and a block of 96 bytes: the rejected
    // buffer keeps its index but takes no room.
    for (int b = 0; b < m_BufferCount; ++b)
    {
        const int size = m_ConstantBuffers[b].byteSize;
        if (size < 0 || size > kMaxConstantBufferSize)
        {
            ErrorStringObject(FormatString("Compute shader '%s': constant buffer %d has %d bytes, outside 0 to %d; it "
                                           "is left empty",
                                           GetName(), b, size, kMaxConstantBufferSize),
                              GetInstanceID());
        }
        m_BufferSizes[b] = size < 0 || size > kMaxConstantBufferSize ? 0 : size;
        m_BufferOffsets[b] = int(total);
        total += size_t(m_BufferSizes[b]);
    }
    // Parameters that are never set therefore read as zero.
    m_ConstantData.assign(total, 0);
    m_DirtyMask = 0;
}

// With no records and a buffer count of 0, the setters find nothing to write and return quietly
// until the data is created again.
void ComputeShader::DestroyRuntimeData()
{
    m_Records.clear();
    m_ConstantData.clear();
    m_DirtyMask = 0;
    m_BufferCount = 0;
}

// The index found in the stored list also fits m_Records, which holds one record per kernel in the
// same order. For a repeated name the first wins; the -1 for an unknown one is turned away by the
// range checks of the other methods.
int ComputeShader::FindKernel(FastPropertyName name) const
{
    for (size_t k = 0; k < m_Kernels.size(); ++k)
        if (m_Kernels[k].name == name)
            return int(k);
    return -1;
}

// Keeps searching after a match, so a name that appears in several constant buffers is written in
// each of them.
void ComputeShader::SetValueParam(FastPropertyName name, size_t byteCount, const void* data)
{
    for (int b = 0; b < m_BufferCount; ++b)
    {
        const size_t size = size_t(m_BufferSizes[b]);
        for (const ComputeShaderParam& param : m_ConstantBuffers[b].params)
        {
            if (!(param.name == name))
                continue;
            // Offsets come from the file; in 64 bits neither a negative one nor a sum can wrap.
            const int64_t offset = param.offset;
            // In a 64-byte buffer, offset 48 accepts 16 bytes but not 20. A misfit ends the whole
            // call, while buffers already written keep their new value.
            if (offset < 0 || uint64_t(offset) >= size || uint64_t(offset) + byteCount > size)
                return;
            m_DirtyMask |= 1u << b;
            // memcpy must not be given a null pointer even for zero bytes, so an empty write skips
            // it.
            if (byteCount)
                std::memcpy(m_ConstantData.data() + m_BufferOffsets[b] + offset, data, byteCount);
        }
    }
}

void ComputeShader::SetTextureParam(int kernel, FastPropertyName name, TextureID texture)
{
    if (kernel < 0 || size_t(kernel) >= m_Records.size())
        return;
    KernelRecord& record = m_Records[size_t(kernel)];
    for (auto& entry : record.textures)
    {
        if (entry.first == name)
        {
            entry.second.id = texture;
            break;
        }
    }
    // Searched as well as the inputs, since one name may be both read and written by a kernel.
    for (KernelRecord::Output& output : record.outBuffers)
    {
        if (output.name == name)
        {
            output.texture = texture;
            // An output slot can hold a texture or a buffer, and this bit tells which was set
            // last; the other ID stays stored but no longer counts.
            output.bindPoint |= kTextureBindBit;
            break;
        }
    }
}

void ComputeShader::SetBufferParam(int kernel, FastPropertyName name, ComputeBufferID buffer)
{
    if (kernel < 0 || size_t(kernel) >= m_Records.size())
        return;
    KernelRecord& record = m_Records[size_t(kernel)];
    for (auto& entry : record.inBuffers)
    {
        if (entry.first == name)
        {
            entry.second.id = buffer;
            break;
        }
    }
    for (KernelRecord::Output& output : record.outBuffers)
    {
        if (output.name == name)
        {
            output.buffer = buffer;
            // Undoes the mark SetTextureParam leaves and keeps the rest of the bind point.
            output.bindPoint &= ~kTextureBindBit;
            break;
        }
    }
}

void ComputeShader::DispatchComputeShader(int kernel, int, int, int)
{
    if (!gGraphicsCaps.hasComputePrograms)
    {
        ErrorString("Platform does not support compute shaders");
        return;
    }
    if (kernel < 0 || size_t(kernel) >= m_Records.size())
        return;
    // No device here runs the kernel; what a dispatch settles is which buffers were uploaded.
    const KernelRecord& record = m_Records[size_t(kernel)];
    // A changed buffer this kernel does not bind stays dirty for a later one: with buffers 0 and 2
    // dirty and only 0 bound, the mask goes from 5 to 4.
    for (int b = 0; b < m_BufferCount; ++b)
        if (record.cbBindPoints[b] >= 0)
            m_DirtyMask &= ~(1u << b);
}
