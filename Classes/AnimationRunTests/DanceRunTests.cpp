// The sample's dancer played by the player program: its "Dance" clip runs through the player
// loop's legacy animation, poses the skinned body's bones and sends its step event to the
// dancer's scripts once a cycle.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"

namespace
{
struct Rotation
{
    float x, y, z, w;
};

// The keys of the sample's Dance clip (Content/Sample/Sample.json): one-second loops, keys at 0,
// 0.5 and 1 with flat slopes.
const Rotation kHipsKeys[] = {{0, 0, -0.0697565f, 0.9975641f}, {0, 0, 0.0697565f, 0.9975641f},
                              {0, 0, -0.0697565f, 0.9975641f}};
const Rotation kChestKeys[] = {{0, 0, 0.5f, 0.8660254f}, {0, 0, 0.3420201f, 0.9396926f}, {0, 0, 0.5f, 0.8660254f}};

// The clip by hand: the loop's time, the Hermite segment with flat slopes per component, then
// normalised as the blend of one state normalises.
Rotation Evaluate(const Rotation (&keys)[3], double time)
{
    const double local = time - std::floor(time);
    const int segment = local < 0.5 ? 0 : 1;
    const float s = float((local - 0.5 * segment) / 0.5);
    const float h = s * s * (3 - 2 * s);
    const Rotation& a = keys[segment];
    const Rotation& b = keys[segment + 1];
    Rotation q = {a.x + (b.x - a.x) * h, a.y + (b.y - a.y) * h, a.z + (b.z - a.z) * h, a.w + (b.w - a.w) * h};
    const float length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return {q.x / length, q.y / length, q.z / length, q.w / length};
}

std::vector<std::string> LinesAfter(const std::string& output, const std::string& prefix)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
    {
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line.substr(prefix.size()));
    }
    return lines;
}

void ExpectRotation(const Rotation& expected, const Rotation& logged, const std::string& what)
{
    EXPECT_NEAR(expected.x, logged.x, 2e-5f) << what;
    EXPECT_NEAR(expected.y, logged.y, 2e-5f) << what;
    EXPECT_NEAR(expected.z, logged.z, 2e-5f) << what;
    EXPECT_NEAR(expected.w, logged.w, 2e-5f) << what;
}
}  // namespace

TEST(DanceRunTest, TheDancersBonesFollowTheDanceClipAndItStepsOnceACycle)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "240", ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"));
    const std::string output = ReadTextFile(folder + "/output.txt");

    const std::vector<std::string> poses = LinesAfter(output, "Dance: ");
    ASSERT_EQ(2u, poses.size()) << output;
    const int frames[] = {60, 120};
    for (size_t i = 0; i < poses.size(); ++i)
    {
        int frame = 0;
        double time = 0;
        Rotation hips{}, chest{};
        ASSERT_EQ(10, std::sscanf(poses[i].c_str(), "frame %d time %lf hips %f %f %f %f chest %f %f %f %f", &frame,
                                  &time, &hips.x, &hips.y, &hips.z, &hips.w, &chest.x, &chest.y, &chest.z, &chest.w))
            << poses[i];
        EXPECT_EQ(frames[i], frame);
        EXPECT_GT(time, 1.0) << poses[i];
        ExpectRotation(Evaluate(kHipsKeys, time), hips, poses[i] + " (hips)");
        ExpectRotation(Evaluate(kChestKeys, time), chest, poses[i] + " (chest)");
    }

    // The event at a quarter of each one-second cycle: 30 frames of the virtual clock apart.
    std::vector<int> steps;
    for (const std::string& line : LinesAfter(output, "Stage: step at frame "))
    {
        int frame = 0;
        char foot[16] = {};
        ASSERT_EQ(2, std::sscanf(line.c_str(), "%d with the %15s foot", &frame, foot)) << line;
        EXPECT_STREQ("right", foot);
        steps.push_back(frame);
    }
    ASSERT_GE(steps.size(), 4u) << output;
    for (size_t i = 1; i < steps.size(); ++i)
        EXPECT_EQ(30, steps[i] - steps[i - 1]) << "steps " << steps[i - 1] << " and " << steps[i];
}
