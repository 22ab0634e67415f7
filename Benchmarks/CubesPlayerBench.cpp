// Headless player runs of bundles of N lit cubes (0, 100, 1,000, 10,000; one camera, one
// directional light, the cubes on a grid the camera takes in whole), each bundle made by
// orvun-content from a description generated here. A run of 1 frame and one of 301 frames are
// timed; their difference over 300 frames is the player's CPU per frame, without start-up and
// loading; the same for the empty level, taken from it, gives the CPU per cube. Run by hand: each
// 10,000-cube run takes tens of seconds.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Benchmarks/PlayerProcess.h"

namespace
{
using json = nlohmann::json;

constexpr int kFrames = 300;

json Vector(float x, float y, float z)
{
    return json::array({x, y, z});
}

// The getting-started game's description with one level of `count` cubes in place of its own,
// the content tool's built-in resources (the cube mesh, the font) kept.
json CubesDescription(int count)
{
    std::ifstream file(ORVUN_HELLO_DESCRIPTION);
    json description = json::parse(file);
    description["managed"] = json::array({{{"file", "OrvunEngine.dll"}, {"source", "OrvunEngine.dll"}}});
    description["managers"] = {{"PlayerSettings", {{"productName", "Cubes"}}},
                               {"MonoManager", {{"m_AssemblyNames", json::array({"OrvunEngine.dll", ""})}}}};
    // A grid of the portrait screen's shape, 1.5 units a cube, which the camera's 60-degree view
    // (0.5625 as wide as high) takes in whole.
    const int columns = std::max(1, int(std::ceil(std::sqrt(float(count) * 0.5625f))));
    const int rows = std::max(1, (count + columns - 1) / columns);
    const float halfWidth = columns * 0.75f + 1.0f;
    const float halfHeight = rows * 0.75f + 1.0f;
    const float halfView = std::tan(30.0f * 3.14159265f / 180.0f);
    const float distance = std::max(halfHeight / halfView, halfWidth / (halfView * 0.5625f));
    json objects = json::array();
    objects.push_back({{"name", "Main Camera"},
                       {"tag", "MainCamera"},
                       {"transform",
                        {{"fields", {{"m_LocalPosition", Vector(columns * 0.75f - 0.75f, rows * 0.75f - 0.75f, -distance)}}}}},
                       {"components", json::array({{{"class", "Camera"}, {"fields", {{"m_ClearFlags", 2}}}}})}});
    objects.push_back({{"name", "Sun"},
                       {"transform", {{"fields", {{"m_LocalRotation", json::array({0.408f, -0.235f, 0.109f, 0.875f})}}}}},
                       {"components", json::array({{{"class", "Light"}, {"fields", {{"m_Type", 1}}}}})}});
    for (int i = 0; i < count; ++i)
        objects.push_back(
            {{"name", "Cube"},
             {"transform", {{"fields", {{"m_LocalPosition", Vector((i % columns) * 1.5f, (i / columns) * 1.5f, 0)}}}}},
             {"components", json::array({{{"class", "MeshFilter"}, {"fields", {{"m_Mesh", {{"ref", "builtin-cube"}}}}}},
                                         {{"class", "MeshRenderer"},
                                          {"fields", {{"m_Materials", json::array({{{"ref", "lit"}}})}}}}})}});
    objects.push_back({{"class", "RenderSettings"}, {"fields", {{"m_AmbientLight", json::array({0.2, 0.2, 0.25, 1})}}}});
    json assets = json::array();
    assets.push_back({{"class", "Shader"}, {"id", "diffuse"}, {"source", "Shaders/Diffuse.shader"}});
    assets.push_back({{"class", "Material"},
                      {"id", "lit"},
                      {"shader", {{"ref", "diffuse"}}},
                      {"properties", {{"_Color", json::array({0.9, 0.6, 0.3, 1})}}},
                      {"fields", {{"m_Name", "Lit"}}}});
    description["levels"] =
        json::array({{{"scene", "Assets/Scenes/Cubes.scene"}, {"objects", objects}, {"assets", assets}}});
    return description;
}

// The bundle folder of `count` cubes, built afresh; empty when it could not be made.
std::string CubesBundle(int count)
{
    const std::string folder = std::string(ORVUN_BENCH_WORK_DIR) + "/Cubes" + std::to_string(count);
    const std::string bundle = folder + "/Cubes.app";
    const std::string description = folder + "/Cubes.json";
    std::error_code error;
    std::filesystem::create_directories(bundle, error);
    if (error)
        return "";
    std::ofstream(description) << CubesDescription(count).dump();
    std::ofstream(bundle + "/Info.json") << R"({"CFBundleIdentifier": "org.orvun.cubes"})";
    const PlayerRunTimes built = RunPlayerProcess({ORVUN_CONTENT_PATH, description, bundle + "/Data", "--search",
                                                   ORVUN_MANAGED_DIR, "--search", ORVUN_SAMPLE_SOURCE, "--search",
                                                   ORVUN_HELLO_SOURCE, "--search", "/usr/share/fonts/truetype/dejavu"});
    return built.succeeded ? bundle : "";
}

// The player's CPU seconds per frame on `bundle`, without start-up and loading; negative when a
// run did not end with status 0.
double FrameSeconds(const std::string& bundle)
{
    const std::string home = std::string(ORVUN_BENCH_WORK_DIR) + "/home";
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
