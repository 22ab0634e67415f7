// The game's scripted scene features on Mesa's OpenGL ES 2.0, with every engine module connected as
// the player connects them and the game bundle's resources (its effect shaders): the script half of
// SceneFeatureBench, whose halo and flare frame runs outside a script host. Each iteration ends in
// glFinish.
// - BM_StageWithReflection: a stage frame of 640 x 1136 whose floor (MeshPlaneReflection) reflects
//   four dancers, beside BM_StageWithSecondCamera: the same frame with the reflection off and a plain
//   second camera drawing the scene once more into a texture of the reflection's size.
// - BM_CameraGlow: a camera of 640 x 1136 seeing only its clear colour, with CameraGlow, beside
//   BM_OneBlit: the same camera without it and one Graphics.Blit copy of its image.
//
// Ratios to read: BM_StageWithReflection / BM_StageWithSecondCamera, BM_CameraGlow / BM_OneBlit.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Benchmarks/ToolkitBenchDevice.h"
#include "Classes/Modules/EngineModules.h"
#include "Classes/SystemInfoBindings.h"
#include "Classes/Testing/GameResources.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Loading/PathNamePersistentManager.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/BehaviourManager.h"

namespace
{
std::unique_ptr<GfxDeviceGLES20> s_Device;
ScreenManager s_Screen;

ScriptingMethod* Method(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("SceneFeatureScriptBench", "Scene", name);
}

// A frame as the player runs it: time, the scripts' updates (the glow starts in its first), then the
// drawing.
void Frame(ScriptingMethod* draw)
{
    GetTimeManager().Update();
    GetBehaviourManager()->Update();
    ScriptingInvocation(draw).Invoke();
    s_Device->FinishRendering();
}

void Run(benchmark::State& state, const char* draw)
{
    ScriptingMethod* method = Method(draw);
    for (auto _ : state)
        Frame(method);
}

void BM_StageWithReflection(benchmark::State& state) { Run(state, "ReflectionFrame"); }
BENCHMARK(BM_StageWithReflection)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_StageWithSecondCamera(benchmark::State& state) { Run(state, "SecondCameraFrame"); }
BENCHMARK(BM_StageWithSecondCamera)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_CameraGlow(benchmark::State& state) { Run(state, "GlowFrame"); }
BENCHMARK(BM_CameraGlow)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_OneBlit(benchmark::State& state) { Run(state, "BlitFrame"); }
BENCHMARK(BM_OneBlit)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5)->DisplayAggregatesOnly();

// A text the scripts answered; empty for none.
std::string Answer(MonoObject* answer)
{
    return answer ? ConvertManagedString(reinterpret_cast<MonoString*>(answer)) : std::string("no answer");
}

void StartRendering()
{
    s_Device = StartToolkitBenchDevice(64, s_Screen);
    s_Screen.SetScreenSize(640.0f, 1136.0f);
    // The cameras' image filters and the glow's temporary buffers come from the pool.
    CallService(GetEngineServices().createRenderTexturePool);
    // The game's files are read by path, as the player reads its bundle.
    ORVUN_NEW(kMemManager, PathNamePersistentManager, 2);
    if (!UseGameResources(ORVUN_GAME_BUNDLE))
    {
        std::fprintf(stderr, "SceneFeatureScriptBench: the game bundle's resources at %s are missing\n", ORVUN_GAME_BUNDLE);
        std::exit(1);
    }
    std::ifstream file(ORVUN_FLAT_SHADER);
    std::stringstream text;
    text << file.rdbuf();
    ScriptingInvocation prepare(Method("Prepare"));
    prepare.Arguments().AddString(text.str().c_str());
    std::string error = Answer(prepare.Invoke());
    if (error.empty())
    {
        Frame(Method("GlowFrame"));
        error = Answer(ScriptingInvocation(Method("Check")).Invoke());
    }
    if (!error.empty())
    {
        std::fprintf(stderr, "SceneFeatureScriptBench: %s\n", error.c_str());
        std::exit(1);
    }
}

// As the player connects them; the glow asks the shell's SystemInfo whether image effects run.
void ConnectModules()
{
    ConnectEngineModules();
    RegisterSystemInfoBindings();
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectModules();
    return RunBenchmarksInScriptingHost(argc, argv, {"OrvunGame.dll", "SceneFeatureScriptBenchScripts.dll"},
                                        &AnnounceEngineModuleClasses, &StartRendering);
}
