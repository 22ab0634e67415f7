// 10,000 quads drawn from a script through GL.Begin(QUADS), Vertex3 and End, beside the same quads
// as one mesh drawn with Graphics.DrawMeshNow, on Mesa's OpenGL ES 2.0; each iteration ends in
// glFinish, so both include the GPU's work.
//
// Ratio to read: BM_ImmediateModeQuads / BM_MeshQuads (what building the quads vertex by vertex
// from a script costs over drawing them as a mesh).

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethodRegistry.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
// Passed to the script's Prepare and used again as the item count in Draw, so the reported rate
// holds only while both use the same number.
constexpr int kQuads = 10000;
// Owns the device; SetCurrentGfxDevice receives only the raw pointer, so this must stay filled for
// as long as anything draws.
std::unique_ptr<GfxDeviceGLES20> s_Device;

// Looks the script method up by name on each call, which is fine for untimed steps; Draw resolves
// its method before the loop instead.
void Invoke(const char* method)
{
    ScriptingInvocation(GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ImmediateModeBench", "Quads", method))
        .Invoke();
}

// Both ways must cover the target before either is timed.
bool CoversTheTarget(GLES20TestContext& context, const char* method)
{
    // Clearing first keeps the pixels of the method checked before from passing for this one's.
    Invoke("Clear");
    Invoke(method);
    s_Device->FinishRendering();
    // Steps of 7 visit 0, 7, ... 63, so the 100 samples include all four edges of the 64 x 64
    // target. Each must be full in all four channels.
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7)
            if (context.ReadPixel(x, y) != 0xFFFFFFFFu)
            {
                std::fprintf(stderr, "ImmediateModeBench: %s left pixel %d,%d unlit\n", method, x, y);
                return false;
            }
    return true;
}

void Draw(benchmark::State& state, const char* method)
{
    ScriptingMethod* draw = GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ImmediateModeBench", "Quads",
                                                                                          method);
    for (auto _ : state)
    {
        // The invocation is built anew in each iteration, so both benchmarks carry the same cost
        // of one call into the script.
        ScriptingInvocation(draw).Invoke();
        s_Device->FinishRendering();
    }
    state.SetItemsProcessed(state.iterations() * kQuads);
}

void BM_ImmediateModeQuads(benchmark::State& state) { Draw(state, "Immediate"); }
BENCHMARK(BM_ImmediateModeQuads)->Unit(benchmark::kMillisecond);

void BM_MeshQuads(benchmark::State& state) { Draw(state, "AsMesh"); }
BENCHMARK(BM_MeshQuads)->Unit(benchmark::kMillisecond);

// Needs the scripting registry, so it is handed to the scripting host instead of being called from
// main.
void StartRendering()
{
    // Static, because the benchmarks draw into this context after the function has returned.
    static GLES20TestContext context(64);
    // The context must be current before the device is created and takes the bound framebuffer as
    // its back buffer. The 64 x 64 there matches the context's size and the range CoversTheTarget
    // samples.
    context.Bind();
    s_Device.reset(CreateGLES20Device(GLES20PlatformInfo()));
    s_Device->UseBoundFramebufferAsBackBuffer(0, 0, 64, 64);
    SetCurrentGfxDevice(s_Device.get());
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    SetGameManager(kQualitySettingsSlot, CreateGameManagerFromCode(QualitySettings::kClassID));
    SetGameManager(kScriptMapperSlot, CreateGameManagerFromCode(ScriptMapper::kClassID));
    InitBuiltinParamNames();
    CallService(GetEngineServices().initializeShaders);
    ScriptingInvocation prepare(
        GetScriptingManager().GetScriptingMethodRegistry().GetMethod("ImmediateModeBench", "Quads", "Prepare"));
    prepare.Arguments().AddInt(kQuads);
    prepare.Invoke();
    // If either way leaves a sampled pixel unlit the process ends with code 1, so no ratio is
    // reported for drawings that differ in coverage.
    if (!CoversTheTarget(context, "Immediate") || !CoversTheTarget(context, "AsMesh"))
        std::exit(1);
}
}  // namespace

int main(int argc, char** argv)
{
    // These four run before the host starts, and so before StartRendering creates managers by
    // class id and calls the initializeShaders service.
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    return RunBenchmarksInScriptingHost(argc, argv, "ImmediateModeBenchScripts.dll", nullptr, &StartRendering);
}
