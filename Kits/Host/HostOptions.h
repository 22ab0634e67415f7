#pragma once
// The player's command line:
//   orvun-player [--data DIR] [--home DIR] [--scenario FILE] [--device FILE] [--window]
//                [--game-center FILE] [--frames N] [--screenshot FRAME:FILE]... [--audio-out FILE] [--verbose]
//                [--job-workers N] [--stats-url URL --stats-salt TEXT] [-batchmode] [-automated] BUNDLE
//   orvun-player --help
// BUNDLE is the bundle folder (Info.json and the Data folder; --data names a Data folder kept
// elsewhere). "-batchmode" and "-automated" (letter case ignored) are the engine's own flags and
// are passed on to it in order. Every option but --screenshot is given once at most.

#include <cstdint>
#include <string>
#include <vector>

// FRAME:FILE, or launch:FILE for the launch screen as shown before the engine starts.
struct ScreenshotRequest
{
    int64_t frame = 0;
    std::string path;
    bool launch = false;
};

struct HostOptions
{
    std::string bundlePath;
    // Empty: the bundle's own Data folder.
    std::string dataPath;
    // Empty: the bundle's default sandbox folder.
    std::string home;
    std::string scenarioPath;
    std::string devicePath;
    // Empty: no Game Center store (unless the sandbox kept one).
    std::string gameCenterPath;
    bool window = false;
    // 0: no limit.
    int64_t frames = 0;
    std::vector<ScreenshotRequest> screenshots;
    // Empty: no sound file (headless runs mix in silence; a window plays through SDL).
    std::string audioOutPath;
    // Seeds the scripts' random generator before the first level instead of the calendar time,
    // so that the draws of a run repeat; -1: not given.
    int64_t seed = -1;
    // The job scheduler's worker threads (0 to 128; 0: every job on the thread that submits it);
    // -1: not given, so ORVUN_JOB_WORKERS or the processors the player may use decide.
    int64_t jobWorkers = -1;
    // Also prints what is mostly noise (the graphics driver's extension list).
    bool verbose = false;
    // Only the usage is asked for; nothing else was read.
    bool help = false;
    // The hardware report's endpoint (empty: no report) and the salt of its hash, which the
    // statistics service shares.
    std::string statsUrl;
    std::string statsSalt;
    std::vector<std::string> engineArguments;

    // Frame numbers are those of Time.frameCount, an int.
    static constexpr int64_t kLastFrame = 2147483647;

    // False, with the reason in `error`, for an unknown or repeated option, a missing or bad
    // value, or a missing or second bundle folder. "--help" ends the reading: nothing after it is
    // looked at.
    bool Parse(int argc, const char* const* argv, std::string& error);

    static const char* Usage();
};
