// The stage's fan played by the player program: its animator's controller blends a slow spin (a
// quarter turn a second) and a fast one (a half turn) of the blades by "Speed" at its default 0.5,
// and the blades' turn its script reports equals that blend evaluated by hand at the animator's
// time, on frames before and after the spins loop; so does the float field of the fan's script that
// both spins animate, which the animator binds in the script's managed instance. The fast spin's
// event halfway through it reaches the fan's script once per turn, in the frame whose time span
// holds it.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
struct Turn
{
    int frame = 0;
    float played = 0;
    float z = 0;
    float w = 0;
    float glow = 0;
};

// "Fan: frame F time T blades z Z w W glow G": T is the time the script's frames lasted.
std::vector<Turn> FindTurns(const std::string& output)
{
    std::vector<Turn> turns;
    for (size_t at = output.find("Fan: frame "); at != std::string::npos; at = output.find("Fan: frame ", at + 1))
    {
        Turn turn;
        if (std::sscanf(output.c_str() + at, "Fan: frame %d time %f blades z %f w %f glow %f", &turn.frame,
                        &turn.played, &turn.z, &turn.w, &turn.glow) == 5)
            turns.push_back(turn);
    }
    return turns;
}

// The blades' rotation about z when the slow and fast spins, each interpolated linearly per
// quaternion component between its keys, are summed with the weights at the clips' time, as
// unit quaternion (z, w).
void Blend(float slowWeight, double time, double& z, double& w)
{
    const double u = time - std::floor(time);
    const double half = std::sqrt(0.5);
    const double slowZ = half * u, slowW = 1 - (1 - half) * u;
    const double fastZ = u, fastW = 1 - u;
    z = slowWeight * slowZ + (1 - slowWeight) * fastZ;
    w = slowWeight * slowW + (1 - slowWeight) * fastW;
    const double length = std::sqrt(z * z + w * w);
    z /= length;
    w /= length;
}

// The script's glow: the slow spin raises it by 1 a second, the fast one by 3, each from 0 at
// every loop.
double Glow(float slowWeight, double time)
{
    const double u = time - std::floor(time);
    return slowWeight * u + (1 - slowWeight) * 3 * u;
}
}  // namespace

TEST(FanRunTest, TheBladesTurnByTheControllersBlendOfTwoSpinsAtTheAnimatorsTime)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "145", ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"));
    const std::string output = ReadTextFile(folder + "/output.txt");
    const std::vector<Turn> turns = FindTurns(output);
    ASSERT_EQ(3u, turns.size()) << output;
    // The animator keeps to the game clock, which stands still in the first frame after the level
    // loads, although Time.deltaTime (which the script adds up) still reads the frame before's
    // 1/30 s there: the animator's time is one frame behind the script's sum.
    const double frame = 1.0 / 30;
    const float weights[] = {0.5f, 1.0f, 0.0f};
    for (const Turn& turn : turns)
    {
        SCOPED_TRACE(turn.frame);
        const double time = turn.played - frame;
        double z, w;
        Blend(weights[0], time, z, w);
        EXPECT_NEAR(z, turn.z, 2e-5);
        EXPECT_NEAR(w, turn.w, 2e-5);
        EXPECT_NEAR(Glow(weights[0], time), turn.glow, 2e-5);
        // Either spin alone ("Speed" 0 or 1) turns the blades elsewhere and sets another glow.
        for (float other : {weights[1], weights[2]})
        {
            Blend(other, time, z, w);
            EXPECT_GT(std::fabs(z - turn.z), 1e-3) << other;
            EXPECT_GT(std::fabs(Glow(other, time) - turn.glow), 1e-3) << other;
        }
    }
    // Frame 40 is a second after frame 10: the spins loop and the blades stand as they did.
    EXPECT_NEAR(turns[0].z, turns[2].z, 2e-5);
    EXPECT_NEAR(turns[0].glow, turns[2].glow, 2e-5);
    EXPECT_GT(std::fabs(turns[1].z - turns[0].z), 0.1f);

    // The event fires in the animator's pass, before the script's LateUpdate adds the frame.
    std::vector<double> halfTurns;
    const std::string marker = "Fan: half turn after ";
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
        halfTurns.push_back(std::atof(output.c_str() + at + marker.size()));
    ASSERT_EQ(2u, halfTurns.size()) << output;
    for (size_t k = 0; k < halfTurns.size(); ++k)
    {
        SCOPED_TRACE(k);
        const double before = halfTurns[k] - frame;
        EXPECT_LT(before, k + 0.5);
        EXPECT_GE(before + frame, k + 0.5 - 1e-6);
    }
}
