// The player's own start-up and the sample's 600-frame headless run (three levels loaded on the
// way), beside the same frame counts of a level holding only a camera and a light (the player's
// fixed cost of a frame, with no scripts, loading or content). Each run is timed on the wall clock
// beside its main thread's CPU time: headless runs keep a virtual clock, so any wall time beyond
// the main thread's CPU is the main thread waiting (on loading, the renderer's threads, files).
// The counters give both, their difference, all threads' CPU and the peak resident memory.
//
// Ratio to read: BM_SampleRun600Frames / BM_EmptyLevel600Frames (main thread CPU).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "Benchmarks/BenchWorkFolder.h"
#include "Benchmarks/CubesBundle.h"
#include "Benchmarks/PlayerProcess.h"

namespace
{
void RunAndReport(benchmark::State& state, const std::string& bundle, const char* frames)
{
    if (bundle.empty())
    {
        state.SkipWithError("the empty level's bundle could not be built");
        return;
    }
    double mainThreadTotal = 0;
    double cpuTotal = 0;
    double wallTotal = 0;
    double peakMegabytes = 0;
    for (auto _ : state)
    {
        const PlayerRunTimes times = RunPlayerProcess({ORVUN_PLAYER_PATH, "--home", BenchWorkFolder() + "/home",
                                                       "--frames", frames, bundle});
        if (!times.succeeded)
        {
            state.SkipWithError("the player did not run to the end with status 0");
            return;
        }
        state.SetIterationTime(times.mainThreadCpuSeconds);
        mainThreadTotal += times.mainThreadCpuSeconds;
        wallTotal += times.wallSeconds;
        cpuTotal += times.cpuSeconds;
        peakMegabytes = std::max(peakMegabytes, times.peakMegabytes);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["main_thread_cpu_s"] = mainThreadTotal / runs;
    state.counters["all_threads_cpu_s"] = cpuTotal / runs;
    state.counters["wall_s"] = wallTotal / runs;
    state.counters["waiting_s"] = (wallTotal - mainThreadTotal) / runs;
    state.counters["peak_resident_mb"] = peakMegabytes;
}

const std::string& EmptyLevel()
{
    static const std::string s_Bundle = cubes::CubesBundle(0);
    return s_Bundle;
}

// One frame: the engine's start-up and its first level.
void BM_PlayerStartUp(benchmark::State& state) { RunAndReport(state, ORVUN_SAMPLE_BUNDLE_PATH, "1"); }
BENCHMARK(BM_PlayerStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EmptyLevelStartUp(benchmark::State& state) { RunAndReport(state, EmptyLevel(), "1"); }
BENCHMARK(BM_EmptyLevelStartUp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// The boot level, the menu and the stage, then the exit.
void BM_SampleRun600Frames(benchmark::State& state) { RunAndReport(state, ORVUN_SAMPLE_BUNDLE_PATH, "600"); }
BENCHMARK(BM_SampleRun600Frames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_EmptyLevel600Frames(benchmark::State& state) { RunAndReport(state, EmptyLevel(), "600"); }
BENCHMARK(BM_EmptyLevel600Frames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
}  // namespace

BENCHMARK_MAIN();
