// A camera's forward frame on Mesa's OpenGL ES 2.0 (the scene of ForwardFrameScene.h) with N mesh
// renderers (300, 3,000 or 10,000), beside a replay of the GL calls recorded from that same frame,
// issued straight to the library. Both end in glFinish. The ratio to read is BM_FrameOverReplay's
// frame_over_replay counter: it times the frame and its replay in turn, so both meet the same load,
// and that is what the engine costs on top of the driver. BM_ForwardFrame and BM_ReplayOfTheFrame
// run apart, one after the other, and a ratio of their times mixes two moments of the machine's
// load: read them for each side's own time only. The second argument 1 puts every other renderer
// behind the camera, so that half are culled; 2 leaves that half out, so that the culled half's
// cost is the difference.
// The counters give the frame's GL calls, draws and visible renderers; the CPU column is the main
// thread's, and BM_FrameOverReplay's engine_cpu_us_per_visible the main thread's CPU the frame
// takes beyond its replay, per visible renderer: the median over at least two seconds of pairs.
//
// The set-up checks that the replay is faithful: both pictures are read back and must be equal.
// Times are wall-clock: the rasteriser's threads do the drawing the main thread waits for.

#include <benchmark/benchmark.h>

#include "Benchmarks/ForwardFrameScene.h"

namespace
{
using namespace ForwardFrame;

// The scene of the benchmark's arguments: the renderer count and whether half are culled.
Scene& GetScene(const benchmark::State& state)
{
    static Scene s_Scene(false);
    s_Scene.Populate(int(state.range(0)), HalfMode(state.range(1)));
    return s_Scene;
}

void SceneSizes(benchmark::internal::Benchmark* benchmark)
{
    for (int half : {kAllVisible, kHalfBehind})
        for (int count : {300, 3000, 10000})
            benchmark->Args({count, half});
    // The half-culled 10,000 without its culled half: the engine CPU the two differ by is that half's.
    benchmark->Args({10000, kHalfLeftOut});
}

void BM_ForwardFrame(benchmark::State& state) { RunFrame(state, GetScene(state)); }
BENCHMARK(BM_ForwardFrame)->Apply(SceneSizes)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_ReplayOfTheFrame(benchmark::State& state) { RunFrameReplay(state, GetScene(state)); }
BENCHMARK(BM_ReplayOfTheFrame)->Apply(SceneSizes)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();

void BM_FrameOverReplay(benchmark::State& state) { RunFrameOverItsReplay(state, GetScene(state)); }
BENCHMARK(BM_FrameOverReplay)->Apply(SceneSizes)->MinTime(2.0)->UseManualTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
