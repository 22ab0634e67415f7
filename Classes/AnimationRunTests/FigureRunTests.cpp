// The stage's figure played by the player program: its script reports the avatar the content tool
// built and one it builds from the figure's own transforms, which agree, and the builder's refusal
// of a description without hips is logged once; two runs draw the same frame. Its animator plays
// the humanoid controller "FigureMoves": after the idle clip it walks by root motion at the speed
// of the walk clips blended by "Speed", computed by hand, and the slow walk's step event reaches
// the script in the frame whose time holds it; the same figure played without a transform hierarchy
// bakes to the same vertices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"

namespace
{
struct Report
{
    std::string text;
    float lowerArm = 0;
    float head = 0;
};

// "Figure: the <how> avatar is valid and human; LeftLowerArm axis length A, Head axis length B"
Report FindReport(const std::string& output, const std::string& how)
{
    Report report;
    const std::string marker = "Figure: the " + how + " avatar is ";
    const size_t at = output.find(marker);
    if (at == std::string::npos)
        return report;
    report.text = output.substr(at + marker.size(), output.find('\n', at) - at - marker.size());
    std::sscanf(report.text.c_str(), "valid and human; LeftLowerArm axis length %f, Head axis length %f",
                &report.lowerArm, &report.head);
    return report;
}

struct FigureFrame
{
    int frame = 0;
    double played = 0;
    double x = 0, y = 0, z = 0;
    double leg[4] = {};
};

// "Figure: frame F time T at X Y Z leg QX QY QZ QW", one per frame from frame 1.
std::vector<FigureFrame> FindFigureFrames(const std::string& output)
{
    std::vector<FigureFrame> frames;
    const std::string marker = "Figure: frame ";
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
    {
        FigureFrame f;
        if (std::sscanf(output.c_str() + at, "Figure: frame %d time %lf at %lf %lf %lf leg %lf %lf %lf %lf", &f.frame,
                        &f.played, &f.x, &f.y, &f.z, &f.leg[0], &f.leg[1], &f.leg[2], &f.leg[3]) == 9)
            frames.push_back(f);
    }
    return frames;
}

std::vector<double> FindNumbersAfter(const std::string& output, const std::string& marker)
{
    std::vector<double> numbers;
    for (size_t at = output.find(marker); at != std::string::npos; at = output.find(marker, at + 1))
        numbers.push_back(std::atof(output.c_str() + at + marker.size()));
    return numbers;
}

std::vector<std::string> FigureLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (const size_t at = line.find("Figure: "); at != std::string::npos)
            lines.push_back(line.substr(at));
    return lines;
}

size_t CountEntries(const std::vector<std::string>& entries, const std::string& message)
{
    return size_t(std::count(entries.begin(), entries.end(), message));
}
}  // namespace

TEST(FigureRunTest, TheToolBuiltAndScriptBuiltAvatarsAgreeAndTheStageDrawsAlikeOnEveryRun)
{
    std::string frames[2];
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run);
        const std::string folder = MakeTemporaryFolder();
        ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "152", "--screenshot",
                                       "152:" + folder + "/stage.png", ORVUN_SAMPLE_BUNDLE},
                                      folder + "/output.txt"));
        const std::string output = ReadTextFile(folder + "/output.txt");
        const Report tool = FindReport(output, "tool-built");
        const Report script = FindReport(output, "script-built");
        ASSERT_EQ(0u, tool.text.rfind("valid and human; ", 0)) << output;
        ASSERT_EQ(0u, script.text.rfind("valid and human; ", 0)) << output;
        // The figure's lower arm runs from its elbow at 0.45 m to its hand at 0.7 m.
        EXPECT_NEAR(0.25f, tool.lowerArm, 1e-6f);
        EXPECT_NEAR(tool.lowerArm, script.lowerArm, 1e-6f);
        EXPECT_NEAR(tool.head, script.head, 1e-6f);
        EXPECT_GT(tool.head, 0.0f);
        const std::vector<std::string> entries = LogEntryMessages(output);
        EXPECT_EQ(1u, CountEntries(entries, "Figure: human bone 24 is Left Thumb Proximal")) << output;
        EXPECT_EQ(1u, CountEntries(entries, "AvatarBuilder 'Figure': Required human bone 'Hips' not found")) << output;
        EXPECT_EQ(std::string::npos, output.find("AvatarBuilder", output.find("AvatarBuilder") + 1)) << output;
        EXPECT_EQ(1u, CountEntries(entries, "Figure: without the hips the avatar is not valid")) << output;
        frames[run] = ReadTextFile(folder + "/stage.png");
        ASSERT_FALSE(frames[run].empty());
    }
    EXPECT_TRUE(frames[0] == frames[1]) << "the two runs drew different frames";
}

TEST(FigureRunTest, TheFigureWalksByTheRootMotionOfItsBlendedWalksAndStepsOnTime)
{
    std::string outputs[2];
    for (int run = 0; run < 2; ++run)
    {
        const std::string folder = MakeTemporaryFolder();
        ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "200", ORVUN_SAMPLE_BUNDLE},
                                      folder + "/output.txt"));
        outputs[run] = ReadTextFile(folder + "/output.txt");
    }
    const std::string& output = outputs[0];
    const std::vector<FigureFrame> frames = FindFigureFrames(output);
    ASSERT_GE(frames.size(), 100u) << output;
    const std::vector<double> scales = FindNumbersAfter(output, "Figure: human scale ");
    ASSERT_EQ(1u, scales.size()) << output;
    const double scale = scales[0];
    EXPECT_GT(scale, 0.5);
    // The animator plays from the frame the level loads in, one 1/30 s frame before the script's
    // first LateUpdate.
    const double loadFrame = 1.0 / 30;
    auto animatorTime = [&](const FigureFrame& f) { return f.played + loadFrame; };
    auto at = [&](int frame) -> const FigureFrame& { return frames[size_t(frame - 1)]; };
    for (size_t k = 0; k < frames.size(); ++k)
        ASSERT_EQ(int(k + 1), frames[k].frame);

    // Idle: the clip has no root motion, the figure stands where the stage put it.
    for (const FigureFrame& f : frames)
        if (animatorTime(f) < 0.9)
        {
            EXPECT_NEAR(-2.8, f.z, 1e-5) << f.frame;
        }
    // After the idle's exit at 0.9 s and the quarter-second transition, the walk carries the figure
    // forward by the blend of the slow (0.3) and fast (0.6) walks' body root travel a second, in
    // units of the human scale: 0.45 at "Speed" 0.5, then 0.6 at 1 from frame 81.
    const int walking = 45;
    ASSERT_GT(animatorTime(at(walking)), 1.15 + loadFrame);
    const struct
    {
        int from, to;
        double speed;
    } spans[] = {{walking, 80, 0.45}, {82, int(frames.size()), 0.6}};
    for (const auto& span : spans)
    {
        SCOPED_TRACE(span.from);
        const FigureFrame& a = at(span.from);
        const FigureFrame& b = at(span.to);
        const double travelled = b.z - a.z;
        EXPECT_NEAR(scale * span.speed * (b.played - a.played), travelled, 1e-3);
        for (double other : {0.3, 0.45, 0.6})
            if (other != span.speed)
                EXPECT_GT(std::fabs(scale * other * (b.played - a.played) - travelled), 1e-2) << other;
        EXPECT_NEAR(a.x, b.x, 1e-5);
        EXPECT_NEAR(a.y, b.y, 1e-5);
    }
    // The legs swing once a second: a cycle apart at one speed they stand alike; at the other speed
    // the wider stride turns the leg elsewhere.
    const FigureFrame& slow = at(48);
    const FigureFrame& slowAgain = at(78);
    const FigureFrame& fast = at(108 <= int(frames.size()) ? 108 : int(frames.size()));
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(slow.leg[c], slowAgain.leg[c], 1e-4) << c;
    double difference = 0;
    for (int c = 0; c < 4; ++c)
        difference = std::max(difference, std::fabs(slow.leg[c] - fast.leg[c]));
    EXPECT_GT(difference, 0.05);

    // The slow walk steps halfway through each of its cycles, which began at the idle's exit time.
    const std::vector<double> steps = FindNumbersAfter(output, "Figure: step after ");
    ASSERT_EQ(2u, steps.size()) << output;
    for (size_t k = 0; k < steps.size(); ++k)
    {
        SCOPED_TRACE(k);
        const double before = steps[k] + loadFrame;
        EXPECT_LT(before, 0.9 + 0.5 + double(k));
        EXPECT_GE(before + loadFrame, 0.9 + 0.5 + double(k) - 1e-6);
    }

    // "FigureOptimized" plays the same controller without a transform hierarchy; its skin, taken
    // from the animator's pose, lies where the figure's bone transforms put the figure's.
    struct Bake
    {
        int frame = 0, vertices = 0, optimized = 0;
        double difference = 1, moved = 0;
    };
    std::vector<Bake> bakes;
    const std::string bakeMarker = "Figure: baked at frame ";
    for (size_t found = output.find(bakeMarker); found != std::string::npos; found = output.find(bakeMarker, found + 1))
    {
        Bake bake;
        if (std::sscanf(output.c_str() + found, "Figure: baked at frame %d %d vertices, %d optimized, largest difference "
                                                "%lf, moved %lf",
                        &bake.frame, &bake.vertices, &bake.optimized, &bake.difference, &bake.moved) == 5)
            bakes.push_back(bake);
    }
    ASSERT_EQ(2u, bakes.size()) << output;
    for (const Bake& bake : bakes)
    {
        SCOPED_TRACE(bake.frame);
        EXPECT_GT(bake.vertices, 0);
        EXPECT_EQ(bake.vertices, bake.optimized);
        EXPECT_LT(bake.difference, 1e-4);
    }
    // Between the two bakes the body moved, so their agreement says something.
    EXPECT_GT(bakes[1].moved, 0.1);

    EXPECT_EQ(FigureLines(output), FigureLines(outputs[1])) << "the two runs played the figure differently";
}
