#pragma once
// A compute shader asset: kernels with the resources they bind and the constant buffers with their
// named parameters, plus a CPU copy of every buffer's contents that scripts write by name. The
// OpenGL ES 2.0 device runs no compute work, so kernels get no programs and a dispatch is refused;
// the bookkeeping behaves as it would on a device that could.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Serialize/SerializeTypes.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/TextureID.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"

struct ComputeShaderResource
{
    FastPropertyName name;
    int bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderResource"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderBuiltinSampler
{
    int sampler = 0;
    int bindPoint = 0;

    static const char* GetTypeString() { return "ComputeShaderBuiltinSampler"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderParam
{
    FastPropertyName name;
    int type = 0;
    int offset = 0;
    int arraySize = 0;
    int rowCount = 0;
    int colCount = 0;

    static const char* GetTypeString() { return "ComputeShaderParam"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderCB
{
    FastPropertyName name;
    int byteSize = 0;
    std::vector<ComputeShaderParam> params;

    static const char* GetTypeString() { return "ComputeShaderCB"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct ComputeShaderKernel
{
    FastPropertyName name;
    std::vector<ComputeShaderResource> cbs;
    std::vector<ComputeShaderResource> textures;
    std::vector<ComputeShaderBuiltinSampler> builtinSamplers;
    std::vector<ComputeShaderResource> inBuffers;
    std::vector<ComputeShaderResource> outBuffers;
    std::vector<UInt8> code;

    static const char* GetTypeString() { return "ComputeShaderKernel"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

class ComputeShader : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::ComputeShader;
    // The runtime records hold at most this many constant buffers per shader and entries of each
    // resource kind per kernel.
    static constexpr int kMaxEntries = 16;
    // No device binds a larger constant buffer; a stored size above it is damage.
    static constexpr int kMaxConstantBufferSize = 65536;
    // An output bind point with this bit holds a texture, not a buffer.
    static constexpr UInt32 kTextureBindBit = 0x80000000u;

    explicit ComputeShader(MemoryLabel label) : NamedObject(label) {}
    ~ComputeShader() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(ComputeShader)

    std::vector<ComputeShaderKernel>& GetKernels() { return m_Kernels; }
    std::vector<ComputeShaderCB>& GetConstantBuffers() { return m_ConstantBuffers; }

    // -1 when no kernel has the name.
    int FindKernel(FastPropertyName name) const;
    // Writes the bytes into every constant buffer with a parameter of that name, in buffer order;
    // a parameter the bytes do not fit stops the whole write there.
    void SetValueParam(FastPropertyName name, size_t byteCount, const void* data);
    void SetTextureParam(int kernel, FastPropertyName name, TextureID texture);
    void SetBufferParam(int kernel, FastPropertyName name, ComputeBufferID buffer);
    void DispatchComputeShader(int kernel, int threadsX, int threadsY, int threadsZ);

    // What the runtime data holds, for the tests.
    struct BoundResource
    {
        int bindPoint = 0;
        int id = 0;
    };
    struct KernelRecord
    {
        int cbBindPoints[kMaxEntries];
        std::vector<std::pair<FastPropertyName, BoundResource>> textures;
        std::vector<UInt32> builtinSamplers;
        std::vector<std::pair<FastPropertyName, BoundResource>> inBuffers;
        // The texture bound at an output slot rides in the second ID.
        struct Output
        {
            FastPropertyName name;
            UInt32 bindPoint = 0;
            ComputeBufferID buffer = 0;
            TextureID texture = 0;
        };
        std::vector<Output> outBuffers;
    };
    const std::vector<KernelRecord>& GetKernelRecords() const { return m_Records; }
    const std::vector<UInt8>& GetConstantData() const { return m_ConstantData; }
    UInt32 GetDirtyMask() const { return m_DirtyMask; }
    int GetConstantBufferOffset(int buffer) const { return m_BufferOffsets[buffer]; }

private:
    void CreateRuntimeData();
    void DestroyRuntimeData();

    std::vector<ComputeShaderKernel> m_Kernels;
    std::vector<ComputeShaderCB> m_ConstantBuffers;

    std::vector<KernelRecord> m_Records;
    std::vector<UInt8> m_ConstantData;
    UInt32 m_DirtyMask = 0;
    int m_BufferCount = 0;
    int m_BufferOffsets[kMaxEntries] = {};
    int m_BufferSizes[kMaxEntries] = {};
};
