// A frame of the dance as the player draws it (the runner and three robot dancers on the stage of
// a robot match, the pads, and the stage's art: the mirroring floor with its glowing panels, the
// backdrop, lamps and beams, the flip-book screen, the camera's glow), beside the same frame with
// only the floor, the pads and the dancers. A frame's CPU is that of all the player's threads
// (llvmpipe's rasteriser threads with them): the CPU of a run to kLastFrame less that of the same
// run to kFirstFrame, over the frames between, so start-up, login and loading cancel out.
//
// Before timing, both sides' pictures are compared (the art adds light where the stage is, and the
// glow adds light over the frame without it) and the overdraw is counted: the dance frame again
// with every shader of the game replaced by one that adds 1/255 of red per fragment (opaque draws
// still writing depth, transparent ones not), on a black clear, so the screenshot's red is how many
// fragments each pixel shaded. The glow's passes are added to it from the passes CameraGlow makes;
// the mirror's own 256 x 256 picture is not in the count.
//
// Where the art's cost goes: the dance frame again without one piece of the art each
// (BM_DanceFrameWithout/<piece>); the dance frame's CPU less that figure is the piece's. Every side
// also gives its main thread's CPU a frame (the engine, the scripts and the driver's vertex work and
// binning), the rest being llvmpipe's rasteriser threads.
//
// Figures to read: BM_DanceFrame / BM_FloorPadsAndDancers (frame CPU), the printed overdraw, and
// BM_DanceFrame less each BM_DanceFrameWithout.

#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "Benchmarks/BenchWorkFolder.h"
#include "Benchmarks/PlayerProcess.h"
#include "Testing/PlayerRuns/GameRunSupport.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
constexpr int kStageLevel = 4;
constexpr int kFirstFrame = 220;
constexpr int kLastFrame = 400;

const std::string& kWork = BenchWorkFolder();

struct Stage
{
    std::string bundle;
    std::string picture;
};

nlohmann::json& LevelObject(nlohmann::json& game, const std::string& name)
{
    for (nlohmann::json& object : game["levels"][kStageLevel]["objects"])
        if (object["name"] == name)
            return object;
    std::fprintf(stderr, "DanceFrameBench: the stage has no %s\n", name.c_str());
    std::exit(1);
}

bool RunsScript(const nlohmann::json& component, const std::string& script)
{
    const nlohmann::json::json_pointer ref("/fields/m_Script/ref");
    return component.contains(ref) && component[ref] == script;
}

void DropComponent(nlohmann::json& object, const std::string& script)
{
    nlohmann::json& components = object["components"];
    for (auto at = components.begin(); at != components.end(); ++at)
        if (RunsScript(*at, script))
        {
            components.erase(at);
            return;
        }
    std::fprintf(stderr, "DanceFrameBench: %s has no %s\n", object["name"].get<std::string>().c_str(), script.c_str());
    std::exit(1);
}

void DropObject(nlohmann::json& game, const std::string& name)
{
    nlohmann::json& objects = game["levels"][kStageLevel]["objects"];
    objects.erase(objects.begin() + (&LevelObject(game, name) - &objects[0]));
}

// The pieces of the stage's art, each with the edit that takes it away.
struct ArtPiece
{
    const char* name;
    void (*drop)(nlohmann::json& game);
};

const ArtPiece kArtPieces[] = {
    {"Glow", [](nlohmann::json& game) { DropComponent(LevelObject(game, "Main Camera"), "cameraGlowScript"); }},
    {"Mirror", [](nlohmann::json& game) { DropComponent(LevelObject(game, "StageFloor"), "meshPlaneReflectionScript"); }},
    {"Backdrop", [](nlohmann::json& game) { DropObject(game, "StageBackdrop"); }},
    {"LampsAndBeams", [](nlohmann::json& game) { DropObject(game, "StageLights"); }},
    {"Screen", [](nlohmann::json& game) { DropObject(game, "StageScreen"); }},
};

// The stage without its art: every piece goes but the floor (its panels glowing in its own pass).
void OnlyFloorPadsAndDancers(nlohmann::json& game)
{
    for (const ArtPiece& piece : kArtPieces)
        piece.drop(game);
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The counting shader for one shader of the game, under a name of its own (shaders are found by
// name): in the transparent queue and writing no depth where the shader it stands for is transparent.
std::string WriteCountShader(const std::string& id, bool transparent)
{
    std::string text = ReadText(ORVUN_OVERDRAW_SHADER);
    text.replace(text.find("\"Bench/OverdrawCount\"") + 20, 0, "/" + id);
    if (transparent)
    {
        text.replace(text.find("SubShader {") + 11, 0, "\n    Tags { \"Queue\" = \"Transparent\" }");
        text.replace(text.find("Pass {") + 6, 0, "\n        ZWrite Off");
    }
    const std::string path = kWork + "/Count" + id + ".shader";
    std::ofstream(path) << text;
    return path;
}

// The counting shader declares no properties, so no material may set any.
void DropMaterialProperties(nlohmann::json& node)
{
    if (node.is_object() && node.value("class", "") == "Material")
        node.erase("properties");
    if (node.is_structured())
        for (nlohmann::json& child : node)
            DropMaterialProperties(child);
}

void CountEveryFragment(nlohmann::json& game)
{
    DropMaterialProperties(game);
    for (nlohmann::json& asset : game["builtin"])
    {
        if (asset.value("class", "") != "Shader" || !asset.contains("source"))
            continue;
        const std::string source = asset["source"];
        std::string text = ReadText(std::string(ORVUN_GAME_CONTENT) + "/" + source);
        if (text.empty())
            text = ReadText(std::string(ORVUN_SAMPLE_CONTENT) + "/" + source);
        const bool transparent = text.find("\"Queue\" = \"Transparent\"") != std::string::npos;
        asset["source"] = WriteCountShader(asset["id"], transparent);
    }
    DropComponent(LevelObject(game, "Main Camera"), "cameraGlowScript");
    LevelObject(game, "Main Camera")["components"][0]["fields"]["m_BackGroundColor"] = {0, 0, 0, 1};
}

Stage BuildStage(const std::string& name, const std::function<void(nlohmann::json&)>& edit)
{
    const std::string folder = kWork + "/" + name;
    mkdir(folder.c_str(), 0700);
    Stage stage{gamerun::BuildStartBundle(folder, "RobotMatchStart", edit), folder + "/stage.png"};
    if (stage.bundle.empty())
    {
        std::fprintf(stderr, "DanceFrameBench: the %s bundle did not build; see %s/content.txt\n", name.c_str(),
                     folder.c_str());
        std::exit(1);
    }
    return stage;
}

// Each run makes its guest's character afresh, on a fresh server from a fresh home, so every run
// plays the same road.
PlayerRunTimes RunStage(const Stage& stage, int frames, bool picture)
{
    const std::string home = kWork + "/home", serverFolder = kWork + "/server";
    std::filesystem::remove_all(home);
    std::filesystem::remove_all(serverFolder);
    std::filesystem::create_directory(serverFolder);
    gamerun::GameServer server(serverFolder);
    if (server.Address().empty())
    {
        std::fprintf(stderr, "DanceFrameBench: the game server did not start; see %s/server.log\n", serverFolder.c_str());
        return {};
    }
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    std::vector<std::string> arguments = {ORVUN_PLAYER_PATH, "--home", home, "--frames", std::to_string(frames)};
    if (picture)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(frames - 1) + ":" + stage.picture);
    }
    arguments.push_back(stage.bundle);
    return RunPlayerProcess(arguments);
}

Stage s_Dance, s_Plain;
std::vector<Stage> s_Without;

void TimeFrames(benchmark::State& state, const Stage& stage)
{
    double wall = 0, mainThread = 0;
    for (auto _ : state)
    {
        const PlayerRunTimes first = RunStage(stage, kFirstFrame, false);
        const PlayerRunTimes last = RunStage(stage, kLastFrame, false);
        if (!first.succeeded || !last.succeeded)
        {
            state.SkipWithError("the player did not run to the end with status 0");
            return;
        }
        state.SetIterationTime((last.cpuSeconds - first.cpuSeconds) / (kLastFrame - kFirstFrame));
        wall += (last.wallSeconds - first.wallSeconds) / (kLastFrame - kFirstFrame);
        mainThread += (last.mainThreadCpuSeconds - first.mainThreadCpuSeconds) / (kLastFrame - kFirstFrame);
    }
    state.counters["wall_s_per_frame"] = wall / static_cast<double>(state.iterations());
    state.counters["main_thread_s_per_frame"] = mainThread / static_cast<double>(state.iterations());
}

void BM_DanceFrame(benchmark::State& state) { TimeFrames(state, s_Dance); }
BENCHMARK(BM_DanceFrame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FloorPadsAndDancers(benchmark::State& state) { TimeFrames(state, s_Plain); }
BENCHMARK(BM_FloorPadsAndDancers)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

double Brightness(const RgbaImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += image.PixelAt(x, y)[c];
    return sum / (static_cast<double>(image.width) * image.height * 3);
}

// The glow's passes over the camera's image, as CameraGlow makes them: the downsample and the blur
// passes at a quarter each way over the glow's area, and the blurred image added over that area.
// The camera draws straight to the screen and the glow reads a copy of it, which shades nothing.
double GlowPassesPerPixel(nlohmann::json& game)
{
    for (const nlohmann::json& component : LevelObject(game, "Main Camera")["components"])
        if (RunsScript(component, "cameraGlowScript"))
        {
            const nlohmann::json& fields = component["fields"];
            const nlohmann::json area = fields.value("glowArea", nlohmann::json{{"width", 1.0}, {"height", 1.0}});
            return area.value("width", 1.0) * area.value("height", 1.0) * (1 + (1 + fields.value("passCount", 3)) / 16.0);
        }
    return 0;
}

void CountAndCompare()
{
    s_Dance = BuildStage("Dance", {});
    s_Plain = BuildStage("Plain", &OnlyFloorPadsAndDancers);
    const Stage count = BuildStage("Count", &CountEveryFragment);
    for (const ArtPiece& piece : kArtPieces)
        s_Without.push_back(BuildStage(std::string("Without") + piece.name, piece.drop));
    const Stage& unglowing = s_Without[0];
    RgbaImage dance, plain, layers, withoutGlow;
    if (!RunStage(s_Dance, kLastFrame, true).succeeded || !RunStage(s_Plain, kLastFrame, true).succeeded ||
        !RunStage(count, kLastFrame, true).succeeded || !RunStage(unglowing, kLastFrame, true).succeeded ||
        !ReadPng(s_Dance.picture, dance) || !ReadPng(s_Plain.picture, plain) || !ReadPng(count.picture, layers) ||
        !ReadPng(unglowing.picture, withoutGlow))
    {
        std::fprintf(stderr, "DanceFrameBench: a stage run failed or left no picture\n");
        std::exit(1);
    }
    // The art lights the stage: without it the frame is darker by far.
    const double lit = Brightness(dance), bare = Brightness(plain);
    if (!(lit > bare + 10))
    {
        std::fprintf(stderr, "DanceFrameBench: the dance frame (%.1f) is not brighter than the bare stage (%.1f)\n",
                     lit, bare);
        std::exit(1);
    }
    // The glow adds its light over the camera's image (about 5 of 255 on the stage).
    const double unglowed = Brightness(withoutGlow);
    if (!(lit > unglowed + 2.5))
    {
        std::fprintf(stderr, "DanceFrameBench: the dance frame (%.1f) is not brighter than the one without its glow (%.1f)\n",
                     lit, unglowed);
        std::exit(1);
    }
    double fragments = 0;
    for (int y = 0; y < layers.height; ++y)
        for (int x = 0; x < layers.width; ++x)
            fragments += layers.PixelAt(x, y)[0];
    nlohmann::json game = nlohmann::json::parse(ReadText(std::string(ORVUN_GAME_CONTENT) + "/Game.json"));
    const double perPixel = fragments / (static_cast<double>(layers.width) * layers.height);
    std::printf("Overdraw of the dance frame: %.2f fragments per pixel drawn by the cameras, %.2f by the glow\n",
                perPixel, GlowPassesPerPixel(game));
    std::printf("Mean brightness: dance frame %.1f, without its glow %.1f, floor, pads and dancers %.1f; pictures %s, %s, "
                "%s, %s\n",
                lit, unglowed, bare, s_Dance.picture.c_str(), unglowing.picture.c_str(), s_Plain.picture.c_str(),
                count.picture.c_str());
}
}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    CountAndCompare();
    for (size_t i = 0; i < s_Without.size(); ++i)
        benchmark::RegisterBenchmark((std::string("BM_DanceFrameWithout/") + kArtPieces[i].name).c_str(),
                                     [i](benchmark::State& state) { TimeFrames(state, s_Without[i]); })
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
