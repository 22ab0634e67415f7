// The scripts' request to unload unused assets in the player program: a game's script drops one
// texture, keeps one in a static field and one in its running coroutine, and prints what the
// collection left; then it asks for a screenshot at twice the screen size.

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"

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

// A PNG's size from its header chunk; zero when the bytes are no PNG.
void PngSize(const std::string& bytes, uint32_t& width, uint32_t& height)
{
    width = height = 0;
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return;
    auto word = [&](size_t at) {
        return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
               uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
    };
    width = word(16);
    height = word(20);
}

TEST(UnusedAssetsRunTest, AScriptsUnloadDeletesWhatNoScriptReachesAndItsScreenshotIsTwiceTheScreen)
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
    // Written by the writer thread, which the shut-down waits for: twice the 640 x 1136 screen.
    uint32_t width = 0;
    uint32_t height = 0;
    PngSize(ReadTextFile(folder + "/home/Documents/shot.png"), width, height);
    EXPECT_EQ(1280u, width) << output;
    EXPECT_EQ(2272u, height);
    EXPECT_EQ(output.find("Failed to"), std::string::npos) << output;
}
}  // namespace
