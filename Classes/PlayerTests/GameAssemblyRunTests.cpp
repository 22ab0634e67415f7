// The sample's bundle ships the game assembly, and the player loads it: the menu's script logs its
// root's path through the UI toolkit's helpers.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Classes/PlayerTests/PlayerRun.h"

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
