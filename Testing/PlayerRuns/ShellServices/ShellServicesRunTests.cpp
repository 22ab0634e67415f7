// The device's services as the player program gives them to a game's scripts. Game Center: the
// test game signs in through the social API with a store of the test's, shows the player's photo
// in the bottom-left quarter, loads the friends with their photos, reports a score and an
// achievement and opens the leaderboard, whose view covers the frame until the scenario closes
// it; a second run with the same home finds the score kept in the sandbox and the ranks moved.
// Another game asks for five things in one frame: headless, their answers come in request order at
// the same frames on every run, however loaded the machine is.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/PngWriter.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
void WriteSolidPng(const std::string& path, int side, uint8_t r, uint8_t g, uint8_t b)
{
    RgbaImage image;
    image.width = side;
    image.height = side;
    for (int i = 0; i < side * side; ++i)
        image.pixels.insert(image.pixels.end(), {r, g, b, 255});
    std::string error;
    ASSERT_TRUE(PngWriter::Write(path, image, error)) << error;
}

// A busy thread per core for as long as it lives, so that the player's threads wait for a core.
class MachineLoad
{
public:
    MachineLoad()
    {
        for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
            m_Threads.emplace_back([this] {
                while (!m_Stop.load(std::memory_order_relaxed))
                {
                }
            });
    }
    ~MachineLoad()
    {
        m_Stop = true;
        for (std::thread& thread : m_Threads)
            thread.join();
    }

private:
    std::atomic<bool> m_Stop{false};
    std::vector<std::thread> m_Threads;
};

void ExpectColour(const RgbaImage& image, int x, int y, const std::vector<int>& colour, const std::string& what)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(colour[size_t(c)], pixel[c], 8) << what << ": channel " << c << " at " << x << "," << y;
}

const char kStore[] = R"({"supported":true,
  "localPlayer":{"playerId":"G:1","alias":"Ana"},
  "friends":["G:2","G:3"],
  "players":[{"playerId":"G:1","alias":"Ana","photo":"ana.png"},{"playerId":"G:2","alias":"Bo","photo":"bo.png"},
             {"playerId":"G:3","alias":"Cy"}],
  "achievementDescriptions":[{"identifier":"first","title":"First","maximumPoints":10}],
  "achievements":[],
  "leaderboards":[{"category":"dance","title":"Dance","scores":[{"playerId":"G:2","value":300,"date":1300000000},
                                                              {"playerId":"G:3","value":200,"date":1300000001}]}]})";
}  // namespace

TEST(GameCenterRunTest, AScriptReportsAndFindsItsScoreKeptInTheNextRun)
{
    const std::string folder = MakeTemporaryFolder();
    WriteSolidPng(folder + "/ana.png", 8, 255, 128, 0);
    WriteSolidPng(folder + "/bo.png", 4, 0, 255, 0);
    std::ofstream(folder + "/store.json") << kStore;
    std::ofstream(folder + "/scenario.jsonl") << "{\"frame\": 40, \"screenshot\": \"" << folder << "/shown.png\"}\n"
                                              << "{\"frame\": 60, \"gameCenter\": \"close\"}\n"
                                              << "{\"frame\": 70, \"screenshot\": \"" << folder << "/closed.png\"}\n";
    const std::vector<std::string> arguments = {"--home",     folder + "/home", "--game-center", folder + "/store.json",
                                                "--frames",   "80",             "--scenario",    folder + "/scenario.jsonl",
                                                ORVUN_SOCIAL_GAME_BUNDLE};
    const int status = RunPlayerProgram(arguments, folder + "/first.txt");
    const std::string first = ReadTextFile(folder + "/first.txt");
    ASSERT_EQ(0, status) << first;
    EXPECT_EQ(std::string::npos, first.find("slot empty")) << first;
    const std::vector<std::string> lines = TextAfterPrefix(first, "social: ");
    ASSERT_EQ(8u, lines.size()) << first;
    EXPECT_EQ("authenticated True Ana G:1 8x8", lines[0]);
    EXPECT_EQ("board before True 1:G:2:300,2:G:3:200 local -1 of 2", lines[1]);
    EXPECT_EQ("friends True Bo:4x4,Cy:76x76", lines[2]);
    EXPECT_EQ("score reported True", lines[3]);
    EXPECT_EQ("achievement reported True", lines[4]);
    EXPECT_EQ("achievements first:100:True", lines[5]);
    EXPECT_EQ("board after True 1:G:2:300,2:G:1:250,3:G:3:200 local 2 of 3", lines[6]);
    EXPECT_EQ(0u, lines[7].rfind("leaderboard shown at frame ", 0)) << lines[7];
    EXPECT_LT(std::stoi(lines[7].substr(27)), 40) << "shown before the screenshot";

    RgbaImage shown;
    RgbaImage closed;
    ASSERT_TRUE(ReadPng(folder + "/shown.png", shown)) << first;
    ASSERT_TRUE(ReadPng(folder + "/closed.png", closed)) << first;
    ASSERT_EQ(640, shown.width);
    ASSERT_EQ(1136, shown.height);
    // The sheet covers all but a twentieth at each edge; the photo lies in the bottom-left
    // quarter, the camera's blue elsewhere.
    ExpectColour(shown, 320, 568, {230, 230, 230}, "the leaderboard's sheet");
    ExpectColour(shown, 160, 852, {230, 230, 230}, "the sheet over the photo");
    ExpectColour(shown, 10, 1126, {255, 128, 0}, "the photo beside the sheet");
    ExpectColour(shown, 630, 10, {0, 0, 255}, "the camera beside the sheet");
    ExpectColour(closed, 160, 852, {255, 128, 0}, "the photo once closed");
    ExpectColour(closed, 480, 284, {0, 0, 255}, "the camera once closed");

    // The sandbox kept the reports; the store file given again is not read.
    const int again = RunPlayerProgram(arguments, folder + "/second.txt");
    const std::string second = ReadTextFile(folder + "/second.txt");
    ASSERT_EQ(0, again) << second;
    const std::vector<std::string> next = TextAfterPrefix(second, "social: ");
    ASSERT_EQ(8u, next.size()) << second;
    EXPECT_EQ("board before True 1:G:2:300,2:G:1:250,3:G:3:200 local 2 of 3", next[1]);
    EXPECT_EQ("score reported True", next[3]);
    EXPECT_EQ("achievement reported False", next[4]) << "completed in the first run";
    EXPECT_EQ("achievements first:100:True", next[5]);
}

TEST(GameCenterRunTest, AnswersComeInRequestOrderAtTheSameFramesOnEveryRun)
{
    const std::string folder = MakeTemporaryFolder();
    WriteSolidPng(folder + "/ana.png", 8, 255, 128, 0);
    WriteSolidPng(folder + "/bo.png", 4, 0, 255, 0);
    std::ofstream(folder + "/store.json") << kStore;
    const std::vector<std::string> expected = {
        "authenticated True at frame 1",
        "friends True Bo:4 Cy:76 at frame 2",
        "descriptions 1 at frame 3",
        "achievements 0 at frame 4",
        "top score 300 at frame 4",
        "score reported True at frame 4",
    };
    const MachineLoad load;
    for (int run = 0; run < 3; ++run)
    {
        SCOPED_TRACE("run " + std::to_string(run));
        // A fresh home each time, so that no run reads the scores the one before kept.
        const std::string home = folder + "/home" + std::to_string(run);
        const std::string output = folder + "/run" + std::to_string(run) + ".txt";
        const int status = RunPlayerProgram(
            {"--home", home, "--game-center", folder + "/store.json", "--frames", "8", ORVUN_SOCIAL_ORDER_GAME_BUNDLE},
            output);
        const std::string text = ReadTextFile(output);
        ASSERT_EQ(0, status) << text;
        EXPECT_EQ(expected, TextAfterPrefix(text, "answer: ")) << text;
    }
}
