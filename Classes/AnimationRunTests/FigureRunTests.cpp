// The stage's figure played by the player program: its script reports the avatar the content tool
// built and one it builds from the figure's own transforms, which agree, and the builder's refusal
// of a description without hips is logged once; two runs draw the same frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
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
