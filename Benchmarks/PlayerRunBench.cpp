// The player's own start-up and the sample's 600-frame headless run (three levels loaded on the
// way), beside the same frame counts of a level holding only a camera and a light (the player's
// fixed cost of a frame, with no scripts, loading or content). Each run is timed on the wall clock
// beside its main thread's CPU time: headless runs keep a virtual clock, so any wall time beyond
// the main thread's CPU is the main thread waiting (on loading, the renderer's threads, files).
// The counters give both, their difference, all threads' CPU and the peak resident memory.
//
// Ratio to read: BM_SampleRun600Frames / BM_EmptyLevel600Frames (main thread CPU).
//
// 1,000 characters of 20 bones playing one looping clip, 600 frames headless with the workers the
// player chooses, through the Animator and through legacy Animation: each iteration runs both
// bundles in turn, so both meet the same load. Ratio to read: BM_AnimatedCharacters600Frames's
// animator_over_legacy_wall (and its CPU beside it).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Benchmarks/BenchWorkFolder.h"
#include "Benchmarks/CubesBundle.h"
#include "Benchmarks/PlayerProcess.h"
#include "Kits/Host/Tests/ReadPng.h"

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

constexpr int kCharacters = 1000;
constexpr int kBones = 20;

// The empty level with the characters in rows, each bone B<b> of each moving from (b, 0, 0) to
// (b, 1, 0) and back every two seconds, by an Animator's controller or by an Animation's clip. The
// first character's bones carry cubes, which the camera sees, so that the pictures show the pose.
std::string CharactersBundle(bool animator)
{
    cubes::json description = cubes::CubesDescription(0, cubes::kPlainScene);
    cubes::json& level = description["levels"][0];
    level["objects"][0]["transform"]["fields"]["m_LocalPosition"] = cubes::Vector(9.5f, 0.5f, -24);
    cubes::json curves = cubes::json::array();
    for (int b = 0; b < kBones; ++b)
        curves.push_back({{"path", "B" + std::to_string(b)},
                          {"class", "Transform"},
                          {"property", "localPosition"},
                          {"tangents", "linear"},
                          {"keys", cubes::json::array({{{"time", 0}, {"value", cubes::Vector(float(b), 0, 0)}},
                                                       {{"time", 1}, {"value", cubes::Vector(float(b), 1, 0)}},
                                                       {{"time", 2}, {"value", cubes::Vector(float(b), 0, 0)}}})}});
    cubes::json clip = {{"sampleRate", 30}, {"curves", curves}};
    if (animator)
    {
        clip["animationType"] = "generic";
        clip["settings"] = {{"loopTime", true}};
    }
    else
        clip["wrapMode"] = 2;
    level["assets"].push_back({{"class", "AnimationClip"}, {"id", "straight"}, {"fields", {{"m_Name", "Straight"}}}, {"clip", clip}});
    if (animator)
        level["assets"].push_back(
            {{"class", "AnimatorController"},
             {"id", "moves"},
             {"fields", {{"m_Name", "Moves"}}},
             {"controller",
              {{"layers", cubes::json::array({{{"name", "Base"},
                                               {"states", cubes::json::array({{{"name", "Straight"},
                                                                               {"clip", {{"ref", "straight"}}}}})}}})}}}});
    const cubes::json component =
        animator ? cubes::json{{"class", "Animator"}, {"fields", {{"m_Controller", {{"ref", "moves"}}}}}}
                 : cubes::json{{"class", "Animation"},
                               {"fields",
                                {{"m_Animation", {{"ref", "straight"}}},
                                 {"m_Animations", cubes::json::array({{{"ref", "straight"}}})},
                                 {"m_PlayAutomatically", true}}}};
    for (int c = 0; c < kCharacters; ++c)
    {
        cubes::json bones = cubes::json::array();
        for (int b = 0; b < kBones; ++b)
        {
            bones.push_back({{"name", "B" + std::to_string(b)}});
            if (c == 0)
                bones.back()["components"] = cubes::json::array(
                    {{{"class", "MeshFilter"}, {"fields", {{"m_Mesh", {{"ref", "builtin-cube"}}}}}},
                     {{"class", "MeshRenderer"}, {"fields", {{"m_Materials", cubes::json::array({{{"ref", "lit"}}})}}}}});
        }
        level["objects"].push_back(
            {{"name", "Character"},
             {"transform", {{"fields", {{"m_LocalPosition", cubes::Vector(float(c % 40) * 25, float(c / 40) * 2, 0)}}}}},
             {"components", cubes::json::array({component})},
             {"children", bones}});
    }
    return cubes::BuildBundle(animator ? "AnimatorCharacters" : "LegacyCharacters", description);
}

// The share of the pictures' channels that differ by more than a rounding.
double DifferingShare(const RgbaImage& a, const RgbaImage& b)
{
    if (a.pixels.size() != b.pixels.size() || a.pixels.empty())
        return 1;
    size_t differing = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i)
        differing += std::abs(int(a.pixels[i]) - int(b.pixels[i])) > 2 ? 1 : 0;
    return double(differing) / double(a.pixels.size());
}

// Before timing: both bundles' pictures at frames 32 and 47 (1 and 1.5 seconds in, the bones at
// the top of their line and half-way down) differ between the two frames, and between the sides
// by no more than two frames of that motion (measured, they differ by about one frame's: the two
// clocks start a frame or so apart). A side that does not animate, or animates otherwise, fails
// the benchmark.
bool SidesPoseAlike(const std::string (&bundles)[2], std::string& fault)
{
    RgbaImage pictures[2][2];
    for (int side = 0; side < 2; ++side)
    {
        const std::string prefix = BenchWorkFolder() + "/pose" + std::to_string(side) + "-";
        const PlayerRunTimes times = RunPlayerProcess({ORVUN_PLAYER_PATH, "--home", BenchWorkFolder() + "/home", "--frames",
                                                       "47", "--screenshot", "32:" + prefix + "32.png", "--screenshot",
                                                       "47:" + prefix + "47.png", bundles[side]});
        if (!times.succeeded || !ReadPng(prefix + "32.png", pictures[side][0]) || !ReadPng(prefix + "47.png", pictures[side][1]))
        {
            fault = std::string(side == 0 ? "the Animator's" : "the Animation's") + " run took no pictures";
            return false;
        }
    }
    const double apart[2] = {DifferingShare(pictures[0][0], pictures[1][0]), DifferingShare(pictures[0][1], pictures[1][1])};
    const double moved = DifferingShare(pictures[1][0], pictures[1][1]);
    std::printf("PlayerRunBench: the sides' poses differ in %g and %g of the channels; half a second moves %g\n", apart[0],
                apart[1], moved);
    const double twoFrames = moved * 2 / 15;
    if (moved < 1e-3 || apart[0] > twoFrames || apart[1] > twoFrames)
        fault = "the Animator's and the Animation's characters do not pose alike, or do not move";
    return fault.empty();
}

void BM_AnimatedCharacters600Frames(benchmark::State& state)
{
    const std::string bundles[2] = {CharactersBundle(true), CharactersBundle(false)};
    std::string fault;
    if (bundles[0].empty() || bundles[1].empty())
        fault = "the characters' bundles could not be built";
    if (!fault.empty() || !SidesPoseAlike(bundles, fault))
    {
        state.SkipWithError(fault.c_str());
        return;
    }
    double wall[2] = {0, 0}, cpu[2] = {0, 0};
    for (auto _ : state)
        for (int side = 0; side < 2; ++side)
        {
            const PlayerRunTimes times =
                RunPlayerProcess({ORVUN_PLAYER_PATH, "--home", BenchWorkFolder() + "/home", "--frames", "600", bundles[side]});
            if (!times.succeeded)
            {
                state.SkipWithError("the player did not run to the end with status 0");
                return;
            }
            wall[side] += times.wallSeconds;
            cpu[side] += times.cpuSeconds;
            if (side == 0)
                state.SetIterationTime(times.wallSeconds);
        }
    const double runs = static_cast<double>(state.iterations());
    state.counters["animator_wall_s"] = wall[0] / runs;
    state.counters["legacy_wall_s"] = wall[1] / runs;
    state.counters["animator_over_legacy_wall"] = wall[0] / wall[1];
    state.counters["animator_over_legacy_cpu"] = cpu[0] / cpu[1];
}
BENCHMARK(BM_AnimatedCharacters600Frames)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
}  // namespace

BENCHMARK_MAIN();
