// A camera's forward frame on Mesa's OpenGL ES 2.0: 300 mesh renderers (boxes and spheres of two
// tessellations at four scales, six materials of the sample's "Diffuse" over three textures) under
// one directional and two point lights, so that both the base and the additive passes run, drawn
// into a 64 x 64 target; beside a replay of the GL calls recorded from that same frame, issued
// straight to the library. Both end in glFinish. The ratio frame / replay (of the medians) is what
// the engine costs on top of the driver; BM_FrameOverReplay times the two in turn and gives the
// same ratio steadier. The counters give the frame's GL calls and draws.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.
// Times are wall-clock: the rasteriser's threads do the drawing the main thread waits for.

#include <benchmark/benchmark.h>

#include "Benchmarks/ForwardFrameScene.h"

namespace
{
using namespace ForwardFrame;

Scene& GetScene()
{
    static Scene s_Scene(false);
    return s_Scene;
}

void BM_ForwardFrame(benchmark::State& state) { RunFrame(state, GetScene()); }
BENCHMARK(BM_ForwardFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheFrame(benchmark::State& state) { RunFrameReplay(state, GetScene()); }
BENCHMARK(BM_ReplayOfTheFrame)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_FrameOverReplay(benchmark::State& state) { RunFrameOverItsReplay(state, GetScene()); }
BENCHMARK(BM_FrameOverReplay)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
