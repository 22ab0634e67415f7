// The game's plug-ins as the player runs them: a game whose script calls them through its
// platform invokes (PluginGame/PluginCalls.cs), a scenario answering the alerts, loading the login
// pages, giving positions and sending the game to the background, and the loopback server taking
// the disconnect notices. What the scripts received is what they printed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
// The log's lines from the first marker on, in order.
std::vector<std::string> MarkedLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        size_t at = line.find("answer: ");
        if (at == std::string::npos)
            at = line.find("response:");
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
    }
    return lines;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "\"";
    for (char c : text)
    {
        if (c == '\n')
        {
            quoted += "\\n";
            continue;
        }
        if (c == '"' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string PageLine(int frame, const std::string& body, const std::string& url = "")
{
    return "{\"frame\":" + std::to_string(frame) + ",\"webPage\":{\"body\":" + Quoted(body) +
           (url.empty() ? "" : ",\"url\":" + Quoted(url)) + "}}\n";
}

std::string Line(int frame, const std::string& event)
{
    return "{\"frame\":" + std::to_string(frame) + "," + event + "}\n";
}

TEST(PluginRunTest, TheScriptsReceiveTheScenarioAnswersAndTheServerTheNotices)
{
    LoopbackHttpServer server;
    const std::string folder = MakeTemporaryFolder();
    const std::string result = "<p>loginResult|{\"username\":\"a\",\"key\":\"b\"}</p>";
    const std::string scenario =
        Line(3, "\"alert\":{\"button\":1}") + Line(4, "\"alert\":{\"button\":0}") + Line(5, "\"alert\":{\"button\":0}") +
        PageLine(8, result, server.OtherHostUrl("/login")) + PageLine(9, result, "http://elsewhere.example/") +
        PageLine(10, "loginResult|{\"username\":\"a|b\",\"key\":\"c\"}", server.Url("/login")) +
        PageLine(11, result, server.Url("/login/next")) +
        // The second view, opened by the answer to the first login: no address of its own.
        PageLine(14, "loginResult|{\"username\":\"a\"}\n{\"key\":\"on the next line\"}") +
        // No view is open any more.
        PageLine(16, result) +
        Line(20, "\"location\":{\"latitude\":21.028511,\"longitude\":105.804817}") +
        Line(24, "\"location\":{\"error\":\"denied\"}") +
        Line(30, "\"lifecycle\":\"resignActive\"") + Line(32, "\"lifecycle\":\"becomeActive\"") +
        Line(34, "\"lifecycle\":\"resignActive\"") + Line(36, "\"lifecycle\":\"becomeActive\"") +
        Line(38, "\"lifecycle\":\"resignActive\"") + Line(40, "\"lifecycle\":\"becomeActive\"") +
        Line(42, "\"lifecycle\":\"resignActive\"") + Line(44, "\"lifecycle\":\"becomeActive\"") +
        Line(48, "\"quit\":true");
    const std::string scenarioPath = folder + "/scenario.jsonl";
    {
        std::ofstream(scenarioPath) << scenario;
    }
    setenv("ORVUN_PLUGIN_SERVER", server.Url("").c_str(), 1);
    const std::string outputPath = folder + "/output.txt";
    const int status = RunPlayerProgram({"--home", folder + "/home", "--scenario", scenarioPath, ORVUN_PLUGIN_GAME_BUNDLE},
                                        outputPath);
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << output;

    const std::vector<std::string> expected = {
        "answer: Dialogs OnAnswer NO",
        "answer: Dialogs OnAnswer YES",
        "answer: Dialogs OnAnswer YES",
        "answer: Login LoginByDravena a|b",
        "answer: Login LoginByDravena a|(null)",
        "answer: Second OnAnswer 0,21.028511,105.804817",
        "answer: Second OnAnswer 0,21.028511,105.804817",
        "answer: Second OnAnswer 1,0,0",
    };
    std::vector<std::string> lines = MarkedLines(output);
    ASSERT_GE(lines.size(), expected.size()) << output;
    EXPECT_EQ(expected, std::vector<std::string>(lines.begin(), lines.begin() + expected.size())) << output;

    // Each notice is sent and answered before the game is told it pauses.
    const std::vector<std::string> life(lines.begin() + expected.size(), lines.end());
    ASSERT_EQ(11u, life.size()) << output;
    EXPECT_EQ(0u, life[0].rfind("response:", 0)) << life[0];
    EXPECT_EQ("answer: Caller paused", life[1]);
    EXPECT_EQ("answer: Caller resumed", life[2]);
    EXPECT_EQ(0u, life[3].rfind("response:", 0)) << life[3];
    EXPECT_EQ("answer: Caller paused", life[4]);
    EXPECT_EQ("answer: Caller resumed", life[5]);
    // No player id: no notice.
    EXPECT_EQ("answer: Caller paused", life[6]);
    EXPECT_EQ("answer: Caller resumed", life[7]);
    // A stalled server: the notice gives up after its time-out with an empty response.
    EXPECT_EQ("response:", life[8]);
    EXPECT_EQ("answer: Caller paused", life[9]);
    EXPECT_EQ("answer: Caller resumed", life[10]);
    EXPECT_EQ(std::string::npos, output.find("doesn't fit 32 bits")) << output;

    std::vector<LoopbackHttpServer::Request> notices;
    for (const LoopbackHttpServer::Request& request : server.GetRequests())
        if (request.path == "/mingame")
            notices.push_back(request);
    ASSERT_EQ(2u, notices.size());
    EXPECT_EQ("POST", notices[0].method);
    EXPECT_EQ("{\"pid\":7}", notices[0].body);
    EXPECT_EQ("9", notices[0].Header("Content-Length"));
    EXPECT_EQ("application/x-www-form-urlencoded charset=utf-8", notices[0].Header("Content-type"));
    EXPECT_EQ("{\"pid\":42}", notices[1].body);
    EXPECT_EQ("10", notices[1].Header("Content-Length"));
    EXPECT_EQ(1, server.CountRequests("/stall/0/mingame"));
}
}  // namespace
