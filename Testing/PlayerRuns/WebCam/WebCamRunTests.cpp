// The web camera as the player program runs it: the device profile's camera plays a fixture movie
// of one colour per half second (30 frames a second) onto the test game's two camera textures, a
// readable one on the left half of the screen and a non-readable one limited to 15 frames a second
// on the right. Screenshots at frames worked out from the movie's rate show each colour in turn on
// both halves; the script's logged centre pixel is the screenshot's, and its update counts follow
// the rates.

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct FrameLine
{
    int readableUpdated = 0;
    int cachedUpdated = 0;
    // The readable texture's centre, -1 before its first frame.
    std::array<int, 3> centre = {-1, -1, -1};
};

// "probe: frame N readable cached [r g b]" by frame; the first frame the cameras played.
std::map<int, FrameLine> FrameLines(const std::string& output, bool& playing)
{
    std::map<int, FrameLine> lines;
    std::istringstream in(output);
    std::string line;
    playing = false;
    while (std::getline(in, line))
    {
        if (line.find("probe: playing Back Camera") != std::string::npos)
            playing = true;
        const size_t at = line.find("probe: frame ");
        if (at == std::string::npos)
            continue;
        std::istringstream fields(line.substr(at + 13));
        int frame = 0;
        FrameLine parsed;
        fields >> frame >> parsed.readableUpdated >> parsed.cachedUpdated;
        if (!(fields >> parsed.centre[0] >> parsed.centre[1] >> parsed.centre[2]))
            parsed.centre = {-1, -1, -1};
        lines[frame] = parsed;
    }
    return lines;
}

void ExpectColour(const RgbaImage& image, int x, int y, const std::array<uint8_t, 3>& colour, const std::string& what)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(colour[c], pixel[c], 8) << what << ": channel " << c << " at " << x << "," << y;
}
}  // namespace

TEST(WebCamRunTest, TheCameraShowsItsVideoOnBothRoadsAtItsRate)
{
    const std::string folder = MakeTemporaryFolder();
    MovieFixture fixture;
    fixture.width = 640;
    fixture.height = 480;
    std::string error;
    ASSERT_TRUE(WriteMovieFixture(folder + "/camera.mp4", fixture, error)) << error;
    std::ofstream(folder + "/device.json")
        << "{\"cameras\": [{\"name\": \"Back Camera\", \"front\": false, \"video\": \"camera.mp4\"}]}";

    // The player ticks 30 times a second (frame interval 2): the movie's 30 frames a second give
    // the readable texture a frame every tick and each colour lasts 15 ticks from the first frame
    // (frame 4: the script starts the cameras in frame 1, their sessions deliver from the next
    // tick and the texture takes what has arrived). Screenshots fall in the middle of each colour.
    const int kFirstFrame = 4;
    const int kTicksPerColour = 15;
    int shotFrames[4];
    for (int i = 0; i < 4; ++i)
        shotFrames[i] = kFirstFrame + i * kTicksPerColour + kTicksPerColour / 2;
    std::ostringstream scenario;
    for (int i = 0; i < 4; ++i)
        scenario << "{\"frame\": " << shotFrames[i] << ", \"screenshot\": \"" << folder << "/shot" << i << ".png\"}\n";
    std::ofstream(folder + "/scenario.jsonl") << scenario.str();

    const std::string outputPath = folder + "/output.txt";
    const int status = RunPlayerProgram({"--home", folder + "/home", "--device", folder + "/device.json", "--frames",
                                         "100", "--scenario", folder + "/scenario.jsonl", ORVUN_WEB_CAM_GAME_BUNDLE},
                                        outputPath);
    const std::string output = ReadTextFile(outputPath);
    ASSERT_EQ(0, status) << output;
    EXPECT_EQ(std::string::npos, output.find("slot empty")) << output;
    bool playing = false;
    const std::map<int, FrameLine> lines = FrameLines(output, playing);
    EXPECT_TRUE(playing) << output;
    ASSERT_TRUE(lines.count(kFirstFrame - 1) && lines.count(100)) << output;
    EXPECT_EQ(0, lines.at(kFirstFrame - 1).readableUpdated) << "no frame before the first";
    EXPECT_EQ(1, lines.at(kFirstFrame).readableUpdated);
    EXPECT_EQ(1, lines.at(kFirstFrame).cachedUpdated);

    const std::vector<std::array<uint8_t, 3>> colours = fixture.colours;
    for (int i = 0; i < 4; ++i)
    {
        const std::string what = "colour " + std::to_string(i) + " at frame " + std::to_string(shotFrames[i]);
        RgbaImage image;
        ASSERT_TRUE(ReadPng(folder + "/shot" + std::to_string(i) + ".png", image)) << output;
        ASSERT_EQ(640, image.width);
        ASSERT_EQ(1136, image.height);
        ExpectColour(image, 160, 568, colours[size_t(i)], what + ", readable");
        ExpectColour(image, 480, 568, colours[size_t(i)], what + ", texture cache");
        ExpectColour(image, 20, 20, colours[size_t(i)], what + ", readable corner");
        ExpectColour(image, 620, 1116, colours[size_t(i)], what + ", cache corner");
        // The script read the same centre the screen shows.
        const std::array<int, 3>& logged = lines.at(shotFrames[i]).centre;
        const uint8_t* shown = image.PixelAt(160, 568);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(shown[c], logged[size_t(c)], 2) << what << ": logged centre channel " << c;
    }

    // Over 60 ticks (2 s): a frame a tick on the readable road, one every other tick at 15 a second.
    int readable = 0;
    int cached = 0;
    for (int frame = 20; frame < 80; ++frame)
    {
        readable += lines.at(frame).readableUpdated;
        cached += lines.at(frame).cachedUpdated;
    }
    EXPECT_EQ(60, readable);
    EXPECT_EQ(30, cached);
    // The movie loops after its 2 s: frame 4 + 60 shows the first colour again.
    const std::array<int, 3>& looped = lines.at(kFirstFrame + 4 * kTicksPerColour + 2).centre;
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(colours[0][size_t(c)], looped[size_t(c)], 8) << "looped, channel " << c;
}
