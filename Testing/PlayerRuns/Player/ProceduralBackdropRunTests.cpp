// The sample menu's procedural backdrop over two runs of the player with one home: the first
// generates it on the procedural worker and keeps the output in the caches folder, the second
// shows what the cache holds instead of generating it; in both the menu's script tints it gold,
// which generates it again.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct Colour
{
    int r, g, b;
};

// A corner of the screen, far from the logo: only the backdrop is drawn there.
::testing::AssertionResult ShowsColour(const std::string& path, Colour expected)
{
    RgbaImage image;
    if (!ReadPng(path, image))
        return ::testing::AssertionFailure() << "no picture at " << path;
    const uint8_t* pixel = image.PixelAt(20, 20);
    if (std::abs(pixel[0] - expected.r) > 1 || std::abs(pixel[1] - expected.g) > 1 || std::abs(pixel[2] - expected.b) > 1)
        return ::testing::AssertionFailure() << path << " shows " << int(pixel[0]) << ", " << int(pixel[1]) << ", "
                                             << int(pixel[2]) << " instead of " << expected.r << ", " << expected.g
                                             << ", " << expected.b;
    return ::testing::AssertionSuccess();
}

std::vector<std::filesystem::path> CacheFiles(const std::string& home)
{
    std::vector<std::filesystem::path> files;
    const std::filesystem::path shared = home + "/Library/OrvunCache/Shared";
    if (!std::filesystem::is_directory(shared))
        return files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(shared))
        if (entry.is_regular_file() && entry.path().extension() == ".cache")
            files.push_back(entry.path());
    return files;
}

TEST(ProceduralBackdropRunTest, ASecondRunShowsTheCachedBackdropInsteadOfGeneratingIt)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string home = folder + "/home";
    // The menu shows from frame 35; its script tints the backdrop 30 frames later.
    auto run = [&](const std::string& name) {
        const int status = RunPlayerProgram({"--home", home, "--frames", "90", "--screenshot",
                                             "50:" + folder + "/" + name + "-shown.png", "--screenshot",
                                             "80:" + folder + "/" + name + "-tinted.png", ORVUN_SAMPLE_BUNDLE},
                                            folder + "/" + name + ".txt");
        return std::make_pair(status, ReadTextFile(folder + "/" + name + ".txt"));
    };
    const Colour blue = {51, 77, 204}, gold = {255, 204, 51}, green = {0, 255, 0};

    const auto first = run("first");
    ASSERT_EQ(0, first.first) << first.second;
    EXPECT_NE(std::string::npos, first.second.find("Menu: the backdrop is shown with tint RGBA(0.200, 0.300, 0.800, "
                                                   "1.000), tint an input, done"))
        << first.second;
    EXPECT_NE(std::string::npos,
              first.second.find("Menu: the backdrop is generated again with tint RGBA(1.000, 0.800, 0.200"))
        << first.second;
    EXPECT_TRUE(ShowsColour(folder + "/first-shown.png", blue));
    EXPECT_TRUE(ShowsColour(folder + "/first-tinted.png", gold));
    const std::vector<std::filesystem::path> files = CacheFiles(home);
    ASSERT_EQ(1u, files.size()) << "one output, cached once";
    EXPECT_EQ("10.cache", files[0].filename().string());
    std::ifstream info(files[0].parent_path() / "__info");
    const std::string listed((std::istreambuf_iterator<char>(info)), std::istreambuf_iterator<char>());
    EXPECT_NE(std::string::npos, listed.find("\n1\n" + files[0].string() + "\n")) << listed;

    // The cached pixels made green: a second run that showed blue would have generated them.
    std::string bytes = ReadTextFile(files[0].string());
    ASSERT_GT(bytes.size(), 16u);
    for (size_t i = 16; i + 4 <= bytes.size(); i += 4)
        memcpy(&bytes[i], "\x00\xFF\x00\xFF", 4);
    std::ofstream(files[0], std::ios::binary) << bytes;

    const auto second = run("second");
    ASSERT_EQ(0, second.first) << second.second;
    EXPECT_TRUE(ShowsColour(folder + "/second-shown.png", green)) << "read from the cache";
    EXPECT_TRUE(ShowsColour(folder + "/second-tinted.png", gold)) << "generated again once tinted";
    EXPECT_EQ(files, CacheFiles(home));
    EXPECT_EQ(bytes, ReadTextFile(files[0].string())) << "the cache is read, not written again";
    EXPECT_EQ(std::string::npos, second.second.find("rror")) << second.second;
}
}  // namespace
