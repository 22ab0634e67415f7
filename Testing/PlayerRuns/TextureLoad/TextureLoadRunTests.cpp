// A downloaded image loaded compressed as the player runs it: a game's script
// (TextureLoadGame/CompressedLoader.cs) loads a PNG with alpha from a loopback server into a DXT5
// texture, prints the format it ended in and shows it with a GUI texture over black; the
// screenshot holds the image blended by its alpha, within the blocks' error.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/PngWriter.h"
#include "Kits/Host/Tests/ReadPng.h"
#include "Testing/LoopbackHttpServer.h"

namespace
{
constexpr int kSide = 64;

// File pixel (x, y), y down: colour ramps across and down, alpha falling across.
void RampPixel(int x, int y, uint8_t rgba[4])
{
    rgba[0] = uint8_t(x * 4);
    rgba[1] = uint8_t(y * 4);
    rgba[2] = 200;
    rgba[3] = uint8_t(255 - x * 2);
}

std::string LoadedLine(const std::string& output)
{
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("loaded: ");
        if (at != std::string::npos)
            return line.substr(at + 8);
    }
    return "";
}

TEST(TextureLoadRunTest, AWWWImageLoadedIntoADXT5TextureStaysDXT5AndIsDrawn)
{
    const std::string folder = MakeTemporaryFolder();
    RgbaImage ramp;
    ramp.width = kSide;
    ramp.height = kSide;
    ramp.pixels.resize(size_t(kSide) * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            RampPixel(x, y, &ramp.pixels[(size_t(y) * kSide + size_t(x)) * 4]);
    std::filesystem::create_directories(folder + "/www");
    std::string error;
    ASSERT_TRUE(PngWriter::Write(folder + "/www/alpha.png", ramp, error)) << error;
    LoopbackHttpServer server;
    ASSERT_TRUE(server.ServeFolder("/files", folder + "/www"));
    setenv("ORVUN_WEB_SERVER", server.Url("").c_str(), 1);

    const int status =
        RunPlayerProgram({"--home", folder + "/home", "--frames", "100000000", ORVUN_TEXTURE_LOAD_GAME_BUNDLE},
                         folder + "/output.txt");
    const std::string output = ReadTextFile(folder + "/output.txt");
    ASSERT_EQ(0, status) << output;
    EXPECT_EQ("no error format 12 64x64", LoadedLine(output)) << output;
    EXPECT_EQ(std::string::npos, output.find("Exception")) << output;
    EXPECT_EQ(std::string::npos, output.find("decompressing texture")) << "the device samples the blocks itself";

    // The GUI texture's inset puts file pixel (x, y) at screen pixel (x, 63 - y) from the bottom
    // left; over black it shows colour times alpha.
    RgbaImage shot;
    ASSERT_TRUE(ReadPng(folder + "/home/Documents/shot.png", shot)) << output;
    int largest = 0;
    long total = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
        {
            uint8_t file[4];
            RampPixel(x, y, file);
            const size_t at = (size_t(shot.height - kSide + y) * size_t(shot.width) + size_t(x)) * 4;
            for (int c = 0; c < 3; ++c)
            {
                const int difference = std::abs(int(shot.pixels[at + c]) - file[c] * file[3] / 255);
                largest = std::max(largest, difference);
                total += difference;
            }
        }
    EXPECT_LE(largest, 16) << "no screen pixel strays further than a block's end points allow";
    EXPECT_LE(total / (kSide * kSide * 3), 4) << "on average the blocks keep the image";
    // Beside the image the screen stays black.
    const size_t beside = (size_t(shot.height - kSide) * size_t(shot.width) + size_t(kSide + 8)) * 4;
    EXPECT_EQ(0, shot.pixels[beside] + shot.pixels[beside + 1] + shot.pixels[beside + 2]);
}
}  // namespace
