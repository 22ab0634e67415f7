// A full-screen movie as the player program plays it: the test game's script starts the bundle's
// intro movie (written into a copy of the game's bundle by the tests' movie writer) at frame 10;
// the scenario takes a screenshot while it plays and taps the screen to end it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"
#include "Kits/Host/MovieRenderer.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
std::vector<std::string> ProbeLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line))
    {
        const size_t at = line.find("probe: ");
        if (at != std::string::npos)
            lines.push_back(line.substr(at + 7));
    }
    return lines;
}

void ExpectColour(const RgbaImage& image, int x, int y, const std::array<uint8_t, 3>& colour)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(colour[c], pixel[c], 8) << "channel " << c << " at " << x << "," << y;
}
}  // namespace

TEST(MovieRunTest, AMoviePausesTheGameShowsItsFramesAndATapEndsIt)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = folder + "/MovieGame";
    std::filesystem::copy(ORVUN_MOVIE_GAME_BUNDLE, bundle, std::filesystem::copy_options::recursive);
    std::filesystem::create_directories(bundle + "/Data/Raw");
    std::string error;
    ASSERT_TRUE(WriteMovieFixture(bundle + "/Data/Raw/intro.mp4", MovieFixture(), error)) << error;
    const std::string screenshot = folder + "/movie.png";
    std::ofstream(folder + "/scenario.jsonl")
        << "{\"frame\": 20, \"screenshot\": \"" << screenshot << "\"}\n"
        << "{\"frame\": 40, \"touch\": {\"phase\": \"began\", \"finger\": 1, \"x\": 160, \"y\": 284}}\n"
        << "{\"frame\": 41, \"touch\": {\"phase\": \"ended\", \"finger\": 1, \"x\": 160, \"y\": 284}}\n";

    const std::string outputPath = folder + "/output.txt";
    const int status = RunPlayerProgram(
        {"--home", folder + "/home", "--frames", "50", "--scenario", folder + "/scenario.jsonl", bundle}, outputPath);
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << output;

    // The game's frames stop while the movie plays (ticks 11 to 40, the engine's clock paused with
    // it) and go on after the tap: the last ten ticks run the engine's frames 11 to 20.
    const std::vector<std::string> lines = ProbeLines(output);
    std::vector<std::string> expected;
    for (int frame = 1; frame <= 10; ++frame)
        expected.push_back("frame " + std::to_string(frame));
    expected.push_back("pause True");
    expected.push_back("started True");
    expected.push_back("pause False");
    for (int frame = 11; frame <= 20; ++frame)
        expected.push_back("frame " + std::to_string(frame));
    EXPECT_EQ(expected, lines) << output;

    // The first colour in the fitted rectangle of the 640 x 1136 screen, black bars above and below.
    RgbaImage image;
    ASSERT_TRUE(ReadPng(screenshot, image)) << output;
    ASSERT_EQ(640, image.width);
    ASSERT_EQ(1136, image.height);
    const MovieRectangle rect = ComputeMovieRectangle(1, 320, 240, 640, 1136);
    const std::array<uint8_t, 3> first = MovieFixture().colours[0];
    ExpectColour(image, 320, 568, first);
    ExpectColour(image, 2, static_cast<int>(rect.y) + 2, first);
    ExpectColour(image, 637, static_cast<int>(rect.y + rect.height) - 3, first);
    ExpectColour(image, 320, static_cast<int>(rect.y) - 3, {0, 0, 0});
    ExpectColour(image, 320, static_cast<int>(rect.y + rect.height) + 2, {0, 0, 0});
    ExpectColour(image, 5, 5, {0, 0, 0});
}
