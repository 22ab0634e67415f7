// The sample's bundle ships the game assembly, and the player loads it: the menu's script logs its
// root's path through the UI toolkit's helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Testing/PlayerRuns/PlayerRun.h"

TEST(GameAssemblyRunTest, TheMenuLogsItsRootPathThroughTheToolkit)
{
    EXPECT_TRUE(std::filesystem::is_regular_file(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data/Managed/OrvunGame.dll"));
    const std::string folder = MakeTemporaryFolder();
    const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", "60", ORVUN_SAMPLE_BUNDLE},
                                        folder + "/log.txt");
    const std::string log = ReadTextFile(folder + "/log.txt");
    ASSERT_EQ(0, status) << log;
    const std::string line = "Sample: the menu's root is \"Menu\"";
    EXPECT_NE(std::string::npos, log.find(line)) << log;
}

// The menu lists its two entries with laid-out labels, one below the other: the list ends two
// label heights down, never at the placeholder a recording hands out.
TEST(GameAssemblyRunTest, TheMenuListsItsEntriesWithLaidOutLabels)
{
    const std::string folder = MakeTemporaryFolder();
    const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", "60", ORVUN_SAMPLE_BUNDLE},
                                        folder + "/log.txt");
    const std::string log = ReadTextFile(folder + "/log.txt");
    ASSERT_EQ(0, status) << log;
    const std::string line = "Sample: the menu lists 2 entries down to y ";
    const size_t at = log.find(line);
    ASSERT_NE(std::string::npos, at) << log;
    const float bottom = std::stof(log.substr(at + line.size()));
    // A 16-pixel font's line and the label's 3-pixel padding above and below, twice.
    EXPECT_GE(bottom, 2 * (16 + 6)) << log;
    EXPECT_LE(bottom, 2 * (24 + 6)) << log;
    EXPECT_EQ(std::string::npos, log.find("Getting control")) << log;
}
