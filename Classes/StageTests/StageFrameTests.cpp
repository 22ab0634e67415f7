// The sample's stage as the player draws it on Mesa's OpenGL ES 2.0, against the reference frame
// kept beside this file (Stage.png). The reference is remade only by hand, after a change to the
// stage or its shaders has been looked at, from the build tree's sample:
//
//   build/default/Classes/orvun-player --home /tmp/stage-home --frames 150
//       --screenshot 150:Classes/StageTests/Stage.png build/default/Content/Bundle
//
// (one command line, run from the top folder).
//
// Frame 150 is the stage's 60th (the boot and menu levels take three seconds of the virtual
// 30-per-second clock), after the floor was joined by the dancer and before it turns.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Classes/PlayerTests/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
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
}  // namespace

TEST(StageFrameTest, TheSamplesStageMatchesItsReferenceFrame)
{
    const std::string folder = MakeTemporaryFolder();
    const std::string path = folder + "/stage.png";
    ASSERT_EQ(0, RunPlayerProgram({"--home", folder + "/home", "--frames", "150", "--screenshot", "150:" + path,
                                   ORVUN_SAMPLE_BUNDLE},
                                  folder + "/output.txt"))
        << ReadTextFile(folder + "/output.txt");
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
