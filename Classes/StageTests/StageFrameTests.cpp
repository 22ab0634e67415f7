// The sample's stage as the player draws it on Mesa's OpenGL ES 2.0, against the reference frame
// kept beside this file (Stage.png). The reference is remade only by hand, after a change to the
// stage or its shaders has been looked at, from the build tree's sample:
//
//   build/default/Classes/orvun-player --home /tmp/stage-home --frames 152
//       --screenshot 152:Classes/StageTests/Stage.png build/default/Content/Bundle
//
// (one command line, run from the top folder).
//
// Frame 152 (the display link's 150th tick, after the engine's two start-up frames) is the
// stage's 60th (the boot and menu levels take three seconds of the virtual 30-per-second clock),
// after the floor was joined by the dancer and the dancer's chest bent, and before the floor turns.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "Classes/PlayerTests/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
// The player's frame 152 of the sample into the path, what it printed into the folder's
// "output.txt"; the run's exit status.
int RunStage(const std::string& folder, const std::string& path)
{
    return RunPlayerProgram(
        {"--home", folder + "/home", "--frames", "152", "--screenshot", "152:" + path, ORVUN_SAMPLE_BUNDLE},
        folder + "/output.txt");
}

// Pixels with any channel further than the tolerance from the reference.
size_t CountDifferentPixels(const RgbaImage& frame, const RgbaImage& reference, int tolerance)
{
    size_t different = 0;
    for (size_t i = 0; i < frame.pixels.size(); i += 4)
    {
        bool far = false;
        for (size_t c = 0; c < 4; ++c)
            far = far || std::abs(int(frame.pixels[i + c]) - int(reference.pixels[i + c])) > tolerance;
        different += far ? 1 : 0;
    }
    return different;
}
struct Rgb
{
    int r, g, b;
};

Rgb PixelAt(const RgbaImage& image, int x, int row)
{
    const size_t i = (size_t(row) * size_t(image.width) + size_t(x)) * 4;
    return {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
}

// How far from the clear colour towards the text's the pixel lies (0 to 1), or -1 when it is off
// the line between the two: a blend of the text over the clear colour, nothing else.
float TextCoverage(const Rgb& pixel, const Rgb& clear, const Rgb& text)
{
    const float t = float(pixel.r - clear.r) / float(text.r - clear.r);
    auto near = [t](int value, int from, int to) { return std::abs(float(value) - (from + t * (to - from))) <= 6.0f; };
    return t >= -0.03f && t <= 1.03f && near(pixel.g, clear.g, text.g) && near(pixel.b, clear.b, text.b) ? t : -1.0f;
}
}  // namespace

TEST(StageFrameTest, TheSamplesStageMatchesItsReferenceFrame)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunStage(folder, path)) << ReadTextFile(folder + "/output.txt");
    RgbaImage frame;
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(path, frame));
    ASSERT_TRUE(ReadPng(ORVUN_STAGE_REFERENCE, reference));
    ASSERT_EQ(reference.width, frame.width);
    ASSERT_EQ(reference.height, frame.height);
    const size_t pixels = size_t(frame.width) * size_t(frame.height);
    // Each channel within 3 of 255 on all but a thousandth of the pixels.
    const size_t different = CountDifferentPixels(frame, reference, 3);
    EXPECT_LE(different, pixels / 1000);
    if (different > pixels / 1000)
    {
        // Kept in the test's working folder (the build tree) to be looked at beside the reference.
        std::filesystem::copy_file(path, "StageFrame-different.png", std::filesystem::copy_options::overwrite_existing);
        ADD_FAILURE() << different << " pixels differ; the frame is in StageFrame-different.png in "
                      << std::filesystem::current_path().string();
    }
}

TEST(StageFrameTest, TheDancersBentChestCoversThePixelItsBoneMatrixGives)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "150", "--screenshot", "150:" + path,
                                   ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"));
    // The stage's script prints, from the bottom left, where the camera sees the middle of the
    // chest bone's half of the body (through the bone's matrix) and the place that half would fill
    // if the chest were not bent.
    const std::string output = ReadTextFile(folder + "/output.txt");
    const std::string marker = "Bend: frame 150 chest ";
    const size_t at = output.find(marker);
    ASSERT_NE(std::string::npos, at) << output;
    int chestX = 0, chestY = 0, straightX = 0, straightY = 0;
    std::string word;
    std::istringstream(output.substr(at + marker.size())) >> chestX >> chestY >> word >> straightX >> straightY;
    ASSERT_EQ("straight", word);
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));
    ASSERT_TRUE(chestX > 0 && chestX < frame.width && straightY > 0 && straightY < frame.height);
    // The body's material has no blue, so neither has any pixel of it; what lies behind has.
    const Rgb chest = PixelAt(frame, chestX, frame.height - 1 - chestY);
    EXPECT_TRUE(chest.b <= 3 && chest.r > 40) << chest.r << " " << chest.g << " " << chest.b;
    const Rgb straight = PixelAt(frame, straightX, frame.height - 1 - straightY);
    EXPECT_GT(straight.b, 20) << "the unbent chest's place shows what lies behind it";
}

TEST(StageFrameTest, TheComparisonCatchesAChangedStage)
{
    // A frame one step off on a fifth of its pixels fails, one within the tolerance passes.
    RgbaImage reference;
    ASSERT_TRUE(ReadPng(ORVUN_STAGE_REFERENCE, reference));
    RgbaImage changed = reference;
    RgbaImage close = reference;
    for (size_t i = 0; i < changed.pixels.size(); i += 4)
    {
        if ((i / 4) % 5 == 0)
            changed.pixels[i] = uint8_t(changed.pixels[i] < 128 ? changed.pixels[i] + 4 : changed.pixels[i] - 4);
        close.pixels[i + 1] = uint8_t(close.pixels[i + 1] < 128 ? close.pixels[i + 1] + 3 : close.pixels[i + 1] - 3);
    }
    const size_t pixels = size_t(reference.width) * size_t(reference.height);
    EXPECT_EQ((pixels + 4) / 5, CountDifferentPixels(changed, reference, 3));
    EXPECT_EQ(0u, CountDifferentPixels(close, reference, 3));
}

TEST(StageFrameTest, TheBannersGlyphsLieInsideItsScreenBoundsOnTheClearColour)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunStage(folder, path)) << ReadTextFile(folder + "/output.txt");
    // The stage's script prints the pixels, from the bottom left, that the camera sees the
    // banner's renderer bounds in.
    const std::string output = ReadTextFile(folder + "/output.txt");
    const std::string marker = "Banner on screen: ";
    const size_t at = output.find(marker);
    ASSERT_NE(std::string::npos, at) << output;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::istringstream(output.substr(at + marker.size())) >> x0 >> y0 >> x1 >> y1;
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));
    ASSERT_TRUE(x0 >= 12 && x1 + 12 < frame.width && y0 >= 12 && y1 + 12 < frame.height)
        << x0 << " " << y0 << " " << x1 << " " << y1;
    // The image's rows run from the top.
    const int top = frame.height - y1, bottom = frame.height - y0;
    const Rgb clear = PixelAt(frame, 0, 0);
    const Rgb text = {255, 255, 0};
    int glyphPixels = 0, strangers = 0, uncleared = 0;
    for (int row = top - 10; row < bottom + 10; ++row)
        for (int x = x0 - 10; x < x1 + 10; ++x)
        {
            const Rgb pixel = PixelAt(frame, x, row);
            if (row >= top && row < bottom && x >= x0 && x < x1)
            {
                const float coverage = TextCoverage(pixel, clear, text);
                glyphPixels += coverage > 0.5f ? 1 : 0;
                strangers += coverage < 0.0f ? 1 : 0;
            }
            else if (row < top - 2 || row >= bottom + 2 || x < x0 - 2 || x >= x1 + 2)
            {
                uncleared += std::abs(pixel.r - clear.r) > 3 || std::abs(pixel.g - clear.g) > 3 ||
                                     std::abs(pixel.b - clear.b) > 3
                                 ? 1
                                 : 0;
            }
        }
    // "Orvun" covers a good part of its line's box.
    EXPECT_GT(glyphPixels, (x1 - x0) * (y1 - y0) / 10);
    EXPECT_EQ(0, strangers) << "pixels inside the banner that are neither text nor clear colour";
    EXPECT_EQ(0, uncleared) << "pixels around the banner that are not the clear colour";
}

// The crate starts 3.5 units up at (2, 3.5, -1), falls onto the floor and rests there by frame
// 152. Headless runs keep a virtual clock and the physics kit steps in a fixed order, so two runs
// give the same frame to the byte; and where the crate started, the sky shows again.
TEST(StageFrameTest, TheCrateFallsAndRestsTheSameWayOnEveryRun)
{
    const std::string first = MakeTemporaryFolder();
    const std::string second = MakeTemporaryFolder();
    ASSERT_EQ(0, RunStage(first, first + "/stage.png")) << ReadTextFile(first + "/output.txt");
    ASSERT_EQ(0, RunStage(second, second + "/stage.png")) << ReadTextFile(second + "/output.txt");
    const std::string bytes = ReadTextFile(first + "/stage.png");
    ASSERT_FALSE(bytes.empty());
    EXPECT_TRUE(bytes == ReadTextFile(second + "/stage.png")) << "the two runs' frames differ";
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(first + "/stage.png", frame));
    // The start's centre through the stage camera (at (0, 4, -9), 20 degrees down, 60 degrees of
    // view): about (576, 278) from the top left.
    const Rgb clear = PixelAt(frame, 0, 0);
    for (int row = 268; row < 288; ++row)
        for (int x = 566; x < 586; ++x)
        {
            const Rgb pixel = PixelAt(frame, x, row);
            ASSERT_TRUE(std::abs(pixel.r - clear.r) <= 3 && std::abs(pixel.g - clear.g) <= 3 &&
                        std::abs(pixel.b - clear.b) <= 3)
                << "the crate's start at " << x << ", " << row << " is " << pixel.r << " " << pixel.g << " "
                << pixel.b;
        }
}
