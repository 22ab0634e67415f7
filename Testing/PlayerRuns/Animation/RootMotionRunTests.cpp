// Root motion on the stage, played by the player program: the walker, a humanoid placed turned a
// quarter about the vertical (facing +x) whose avatar and walk were built from it standing so,
// walks where it faces at its walk's body-root speed, its body turned as it is; the cart, a generic rig whose clip keys its
// "Body" a metre forward a second with "Body" as the clip's root-motion node, rolls forward at a
// metre a second and carries "Body" along, standing under it where the rig put it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
struct Report
{
    int frame = 0;
    double played = 0;
    double at[3] = {}, facing[3] = {}, child[3] = {}, childFacing[3] = {};
    double scale = 0;
};

// "<name>: frame F time T at X Y Z facing X Y Z scale S child X Y Z facing X Y Z", every 20 of its
// frames.
std::vector<Report> FindReports(const std::string& output, const std::string& name)
{
    std::vector<Report> reports;
    const std::string marker = name + ": frame ";
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
    {
        Report r;
        if (std::sscanf(output.c_str() + at + name.size(),
                        ": frame %d time %lf at %lf %lf %lf facing %lf %lf %lf scale %lf child %lf %lf %lf facing %lf %lf %lf",
                        &r.frame, &r.played, &r.at[0], &r.at[1], &r.at[2], &r.facing[0], &r.facing[1], &r.facing[2],
                        &r.scale, &r.child[0], &r.child[1], &r.child[2], &r.childFacing[0], &r.childFacing[1],
                        &r.childFacing[2]) == 15)
            reports.push_back(r);
    }
    return reports;
}

void ExpectWalkerWalksWhereItFaces(const std::string& output)
{
    SCOPED_TRACE("walker");
    const std::vector<Report> reports = FindReports(output, "Walker");
    ASSERT_GE(reports.size(), 3u) << output;
    const Report& from = reports.front();
    const Report& to = reports.back();
    // It faces +x throughout, and so do its hips: the walk swings its legs, it does not turn it.
    for (const Report& r : reports)
    {
        SCOPED_TRACE(r.frame);
        EXPECT_NEAR(1.0, r.facing[0], 1e-4);
        EXPECT_NEAR(0.0, r.facing[2], 1e-4);
        EXPECT_GT(r.childFacing[0], 0.99);
    }
    // The walk's body root travels 0.3 human scales a second along the walker's facing.
    const double seconds = to.played - from.played;
    ASSERT_GT(seconds, 1.5);
    const double expected = 0.3 * from.scale * seconds;
    const double along = to.at[0] - from.at[0];
    const double across = to.at[2] - from.at[2];
    EXPECT_NEAR(expected, along, 0.01 * expected);
    EXPECT_LT(std::fabs(across), 0.01 * expected);
    EXPECT_EQ(from.at[1], to.at[1]);
}

void ExpectCartRollsWithItsBody(const std::string& output)
{
    SCOPED_TRACE("cart");
    const std::vector<Report> reports = FindReports(output, "Cart");
    ASSERT_GE(reports.size(), 3u) << output;
    const Report& from = reports.front();
    const Report& to = reports.back();
    const double seconds = to.played - from.played;
    ASSERT_GT(seconds, 1.5);
    // Past the clip's loop (a second long) it keeps rolling, without a jump back.
    EXPECT_NEAR(seconds, to.at[2] - from.at[2], 0.01 * seconds);
    EXPECT_NEAR(from.at[0], to.at[0], 1e-4);
    for (const Report& r : reports)
    {
        SCOPED_TRACE(r.frame);
        EXPECT_EQ(1.0, r.scale);
        EXPECT_NEAR(r.at[0], r.child[0], 1e-4);
        EXPECT_NEAR(r.at[1] + 0.3, r.child[1], 1e-4);
        EXPECT_NEAR(r.at[2], r.child[2], 1e-4);
    }
}
}  // namespace

// One short run into the stage (it opens at about frame 95) serves both: four reports of each.
TEST(RootMotionRunTest, TheTurnedWalkerWalksWhereItFacesAndTheCartRollsWithItsBody)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "185", ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"));
    const std::string output = ReadTextFile(folder + "/output.txt");
    ExpectWalkerWalksWhereItFaces(output);
    ExpectCartRollsWithItsBody(output);
}
