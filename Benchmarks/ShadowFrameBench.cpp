// ForwardFrameBench's 300-renderer forward frame with the sun casting a hard shadow on every
// renderer (the quality level asks for two cascades; the OpenGL ES 2.0 device draws one): its map
// rendered from the casters and read by every base pass. Beside it, as there, a replay of the same
// frame's recorded GL calls; the ratio frame / replay is what the engine costs on top of the driver
// with shadows, and set beside ForwardFrameBench's ratio it shows what the shadow steps add. The
// same scene through the light pre-pass (normals, lights and final passes, the sun's map read by
// its lighting pass) is timed beside its own replay too.
//
// Build and run (default preset): cmake --build --preset default --target ShadowFrameBench &&
//   build/default/Benchmarks/ShadowFrameBench

#include <benchmark/benchmark.h>

#include "Benchmarks/ForwardFrameScene.h"

namespace
{
using namespace ForwardFrame;

Scene& GetScene(int path = kRenderPathForward)
{
    static Scene s_Scene(true);
    s_Scene.Populate(300, kAllVisible);
    s_Scene.UsePath(path);
    return s_Scene;
}

void BM_ShadowedFrame(benchmark::State& state) { RunFrame(state, GetScene()); }
BENCHMARK(BM_ShadowedFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheShadowedFrame(benchmark::State& state) { RunFrameReplay(state, GetScene()); }
BENCHMARK(BM_ReplayOfTheShadowedFrame)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

void BM_ShadowedFrameOverReplay(benchmark::State& state) { RunFrameOverItsReplay(state, GetScene()); }
BENCHMARK(BM_ShadowedFrameOverReplay)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

Scene& GetPrePassScene() { return GetScene(kRenderPathPrePass); }

void BM_PrePassFrame(benchmark::State& state) { RunFrame(state, GetPrePassScene()); }
BENCHMARK(BM_PrePassFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfThePrePassFrame(benchmark::State& state) { RunFrameReplay(state, GetPrePassScene()); }
BENCHMARK(BM_ReplayOfThePrePassFrame)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

void BM_PrePassFrameOverReplay(benchmark::State& state) { RunFrameOverItsReplay(state, GetPrePassScene()); }
BENCHMARK(BM_PrePassFrameOverReplay)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
