// The whole road of `./run.sh --game`, played as it plays it: the match road on the game's scenario,
// then the social road's runs, all against one fresh game server over a fresh SQLite file, every
// run with the seed run.sh passes and the road's folder as its working folder (where the
// scenarios' screenshots land and the microphone reads the tone sox writes). The road's tests and
// the social road's read the same two runs of it.

#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/GameRunSupport.h"

#include <nlohmann/json.hpp>

namespace gamerun
{
// The seed `./run.sh --game` passes: with it the quick match draws the song the game's scenario's
// touches are timed to.
constexpr const char* kRoadSeed = "4";

// One run of the road: its home (a folder of the road's), its scenario (Content/Game/Scenarios)
// and its sound file, or none.
struct RoadStep
{
    const char* home;
    const char* scenario;
    const char* wav;
};

// What run.sh plays, in its order. Each run's output is in the road's folder as "<scenario>.txt".
constexpr RoadStep kRoadSteps[] = {
    {"home", "Game.jsonl", "game.wav"},
    {"milo", "SocialMiloAsks.jsonl", nullptr},
    {"home", "SocialZoraAnswers.jsonl", nullptr},
    {"milo", "SocialMiloListens.jsonl", "milo.wav"},
    {"milo", "SocialMiloSets.jsonl", nullptr},
    {"milo", "SocialMiloShows.jsonl", nullptr},
};
constexpr size_t kRoadStepCount = sizeof(kRoadSteps) / sizeof(kRoadSteps[0]);

// A scenario of the game by file name.
std::string GameScenario(const std::string& name);

// The game's scenario's lines of one kind ("touch", "screenshot", "quit"), in file order, and the
// frame of the screenshot of that name.
std::vector<nlohmann::json> ScenarioLines(const std::string& kind);
int ScreenshotFrame(const std::string& name);

// Four frames (0.13 s) after the scenario's picture of the middle of the song: the match road's run
// also writes the stage at this frame, as stage-later.png.
int LaterStageFrame();

// The road's two runs from nothing ("a" and "b"), played side by side once for all the tests that
// read them. Each folder holds the server's store (game.db) and log, the homes, the runs' outputs,
// screenshots and sounds, and "statuses": each run's exit status in the road's order, up to the
// first that failed.
std::vector<SharedRunResult> GameRoads();

// The exit statuses a road's folder lists.
std::vector<int> RoadStatuses(const std::string& folder);
}  // namespace gamerun
