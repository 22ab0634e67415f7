// A script author's clips as the player runs them (ClipGame/ClipProbes.cs): a sprite clip sampled
// before and after its keys changes the sprite drawn, and a clip a script made animates a field of
// another script, sampled once and then played by an Animation.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
// The scripts' "clip: " lines without their prefix.
std::vector<std::string> ClipLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    // rfind from position 0 tests the start of the line alone, so a "clip: " in the middle of a
    // line is not taken.
    while (std::getline(in, line))
        if (line.rfind("clip: ", 0) == 0)
            lines.push_back(line.substr(6));
    return lines;
}

struct Rgb
{
    int r, g, b;
};

// The pixel at the middle, its alpha dropped; the image must not be empty. With even sides it is
// the one past the middle: in a 4 x 4 image row 2, column 2, which starts at byte (2 * 4 + 2) * 4
// = 40.
Rgb Centre(const RgbaImage& image)
{
    const size_t at = (size_t(image.height / 2) * size_t(image.width) + size_t(image.width / 2)) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// One run of the player serves both tests: it is played before the first of them, and they only
// read what it left in the statics.
class ClipRunTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_Folder = MakeTemporaryFolder();
        const std::string scenario = s_Folder + "/scenario.jsonl";
        FILE* file = std::fopen(scenario.c_str(), "w");
        for (int frame : {5, 15, 25})
            std::fprintf(file, "{\"frame\":%d,\"screenshot\":\"%s/shot%d.png\"}\n", frame, s_Folder.c_str(), frame);
        // No frame limit is passed to the player, so this step is what ends the run; it must come
        // after the last screenshot.
        std::fprintf(file, "{\"frame\":40,\"quit\":true}\n");
        std::fclose(file);
        s_Status = RunPlayerProgram({"--home", s_Folder + "/home", "--scenario", scenario, ORVUN_CLIP_GAME_BUNDLE},
                                    s_Folder + "/output.txt");
        // Read whatever the status, so that a failed run's log can be shown by the tests' first
        // assertion.
        s_Output = ReadTextFile(s_Folder + "/output.txt");
        s_Lines = ClipLines(s_Output);
    }

    static std::string s_Folder;
    static int s_Status;
    static std::string s_Output;
    static std::vector<std::string> s_Lines;
};

std::string ClipRunTest::s_Folder;
int ClipRunTest::s_Status = -1;
std::string ClipRunTest::s_Output;
std::vector<std::string> ClipRunTest::s_Lines;
}  // namespace

TEST_F(ClipRunTest, ASpriteClipChangesTheDrawnSpriteAtItsKeys)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("Exception")) << s_Output;
    const struct
    {
        int frame;
        Rgb expected;
        const char* what;
    } shots[] = {
        {5, {255, 0, 0}, "0.2 s: the first key's red"},
        {15, {0, 0, 255}, "0.6 s: the key at 0.5 made it blue"},
        {25, {255, 0, 0}, "0.9 s: the key at 0.8 made it red again"},
    };
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.what);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(s_Folder + "/shot" + std::to_string(shot.frame) + ".png", image)) << s_Output;
        const Rgb pixel = Centre(image);
        EXPECT_NEAR(shot.expected.r, pixel.r, 3);
        EXPECT_NEAR(shot.expected.g, pixel.g, 3);
        EXPECT_NEAR(shot.expected.b, pixel.b, 3);
    }
    int shown = 0;
    for (const std::string& line : s_Lines)
        if (line.rfind("frame ", 0) == 0)
        {
            ++shown;
            // The space after 0.6 keeps a time such as 0.65 from matching. Lines at other times
            // must show Red.
            const bool blue = line.find(" at 0.6 ") != std::string::npos;
            EXPECT_NE(std::string::npos, line.find(blue ? " shows Blue" : " shows Red")) << line;
        }
    // Without "frame " lines the loop above would check nothing and pass.
    EXPECT_GT(shown, 20);
}

TEST_F(ClipRunTest, AScriptsFieldTakesItsCurvesValuesSampledAndPlayed)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    std::vector<std::pair<float, float>> played;
    // Stays negative if no "sampled level" line comes, which fails the check for 2.5 below.
    float sampled = -1.0f;
    for (const std::string& line : s_Lines)
    {
        float level = 0.0f, time = 0.0f;
        if (std::sscanf(line.c_str(), "sampled level %f", &level) == 1)
            sampled = level;
        else if (std::sscanf(line.c_str(), "level %f at %f", &level, &time) == 2)
            played.emplace_back(time, level);
    }
    EXPECT_NEAR(sampled, 2.5f, 1e-3f) << s_Output;
    // Fatal, because front() and back() below need entries.
    ASSERT_GT(played.size(), 5u) << s_Output;
    // The curve is a straight line of 10 a second: at 0.3 s the level must be 3.0, give or take
    // 0.01.
    for (const auto& entry : played)
        EXPECT_NEAR(entry.second, 10.0f * entry.first, 0.01f) << "at " << entry.first;
    // Entries all at one time would pass the loop above; this needs the clip to have moved on.
    EXPECT_GT(played.back().second, played.front().second) << "the level climbs with the clip";
}
