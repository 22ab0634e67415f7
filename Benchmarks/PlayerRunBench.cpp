// The player's own start-up and the sample's 600-frame headless run (three levels loaded on the
// way), each timed on the wall clock beside the CPU time the player process used. Headless runs
// keep a virtual clock, so any wall time beyond the CPU time is waiting: the counters give both
// and their difference, and the player's peak resident memory.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

extern char** environ;

namespace
{
struct RunTimes
{
    double wallSeconds = 0;
    double cpuSeconds = 0;
    double peakMegabytes = 0;
    bool succeeded = false;
};

double Seconds(const timeval& value)
{
    return static_cast<double>(value.tv_sec) + static_cast<double>(value.tv_usec) / 1e6;
}

RunTimes RunPlayer(const char* frames)
{
    RunTimes times;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The player's own lines would break up the table; its status says whether it ran.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string player = ORVUN_PLAYER_PATH;
    std::string bundle = ORVUN_SAMPLE_BUNDLE_PATH;
    std::string framesFlag = "--frames";
    std::string framesValue = frames;
    char* argv[] = {player.data(), framesFlag.data(), framesValue.data(), bundle.data(), nullptr};

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int error = posix_spawn(&child, player.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0)
        return times;
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child)
        return times;
    times.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.cpuSeconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
    times.peakMegabytes = static_cast<double>(usage.ru_maxrss) / 1024.0;
    times.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return times;
}

void RunAndReport(benchmark::State& state, const char* frames)
{
    double cpuTotal = 0;
    double wallTotal = 0;
    double peakMegabytes = 0;
    for (auto _ : state)
    {
        const RunTimes times = RunPlayer(frames);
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
