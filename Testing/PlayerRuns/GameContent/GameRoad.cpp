/*
 * Plays the game's scripted runs in order against one server per folder and hands the results to
 * the tests. GameRoads forks a child per replica; each child goes through SharedRun to PlayRoad,
 * which leaves outputs and exit statuses as files. The parent then asks SharedRun for the same
 * keys, so results travel through the folders and not through the children's memory. The scenario
 * readers supply frame numbers both to PlayRoad and to the tests.
 */
#include "Testing/PlayerRuns/GameContent/GameRoad.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "Testing/PlayerRuns/GameContent/LobbyGuest.h"
#include "Testing/PlayerRuns/PlayerRun.h"

#include <gtest/gtest.h>

namespace gamerun
{
namespace
{
constexpr const char* kReplicas[] = {"a", "b"};

// One road in the folder (which exists): its first failed run's exit status, or 0.
int PlayRoad(const std::string& folder)
{
    GameServer server(folder);
    if (server.Address().empty())
    {
        // The reason goes where the first run's output would be, the file the match road's tests
        // print when the status is not 0.
        std::ofstream(folder + "/" + kRoadSteps[0].scenario + ".txt")
            << "the server did not start: " << ReadTextFile(folder + "/server.log");
        return -1;
    }
    char previous[4096];
    // The folder must be an absolute path, since paths built from it are still used after this
    // change of directory.
    if (!getcwd(previous, sizeof(previous)) || chdir(folder.c_str()) != 0)
        return -1;
    WriteTone(folder + "/tone.wav");
    setenv("ORVUN_GAME_SERVER_URL", server.Address().c_str(), 1);
    std::string statuses;
    int failed = 0;
    for (const RoadStep& step : kRoadSteps)
    {
        std::vector<std::string> arguments = {"--home", folder + "/" + step.home, "--seed", kRoadSeed, "--scenario",
                                              GameScenario(step.scenario)};
        if (step.wav)
            arguments.insert(arguments.end(), {"--audio-out", folder + "/" + step.wav});
        // Comparing addresses finds the first step, so the loop must bind by reference. With
        // stage.png at frame 1000 the argument starts with "1004:".
        if (&step == &kRoadSteps[0])
            arguments.insert(arguments.end(),
                             {"--screenshot", std::to_string(LaterStageFrame()) + ":" + folder + "/stage-later.png"});
        arguments.push_back(ORVUN_GAME_BUNDLE);
        failed = RunPlayerProgram(arguments, folder + "/" + step.scenario + ".txt");
        // Written before the break so that the failing status is listed too: 0 then 3 gives
        // "0\n3\n", and 3 is returned.
        statuses += std::to_string(failed) + "\n";
        if (failed != 0)
            break;
    }
    unsetenv("ORVUN_GAME_SERVER_URL");
    server.Stop();
    std::ofstream(folder + "/statuses") << statuses;
    // An earlier failure keeps its own status.
    if (chdir(previous) != 0 && failed == 0)
        failed = -1;
    return failed;
}

std::string RoadKey(const char* replica) { return std::string("road-") + replica; }
}  // namespace

std::string GameScenario(const std::string& name) { return std::string(ORVUN_GAME_CONTENT) + "/Scenarios/" + name; }

std::vector<nlohmann::json> ScenarioLines(const std::string& kind)
{
    std::vector<nlohmann::json> lines;
    std::ifstream file(ORVUN_GAME_SCENARIO);
    std::string line;
    while (std::getline(file, line))
        if (!line.empty())
        {
            nlohmann::json event = nlohmann::json::parse(line);
            // The kind is a key of the line's object, so {"frame": 900, "quit": true} matches
            // "quit".
            if (event.contains(kind))
                lines.push_back(event);
        }
    return lines;
}

int ScreenshotFrame(const std::string& name)
{
    for (const nlohmann::json& line : ScenarioLines("screenshot"))
        if (line["screenshot"] == name)
            return line["frame"];
    ADD_FAILURE() << "the scenario takes no " << name;
    return 0;
}

int LaterStageFrame() { return ScreenshotFrame("stage.png") + 4; }

std::vector<SharedRunResult> GameRoads()
{
    // Each replica in a child of its own, so that the two play side by side; a replica already
    // played (or being played by another test) is only waited for, under its shared run's lock.
    std::vector<pid_t> children;
    for (const char* replica : kReplicas)
    {
        // Working folder and environment belong to a whole process, and PlayRoad changes both, so
        // threads would disturb each other.
        const pid_t child = fork();
        if (child == 0)
        {
            SharedRun(RoadKey(replica), PlayRoad);
            // Skips the exit handlers and buffered output inherited from the test process.
            _exit(0);
        }
        children.push_back(child);
    }
    // A failed fork left -1 here, which waitpid would take as any child.
    for (const pid_t child : children)
        if (child > 0)
            waitpid(child, nullptr, 0);
    // Here a replica's run is read; it is played here only when its child could not play it.
    std::vector<SharedRunResult> roads;
    // Results keep the order of kReplicas; tests index them by it.
    for (const char* replica : kReplicas)
        roads.push_back(SharedRun(RoadKey(replica), PlayRoad));
    return roads;
}

std::vector<int> RoadStatuses(const std::string& folder)
{
    std::vector<int> statuses;
    for (const std::string& status : TextLines(ReadTextFile(folder + "/statuses")))
        statuses.push_back(std::stoi(status));
    return statuses;
}
}  // namespace gamerun
