// Headless player runs of bundles of N lit cubes (0, 100, 1,000, 10,000). A run of 1 frame and
// one of 301 frames are timed; their difference over 300 frames is the player's CPU per frame, without start-up and
// loading; the same for the empty level, taken from it, gives the CPU per cube. Run by hand: each
// 10,000-cube run takes tens of seconds.

#include <benchmark/benchmark.h>

#include <string>

#include "Benchmarks/BenchWorkFolder.h"
#include "Benchmarks/CubesBundle.h"
#include "Benchmarks/PlayerProcess.h"

namespace
{
using cubes::CubesBundle;

constexpr int kFrames = 300;

// The player's CPU seconds per frame on `bundle`, without start-up and loading; negative when a
// run did not end with status 0.
double FrameSeconds(const std::string& bundle)
{
    const std::string home = BenchWorkFolder() + "/home";
    const PlayerRunTimes one = RunPlayerProcess({ORVUN_PLAYER_PATH, "--home", home, "--frames", "1", bundle});
    const PlayerRunTimes many =
        RunPlayerProcess({ORVUN_PLAYER_PATH, "--home", home, "--frames", std::to_string(kFrames + 1), bundle});
    return one.succeeded && many.succeeded ? (many.cpuSeconds - one.cpuSeconds) / kFrames : -1.0;
}

// Each iteration also times the empty level, so that the cost per cube leaves out what every
// frame costs at no cubes.
void BM_CubesFrame(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::string bundle = CubesBundle(count);
    const std::string empty = count > 0 ? CubesBundle(0) : bundle;
    if (bundle.empty() || empty.empty())
    {
        state.SkipWithError("the cubes bundle could not be built");
        return;
    }
    double perFrame = 0;
    double perCube = 0;
    for (auto _ : state)
    {
        const double frame = FrameSeconds(bundle);
        const double emptyFrame = count > 0 ? FrameSeconds(empty) : frame;
        if (frame < 0 || emptyFrame < 0)
        {
            state.SkipWithError("the player did not run to the end with status 0");
            return;
        }
        state.SetIterationTime(frame);
        perFrame += frame;
        if (count > 0)
            perCube += (frame - emptyFrame) / count;
    }
    const double iterations = double(state.iterations());
    state.counters["cpu_ms_per_frame"] = perFrame / iterations * 1e3;
    if (count > 0)
        state.counters["cpu_us_per_cube"] = perCube / iterations * 1e6;
}
BENCHMARK(BM_CubesFrame)->Arg(0)->Arg(100)->Arg(1000)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
