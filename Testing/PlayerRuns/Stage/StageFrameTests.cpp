// The sample's stage as the player draws it on Mesa's OpenGL ES 2.0, against the reference frame
// kept beside this file (Stage.png). The reference is remade only by hand, after a change to the
// stage or its shaders has been looked at, from the build tree's sample:
//
//   build/default/Classes/orvun-player --home /tmp/stage-home --frames 152
//       --screenshot 152:Testing/PlayerRuns/Stage/Stage.png build/default/Content/Bundle
//
// (one command line, run from the top folder).
//
// Frame 152 (the display link's 150th tick, after the engine's two start-up frames) is the
// stage's 60th (the boot and menu levels take three seconds of the virtual 30-per-second clock),
// after the floor was joined by the dancer and the dancer's chest bent, and before the floor turns.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <algorithm>
#include <vector>

#include "Testing/PlayerRuns/PlayerRun.h"
#include "Testing/PlayerRuns/SampleFrameProbes.h"
#include "Testing/PlayerRuns/GlyphMask.h"
#include "Kits/Host/Tests/ReadPng.h"

#include <nlohmann/json.hpp>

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

// The sky camera's corner looks up at the Sun, which lies behind the stage camera: the flare's
// bright core shows there over the corner's dark sky, and nowhere on the stage camera's sky.
TEST(StageFrameTest, TheSkyCornerShowsTheSunsFlare)
{
    const std::string folder = MakeTemporaryFolder();
    ASSERT_EQ(0, RunStage(folder, folder + "/stage.png")) << ReadTextFile(folder + "/output.txt");
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(folder + "/stage.png", frame));
    // The corner's viewport (0.68, 0.846, 0.24, 0.079) in pixels from the top left.
    const int left = 436, right = 588, top = 86, bottom = 174;
    size_t inCorner = 0, onStageSky = 0;
    for (int y = 80; y < bottom; ++y)
        for (int x = 40; x < right; ++x)
        {
            const uint8_t* p = &frame.pixels[(size_t(y) * size_t(frame.width) + size_t(x)) * 4];
            const bool core = std::min({p[0], p[1], p[2]}) > 150;
            if (x >= left && y >= top)
                inCorner += core ? 1 : 0;
            else if (x < left - 8)
                onStageSky += core ? 1 : 0;
        }
    EXPECT_GE(inCorner, 20u) << "no flare in the sky corner";
    EXPECT_EQ(0u, onStageSky) << "a flare on the stage camera's sky";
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

TEST(StageFrameTest, TheBannersGlyphsLieInsideItsScreenBoundsOnTheSky)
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
    const Rgb text = {255, 255, 0};
    int glyphPixels = 0, strangers = 0, uncleared = 0;
    for (int row = top - 10; row < bottom + 10; ++row)
        for (int x = x0 - 10; x < x1 + 10; ++x)
        {
            // The camera looks into the sky's front face without roll: each row of it is one
            // colour, as at the image's left edge.
            const Rgb clear = PixelAt(frame, 0, row);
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
    EXPECT_EQ(0, strangers) << "pixels inside the banner that are neither text nor sky";
    EXPECT_EQ(0, uncleared) << "pixels around the banner that are not the sky";
}

namespace
{
bool NearColour(const Rgb& pixel, const Rgb& colour, int tolerance)
{
    return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
           std::abs(pixel.b - colour.b) <= tolerance;
}
}  // namespace

TEST(StageFrameTest, TheCornerShowsTheMusicTimeTheScriptWroteInItsTint)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunStage(folder, path)) << ReadTextFile(folder + "/output.txt");
    // The last time the script wrote before the frame, and the second it wrote it in.
    const std::string output = ReadTextFile(folder + "/output.txt");
    std::string text;
    int second = -1;
    for (size_t at = output.find("Clock: "); at != std::string::npos; at = output.find("Clock: ", at + 1))
    {
        std::istringstream line(output.substr(at + 7));
        std::string written, in, secondWord, atWord, frameWord;
        int writtenSecond = -1, frame = 0;
        line >> written >> in >> secondWord >> writtenSecond >> atWord >> frameWord >> frame;
        if (frame > 0 && frame <= 152)
        {
            text = written;
            second = writtenSecond;
        }
    }
    ASSERT_FALSE(text.empty()) << output;
    ASSERT_NE("0.00", text) << "the music has played by the frame";
    // The script's tints as bytes: (0.3, 0.9, 1) in odd seconds, (1, 0.8, 0.2) in even ones.
    const Rgb tint = second % 2 ? Rgb{77, 230, 255} : Rgb{255, 204, 51};

    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));
    // The corner text sits in the bottom right: its tinted pixels' box.
    Box drawn;
    for (int row = frame.height * 3 / 4; row < frame.height; ++row)
        for (int x = frame.width / 2; x < frame.width; ++x)
            if (NearColour(PixelAt(frame, x, row), tint, 24))
                drawn.Add(x, row);
    ASSERT_FALSE(drawn.Empty()) << "no pixel of the tint in the corner";

    GlyphMask mask;
    ASSERT_TRUE(DrawGlyphMask(text, 32, mask));
    Box inked;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) >= 128)
                inked.Add(x, y);
    ASSERT_FALSE(inked.Empty());
    EXPECT_NEAR(inked.x1 - inked.x0, drawn.x1 - drawn.x0, 3) << "the text's width";
    EXPECT_NEAR(inked.y1 - inked.y0, drawn.y1 - drawn.y0, 3) << "the text's height";

    // Probes from the mask placed on the drawn box: where the glyphs are solid the frame shows the
    // tint (within a pixel of the place), where no glyph comes near it does not.
    int inside = 0, insideMissed = 0, outside = 0, outsideHit = 0;
    for (int y = inked.y0; y < inked.y1; ++y)
        for (int x = inked.x0; x < inked.x1; ++x)
        {
            const int fx = drawn.x0 + (x - inked.x0), fy = drawn.y0 + (y - inked.y0);
            if (fx < 1 || fy < 1 || fx + 1 >= frame.width || fy + 1 >= frame.height)
                continue;
            int nearest = 0;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    nearest = std::max(nearest, mask.At(x + dx, y + dy));
            if (mask.At(x, y) >= 250)
            {
                bool found = false;
                for (int dy = -1; dy <= 1 && !found; ++dy)
                    for (int dx = -1; dx <= 1 && !found; ++dx)
                        found = NearColour(PixelAt(frame, fx + dx, fy + dy), tint, 24);
                ++inside;
                insideMissed += found ? 0 : 1;
            }
            else if (nearest == 0)
            {
                ++outside;
                outsideHit += NearColour(PixelAt(frame, fx, fy), tint, 60) ? 1 : 0;
            }
        }
    EXPECT_GT(inside, 30);
    EXPECT_GT(outside, 30);
    EXPECT_LE(insideMissed, inside / 50) << "solid glyph pixels of '" << text << "' not drawn in the tint";
    EXPECT_LE(outsideHit, outside / 50) << "tint where '" << text << "' has no glyph";
}

TEST(StageFrameTest, TheCamerasOverlayFrameBlendsOverThePictureAndTheLampPulses)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunStage(folder, path)) << ReadTextFile(folder + "/output.txt");
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));
    // The camera's script draws bands between 0.04 and 0.06 of the way in from each edge in the
    // overlay colour (1, 0.8, 0.2) at half alpha; probes in the middle of a band, and just outside
    // and inside it on the clear colour, at a third of the height from the top.
    const int row = frame.height / 3;
    const int bandX = int(0.05f * frame.width);
    const int outsideX = int(0.02f * frame.width);
    const int insideX = int(0.09f * frame.width);
    const Rgb outside = PixelAt(frame, outsideX, row);
    const Rgb band = PixelAt(frame, bandX, row);
    const Rgb overlay = {255, 204, 51};
    const auto blended = [](int over, int under) { return (over + under) / 2; };
    EXPECT_NEAR(blended(overlay.r, outside.r), band.r, 3);
    EXPECT_NEAR(blended(overlay.g, outside.g), band.g, 3);
    EXPECT_NEAR(blended(overlay.b, outside.b), band.b, 3);
    const Rgb inside = PixelAt(frame, insideX, row);
    EXPECT_NEAR(outside.r, inside.r, 3) << "inside the frame the picture is untouched";
    EXPECT_NEAR(outside.b, inside.b, 3);
    // The top band, at 0.05 of the height from the top, over the middle of the picture.
    const Rgb top = PixelAt(frame, frame.width / 2, int(0.05f * frame.height));
    const Rgb above = PixelAt(frame, frame.width / 2, int(0.02f * frame.height));
    EXPECT_NEAR(blended(overlay.r, above.r), top.r, 3);

    // The stage script sets the lamp's colour and intensity from the frame number and prints what
    // the light reads back: t = 0.5 + 0.5 sin(frame pi / 30), intensity 1 + t, red 0.4 + 0.6 t.
    std::istringstream lines(ReadTextFile(folder + "/output.txt"));
    std::string line;
    int pulses = 0;
    while (std::getline(lines, line))
    {
        int frameNumber = 0;
        float intensity = 0.0f, red = 0.0f;
        if (std::sscanf(line.c_str(), "Lamp: frame %d intensity %f red %f", &frameNumber, &intensity, &red) != 3)
            continue;
        const double t = 0.5 + 0.5 * std::sin(frameNumber * 3.14159265 / 30.0);
        EXPECT_NEAR(1.0 + t, intensity, 1e-3) << line;
        EXPECT_NEAR(0.4 + 0.6 * t, red, 1e-3) << line;
        ++pulses;
    }
    EXPECT_GE(pulses, 2) << "the lamp reports from frame 100 on every 20 frames";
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
    // The sky there is compared with the sky further left on the same row: the skybox's colour
    // changes with the height, hardly along a row.
    for (int row = 268; row < 288; ++row)
        for (int x = 566; x < 586; ++x)
        {
            const Rgb pixel = PixelAt(frame, x, row);
            const Rgb sky = PixelAt(frame, 100, row);
            ASSERT_TRUE(std::abs(pixel.r - sky.r) <= 6 && std::abs(pixel.g - sky.g) <= 6 &&
                        std::abs(pixel.b - sky.b) <= 6)
                << "the crate's start at " << x << ", " << row << " is " << pixel.r << " " << pixel.g << " "
                << pixel.b;
        }
}

// The box the crate's renderer bounds make on screen, as the stage script prints it after the
// marker; false when the run printed none.
bool CrateRect(const std::string& output, const std::string& marker, int& x0, int& y0, int& x1, int& y1)
{
    const size_t at = output.find(marker);
    if (at == std::string::npos)
        return false;
    std::istringstream(output.substr(at + marker.size())) >> x0 >> y0 >> x1 >> y1;
    return x1 > x0 && y1 > y0;
}

// The crate's material is the floor's texture tinted (0.75, 0.5, 0.25), the floor's the same texture
// in grey: over the middle of the crate's resting box the pixels carry far less blue than red, as
// no floor pixel does; and that box lies well below where the crate started.
TEST(StageFrameTest, TheCratesPixelsFillItsRestingBoxBelowItsStart)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunStage(folder, path)) << ReadTextFile(folder + "/output.txt");
    const std::string output = ReadTextFile(folder + "/output.txt");
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0, sx0 = 0, sy0 = 0, sx1 = 0, sy1 = 0;
    ASSERT_TRUE(CrateRect(output, "Crate at rest on screen: ", x0, y0, x1, y1)) << output;
    ASSERT_TRUE(CrateRect(output, "Crate at the start on screen: ", sx0, sy0, sx1, sy1)) << output;
    EXPECT_LT(y1, sy0) << "the resting box lies below the start's";
    RgbaImage frame;
    ASSERT_TRUE(ReadPng(path, frame));
    // The box's corners reach a little past the right edge; only what is on screen is looked at.
    x1 = std::min(x1, frame.width);
    ASSERT_TRUE(x0 >= 0 && x0 < x1 && y0 >= 0 && y1 <= frame.height) << x0 << " " << y0 << " " << x1 << " " << y1;
    // The middle half of the box, rows from the top.
    const auto blueOverRed = [&](int left, int right, int bottom, int top) {
        double red = 0, blue = 0;
        for (int y = bottom; y < top; ++y)
            for (int x = left; x < right; ++x)
            {
                const Rgb pixel = PixelAt(frame, x, frame.height - 1 - y);
                red += pixel.r;
                blue += pixel.b;
            }
        return red > 0 ? blue / red : 1.0;
    };
    const int w = x1 - x0, h = y1 - y0;
    const double crate = blueOverRed(x0 + w / 4, x1 - w / 4, y0 + h / 4, y1 - h / 4);
    EXPECT_LT(crate, 0.65) << "the middle of the resting box shows the crate";
    // The floor at the same height near the left edge, clear of the dancer, does not.
    const int left = frame.width / 10;
    const double floor = blueOverRed(left, left + w / 2, y0 + h / 4, y1 - h / 4);
    EXPECT_GT(floor, 0.8) << "the floor beside the crate";
}

// The built-in skin's box, nine-sliced from its image by the style's border: the frame's pixels at
// probes across each border and the middle are the image's texels there (the image is opaque but
// for its corners).
TEST(StageFrameTest, TheSkinsBoxIsDrawnAtItsRectangleFromItsImage)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunStage(folder, path)) << ReadTextFile(folder + "/output.txt");
    const std::string output = ReadTextFile(folder + "/output.txt");
    const size_t at = output.find("Skin box: ");
    ASSERT_NE(std::string::npos, at) << output;
    int left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(4, sscanf(output.c_str() + at, "Skin box: %d %d %d %d", &left, &top, &width, &height));

    const nlohmann::json sample = nlohmann::json::parse(ReadTextFile(ORVUN_SAMPLE_DESCRIPTION));
    int border = -1;
    for (const nlohmann::json& asset : sample["builtin"])
        if (asset.value("id", "") == "gameSkin")
            border = asset["fields"]["m_Box"]["m_Border"]["m_Left"].get<int>();
    ASSERT_GT(border, 0);
    RgbaImage image, frame;
    ASSERT_TRUE(ReadPng(ORVUN_SKIN_BOX_IMAGE, image));
    ASSERT_TRUE(ReadPng(path, frame));
    ASSERT_TRUE(left + width < frame.width && top + height < frame.height);
    // The texel a frame offset along one side shows: one to one inside the borders, the middle's
    // beyond (the image's middle is one colour).
    const auto texel = [border](int offset, int length, int size) {
        if (offset < border)
            return offset;
        if (offset >= length - border)
            return size - (length - offset);
        return size / 2;
    };
    // Probes across the horizontal middle line, then down the vertical one: into each border, just
    // past it and in the middle.
    for (int vertical = 0; vertical < 2; ++vertical)
    {
        const int length = vertical ? height : width;
        for (int offset : {1, border - 1, border + 1, length / 2, length - border, length - 2})
        {
            const int x = vertical ? width / 2 : offset;
            const int y = vertical ? offset : height / 2;
            const Rgb want = PixelAt(image, texel(x, width, image.width), texel(y, height, image.height));
            const Rgb got = PixelAt(frame, left + x, top + y);
            SCOPED_TRACE(testing::Message() << "box pixel " << x << "," << y);
            EXPECT_LE(std::abs(got.r - want.r), 4);
            EXPECT_LE(std::abs(got.g - want.g), 4);
            EXPECT_LE(std::abs(got.b - want.b), 4);
        }
    }
}

// The stage lists the displays once when it starts, hears of a second screen connecting through
// its handler once, and fades the blob under the dancer through its gradient.
TEST(StageFrameTest, TheStageListsTheDisplaysAndHearsOfASecondScreenOnce)
{
    const std::string folder = MakeTemporaryFolder();
    {
        std::ofstream scenario(folder + "/scenario.jsonl");
        scenario << "{\"frame\":105,\"screen\":{\"width\":800,\"height\":600}}\n";
    }
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "125", "--scenario", folder + "/scenario.jsonl",
                                   ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"));
    const std::string output = ReadTextFile(folder + "/output.txt");
    auto count = [&output](const std::string& text) {
        size_t n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(1u, count("Displays at the start: 1: 640 x 1136 (rendering 640 x 1136)\n")) << output;
    EXPECT_EQ(1u, count("Displays updated: ")) << output;
    EXPECT_EQ(1u, count("Displays updated: 2: 640 x 1136 (rendering 640 x 1136), 800 x 600 (rendering 800 x 600)\n"))
        << output;
    // Frame 120 is half the blob's cycle: the gradient's faint alpha key.
    EXPECT_EQ(1u, count("Blob: frame 120 shade 0.200\n")) << output;
}

// The sample's own scenario taps the stage's button: the script logs it once and its label shows
// the new text; the same tap beside the button does neither.
TEST(StageFrameTest, TheScenariosTapOnTheButtonChangesTheLabelAndATapBesideItDoesNot)
{
    struct Run
    {
        std::string output;
        RgbaImage frame;
    };
    const auto run = [](const std::string& scenario) {
        const std::string folder = MakeTemporaryFolder();
        Run result;
        const int status = RunPlayerProgram({"--home", folder + "/home", "--frames", "152", "--screenshot",
                                             "152:" + folder + "/stage.png", "--scenario", scenario,
                                             ORVUN_SAMPLE_BUNDLE},
                                            folder + "/output.txt");
        result.output = ReadTextFile(folder + "/output.txt");
        EXPECT_EQ(0, status) << result.output;
        EXPECT_TRUE(ReadPng(folder + "/stage.png", result.frame));
        return result;
    };
    const std::string scenario = ScenarioWithoutScreenshots(ORVUN_SAMPLE_SCENARIO);
    const Run tapped = run(scenario);
    // The same frames, 60 points left of the button: on the skin's box, which takes no input.
    std::string beside = ReadTextFile(scenario);
    const std::string onButton = "\"x\": 190", onBox = "\"x\": 130";
    for (size_t at = beside.find(onButton); at != std::string::npos; at = beside.find(onButton, at))
        beside.replace(at, onButton.size(), onBox);
    const std::string besidePath = MakeTemporaryFolder() + "/beside.jsonl";
    {
        FILE* file = fopen(besidePath.c_str(), "w");
        ASSERT_NE(nullptr, file);
        fputs(beside.c_str(), file);
        fclose(file);
    }
    const Run missed = run(besidePath);
    const auto count = [](const std::string& text, const std::string& line) {
        size_t n = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(1u, count(tapped.output, "Sample: button pressed")) << tapped.output;
    EXPECT_EQ(0u, count(missed.output, "Sample: button pressed")) << missed.output;
    ASSERT_EQ(tapped.frame.width, missed.frame.width);
    // The label's rectangle (300, 960, 260, 30) shows another text; the rest of the frame below
    // the floor is the same.
    size_t labelDiffers = 0, elsewhereDiffers = 0;
    for (int y = 940; y < 1060; ++y)
        for (int x = 40; x < 600; ++x)
        {
            const Rgb a = PixelAt(tapped.frame, x, y), b = PixelAt(missed.frame, x, y);
            const bool differs = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 12;
            const bool inLabel = x >= 300 && x < 560 && y >= 960 && y < 990;
            // The button is drawn pressed in neither frame: both runs released it long before.
            (inLabel ? labelDiffers : elsewhereDiffers) += differs ? 1 : 0;
        }
    EXPECT_GT(labelDiffers, 100u) << "the label shows the new text";
    EXPECT_EQ(0u, elsewhereDiffers);

    // The new text's pixels are the skin's label colour laid over the backdrop by FreeType's own
    // coverage of "Button pressed" at the built-in font's 16 pixels: within 3 of 255 everywhere.
    const Rgb text = {230, 230, 235};
    Box drawn;
    for (int y = 960; y < 990; ++y)
        for (int x = 300; x < 560; ++x)
            if (NearColour(PixelAt(tapped.frame, x, y), text, 24))
                drawn.Add(x, y);
    ASSERT_FALSE(drawn.Empty()) << "no pixel of the label's colour";
    GlyphMask mask;
    ASSERT_TRUE(DrawGlyphMask("Button pressed", 16, mask));
    Box inked;
    for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x)
            if (mask.At(x, y) >= 128)
                inked.Add(x, y);
    // The backdrop changes from row to row only: each row's is the one left of the label.
    const auto worstOffBy = [&](int dx, int dy) {
        int worst = 0;
        for (int y = inked.y0 - 2; y < inked.y1 + 2; ++y)
            for (int x = inked.x0 - 2; x < inked.x1 + 2; ++x)
            {
                const int fx = x + dx, fy = y + dy;
                const Rgb back = PixelAt(tapped.frame, 296, fy), pixel = PixelAt(tapped.frame, fx, fy);
                const int a = mask.At(x, y);
                const int expected[3] = {back.r + ((text.r - back.r) * a + 127) / 255,
                                         back.g + ((text.g - back.g) * a + 127) / 255,
                                         back.b + ((text.b - back.b) * a + 127) / 255};
                worst = std::max({worst, std::abs(pixel.r - expected[0]), std::abs(pixel.g - expected[1]),
                                  std::abs(pixel.b - expected[2])});
            }
        return worst;
    };
    EXPECT_NEAR(inked.x1 - inked.x0, drawn.x1 - drawn.x0, 2) << "the text's width";
    EXPECT_NEAR(inked.y1 - inked.y0, drawn.y1 - drawn.y0, 2) << "the text's height";
    int best = 256;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            best = std::min(best, worstOffBy(drawn.x0 - inked.x0 + dx, drawn.y0 - inked.y0 + dy));
    EXPECT_LE(best, 3) << "the label's pixels against the glyph mask";
}

// The sample's scenario taps the resting crate and drags off it after the stage frame: the crate's
// script logs the mouse messages in the order the sender gives them, the same on every run.
TEST(StageFrameTest, TheScenarioTapsAndDragsTheCrateWithTheSameMessagesEveryRun)
{
    const auto crateLines = [] {
        const std::string folder = MakeTemporaryFolder();
        EXPECT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "175", "--scenario",
                                       ScenarioWithoutScreenshots(ORVUN_SAMPLE_SCENARIO), ORVUN_SAMPLE_BUNDLE},
                                      folder + "/output.txt"));
        const std::string output = ReadTextFile(folder + "/output.txt");
        std::string lines;
        const std::string prefix = "Stage: crate On";
        for (size_t at = output.find(prefix); at != std::string::npos; at = output.find(prefix, at + 1))
            lines += output.substr(at + 13, output.find('\n', at) - at - 13) + " ";
        return lines;
    };
    const std::string first = crateLines();
    EXPECT_EQ("OnMouseDown OnMouseEnter OnMouseOver "  // 160: pressed over the crate
              "OnMouseDrag OnMouseOver "               // 161: held
              "OnMouseClick OnMouseUp OnMouseOver "    // 162: released over it
              "OnMouseOver "                           // 163
              "OnMouseDown OnMouseOver "               // 164: pressed again
              "OnMouseDrag OnMouseOver "               // 165
              "OnMouseDrag OnMouseExit "               // 166: dragged off
              "OnMouseDrag "                           // 167
              "OnMouseUp ",                            // 168: released away from it
              first);
    EXPECT_EQ(first, crateLines());
}
