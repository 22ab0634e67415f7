// The job scheduler's cost per job beside running the same work in a serial loop, for jobs of
// several sizes, with no workers (everything on the submitting thread) and with seven; once more
// with one busy thread per processor competing for the cores, as on a loaded machine, where the
// kernel preempts workers in the middle of a group. CPU time is the whole process's.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Runtime/Core/Jobs/JobScheduler.h"

namespace
{
constexpr int kJobsPerGroup = 1000;

struct Work
{
    uint32_t seed;
    int iterations;
};

// A small integer hash loop: the amount of work is set by the iteration count.
int32_t DoWork(void* userData)
{
    const Work* work = static_cast<const Work*>(userData);
    uint32_t value = work->seed;
    for (int i = 0; i < work->iterations; ++i)
        value = (value ^ (value >> 15)) * 0x2C1B3C6Du + 0x297A2D39u;
    return static_cast<int32_t>(value);
}

std::vector<Work> MakeWork(int iterations)
{
    std::vector<Work> work(kJobsPerGroup);
    for (int i = 0; i < kJobsPerGroup; ++i)
        work[i] = {static_cast<uint32_t>(i), iterations};
    return work;
}

void RunSerially(std::vector<Work>& work, std::vector<int32_t>& results)
{
    for (int i = 0; i < kJobsPerGroup; ++i)
        results[i] = DoWork(&work[i]);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
}

void RunGroup(JobScheduler& scheduler, std::vector<Work>& work, std::vector<int32_t>& results)
{
    const int group = scheduler.BeginGroup(kJobsPerGroup);
    for (int i = 0; i < kJobsPerGroup; ++i)
        scheduler.SubmitJob(group, DoWork, &work[i], &results[i]);
    scheduler.WaitForGroup(group);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
}

void BM_SerialLoop(benchmark::State& state)
{
    std::vector<Work> work = MakeWork(static_cast<int>(state.range(0)));
    std::vector<int32_t> results(kJobsPerGroup);
    for (auto _ : state)
        RunSerially(work, results);
    state.SetItemsProcessed(state.iterations() * kJobsPerGroup);
}

void RunGroups(benchmark::State& state, int workers)
{
    JobScheduler scheduler(workers);
    std::vector<Work> work = MakeWork(static_cast<int>(state.range(0)));
    std::vector<int32_t> results(kJobsPerGroup);
    for (auto _ : state)
        RunGroup(scheduler, work, results);
    state.SetItemsProcessed(state.iterations() * kJobsPerGroup);
}

// The serial loop and the scheduled group alternately in every iteration, so that both meet the
// same load on a shared machine: the time is the group's, the counter the ratio of the totals.
// The second argument, in microseconds, idles before each iteration, long enough for every worker
// to fall asleep as between the frames of a game.
void BM_SevenWorkersBesideSerial(benchmark::State& state)
{
    JobScheduler scheduler(7);
    std::vector<Work> work = MakeWork(static_cast<int>(state.range(0)));
    std::vector<int32_t> results(kJobsPerGroup);
    const std::chrono::microseconds idle(state.range(1));
    double serialSeconds = 0;
    double scheduledSeconds = 0;
    for (auto _ : state)
    {
        if (idle.count() > 0)
            std::this_thread::sleep_for(idle);
        const auto start = std::chrono::steady_clock::now();
        RunSerially(work, results);
        const auto middle = std::chrono::steady_clock::now();
        RunGroup(scheduler, work, results);
        const auto end = std::chrono::steady_clock::now();
        serialSeconds += std::chrono::duration<double>(middle - start).count();
        const double scheduled = std::chrono::duration<double>(end - middle).count();
        scheduledSeconds += scheduled;
        state.SetIterationTime(scheduled);
    }
    state.counters["speedup"] = scheduledSeconds > 0 ? serialSeconds / scheduledSeconds : 0;
    state.SetItemsProcessed(state.iterations() * kJobsPerGroup);
}

void BM_SchedulerNoWorkers(benchmark::State& state)
{
    RunGroups(state, 0);
}

void BM_SchedulerSevenWorkers(benchmark::State& state)
{
    RunGroups(state, 7);
}

// One spinning thread per processor for as long as it lives.
class MachineLoad
{
public:
    MachineLoad()
    {
        const unsigned count = std::thread::hardware_concurrency();
        for (unsigned i = 0; i < count; ++i)
            m_Threads.emplace_back([this] {
                uint32_t value = 1;
                while (!m_Stop.load(std::memory_order_relaxed))
                    value = (value ^ (value >> 15)) * 0x2C1B3C6Du + 0x297A2D39u;
                benchmark::DoNotOptimize(value);
            });
    }
    ~MachineLoad()
    {
        m_Stop.store(true);
        for (std::thread& thread : m_Threads)
            thread.join();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::vector<std::thread> m_Threads;
};

void BM_SerialLoopLoaded(benchmark::State& state)
{
    MachineLoad load;
    BM_SerialLoop(state);
}

void BM_SchedulerSevenWorkersLoaded(benchmark::State& state)
{
    MachineLoad load;
    RunGroups(state, 7);
}
}

// Iterations per job: 0 measures the bare overhead; 550, 5500 and 55000 make jobs of about 1, 10
// and 100 microseconds on this machine (about 1.8 ns an iteration; the serial loop tells).
#define ORVUN_JOB_SIZES Arg(0)->Arg(550)->Arg(5500)->Arg(55000)
BENCHMARK(BM_SerialLoop)->ORVUN_JOB_SIZES->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SchedulerNoWorkers)->ORVUN_JOB_SIZES->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SchedulerSevenWorkers)->ORVUN_JOB_SIZES->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_SevenWorkersBesideSerial)
    ->ArgsProduct({{550, 5500}, {0, 2000}})
    ->ArgNames({"iterations", "idle_us"})
    ->UseManualTime();
// The spinning threads' CPU time is counted too: compare the loaded runs by wall time.
BENCHMARK(BM_SerialLoopLoaded)->Arg(550)->Arg(5500)->UseRealTime();
BENCHMARK(BM_SchedulerSevenWorkersLoaded)->Arg(550)->Arg(5500)->UseRealTime();
#undef ORVUN_JOB_SIZES

BENCHMARK_MAIN();
