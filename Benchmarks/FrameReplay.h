#pragma once
// What the drawing benchmarks share: a frame drawn once under a GL call recorder, its recording
// replayed over a cleared target and compared pixel for pixel (so the replay the frame is timed
// beside is known to do the frame's whole work), and the two timing loops over that recording.

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Testing/GLCallRecorder.h"

// The square target's pixels, rows from the bottom.
inline std::vector<uint32_t> ReadTargetPixels(int size)
{
    std::vector<uint32_t> pixels(size_t(size) * size_t(size));
    gGL.ReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Records one call of draw into recorded. Empty when the replay draws exactly the pixels the
// draw did and those are not one flat colour; otherwise what went wrong, naming the frame as what.
inline std::string RecordCheckedReplay(int targetSize, const std::function<void()>& draw,
                                       std::unique_ptr<GLCallRecorder>& recorded, const std::string& what)
{
    recorded.reset(new GLCallRecorder());
    draw();
    recorded->Stop();
    gGL.Finish();
    if (!recorded->GetError().empty())
        return "the " + what + " cannot be replayed: " + recorded->GetError();
    const std::vector<uint32_t> drawn = ReadTargetPixels(targetSize);
    gGL.ClearColor(1, 0, 1, 1);
    gGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    recorded->Replay();
    gGL.Finish();
    const std::vector<uint32_t> replayed = ReadTargetPixels(targetSize);
    size_t background = 0, different = 0;
    for (size_t i = 0; i < drawn.size(); ++i)
    {
        background += drawn[i] == drawn[0] ? 1 : 0;
        different += drawn[i] != replayed[i] ? 1 : 0;
    }
    if (different)
        return "the replay differs from the " + what + " in " + std::to_string(different) + " pixels";
    if (background == drawn.size())
        return "the " + what + " drew nothing";
    return "";
}

// The recording issued straight to the library, each replay ending in glFinish.
inline void RunReplay(benchmark::State& state, const GLCallRecorder& recorded, int64_t itemsPerReplay)
{
    const GLES20Functions& library = GetLibraryGLES20Functions();
    for (auto _ : state)
    {
        recorded.Replay();
        library.Finish();
    }
    state.SetItemsProcessed(state.iterations() * itemsPerReplay);
    state.counters["gl_calls"] = double(recorded.GetCallCount());
}

// The main thread's CPU time so far.
inline double ThreadCpuSeconds()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// What RunFrameOverReplay measured, summed over its iterations.
struct FrameAndReplayTimes
{
    double frameSeconds = 0.0;
    double replaySeconds = 0.0;
    // The main thread's CPU time in each.
    double frameCpuSeconds = 0.0;
    double replayCpuSeconds = 0.0;
    // Per iteration, the main thread's CPU the frame took beyond the replay that followed it.
    std::vector<double> extraCpuSeconds;
};

// The frame (drawn and finished by draw) and its replay in turn, each timed: on a busy machine
// both meet the same load, so the ratio of their sums (the counter) is steadier than the ratio of
// two benchmarks run one after the other. The time shown is the frame's; run with manual time.
inline FrameAndReplayTimes RunFrameOverReplay(benchmark::State& state, const std::function<void()>& draw,
                                              const GLCallRecorder& recorded, const char* counter)
{
    const GLES20Functions& library = GetLibraryGLES20Functions();
    FrameAndReplayTimes times;
    for (auto _ : state)
    {
        const double startCpu = ThreadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        draw();
        const auto drawn = std::chrono::steady_clock::now();
        const double drawnCpu = ThreadCpuSeconds();
        recorded.Replay();
        library.Finish();
        const auto replayed = std::chrono::steady_clock::now();
        const double replayCpu = ThreadCpuSeconds() - drawnCpu;
        times.frameCpuSeconds += drawnCpu - startCpu;
        times.replayCpuSeconds += replayCpu;
        times.extraCpuSeconds.push_back(drawnCpu - startCpu - replayCpu);
        const double frame = std::chrono::duration<double>(drawn - start).count();
        times.frameSeconds += frame;
        times.replaySeconds += std::chrono::duration<double>(replayed - drawn).count();
        state.SetIterationTime(frame);
    }
    state.counters[counter] = times.replaySeconds > 0.0 ? times.frameSeconds / times.replaySeconds : 0.0;
    return times;
}
