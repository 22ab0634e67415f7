// Feeds arbitrary bytes to the shader-language front end as a shader source. Whatever the text, the
// parse must end with the records or with a recorded error, and leave nothing behind.
//
// Build and run (the seeds are the built-in error shader and sources like the tests'):
//   cmake --preset fuzz && cmake --build --preset fuzz --target ShaderSourceFuzz
//   mkdir -p build/fuzz/corpus-shader && cp Fuzz/Seeds/ShaderSource/* build/fuzz/corpus-shader/
//   build/fuzz/Fuzz/ShaderSourceFuzz build/fuzz/corpus-shader -max_total_time=600

#include <cstdint>

#include "Runtime/Graphics/GfxDeviceTypes.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ShaderErrors errors;
    std::unique_ptr<ShaderLab::ParserShader> shader = ShaderLab::ParseShaderSource(
        reinterpret_cast<const char*>(data), size, kGfxRendererOpenGLES20Mobile, errors);
    // A refused source always says why.
    if (!shader && !HasShaderErrors(errors))
        __builtin_trap();
    shader.reset();
    // Every input interns new names; start each one from empty registries.
    ShaderLab::CleanupNameRegistries();
    return 0;
}
