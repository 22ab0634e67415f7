// Adverts as the player program shows them: the test game's bottom banner loads after the device
// profile's second and is drawn over the game in its rectangle; a scenario touch on it pauses the
// game until a scenario "advert" line ends its page; a failing network leaves it off the screen;
// a tablet shows the game's interstitial over everything.

#include <gtest/gtest.h>

#include <fstream>
#include <utility>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct AdvertRun
{
    int status = 0;
    std::string output;
    // "probe:" lines by what they say.
    std::vector<std::string> probes;
};

AdvertRun RunAdverts(const std::string& folder, const std::string& device, const std::string& scenario, int frames,
                     const std::vector<int>& shots)
{
    std::ofstream(folder + "/device.json") << device;
    std::ofstream(folder + "/scenario.jsonl") << scenario;
    std::vector<std::string> arguments = {"--home", folder + "/home", "--device", folder + "/device.json", "--scenario",
                                          folder + "/scenario.jsonl", "--frames", std::to_string(frames)};
    for (int shot : shots)
    {
        arguments.push_back("--screenshot");
        arguments.push_back(std::to_string(shot) + ":" + folder + "/" + std::to_string(shot) + ".png");
    }
    arguments.push_back(ORVUN_SHELL_SERVICES_GAME_BUNDLE);
    AdvertRun run;
    run.status = RunPlayerProgram(arguments, folder + "/output.txt");
    run.output = ReadTextFile(folder + "/output.txt");
    std::istringstream in(run.output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("probe: ");
        if (at != std::string::npos)
            run.probes.push_back(line.substr(at + 7));
    }
    return run;
}

bool Logged(const AdvertRun& run, const std::string& probe)
{
    for (const std::string& line : run.probes)
        if (line == probe)
            return true;
    return false;
}

void ExpectColour(const RgbaImage& image, int x, int y, int r, int g, int b, const std::string& what)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    EXPECT_NEAR(r, pixel[0], 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(g, pixel[1], 2) << what << " at " << x << "," << y;
    EXPECT_NEAR(b, pixel[2], 2) << what << " at " << x << "," << y;
}
}  // namespace

// The lines of the probe between two others, both excluded.
std::vector<std::string> Between(const AdvertRun& run, const std::string& first, const std::string& last)
{
    std::vector<std::string> lines;
    bool inside = false;
    for (const std::string& line : run.probes)
    {
        if (line == last)
            break;
        if (inside)
            lines.push_back(line);
        inside = inside || line == first;
    }
    return lines;
}

// The default phone is 320 x 568 points at scale 2: the bottom banner, 320 x 50, covers pixels
// 0 to 639 across and 1036 to 1135 down. At 30 frames a second the host's second has passed at
// frame 32, where the event reaches the script. The touch in frame 45 pauses the engine: the host
// goes on ticking but the game's frames stop until the page ends at host frame 60, so the game's
// last frame of the 70 ticks is 55.
TEST(AdvertRunTest, TheBannerIsDrawnOnceLoadedAndATouchPausesTheGameUntilItsPageEnds)
{
    const std::string folder = MakeTemporaryFolder();
    const AdvertRun run = RunAdverts(folder, "{}",
                                     "{\"frame\":45,\"touch\":{\"phase\":\"began\",\"x\":160,\"y\":543}}\n"
                                     "{\"frame\":46,\"touch\":{\"phase\":\"ended\",\"x\":160,\"y\":543}}\n"
                                     "{\"frame\":60,\"advert\":\"finish\"}\n",
                                     70, {20, 40});
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Logged(run, "interstitials False")) << run.output;
    EXPECT_TRUE(Logged(run, "banner loaded at frame 32")) << run.output;
    EXPECT_TRUE(Between(run, "frame 31 visible True", "frame 32 visible True") ==
                std::vector<std::string>{"banner loaded at frame 32"});
    EXPECT_TRUE(Between(run, "frame 44 visible True", "frame 45 visible True") ==
                (std::vector<std::string>{"pause True", "pause False", "banner clicked at frame 45"}))
        << run.output;
    EXPECT_TRUE(Logged(run, "frame 55 visible True"));
    EXPECT_FALSE(Logged(run, "frame 56 visible True")) << "the game's frames stopped for 15 ticks";

    RgbaImage before, shown;
    ASSERT_TRUE(ReadPng(folder + "/20.png", before)) << run.output;
    ASSERT_TRUE(ReadPng(folder + "/40.png", shown));
    ExpectColour(before, 320, 1086, 0, 128, 0, "before the ad, the game");
    for (const auto& at : std::vector<std::pair<int, int>>{{320, 1086}, {1, 1037}, {638, 1134}})
        ExpectColour(shown, at.first, at.second, 0, 122, 255, "the banner");
    ExpectColour(shown, 320, 1033, 0, 128, 0, "above the banner");
    ExpectColour(shown, 320, 568, 0, 128, 0, "the middle");
}

TEST(AdvertRunTest, AFailingNetworkLeavesTheBannerOffTheScreen)
{
    const std::string folder = MakeTemporaryFolder();
    const AdvertRun run = RunAdverts(folder, "{\"advertError\": \"The operation couldn't be completed.\"}", "", 40, {40});
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_NE(std::string::npos, run.output.find("ADBannerView error: The operation couldn't be completed.\n")) << run.output;
    EXPECT_FALSE(Logged(run, "banner loaded at frame 32"));
    EXPECT_TRUE(Logged(run, "frame 31 visible True"));
    EXPECT_TRUE(Logged(run, "frame 32 visible False")) << run.output;
    RgbaImage shot;
    ASSERT_TRUE(ReadPng(folder + "/40.png", shot));
    ExpectColour(shot, 320, 1086, 0, 128, 0, "where the banner would be");
}

// A tablet offers interstitials: the game shows one as it loads, over the whole screen and the
// paused game, until the scenario closes it.
TEST(AdvertRunTest, ATabletShowsTheInterstitialOverTheGameUntilItIsClosed)
{
    const std::string folder = MakeTemporaryFolder();
    const AdvertRun run = RunAdverts(folder, R"({"model": "iPad3,4", "screenWidth": 1536, "screenHeight": 2048})",
                                     "{\"frame\":50,\"advert\":\"finish\"}\n", 60, {40, 55});
    ASSERT_EQ(0, run.status) << run.output;
    EXPECT_TRUE(Logged(run, "interstitials True")) << run.output;
    EXPECT_TRUE(Between(run, "frame 31 visible True", "frame 32 visible True") ==
                (std::vector<std::string>{"banner loaded at frame 32", "interstitial loaded at frame 32", "pause True"}))
        << run.output;
    EXPECT_TRUE(Logged(run, "pause False"));
    RgbaImage covered, closed;
    ASSERT_TRUE(ReadPng(folder + "/40.png", covered)) << run.output;
    ASSERT_TRUE(ReadPng(folder + "/55.png", closed));
    for (const auto& at : std::vector<std::pair<int, int>>{{768, 1024}, {0, 0}, {1535, 2047}})
        ExpectColour(covered, at.first, at.second, 255, 204, 0, "the interstitial");
    ExpectColour(closed, 768, 1024, 0, 128, 0, "the game again");
}
