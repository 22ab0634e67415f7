// The frame of N textured cubes under a sun and a point lamp in the headless player (the peer
// scene of CubesBundle.h) beside the same scene drawn by Godot 3's GLES2 renderer (the project in
// CubesGodot/, run by godot3-runner into a 640 x 1136 viewport of its own that is never shown, its
// window a 64 x 64 one on a virtual X screen), both on Mesa's llvmpipe with LP_NUM_THREADS=4. Each
// side runs 30 and 330 frames; their difference over 300 frames is its wall and CPU time (all its
// threads) per frame, without start-up and loading. The second argument 1 lights Godot's cubes per
// vertex (the player's Diffuse shader lights the sun per vertex and the lamp per pixel); 0 keeps
// Godot's per-pixel default. Each repetition is one round of the four runs in turn, so both sides
// meet the same load; the counters' aggregates over the rounds give the ratios' median and spread.
//
// Before timing, each side's picture of its last frame is read back: the share of the screen the
// cubes cover and the mean colour must agree.
//
// Ratios to read: player_over_godot_wall and player_over_godot_cpu (the player's frame ÷ Godot's).
// Needs godot3-runner and Xvfb (scripts/install-deps.sh installs both). Run by hand: the
// 10,000-cube rounds take about a minute each.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "Benchmarks/BenchWorkFolder.h"
#include "Benchmarks/CubesBundle.h"
#include "Benchmarks/PlayerProcess.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
constexpr int kShortRun = 30;
constexpr int kLongRun = 330;

// An Xvfb screen for the benchmark's lifetime, its display named in DISPLAY while it lives.
class VirtualScreen
{
public:
    VirtualScreen()
    {
        int numberPipe[2];
        if (pipe(numberPipe) != 0)
            return;
        // Xvfb writes the display number it found free to the descriptor it is given.
        std::string descriptor = std::to_string(numberPipe[1]);
        std::string program = "/usr/bin/Xvfb";
        std::string displayFd = "-displayfd", screen = "-screen", zero = "0", size = "640x1136x24";
        std::string noTcp = "-nolisten", tcp = "tcp";
        char* argv[] = {program.data(), displayFd.data(), descriptor.data(), screen.data(), zero.data(),
                        size.data(), noTcp.data(), tcp.data(), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, numberPipe[0]);
        const int error = posix_spawn(&m_Server, program.c_str(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(numberPipe[1]);
        std::string number;
        char c = 0;
        while (error == 0 && read(numberPipe[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(numberPipe[0]);
        if (error != 0)
            m_Server = 0;
        else if (!number.empty())
        {
            setenv("DISPLAY", (":" + number).c_str(), 1);
            m_Named = true;
        }
    }
    ~VirtualScreen()
    {
        if (m_Server > 0)
        {
            kill(m_Server, SIGTERM);
            waitpid(m_Server, nullptr, 0);
        }
    }
    // Only once the server named its display: the user's own DISPLAY is not this screen.
    bool Running() const { return m_Server > 0 && m_Named; }

private:
    pid_t m_Server = 0;
    bool m_Named = false;
};

// Godot's project, copied where it may write; empty when it could not be.
std::string GodotProject()
{
    const std::string folder = BenchWorkFolder() + "/CubesGodot";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const char* file : {"project.godot", "Main.tscn", "Main.gd"})
        if (!error)
            std::filesystem::copy_file(std::string(ORVUN_GODOT_PROJECT) + "/" + file, folder + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing, error);
    return error ? "" : folder;
}

struct FrameTimes
{
    double wall = 0;
    double cpu = 0;
    bool succeeded = false;
};

// Per frame over the frames between the short run and the long one.
FrameTimes PerFrame(const PlayerRunTimes& shortRun, const PlayerRunTimes& longRun)
{
    FrameTimes times;
    times.succeeded = shortRun.succeeded && longRun.succeeded;
    times.wall = (longRun.wallSeconds - shortRun.wallSeconds) / (kLongRun - kShortRun);
    times.cpu = (longRun.cpuSeconds - shortRun.cpuSeconds) / (kLongRun - kShortRun);
    return times;
}

PlayerRunTimes PlayerRun(const std::string& bundle, int frames, const std::string& picture = "")
{
    const std::string home = BenchWorkFolder() + "/home";
    std::vector<std::string> arguments = {ORVUN_PLAYER_PATH, "--home", home, "--frames", std::to_string(frames)};
    if (!picture.empty())
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(frames) + ":" + picture);
    }
    arguments.push_back(bundle);
    return RunPlayerProcess(arguments);
}

PlayerRunTimes GodotRun(const std::string& project, int count, bool vertexLit, int frames,
                        const std::string& picture = "")
{
    setenv("CUBES_COUNT", std::to_string(count).c_str(), 1);
    setenv("CUBES_FRAMES", std::to_string(frames).c_str(), 1);
    setenv("CUBES_VERTEX_LIT", vertexLit ? "1" : "0", 1);
    setenv("CUBES_TEXTURE", ORVUN_SAMPLE_SOURCE "/Images/Checker.png", 1);
    setenv("CUBES_PICTURE", picture.c_str(), 1);
    return RunPlayerProcess(
        {ORVUN_GODOT_RUNNER, "--path", project, "--video-driver", "GLES2", "--audio-driver", "Dummy"});
}

// The share of the pixels the cubes cover (away from the background colour) and the mean colour.
struct Look
{
    double covered = 0;
    double mean[3] = {0, 0, 0};
};

bool LookOf(const std::string& path, Look& look)
{
    RgbaImage image;
    if (!ReadPng(path, image) || image.width != 640 || image.height != 1136)
        return false;
    const int background[3] = {48, 77, 120};
    size_t covered = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* pixel = image.PixelAt(x, y);
            int distance = 0;
            for (int c = 0; c < 3; ++c)
            {
                look.mean[c] += pixel[c];
                distance = std::max(distance, std::abs(pixel[c] - background[c]));
            }
            covered += distance > 6;
        }
    const double pixels = double(image.width) * image.height;
    look.covered = double(covered) / pixels;
    for (double& channel : look.mean)
        channel /= pixels;
    return true;
}

// Empty when both sides draw the same picture: coverage within two hundredths of the screen, the
// mean colour within eight levels a channel.
std::string ComparePictures(const std::string& bundle, const std::string& project, int count, bool vertexLit,
                            Look& player, Look& godot)
{
    const std::string playerPicture = BenchWorkFolder() + "/player.png";
    const std::string godotPicture = BenchWorkFolder() + "/godot.png";
    std::filesystem::remove(playerPicture);
    std::filesystem::remove(godotPicture);
    if (!PlayerRun(bundle, kShortRun, playerPicture).succeeded || !LookOf(playerPicture, player))
        return "the player's picture run failed or left no 640 x 1136 picture";
    if (!GodotRun(project, count, vertexLit, kShortRun, godotPicture).succeeded || !LookOf(godotPicture, godot))
        return "Godot's picture run failed or left no 640 x 1136 picture";
    double colourGap = 0;
    for (int c = 0; c < 3; ++c)
        colourGap = std::max(colourGap, std::fabs(player.mean[c] - godot.mean[c]));
    if (player.covered < 0.3 || std::fabs(player.covered - godot.covered) > 0.02 || colourGap > 8.0)
        return "the pictures differ: the player covers " + std::to_string(player.covered) + " of the screen, Godot " +
               std::to_string(godot.covered) + ", their mean colours " + std::to_string(colourGap) + " levels apart";
    return "";
}

void BM_CubesBesideGodot(benchmark::State& state)
{
    static VirtualScreen s_Screen;
    const int count = int(state.range(0));
    const bool vertexLit = state.range(1) != 0;
    if (!std::filesystem::exists(ORVUN_GODOT_RUNNER) || !s_Screen.Running())
    {
        state.SkipWithError("needs " ORVUN_GODOT_RUNNER " and Xvfb: run scripts/install-deps.sh");
        return;
    }
    // Godot's settings and logs go to the work folder, not the user's; both sides rasterise on
    // the same number of llvmpipe threads.
    setenv("XDG_DATA_HOME", BenchWorkFolder().c_str(), 1);
    setenv("LP_NUM_THREADS", "4", 1);
    const std::string bundle = cubes::CubesBundle(count, cubes::kPeerScene);
    const std::string project = GodotProject();
    if (bundle.empty() || project.empty())
    {
        state.SkipWithError("the cubes bundle or Godot's project could not be made");
        return;
    }
    Look playerLook, godotLook;
    const std::string differ = ComparePictures(bundle, project, count, vertexLit, playerLook, godotLook);
    if (!differ.empty())
    {
        state.SkipWithError(differ.c_str());
        return;
    }
    FrameTimes player, godot;
    // One iteration a repetition: the ratios' aggregates are then over the rounds.
    for (auto _ : state)
    {
        const PlayerRunTimes playerShort = PlayerRun(bundle, kShortRun), playerLong = PlayerRun(bundle, kLongRun);
        const PlayerRunTimes godotShort = GodotRun(project, count, vertexLit, kShortRun);
        const PlayerRunTimes godotLong = GodotRun(project, count, vertexLit, kLongRun);
        player = PerFrame(playerShort, playerLong);
        godot = PerFrame(godotShort, godotLong);
        if (!player.succeeded || !godot.succeeded)
        {
            state.SkipWithError("a run did not end with status 0");
            return;
        }
        state.SetIterationTime(player.wall);
    }
    state.counters["player_ms"] = player.wall * 1e3;
    state.counters["godot_ms"] = godot.wall * 1e3;
    state.counters["player_cpu_ms"] = player.cpu * 1e3;
    state.counters["godot_cpu_ms"] = godot.cpu * 1e3;
    state.counters["player_over_godot_wall"] = godot.wall > 0 ? player.wall / godot.wall : 0.0;
    state.counters["player_over_godot_cpu"] = godot.cpu > 0 ? player.cpu / godot.cpu : 0.0;
    state.counters["player_covered"] = playerLook.covered;
    state.counters["godot_covered"] = godotLook.covered;
}
BENCHMARK(BM_CubesBesideGodot)
    ->ArgsProduct({{100, 1000, 10000}, {0, 1}})
    ->ArgNames({"cubes", "godot_vertex_lit"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly();
}  // namespace

BENCHMARK_MAIN();
