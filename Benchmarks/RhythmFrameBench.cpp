// A frame of the rhythm screen with 20 live markers: the scripts' update pass (each tap marker
// shrinks its ring), the toolkit panel rebuilding the rings that changed, and a pixel-exact camera
// drawing them into a 64 x 64 target on Mesa's OpenGL ES 2.0, each iteration ending in glFinish;
// beside the same 20 quads, shrinking the same way, written by one script into one Mesh and drawn
// by a MeshRenderer through the same camera.
//
// Ratio to read: BM_RhythmMarkers / BM_OneMesh.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Benchmarks/ToolkitBenchDevice.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Meshes/MeshesClasses.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
constexpr int kMarkers = 20;
std::unique_ptr<GfxDeviceGLES20> s_Device;
ScreenManager s_Screen;

ScriptingMethod* Method(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("RhythmFrameBench", "Scene", name);
}

void Show(bool markers)
{
    ScriptingInvocation show(Method("Show"));
    show.Arguments().AddBoolean(markers);
    show.Invoke();
}

// A frame as the player runs it: time, the scripts' updates, then the drawing.
void Frame(ScriptingMethod* draw)
{
    GetTimeManager().Update();
    GetBehaviourManager()->Update();
    ScriptingInvocation(draw).Invoke();
    s_Device->FinishRendering();
}

void BM_RhythmMarkers(benchmark::State& state)
{
    Show(true);
    ScriptingMethod* draw = Method("MarkerFrame");
    for (auto _ : state)
        Frame(draw);
    state.SetItemsProcessed(state.iterations() * kMarkers);
}
BENCHMARK(BM_RhythmMarkers)->Unit(benchmark::kMicrosecond);

void BM_OneMesh(benchmark::State& state)
{
    Show(false);
    ScriptingMethod* draw = Method("MeshFrame");
    for (auto _ : state)
        Frame(draw);
    state.SetItemsProcessed(state.iterations() * kMarkers);
}
BENCHMARK(BM_OneMesh)->Unit(benchmark::kMicrosecond);

float FirstRingWidth()
{
    return *static_cast<float*>(mono_object_unbox(ScriptingInvocation(Method("FirstRingWidth")).Invoke()));
}

// Before timing: the panel draws the 20 rings in one batch, and a frame later the first ring is
// smaller, so the timed frames rebuild what shrank.
bool RingsShrink()
{
    Show(true);
    Frame(Method("MarkerFrame"));
    const int vertices = *static_cast<int*>(mono_object_unbox(ScriptingInvocation(Method("BatchVertices")).Invoke()));
    const float before = FirstRingWidth();
    for (int i = 0; i < 3; ++i)
        Frame(Method("MarkerFrame"));
    const float after = FirstRingWidth();
    if (vertices != kMarkers * 4 || !(after < before))
    {
        std::fprintf(stderr, "RhythmFrameBench: the panel drew %d vertices; the first ring went from %f to %f\n",
                     vertices, before, after);
        return false;
    }
    return true;
}

void StartRendering()
{
    s_Device = StartToolkitBenchDevice(64, s_Screen);
    std::ifstream file(ORVUN_UI_SHADER);
    std::stringstream text;
    text << file.rdbuf();
    ScriptingInvocation prepare(Method("Prepare"));
    prepare.Arguments().AddString(text.str().c_str());
    prepare.Invoke();
    if (!RingsShrink())
        std::exit(1);
}

void AnnounceClasses() { RegisterListedClasses<TimeManager, DelayedCallManager>(); }
}  // namespace

int main(int argc, char** argv)
{
    ConnectPlayer();
    ConnectGraphics();
    ConnectShaders();
    ConnectMeshes();
    ConnectRendering();
    ConnectAnimation();
    return RunBenchmarksInScriptingHost(argc, argv, {"OrvunGame.dll", "RhythmFrameBenchScripts.dll"}, &AnnounceClasses,
                                        &StartRendering);
}
