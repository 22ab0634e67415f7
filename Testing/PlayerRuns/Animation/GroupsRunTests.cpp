// Characters as a level groups them, played by the player program (GroupsGame): walkers and carts
// under a plain, a turned and a turned-and-scaled parent, with avatars the content tool built from
// them and avatars their scripts build at run time, pose and move in their own space exactly as
// their unparented twins do; Animators (always animating, culled, and culled by a sprite the
// camera sees) and a legacy Animation on one curve keep to the game's clock; target matching
// brings the root onto its target at a walk and at a run. One run serves them all.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
// "<name>: frame F at X Y Z pose N" and N positions in the character's own space.
struct Pose
{
    int frame = 0;
    double at[3] = {};
    std::vector<double> bones;
};

std::vector<Pose> Poses(const std::string& output, const std::string& name)
{
    std::vector<Pose> poses;
    for (const std::string& line : TextAfterPrefix(output, name + ": frame "))
    {
        std::istringstream in(line);
        Pose pose;
        std::string at, word;
        size_t count = 0;
        in >> pose.frame >> at >> pose.at[0] >> pose.at[1] >> pose.at[2] >> word >> count;
        pose.bones.resize(3 * count);
        for (double& value : pose.bones)
            in >> value;
        if (in && at == "at" && word == "pose")
            poses.push_back(pose);
    }
    return poses;
}

class GroupsRunTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = MakeTemporaryFolder();
        s_Status = RunPlayerProgram({"--home", folder + "/home", "--frames", "61", ORVUN_GROUPS_GAME_BUNDLE},
                                    folder + "/output.txt");
        s_Output = ReadTextFile(folder + "/output.txt");
    }

    static int s_Status;
    static std::string s_Output;
};

int GroupsRunTest::s_Status = -1;
std::string GroupsRunTest::s_Output;
}  // namespace

TEST_F(GroupsRunTest, GroupedCharactersPoseAndMoveAsTheirUnparentedTwins)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    EXPECT_EQ(std::string::npos, s_Output.find("does not fit the transforms")) << s_Output;
    for (const char* kind : {"Walker", "Built Walker", "Cart", "Built Cart"})
    {
        SCOPED_TRACE(kind);
        const std::vector<Pose> twin = Poses(s_Output, kind);
        ASSERT_EQ(2u, twin.size()) << s_Output;
        // The twin itself animates: it moves, and its pose changes (a walker's legs swing, a cart's
        // body rides along under it).
        EXPECT_GT(std::hypot(twin[1].at[0] - twin[0].at[0], twin[1].at[2] - twin[0].at[2]), 0.1);
        ASSERT_FALSE(twin[0].bones.empty());
        if (std::string(kind).find("Walker") != std::string::npos)
        {
            double change = 0;
            for (size_t i = 0; i < twin[0].bones.size(); ++i)
                change = std::max(change, std::fabs(twin[1].bones[i] - twin[0].bones[i]));
            EXPECT_GT(change, 0.05);
        }
        for (const char* group : {"Plain", "Turned", "Turned Scaled"})
        {
            SCOPED_TRACE(group);
            const std::vector<Pose> grouped = Poses(s_Output, std::string(kind) + " " + group);
            ASSERT_EQ(twin.size(), grouped.size()) << s_Output;
            for (size_t f = 0; f < twin.size(); ++f)
            {
                SCOPED_TRACE(twin[f].frame);
                EXPECT_EQ(twin[f].frame, grouped[f].frame);
                for (int axis = 0; axis < 3; ++axis)
                    EXPECT_NEAR(twin[f].at[axis], grouped[f].at[axis], 1e-4);
                ASSERT_EQ(twin[f].bones.size(), grouped[f].bones.size());
                for (size_t i = 0; i < twin[f].bones.size(); ++i)
                    EXPECT_NEAR(twin[f].bones[i], grouped[f].bones[i], 1e-4) << "bone " << i / 3;
            }
        }
    }
}

TEST_F(GroupsRunTest, AnimatorsAndTheLegacyAnimationReadTheGameClock)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    const std::vector<std::string> lines = TextAfterPrefix(s_Output, "Clock: frame ");
    ASSERT_EQ(3u, lines.size()) << s_Output;
    const int frames[] = {1, 2, 60};
    for (size_t i = 0; i < lines.size(); ++i)
    {
        SCOPED_TRACE(lines[i]);
        int frame = 0;
        double time = 0, legacy = 0, legacyHand = 0, animator = 0, animatorHand = 0, culled = 0, seen = 0, seenHand = 0;
        ASSERT_EQ(9, std::sscanf(lines[i].c_str(), "%d time %lf legacy %lf %lf animator %lf %lf culled %lf seen %lf %lf",
                                 &frame, &time, &legacy, &legacyHand, &animator, &animatorHand, &culled, &seen,
                                 &seenHand));
        EXPECT_EQ(frames[i], frame);
        // The curve moves the hand a metre a second, so a hand stands at its clock's time.
        for (double reading : {legacy, legacyHand, animator, animatorHand, culled, seen, seenHand})
            EXPECT_NEAR(time, reading, 1e-5);
    }
}

TEST_F(GroupsRunTest, MatchTargetBringsTheRootOntoItsTargetAtAWalkAndAtARun)
{
    ASSERT_EQ(0, s_Status) << s_Output;
    for (const char* name : {"Matcher Walk", "Matcher Run"})
    {
        SCOPED_TRACE(name);
        const std::vector<std::string> asked = TextAfterPrefix(s_Output, std::string(name) + ": match ");
        ASSERT_EQ(1u, asked.size()) << s_Output;
        double match[3] = {}, target = 0;
        ASSERT_EQ(4, std::sscanf(asked[0].c_str(), "%lf %lf %lf at %lf", &match[0], &match[1], &match[2], &target));
        struct Frame
        {
            double state = 0, at[3] = {};
            int matching = 0;
        };
        std::vector<Frame> frames;
        for (const std::string& line : TextAfterPrefix(s_Output, std::string(name) + ": frame "))
        {
            Frame f;
            int frame = 0;
            if (std::sscanf(line.c_str(), "%d state %lf at %lf %lf %lf matching %d", &frame, &f.state, &f.at[0],
                            &f.at[1], &f.at[2], &f.matching) == 6)
                frames.push_back(f);
        }
        // The match ends on the frame whose step reaches the target time; from there the root
        // moves on by the clip alone, so stepping back along that move finds it at the target time.
        size_t end = 0;
        while (end < frames.size() && (frames[end].matching || frames[end].state < target - 0.2))
            ++end;
        ASSERT_LT(end + 1, frames.size()) << s_Output;
        const Frame& last = frames[end - 1];
        const Frame& ended = frames[end];
        const Frame& next = frames[end + 1];
        EXPECT_LT(last.state, target);
        EXPECT_GE(ended.state, target);
        const double back = (ended.state - target) / (next.state - ended.state);
        double travelled = 0;
        for (int axis = 0; axis < 3; ++axis)
        {
            travelled += std::fabs(next.at[axis] - ended.at[axis]);
            EXPECT_NEAR(match[axis], ended.at[axis] - back * (next.at[axis] - ended.at[axis]), 1e-3) << "axis " << axis;
        }
        // The walk steps about a centimetre a frame, the run some seventeen.
        EXPECT_GT(travelled, 0.009);
    }
}
