// The game's plug-ins as the player runs them: a game whose script calls them through its
// platform invokes (PluginGame/PluginCalls.cs), a scenario answering the alerts, loading the login
// pages, giving positions and sending the game to the background, and the loopback server taking
// the disconnect notices. What the scripts received is what they printed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/LibEntryPoints.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/PlayerRunTest.h"
#include "Testing/PlayerRuns/WindowMouse.h"
#include "Testing/PlayerRuns/GlyphMask.h"
#include "Kits/Host/Host.h"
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

namespace
{
class WindowAlertRunTest : public PlayerRunTest
{
};

// The box of the lowest band of rows in the rectangle, at least the height given, with pixels
// darker (or lighter) than the level in every channel: the last line of its text, less the marks
// above and below its letters.
Box LastInkedBand(const RgbaImage& frame, const AlertRect& rect, bool dark, int level, int height)
{
    Box box;
    for (int y = static_cast<int>(rect.y + rect.height) - 1; y >= static_cast<int>(rect.y); --y)
    {
        bool inked = false;
        for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x)
        {
            const uint8_t* pixel = frame.PixelAt(x, y);
            if (dark ? std::max({pixel[0], pixel[1], pixel[2]}) < level : std::min({pixel[0], pixel[1], pixel[2]}) > level)
            {
                box.Add(x, y);
                inked = true;
            }
        }
        if (!inked && !box.Empty())
        {
            if (box.y1 - box.y0 + 1 >= height)
                break;
            box = Box();
        }
    }
    return box;
}

// The text's glyphs as wide as the ink in the box, within a few pixels.
void ExpectTextWidth(const Box& ink, const std::string& text, int pixelSize, const std::string& what)
{
    GlyphMask mask;
    ASSERT_TRUE(DrawGlyphMask(text, pixelSize, mask));
    const Box covered = HalfCoveredBox(mask);
    ASSERT_FALSE(ink.Empty()) << what;
    EXPECT_NEAR(covered.x1 - covered.x0, ink.x1 - ink.x0, 4) << what << ": \"" << text << "\"";
}
} // namespace

// In a window the game's alerts are drawn over the frame, and the mouse answers them: the plug-in
// game's two confirmations and its alert, each clicked on one of its drawn buttons.
TEST_F(WindowAlertRunTest, TheWindowDrawsEachAlertAndAClickOnItsButtonAnswersIt)
{
    if (!InChild("SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy", "xvfb-run -a -s '-screen 0 1280x1280x24'"))
    {
        ExpectChildPassed();
        std::vector<std::string> dialogs;
        for (const std::string& line : MarkedLines(m_Output))
            if (line.rfind("answer: Dialogs ", 0) == 0)
                dialogs.push_back(line);
        ASSERT_GE(dialogs.size(), 3u) << m_Output;
        EXPECT_EQ((std::vector<std::string>{"answer: Dialogs OnAnswer NO", "answer: Dialogs OnAnswer YES",
                                            "answer: Dialogs OnAnswer YES"}),
                  std::vector<std::string>(dialogs.begin(), dialogs.begin() + 3))
            << m_Output;
        // No location comes in the window: the request fails at once instead of waiting for good.
        EXPECT_NE(std::string::npos, m_Output.find("answer: First OnAnswer 1,0,0")) << m_Output;
        return;
    }
    OrvunPlayer player;
    Start(player, {"--window", "--frames", "400"}, ORVUN_PLUGIN_GAME_BUNDLE);
    Host& host = GetShellHost();
    const SdlWindow* window = host.GetDisplay().GetWindow();
    ASSERT_NE(nullptr, window);
    // The message, and the button each alert is answered with: the first confirmation's second.
    const struct
    {
        const char* message;
        std::vector<std::string> buttons;
        size_t click;
    } alerts[] = {{"Thoát?", {"Xác nhận", "Hủy"}, 1}, {"Again?", {"Xác nhận", "Hủy"}, 0}, {"Done", {"Xác nhận"}, 0}};
    for (const auto& alert : alerts)
    {
        SCOPED_TRACE(alert.message);
        while (host.GetAlerts().GetShown().empty() && player.RunFrame())
        {
        }
        ASSERT_FALSE(host.GetAlerts().GetShown().empty());
        ASSERT_TRUE(player.RunFrame());
        const size_t shown = host.GetAlerts().GetShown().size();
        ASSERT_EQ(alert.message, host.GetAlerts().GetShown().front().message);
        const RgbaImage& frame = host.GetDisplay().GetShownFrame();
        const AlertLayout drawn = LayOutAlert(alert.buttons.size(), static_cast<float>(frame.width), static_cast<float>(frame.height));
        const int size = static_cast<int>(drawn.textSize);
        const uint8_t* corner = frame.PixelAt(static_cast<int>(drawn.panel.x) + 2, static_cast<int>(drawn.panel.y) + 2);
        EXPECT_EQ((std::vector<int>{236, 236, 240}), (std::vector<int>{corner[0], corner[1], corner[2]})) << "the panel";
        // The message's line is the last, under the title's.
        ExpectTextWidth(LastInkedBand(frame, drawn.message, true, 100, size / 3), alert.message, size, "the message");
        for (size_t i = 0; i < alert.buttons.size(); ++i)
            ExpectTextWidth(LastInkedBand(frame, drawn.buttons[i], false, 200, size / 3), alert.buttons[i], size,
                            "button " + std::to_string(i));

        // A press and release on the button, in the window's points.
        const AlertLayout points = LayOutAlert(alert.buttons.size(), static_cast<float>(window->GetWidthPoints()),
                                               static_cast<float>(window->GetHeightPoints()));
        const AlertRect& button = points.buttons[alert.click];
        const int x = static_cast<int>(button.x + button.width / 2), y = static_cast<int>(button.y + button.height / 2);
        PushLeftButton(SDL_MOUSEBUTTONDOWN, x, y);
        ASSERT_TRUE(player.RunFrame());
        EXPECT_EQ(shown, host.GetAlerts().GetShown().size()) << "a press answers nothing";
        PushLeftButton(SDL_MOUSEBUTTONUP, x, y);
        ASSERT_TRUE(player.RunFrame());
        EXPECT_EQ(shown - 1, host.GetAlerts().GetShown().size()) << "the release answers it";
    }
    SDL_Event quit;
    SDL_zero(quit);
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    RunToTheEnd(player);
}
