// Feeds bytes to the compute shader's stored-form reader, loads the shader (its runtime data from
// what was read) and uses it as scripts do: a kernel found by name, parameters written by name,
// a texture and a buffer bound, a dispatch. Whatever the bytes, nothing may write outside the
// constant data. Half the inputs damage a valid stored shader (two kernels, two constant buffers
// with parameters), so the run reaches the nested lists without a corpus.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ComputeShaderReadFuzz
//   mkdir -p build/fuzz/corpus-compute && build/fuzz/Fuzz/ComputeShaderReadFuzz build/fuzz/corpus-compute -max_total_time=600

#include <cstdint>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Fuzz/FuzzSetup.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Shaders/ComputeShader.h"

namespace
{
std::vector<UInt8> s_ValidShader;

ComputeShader* NewShader()
{
    return static_cast<ComputeShader*>(
        CreateObjectFromClassId(ComputeShader::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

ComputeShaderResource Resource(const char* name, int bindPoint)
{
    ComputeShaderResource resource;
    resource.name.Init(name);
    resource.bindPoint = bindPoint;
    return resource;
}

std::vector<UInt8> WriteValidShader()
{
    ComputeShader* shader = NewShader();
    ComputeShaderCB globals;
    globals.name.Init("Globals");
    globals.byteSize = 32;
    globals.params.resize(2);
    globals.params[0].name.Init("scale");
    globals.params[1].name.Init("tint");
    globals.params[1].offset = 16;
    ComputeShaderCB extra = globals;
    extra.name.Init("Extra");
    extra.byteSize = 8;
    shader->GetConstantBuffers() = {globals, extra};
    ComputeShaderKernel main;
    main.name.Init("Main");
    main.cbs = {Resource("Globals", 0), Resource("Extra", 1)};
    main.textures = {Resource("Source", 0)};
    main.builtinSamplers.resize(1);
    main.inBuffers = {Resource("Points", 1)};
    main.outBuffers = {Resource("Source", 2)};
    main.code = {1, 2, 3, 4, 5};
    ComputeShaderKernel blur = main;
    blur.name.Init("Blur");
    shader->GetKernels() = {main, blur};
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*shader, bytes, 0);
    DestroyObjectLocked(shader);
    return std::vector<UInt8>(bytes.begin(), bytes.end());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    RegisterListedClasses<ComputeShader>();
    ClassRegistry::InitializeAllClasses();
    s_ValidShader = WriteValidShader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<UInt8> input =
        size > 2 && (data[0] & 1) ? XorInto(s_ValidShader, size_t(data[1]) << 8 | data[2], data + 3, size - 3)
                                  : std::vector<UInt8>(data, data + size);
    dynamic_array<UInt8> bytes(kMemSerialization);
    bytes.assign(input.data(), input.data() + input.size());
    ComputeShader* shader = NewShader();
    ReadObjectFromMemory(*shader, bytes, 0);
    shader->OnLoaded(0);
    const float values[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (const char* name : {"scale", "tint"})
        for (size_t count : {size_t(4), size_t(16), size_t(32)})
            shader->SetValueParam(FastPropertyName(name), count, values);
    for (const ComputeShaderKernel& kernel : shader->GetKernels())
        shader->SetValueParam(kernel.name, sizeof(values), values);
    const int kernel = shader->FindKernel(FastPropertyName("Main"));
    for (int k : {kernel, 0, 1, -1, 1 << 20})
    {
        shader->SetTextureParam(k, FastPropertyName("Source"), 3);
        shader->SetBufferParam(k, FastPropertyName("Points"), 4);
        shader->SetBufferParam(k, FastPropertyName("Source"), 5);
        shader->DispatchComputeShader(k, 1, 1, 1);
    }
    DestroyObjectLocked(shader);
    return 0;
}
