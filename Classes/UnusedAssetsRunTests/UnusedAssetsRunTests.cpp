// The scripts' request to unload unused assets in the player program: a game's script drops one
// texture, keeps one in a static field and one in its running coroutine, and prints what the
// collection left.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"

namespace
{
std::vector<std::string> UnloadLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("unload: ");
        if (at != std::string::npos)
            lines.push_back(line.substr(at));
    }
    return lines;
}

TEST(UnusedAssetsRunTest, AScriptsUnloadDeletesWhatNoScriptReachesAndSaysHowMany)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string outputPath = folder + "/output.txt";
    const int status =
        RunPlayerProgram({"--home", folder + "/home", "--frames", "200", ORVUN_UNUSED_ASSETS_GAME_BUNDLE}, outputPath);
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << output;
    const std::vector<std::string> expected = {"unload: done True", "unload: static kept True",
                                               "unload: local kept True", "unload: dropped kept False"};
    EXPECT_EQ(expected, UnloadLines(output)) << output;
    // The collection's count and times come before the script's lines.
    const size_t scripts = output.find("unload: done");
    ASSERT_NE(scripts, std::string::npos);
    const size_t line = output.rfind("unused Assets to reduce memory usage. Loaded Objects now: ", scripts);
    ASSERT_NE(line, std::string::npos) << output;
    EXPECT_NE(output.find("Total: ", line), std::string::npos);
    EXPECT_EQ(output.find("incorrect caused some assets to load"), std::string::npos) << output;
}
}  // namespace
