// A script author's character as the player runs it (CharacterGame/Walker.cs): it walks up a
// wedge of a mesh collider with SimpleMove, standing on it all the way, and stops at its top.

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"

namespace
{
struct Step
{
    int frame = 0;
    float x = 0.0f, y = 0.0f;
    bool grounded = false;
    std::string hits;
};

// The walker's "character: " lines.
std::vector<Step> Steps(const std::string& output)
{
    std::vector<Step> steps;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("character: ", 0) != 0)
            continue;
        std::istringstream fields(line.substr(11));
        Step step;
        std::string ground;
        fields >> step.frame >> step.x >> step.y >> ground;
        step.grounded = ground == "grounded";
        std::getline(fields, step.hits);
        steps.push_back(step);
    }
    return steps;
}

// The wedge's surface under x: from the floor at x = -2 to a height of 1 at x = 2.
float RampHeight(float x) { return x <= -2.0f ? 0.0f : (x + 2.0f) / 4.0f; }

class CharacterRunTest : public testing::Test
{
protected:
    static std::string Run()
    {
        const std::string folder = MakeTemporaryFolder();
        const std::string outputPath = folder + "/output.txt";
        const int status =
            RunPlayerProgram({"--home", folder + "/home", "--frames", "200", ORVUN_CHARACTER_GAME_BUNDLE}, outputPath);
        return status == 0 ? ReadTextFile(outputPath) : std::string();
    }
    static void SetUpTestSuite()
    {
        s_Output = Run();
        s_Steps = Steps(s_Output);
    }

    static std::string s_Output;
    static std::vector<Step> s_Steps;
};

std::string CharacterRunTest::s_Output;
std::vector<Step> CharacterRunTest::s_Steps;
}  // namespace

TEST_F(CharacterRunTest, TheCharacterWalksUpTheRampStandingOnItAllTheWay)
{
    ASSERT_GT(s_Steps.size(), 150u) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("Exception")) << s_Output;
    float highest = 0.0f;
    bool touchedRamp = false;
    for (const Step& step : s_Steps)
    {
        SCOPED_TRACE(step.frame);
        EXPECT_TRUE(step.grounded);
        // The capsule's lowest point rides on the surface, its skin and slope apart.
        EXPECT_NEAR(RampHeight(step.x), step.y, 0.05f);
        EXPECT_GE(step.y, highest - 1e-3f);
        highest = std::max(highest, step.y);
        touchedRamp = touchedRamp || step.hits.find("Ramp") != std::string::npos;
    }
    EXPECT_TRUE(touchedRamp);
    // It stopped at the top.
    const Step& last = s_Steps.back();
    EXPECT_GE(last.x, 1.6f);
    EXPECT_LT(last.x, 1.7f);
    EXPECT_NEAR(RampHeight(last.x), last.y, 0.05f);
    EXPECT_GT(last.y, 0.85f);
}

TEST_F(CharacterRunTest, TwoRunsWalkAlike)
{
    ASSERT_FALSE(s_Steps.empty());
    const std::vector<Step> again = Steps(Run());
    ASSERT_EQ(s_Steps.size(), again.size());
    for (size_t i = 0; i < again.size(); ++i)
    {
        EXPECT_EQ(s_Steps[i].x, again[i].x);
        EXPECT_EQ(s_Steps[i].y, again[i].y);
        EXPECT_EQ(s_Steps[i].hits, again[i].hits);
    }
}
