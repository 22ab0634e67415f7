// The player's own start-up and the sample's 600-frame headless run (three levels loaded on the
// way), each timed on the wall clock beside the CPU time the player process used. Headless runs
// keep a virtual clock, so any wall time beyond the CPU time is waiting: the counters give both
// and their difference, and the player's peak resident memory.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "Benchmarks/PlayerProcess.h"

namespace
{
void RunAndReport(benchmark::State& state, const char* frames)
{
    double cpuTotal = 0;
    double wallTotal = 0;
    double peakMegabytes = 0;
    for (auto _ : state)
    {
        const PlayerRunTimes times =
            RunPlayerProcess({ORVUN_PLAYER_PATH, "--frames", frames, ORVUN_SAMPLE_BUNDLE_PATH});
        if (!times.succeeded)
        {
            state.SkipWithError("the player did not run to the end with status 0");
            return;
        }
        state.SetIterationTime(times.wallSeconds);
        wallTotal += times.wallSeconds;
        cpuTotal += times.cpuSeconds;
        peakMegabytes = std::max(peakMegabytes, times.peakMegabytes);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["player_cpu_s"] = cpuTotal / runs;
    state.counters["waiting_s"] = (wallTotal - cpuTotal) / runs;
    state.counters["wall_per_cpu"] = cpuTotal > 0 ? wallTotal / cpuTotal : 0;
    state.counters["peak_resident_mb"] = peakMegabytes;
}

// One frame: the engine's start-up and its first level.
void BM_PlayerStartUp(benchmark::State& state)
{
    RunAndReport(state, "1");
}
BENCHMARK(BM_PlayerStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The boot level, the menu and the stage, then the exit.
void BM_SampleRun600Frames(benchmark::State& state)
{
    RunAndReport(state, "600");
}
BENCHMARK(BM_SampleRun600Frames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

BENCHMARK_MAIN();
