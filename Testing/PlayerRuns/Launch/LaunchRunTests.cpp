// The launch screen as the player program shows it. A bundle of the launch test game's data holds
// a launch image of each kind, each a pattern of its own; --screenshot launch: keeps the launch
// frame, checked against the image the device should get pixel by pixel, with the bundle's
// indicator spinning at the centre. Later frames show what the game's script asks for: its
// indicator from frame 10, unchanged by a second start, gone after its stop, none for style -1.
// The game's first level loads in the launch screen's orientation.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Host/PngWriter.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
struct LaunchImage
{
    const char* name;
    int width, height;
    // Tells the images apart.
    uint8_t blue;
};
const LaunchImage kImages[] = {{"Default-568h@2x", 640, 1136, 40},
                               {"Default@2x", 640, 960, 80},
                               {"Default-Portrait@2x", 1536, 2048, 120},
                               {"Default-Landscape@2x", 2048, 1536, 200}};

RgbaImage Pattern(const LaunchImage& kind)
{
    RgbaImage image;
    image.width = kind.width;
    image.height = kind.height;
    image.pixels.reserve(size_t(kind.width) * kind.height * 4);
    for (int y = 0; y < kind.height; ++y)
        for (int x = 0; x < kind.width; ++x)
            image.pixels.insert(image.pixels.end(), {uint8_t(x * 7), uint8_t(y * 3), kind.blue, 255});
    return image;
}

// The bundle: Info.json with the keys given and every launch image.
std::string WriteLaunchBundle(const std::string& folder, const std::string& keys)
{
    const std::string bundle = folder + "/Launch.app";
    std::filesystem::create_directories(bundle);
    std::ofstream(bundle + "/Info.json") << "{\"CFBundleIdentifier\": \"org.orvun.launch\"" << keys << "}";
    for (const LaunchImage& kind : kImages)
    {
        std::string error;
        EXPECT_TRUE(PngWriter::Write(bundle + "/" + kind.name + ".png", Pattern(kind), error)) << error;
    }
    return bundle;
}

int RunLaunch(const std::string& folder, const std::string& bundle, std::vector<std::string> extra, std::string& output)
{
    std::vector<std::string> arguments = {"--home", folder + "/home", "--data", std::string(ORVUN_LAUNCH_GAME_BUNDLE) + "/Data"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    arguments.push_back(bundle);
    const int status = RunPlayerProgram(arguments, folder + "/output.txt");
    output = ReadTextFile(folder + "/output.txt");
    return status;
}

// Pixels of the picture that differ from the image outside a disc around (cx, cy).
int DifferencesOutside(const RgbaImage& picture, const RgbaImage& image, int cx, int cy, int radius)
{
    int differences = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
        {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                continue;
            const uint8_t* a = picture.PixelAt(x, y);
            const uint8_t* b = image.PixelAt(x, y);
            differences += a[0] != b[0] || a[1] != b[1] || a[2] != b[2];
        }
    return differences;
}

// The brightest green of the pixels on spoke `spoke` (clockwise from twelve), between `from` and
// `to` pixels from the centre of the picture.
int SpokeGreen(const RgbaImage& picture, int spoke, float from, float to)
{
    const float angle = spoke * 6.2831853f / 12.0f;
    int brightest = 0;
    for (float r = from; r <= to; r += 1.0f)
    {
        const int x = int(picture.width / 2 + std::sin(angle) * r);
        const int y = int(picture.height / 2 - std::cos(angle) * r);
        brightest = std::max(brightest, int(picture.PixelAt(x, y)[1]));
    }
    return brightest;
}
}  // namespace

// The default phone is 640 x 1136 pixels at scale 2: 568 points high, so the tall image at the
// high scale. The large indicator (spokes from 17 to 34 pixels out) turns from twelve o'clock.
TEST(LaunchRunTest, TheDefaultPhoneShowsTheTallImageWithTheBundlesIndicator)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = WriteLaunchBundle(
        folder, ", \"UISupportedInterfaceOrientations\": [\"UIInterfaceOrientationPortrait\"], "
                "\"Orvun_LoadingActivityIndicatorStyle\": 0");
    std::string output;
    ASSERT_EQ(0, RunLaunch(folder, bundle,
                           {"--frames", "4", "--screenshot", "launch:" + folder + "/launch.png", "--screenshot",
                            "4:" + folder + "/four.png"},
                           output))
        << output;
    RgbaImage launch;
    ASSERT_TRUE(ReadPng(folder + "/launch.png", launch)) << output;
    ASSERT_EQ(640, launch.width);
    ASSERT_EQ(1136, launch.height);
    const RgbaImage expected = Pattern(kImages[0]);
    EXPECT_EQ(0, DifferencesOutside(launch, expected, 320, 568, 40));
    // The hole in the middle shows the image; the leading spoke is white, the one behind it a
    // little fainter, the one after it the faintest.
    EXPECT_EQ(expected.PixelAt(320, 568)[1], launch.PixelAt(320, 568)[1]);
    EXPECT_EQ(255, SpokeGreen(launch, 0, 20.0f, 32.0f));
    EXPECT_EQ(255, launch.PixelAt(320, 568 - 26)[0]);
    EXPECT_GT(SpokeGreen(launch, 11, 20.0f, 32.0f), SpokeGreen(launch, 1, 20.0f, 32.0f));

    // Once the engine has started the splash and its indicator are gone: the game's blue.
    RgbaImage four;
    ASSERT_TRUE(ReadPng(folder + "/four.png", four));
    for (int spoke = 0; spoke < 12; ++spoke)
        EXPECT_EQ(0, SpokeGreen(four, spoke, 0.0f, 36.0f)) << "spoke " << spoke;
    EXPECT_NEAR(128, four.PixelAt(320, 568)[2], 2);
    EXPECT_NEAR(128, four.PixelAt(5, 5)[2], 2);
}

// A landscape-only tablet launches in its first listed orientation: the landscape image at the
// high scale, 2048 x 1536, with no indicator when the bundle names no style.
TEST(LaunchRunTest, ALandscapeOnlyTabletShowsTheLandscapeImage)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = WriteLaunchBundle(
        folder, ", \"UISupportedInterfaceOrientations\": [\"UIInterfaceOrientationLandscapeLeft\", "
                "\"UIInterfaceOrientationLandscapeRight\"]");
    std::ofstream(folder + "/tablet.json") << R"({"model": "iPad3,4", "screenWidth": 1536, "screenHeight": 2048})";
    std::string output;
    ASSERT_EQ(0, RunLaunch(folder, bundle,
                           {"--device", folder + "/tablet.json", "--frames", "3", "--screenshot",
                            "launch:" + folder + "/launch.png"},
                           output))
        << output;
    RgbaImage launch;
    ASSERT_TRUE(ReadPng(folder + "/launch.png", launch)) << output;
    ASSERT_EQ(2048, launch.width);
    ASSERT_EQ(1536, launch.height);
    EXPECT_EQ(0, DifferencesOutside(launch, Pattern(kImages[3]), 0, 0, 0));
    // The engine starts in that orientation too.
    EXPECT_NE(std::string::npos, output.find("orientation: awake 0 orientation 4 size 2048x1536")) << output;
}

// The engine starts in the launch screen's orientation: the first level's Awake sees it, before
// any frame has run, and the game (portrait) turns at its first frame. The default phone is held
// upright, so a list holding portrait starts upright wherever portrait stands in it; a
// landscape-only one starts in the first listed.
TEST(LaunchRunTest, TheEngineStartsInTheLaunchScreensOrientation)
{
    const struct
    {
        const char* orientations;
        const char* awake;
    } cases[] = {
        {"\"UIInterfaceOrientationLandscapeLeft\", \"UIInterfaceOrientationLandscapeRight\"",
         "orientation: awake 0 orientation 4 size 1136x640"},
        {"\"UIInterfaceOrientationLandscapeRight\", \"UIInterfaceOrientationPortrait\"",
         "orientation: awake 0 orientation 1 size 640x1136"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.orientations);
        const std::string folder = MakeTemporaryFolder();
        const std::string bundle =
            WriteLaunchBundle(folder, std::string(", \"UISupportedInterfaceOrientations\": [") + c.orientations + "]");
        std::string output;
        ASSERT_EQ(0, RunLaunch(folder, bundle, {"--frames", "3"}, output)) << output;
        EXPECT_NE(std::string::npos, output.find(c.awake)) << output;
        EXPECT_NE(std::string::npos, output.find("orientation: frame 2 orientation 1 size 640x1136")) << output;
    }
}

// The script's steps at frames 10, 20, 30 and 40 over the game's blue; the bundle shows no
// indicator of its own.
TEST(LaunchRunTest, AScriptStartsAndStopsTheIndicatorOverLaterFrames)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string bundle = WriteLaunchBundle(folder, "");
    std::vector<std::string> extra = {"--frames", "46"};
    AddScreenshots(extra, folder, "", {9, 15, 25, 35, 45});
    std::string output;
    ASSERT_EQ(0, RunLaunch(folder, bundle, extra, output)) << output;
    for (const char* line : {"probe: frame 10 style 0", "probe: frame 20 style 2", "probe: frame 30 style 2",
                             "probe: frame 40 style -1"})
        EXPECT_NE(std::string::npos, output.find(line)) << line << "\n" << output;
    EXPECT_NE(std::string::npos, output.find("Activity indicator shown, style 0")) << output;
    // Without a list the launch screen stands as the device does: upright.
    EXPECT_NE(std::string::npos, output.find("orientation: awake 0 orientation 1 size 640x1136")) << output;
    EXPECT_EQ(std::string::npos, output.find("Activity indicator shown, style 2")) << output;

    const struct
    {
        int frame;
        bool shown;
    } shots[] = {{9, false}, {15, true}, {25, true}, {35, false}, {45, false}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE("frame " + std::to_string(shot.frame));
        RgbaImage picture;
        ASSERT_TRUE(ReadPng(folder + "/" + std::to_string(shot.frame) + ".png", picture));
        int brightest = 0, faintest = 255;
        for (int spoke = 0; spoke < 12; ++spoke)
        {
            const int green = SpokeGreen(picture, spoke, 20.0f, 32.0f);
            brightest = std::max(brightest, green);
            faintest = std::min(faintest, green);
        }
        if (shot.shown)
        {
            // The large white indicator (not the grey one the second start named): every spoke
            // drawn, the leading one white.
            EXPECT_EQ(255, brightest);
            EXPECT_GT(faintest, 50);
        }
        else
        {
            EXPECT_EQ(0, brightest);
        }
    }
}
