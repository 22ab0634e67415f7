// Feeds arbitrary bytes to the shader-language front end as a shader source, then builds the
// runtime shader from what it parsed on a recording device. Whatever the text, the parse must end
// with the records or with a recorded error, the build with a runtime shader or none, and neither
// may leave anything behind.
//
// Build and run (the seeds are the built-in error shader and sources like the tests'):
//   cmake --preset fuzz && cmake --build --preset fuzz --target ShaderSourceFuzz
//   mkdir -p build/fuzz/corpus-shader && cp Fuzz/Seeds/ShaderSource/* build/fuzz/corpus-shader/
//   build/fuzz/Fuzz/ShaderSourceFuzz build/fuzz/corpus-shader -max_total_time=600

#include <cstdint>
#include <memory>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/ShaderBuild.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

namespace
{
RecordingGfxDevice& Device()
{
    static RecordingGfxDevice* s_Device = [] {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetCurrentGfxDevice(device);
        // The device hands destroyed variants back to the shader runtime through its slots.
        ConnectShaders();
        return device;
    }();
    return *s_Device;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Device().ClearCalls();
    ShaderLab::InitShaderLab();
    ShaderErrors errors;
    std::unique_ptr<ShaderLab::ParserShader> shader = ShaderLab::ParseShaderSource(
        reinterpret_cast<const char*>(data), size, kGfxRendererOpenGLES20Mobile, errors);
    // A refused source always says why.
    if (!shader && !HasShaderErrors(errors))
        __builtin_trap();
    if (shader && !HasShaderErrors(errors))
    {
        // Baked with no dependencies: fallbacks and use-passes find nothing, as in a shader whose
        // dependencies were not shipped.
        ShaderLab::ShaderDependencies dependencies;
        std::unique_ptr<ShaderLab::RuntimeShader> runtime(
            ShaderLab::BuildRuntimeShader(*shader, dependencies, true, errors));
        runtime->SelectSubShaders();
    }
    shader.reset();
    // Every input interns new names; start each one from empty registries.
    ShaderLab::CleanupShaderLab();
    return 0;
}
