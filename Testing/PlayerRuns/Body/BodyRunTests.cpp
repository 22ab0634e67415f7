// A script author's bodies as the player runs them (BodyGame/BodyProbes.cs): a pickup that is only
// a trigger and a body without a collider fall, a crate dropped three metres lands at the speed of
// the fall, kinematic movers cover the same ground whatever their interpolation, and a box whose
// script moved its centre of mass past its edge tips over where the plain box stands.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
// The scripts' "body: " lines without their prefix.
std::vector<std::string> BodyLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("body: ", 0) == 0)
            lines.push_back(line.substr(6));
    return lines;
}

// The number after "<name> <verb> " in the lines, or NaN when no line says it.
float NumberAfter(const std::vector<std::string>& lines, const std::string& name, const std::string& verb)
{
    const std::string lead = name + " " + verb + " ";
    for (const std::string& line : lines)
        if (line.rfind(lead, 0) == 0)
            return std::stof(line.substr(lead.size()));
    return NAN;
}

class BodyRunTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = MakeTemporaryFolder();
        const std::string outputPath = folder + "/output.txt";
        s_Status = RunPlayerProgram({"--home", folder + "/home", "--frames", "110", ORVUN_BODY_GAME_BUNDLE}, outputPath);
        s_Output = ReadTextFile(outputPath);
        s_Lines = BodyLines(s_Output);
    }

    static int s_Status;
    static std::string s_Output;
    static std::vector<std::string> s_Lines;
};

int BodyRunTest::s_Status = -1;
std::string BodyRunTest::s_Output;
std::vector<std::string> BodyRunTest::s_Lines;
}  // namespace

TEST_F(BodyRunTest, APickupAndABodyWithoutAColliderFallThroughTheFloor)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("Exception")) << s_Output;
    std::vector<std::string> triggers;
    for (const std::string& line : s_Lines)
        if (line.find(" enters ") != std::string::npos || line.find(" leaves ") != std::string::npos)
            triggers.push_back(line);
    EXPECT_EQ(triggers, (std::vector<std::string>{"Pickup enters Floor", "Pickup leaves Floor"}));
    // A second and a half of free fall is about eleven metres.
    for (const char* name : {"Pickup", "Ghost"})
    {
        SCOPED_TRACE(name);
        EXPECT_GT(NumberAfter(s_Lines, name, "fell"), 8.0f) << s_Output;
    }
}

TEST_F(BodyRunTest, ACrateDroppedThreeMetresLandsAtTheSpeedOfTheFall)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    const float impact = std::sqrt(2.0f * 9.81f * 3.0f);
    EXPECT_NEAR(NumberAfter(s_Lines, "Crate", "lands at"), impact, impact * 0.05f) << s_Output;
}

TEST_F(BodyRunTest, KinematicMoversCoverTheSameDistanceInEveryInterpolationMode)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    for (const char* name : {"Mover None", "Mover Interpolate", "Mover Extrapolate"})
    {
        SCOPED_TRACE(name);
        const std::string lead = std::string(name) + " moved ";
        float moved = NAN, step = NAN;
        int steps = 0;
        for (const std::string& line : s_Lines)
        {
            if (line.rfind(lead, 0) == 0)
            {
                ASSERT_EQ(3, std::sscanf(line.c_str() + lead.size(), "%f in %d steps of %f", &moved, &steps, &step))
                    << line;
            }
        }
        ASSERT_GT(steps, 50);
        EXPECT_NEAR(moved, step * static_cast<float>(steps), step * static_cast<float>(steps) * 0.01f);
    }
}

TEST_F(BodyRunTest, ABoxWhoseCentreOfMassIsPastItsEdgeTipsOverWhereThePlainBoxStands)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    EXPECT_NEAR(NumberAfter(s_Lines, "Plain Box", "stands"), 1.0f, 1e-3f) << s_Output;
    // On its side: its up axis lies along the floor.
    EXPECT_NEAR(NumberAfter(s_Lines, "Tipped Box", "stands"), 0.0f, 0.05f) << s_Output;
}
