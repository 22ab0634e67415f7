// Notifications as the player program delivers them to a game's scripts: a local notification
// scheduled two seconds ahead reaches the received list at the frame the calendar clock says, one
// presented at once in the same frame, and scenario lines bring a remote payload, the registration's
// token and then its error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
// The script's "notes: " lines, in order.
std::vector<std::string> Notes(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("notes: ", 0) == 0)
            lines.push_back(line.substr(7));
    return lines;
}

// How far ahead the host's service said the notification was due, in seconds; -1 when it did not.
double ScheduledDelay(const std::string& output)
{
    const std::string prefix = "Local notification scheduled: it fires in ";
    const size_t at = output.find(prefix);
    return at == std::string::npos ? -1.0 : std::stod(output.substr(at + prefix.size()));
}
}  // namespace

// The game runs at 30 frames a second on the virtual clock: each frame is 1/30 s of calendar time,
// so a notification due D seconds after frame 10 arrives at frame 10 + ceil(30 D), and at the
// next frame when it is due at once. The script dates it two seconds after its real time, which
// the calendar is behind by the real time the start-up took, so D depends on the machine; the
// frame it arrives at follows from D alone.
TEST(NotificationRunTest, LocalNotificationsArriveOnTheCalendarClockAndRemoteOnesFromTheScenario)
{
    const std::string folder = MakeTemporaryFolder();
    std::ofstream(folder + "/scenario.jsonl")
        << "{\"frame\":20,\"remoteNotification\":{\"aps\":{\"alert\":\"Hi\",\"badge\":3},\"id\":7,\"room\":\"disco\"}}\n"
        << "{\"frame\":25,\"remoteRegistration\":{\"token\":\"0a1bff\"}}\n"
        << "{\"frame\":30,\"remoteRegistration\":{\"error\":\"The network is offline.\"}}\n";
    const std::vector<std::string> arguments = {"--home", folder + "/home", "--scenario", folder + "/scenario.jsonl",
                                                "--frames", "400", ORVUN_NOTIFICATION_GAME_BUNDLE};
    ASSERT_EQ(0, RunPlayerProgram(arguments, folder + "/output.txt"));
    const std::string output = ReadTextFile(folder + "/output.txt");
    const double delay = ScheduledDelay(output);
    // Two seconds and the start-up's real time less the calendar's first third of a second: well
    // inside the run's 400 frames however slowly a loaded machine starts the player.
    ASSERT_GE(delay, 0.0) << output;
    ASSERT_LE(delay, 12.0) << output;
    const int arrival = 10 + std::max(1, static_cast<int>(std::ceil(delay * 30.0 - 1e-9)));

    std::vector<std::string> expected = {
        "registered, token null",
        "scheduled at frame 10",
        "local now at frame 10",
        "remote Hi badge 3 info id=7,room=disco at frame 20",
        "token 0a1bff at frame 25",
        "error The network is offline. at frame 30",
    };
    const std::string late = "local later at frame " + std::to_string(arrival);
    expected.insert(expected.begin() + (arrival < 20 ? 3 : arrival < 25 ? 4 : arrival < 30 ? 5 : 6), late);
    EXPECT_EQ(expected, Notes(output)) << output;
}
