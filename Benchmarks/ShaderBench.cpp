// Activating a material's pass whose device states are cached, beside making the same device
// calls directly with state objects made beforehand: what the shader runtime adds per draw.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/Program.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/SubProgram.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"

namespace
{
// The one SubShader with its one Pass is what SetPass(0, 0) and GetSubShader(0).GetPass(0) address
// below. The pass needs both a vp and an fp program, because the direct loop looks up a subprogram
// of each and dereferences it without a null test.
const char kSource[] =
    "Shader \"Bench\" { Properties { _Color (\"c\", Color) = (1,1,1,1) }"
    " SubShader { Pass { Blend SrcAlpha OneMinusSrcAlpha ZWrite Off"
    " Program \"vp\" { SubProgram \"gles \" { \"!!GLES\n#ifdef VERTEX\nvoid main(){}\n#endif\n\" } }"
    " Program \"fp\" { SubProgram \"gles \" { \"!!GLES\" } } } } }";

// Calls recorded by the device are dropped now and then, alike for both loops.
constexpr int kCallsKept = 4096;

// Process-wide engine set-up together with the device and material that both benchmarks use. The
// constructor makes the recording device current by address, so the scene has to outlive whatever
// still draws through it.
struct Scene
{
    RecordingGfxDevice device;
    Orvun::Material* material = nullptr;

    Scene()
    {
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        InternedNames::StaticInitialize();
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        RegisterCoreClasses();
        ClassRegistry::InitializeAllClasses();
        InitializeGameManagerTable();
        ConnectShaders();
        SetCurrentGfxDevice(&device);
        ShaderLab::InitShaderLab();
        Shader* shader =
            static_cast<Shader*>(CreateObjectFromClassId(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetScriptText(kSource);
        material = Orvun::Material::CreateWithShader(shader, 0);
        material->SetColor(FastPropertyName("_Color"), ColorRGBA(1, 0.5f, 0.25f, 1));
    }
};

// Built on the first call and kept until exit, so the set-up runs once and outside the timed
// loops. The device's call log is shared as well: what one benchmark leaves in it is still there
// when the next one starts.
Scene& TheScene()
{
    static Scene s_Scene;
    return s_Scene;
}

void BM_MaterialSetPass(benchmark::State& state)
{
    Scene& scene = TheScene();
    // One activation ahead of the timing, so that work done only the first time stays out of the
    // measurement. If it fails, SkipWithError keeps the loop below from running at all.
    if (!scene.material->SetPass(0, 0))
        state.SkipWithError("the pass did not apply");
    int calls = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(scene.material->SetPass(0, 0));
        // Counts activations, not recorded device calls. The 4096th pass empties the log and
        // restarts the count, so the log stays bounded however many iterations run, and the cost
        // of clearing is spread over 4096 passes.
        if (++calls == kCallsKept)
        {
            scene.device.ClearCalls();
            calls = 0;
        }
    }
}
BENCHMARK(BM_MaterialSetPass);

void BM_SameDeviceCallsDirectly(benchmark::State& state)
{
    Scene& scene = TheScene();
    RecordingGfxDevice& device = scene.device;
    ShaderLab::Pass& pass = *scene.material->GetShader()->GetRuntimeShader()->GetSubShader(0).GetPass(0);
    const ShaderLab::ShaderState::DeviceStates& states = pass.GetState().GetDeviceStates().back();
    ShaderLab::SubProgram* vertex = pass.GetState().GetProgram(kShaderVertex)->GetMatchingSubProgram();
    ShaderLab::SubProgram* fragment = pass.GetState().GetProgram(kShaderFragment)->GetMatchingSubProgram();
    // Indexed by shader type: slot 0 stays null, then vertex, then fragment, and any further slots
    // are null. The parameter array below must keep the same layout.
    GpuProgram* programs[kShaderTypeCount] = {nullptr, vertex->GetGpuProgram(), fragment->GetGpuProgram()};
    const GpuProgramParameters* params[kShaderTypeCount] = {nullptr, &vertex->GetParams(0), &fragment->GetParams(0)};
    const uint8_t* buffers[kShaderTypeCount] = {};
    const ColorRGBA black(0, 0, 0, 1);
    const ShaderLab::PropertySheet* sheet = scene.material->GetRuntimeProperties();
    // Captures by reference what was looked up above, so the timed loop pays for the device calls
    // and not for finding their arguments.
    const auto callsDirectly = [&] {
        device.DisableFog();
        device.CreateShaderParameters(vertex, kFogDisabled);
        device.CreateShaderParameters(fragment, kFogDisabled);
        device.SetShadersThreadable(programs, params, buffers);
        device.SetFixedFunctionLighting(false, false, 0);
        device.SetMaterial(black, black, black, black, 0.0f);
        device.SetColor(black);
        device.SetBlendState(states.blend, 0.0f);
        device.SetDepthState(states.depth);
        device.SetRasterState(states.raster);
        device.SetStencilState(states.stencil, 0);
        // Asked after SetShadersThreadable, since the answer depends on the programs just set.
        if (!device.IsShaderActive(kShaderFragment))
            device.SetTextureCombiners(TextureCombinersHandle(), sheet);
    };
    // The same calls as one activation makes, in its order.
    device.ClearCalls();
    scene.material->SetPass(0, 0);
    // Copied, because the log is cleared before the direct calls are recorded for the comparison.
    // A call added, dropped or reordered on either side makes the two lists differ, and the
    // benchmark is then skipped instead of timing unequal work.
    const std::vector<std::string> activation = device.GetCalls();
    device.ClearCalls();
    callsDirectly();
    if (device.GetCalls() != activation)
        state.SkipWithError("the direct calls differ from those of an activation");
    int calls = 0;
    for (auto _ : state)
    {
        callsDirectly();
        if (++calls == kCallsKept)
        {
            device.ClearCalls();
            calls = 0;
        }
    }
}
BENCHMARK(BM_SameDeviceCallsDirectly);
}  // namespace

BENCHMARK_MAIN();
