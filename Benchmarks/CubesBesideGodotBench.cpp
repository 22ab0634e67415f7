// The frame of N lit cubes in the headless player (the bundles of CubesBundle.h) beside the same
// grid drawn by Godot 3's GLES2 renderer (the project in CubesGodot/, run by godot3-runner in a
// virtual X screen of the player's 640 x 1136 pixels), both on Mesa's llvmpipe. Each side runs 30
// and 330 frames; their difference over 300 frames is its wall time per frame, without start-up
// and loading. The second argument 1 lights Godot's cubes per vertex, as the player's Diffuse
// shader does; 0 keeps Godot's per-pixel default. Each iteration runs the four in turn, so both
// sides meet the same load; the figures are medians of five repetitions. Godot's frame also presents to the X screen, the player's does not.
//
// Ratio to read: the counter player_over_godot (the player's frame ÷ Godot's). Needs
// godot3-runner and Xvfb (scripts/install-deps.sh installs both). Run by hand: the 10,000-cube
// runs take about a minute an iteration.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Benchmarks/CubesBundle.h"
#include "Benchmarks/PlayerProcess.h"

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
    const std::string folder = std::string(ORVUN_BENCH_WORK_DIR) + "/CubesGodot";
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const char* file : {"project.godot", "Main.tscn", "Main.gd"})
        if (!error)
            std::filesystem::copy_file(std::string(ORVUN_GODOT_PROJECT) + "/" + file, folder + "/" + file,
                                       std::filesystem::copy_options::overwrite_existing, error);
    return error ? "" : folder;
}

// Wall seconds of a run of `frames` frames; negative when it did not end with status 0.
double PlayerWall(const std::string& bundle, int frames)
{
    const std::string home = std::string(ORVUN_BENCH_WORK_DIR) + "/home";
    const PlayerRunTimes run =
        RunPlayerProcess({ORVUN_PLAYER_PATH, "--home", home, "--frames", std::to_string(frames), bundle});
    return run.succeeded ? run.wallSeconds : -1.0;
}

double GodotWall(const std::string& project, int count, bool vertexLit, int frames)
{
    setenv("CUBES_COUNT", std::to_string(count).c_str(), 1);
    setenv("CUBES_FRAMES", std::to_string(frames).c_str(), 1);
    setenv("CUBES_VERTEX_LIT", vertexLit ? "1" : "0", 1);
    const PlayerRunTimes run = RunPlayerProcess(
        {ORVUN_GODOT_RUNNER, "--path", project, "--video-driver", "GLES2", "--audio-driver", "Dummy"});
    return run.succeeded ? run.wallSeconds : -1.0;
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
    // Godot's settings and logs go to the work folder, not the user's.
    setenv("XDG_DATA_HOME", ORVUN_BENCH_WORK_DIR, 1);
    const std::string bundle = cubes::CubesBundle(count);
    const std::string project = GodotProject();
    if (bundle.empty() || project.empty())
    {
        state.SkipWithError("the cubes bundle or Godot's project could not be made");
        return;
    }
    double playerFrames = 0, godotFrames = 0;
    // One iteration a repetition: the ratio's median is then over the repetitions' pairs.
    for (auto _ : state)
    {
        const double playerShort = PlayerWall(bundle, kShortRun), playerLong = PlayerWall(bundle, kLongRun);
        const double godotShort = GodotWall(project, count, vertexLit, kShortRun);
        const double godotLong = GodotWall(project, count, vertexLit, kLongRun);
        if (playerShort < 0 || playerLong < 0 || godotShort < 0 || godotLong < 0)
        {
            state.SkipWithError("a run did not end with status 0");
            return;
        }
        const double player = (playerLong - playerShort) / (kLongRun - kShortRun);
        state.SetIterationTime(player);
        playerFrames += player;
        godotFrames += (godotLong - godotShort) / (kLongRun - kShortRun);
    }
    const double iterations = double(state.iterations());
    state.counters["player_ms"] = playerFrames / iterations * 1e3;
    state.counters["godot_ms"] = godotFrames / iterations * 1e3;
    state.counters["player_over_godot"] = godotFrames > 0 ? playerFrames / godotFrames : 0.0;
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
