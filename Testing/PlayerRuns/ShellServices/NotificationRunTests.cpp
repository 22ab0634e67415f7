// Notifications as the player program delivers them to a game's scripts: a local notification
// scheduled two seconds ahead reaches the received list at the frame the calendar clock says, one
// presented at once in the same frame, and scenario lines bring a remote payload, the registration's
// token and then its error.

#include <gtest/gtest.h>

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
}  // namespace

// The game runs at 30 frames a second on the virtual clock, and headless the script's DateTime is
// the calendar clock: a notification dated two seconds after frame 10 is due 2 s later to the
// tick and arrives at frame 70 on every run.
TEST(NotificationRunTest, LocalNotificationsArriveOnTheCalendarClockAndRemoteOnesFromTheScenario)
{
    const std::string folder = MakeTemporaryFolder();
    std::ofstream(folder + "/scenario.jsonl")
        << "{\"frame\":20,\"remoteNotification\":{\"aps\":{\"alert\":\"Hi\",\"badge\":3},\"id\":7,\"room\":\"disco\"}}\n"
        << "{\"frame\":25,\"remoteRegistration\":{\"token\":\"0a1bff\"}}\n"
        << "{\"frame\":30,\"remoteRegistration\":{\"error\":\"The network is offline.\"}}\n";
    const std::vector<std::string> expected = {
        "registered, token null",
        "scheduled at frame 10",
        "local now at frame 10",
        "remote Hi badge 3 info id=7,room=disco at frame 20",
        "token 0a1bff at frame 25",
        "error The network is offline. at frame 30",
        "local later at frame 70",
    };
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE(run);
        const std::string output = folder + "/output" + std::to_string(run) + ".txt";
        const std::vector<std::string> arguments = {"--home", folder + "/home" + std::to_string(run), "--scenario",
                                                    folder + "/scenario.jsonl", "--frames", "100",
                                                    ORVUN_NOTIFICATION_GAME_BUNDLE};
        ASSERT_EQ(0, RunPlayerProgram(arguments, output));
        const std::string printed = ReadTextFile(output);
        EXPECT_NE(std::string::npos, printed.find("Local notification scheduled: it fires in 2.000000 s\n")) << printed;
        EXPECT_EQ(expected, Notes(printed)) << printed;
    }
}
