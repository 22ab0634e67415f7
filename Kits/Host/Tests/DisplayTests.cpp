/*
 * Exercises the headless display on a real OpenGL ES driver: its context, the framebuffer it draws
 * to, reading back, screenshots, presenting and resizing. The tests paint flat rectangles with
 * scissored clears and compare exact bytes, so no shaders are needed. A fixture opens a small
 * display for most tests, while those concerned with opening, closing or the environment make
 * their own. GL calls act on whichever context and framebuffer are current, so opening or binding
 * has to come before drawing.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Kits/Host/Display.h"
#include "Kits/Host/PngWriter.h"
#include "Tests/ChildRun.h"
#include "Tests/ReadPng.h"
#include "Testing/FileSizeLimit.h"
#include "Testing/TempFolder.h"

namespace
{
// Fills a rectangle of the bound framebuffer. glClear is limited by the scissor box, which makes
// it a simple way to paint part of a picture; y counts from the bottom. The test is switched off
// again so that later clears are not cut down to this rectangle.
void ClearRect(int x, int y, int width, int height, float r, float g, float b, float a)
{
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, width, height);
    glClearColor(r, g, b, a);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
}

// Here y counts from the top row of the picture, the opposite of ClearRect.
void ExpectPixel(const RgbaImage& image, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a)
{
    const uint8_t* pixel = image.PixelAt(x, y);
    EXPECT_EQ(r, pixel[0]) << "red at " << x << "," << y;
    EXPECT_EQ(g, pixel[1]) << "green at " << x << "," << y;
    EXPECT_EQ(b, pixel[2]) << "blue at " << x << "," << y;
    EXPECT_EQ(a, pixel[3]) << "alpha at " << x << "," << y;
}

class DisplayTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Display::Settings settings;
        settings.width = 64;
        settings.height = 32;
        // The size is already in pixels: the framebuffer is checked to be 64 x 32 below, so a
        // scale of 2 does not double it.
        settings.scale = 2.0f;
        std::string error;
        // A fatal failure in SetUp makes GoogleTest skip the test's body, so no test runs GL calls
        // without a context.
        ASSERT_TRUE(m_Display.Open(settings, error)) << error;
    }

    Display m_Display;
};

TEST_F(DisplayTest, TheContextIsATrueOpenGLES20Context)
{
    EXPECT_FALSE(m_Display.IsWindowed());
    EXPECT_EQ(nullptr, m_Display.GetWindow());
    EXPECT_TRUE(m_Display.GetContext().IsCurrent());
    // Opening the display sets this variable when it was not there, so that Mesa offers version
    // 2.0 and not a later one it also supports.
    EXPECT_STREQ("2.0", getenv("MESA_GLES_VERSION_OVERRIDE"));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(0u, version.find("OpenGL ES 2.0")) << version;
}

TEST(DisplayOverrideTest, AnOverrideAlreadySetIsKept)
{
    // The variable belongs to the whole process, and another display test may have set it already.
    // The test therefore runs itself again in a child process that starts with 3.0, and the parent
    // only checks that the child succeeded.
    if (!IsTestChild())
    {
        EXPECT_EQ(0, RunThisTestInChild("env MESA_GLES_VERSION_OVERRIDE=3.0"));
        return;
    }
    EglContext context;
    std::string error;
    ASSERT_TRUE(context.Create(error)) << error;
    EXPECT_STREQ("3.0", getenv("MESA_GLES_VERSION_OVERRIDE"));
    const std::string version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    EXPECT_EQ(0u, version.find("OpenGL ES 3.0")) << version;
}

TEST_F(DisplayTest, TheSystemFramebufferIsCompleteWithDepthAndStencil)
{
    const SystemFramebuffer& framebuffer = m_Display.GetSystemFramebuffer();
    ASSERT_TRUE(framebuffer.IsCreated());
    EXPECT_EQ(64, framebuffer.GetWidth());
    EXPECT_EQ(32, framebuffer.GetHeight());
    // Nothing was bound by the test, so this also shows that opening leaves the system framebuffer
    // bound. Other tests draw without binding it and rely on that.
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(framebuffer.GetFramebuffer(), static_cast<GLuint>(bound));
    EXPECT_EQ(static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE), glCheckFramebufferStatus(GL_FRAMEBUFFER));
    GLint bits[4] = {};
    glGetIntegerv(GL_RED_BITS, &bits[0]);
    glGetIntegerv(GL_ALPHA_BITS, &bits[1]);
    glGetIntegerv(GL_DEPTH_BITS, &bits[2]);
    glGetIntegerv(GL_STENCIL_BITS, &bits[3]);
    EXPECT_EQ(8, bits[0]);
    EXPECT_EQ(8, bits[1]);
    EXPECT_EQ(24, bits[2]);
    EXPECT_EQ(8, bits[3]);
    EXPECT_NE(0u, framebuffer.GetColorRenderbuffer());
    EXPECT_NE(0u, framebuffer.GetDepthStencilRenderbuffer());
}

TEST_F(DisplayTest, AClearedFramebufferReadsBackTopRowFirst)
{
    // GL's origin is the bottom left: the top half in GL is rows 0-15 of the picture.
    ClearRect(0, 0, 64, 16, 1.0f, 0.0f, 0.0f, 1.0f);
    // An alpha of 0.5 is 127.5 in 255 steps and is stored as 128.
    ClearRect(0, 16, 64, 16, 0.0f, 1.0f, 0.0f, 0.5f);
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    ASSERT_EQ(64, image.width);
    ASSERT_EQ(32, image.height);
    ASSERT_EQ(64u * 32u * 4u, image.pixels.size());
    ExpectPixel(image, 0, 0, 0, 255, 0, 128);
    ExpectPixel(image, 63, 15, 0, 255, 0, 128);
    ExpectPixel(image, 0, 16, 255, 0, 0, 255);
    ExpectPixel(image, 63, 31, 255, 0, 0, 255);
    EXPECT_EQ(static_cast<GLenum>(GL_NO_ERROR), glGetError());
}

TEST_F(DisplayTest, ReadingBackRestoresTheBindingItFound)
{
    GLuint other = 0;
    glGenFramebuffers(1, &other);
    // The new framebuffer has no attachments and could not be read from. Reading back must
    // therefore bind the system framebuffer for itself and then put this one back.
    glBindFramebuffer(GL_FRAMEBUFFER, other);
    RgbaImage image;
    std::string error;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    EXPECT_EQ(other, static_cast<GLuint>(bound));
    glDeleteFramebuffers(1, &other);
}

// The buffer's alpha is what blending left there (here 0.6 over part of the picture); the file is
// the picture as a screen shows it, opaque, with the buffer's colours.
TEST_F(DisplayTest, AScreenshotIsThePictureAsAnOpaquePngFile)
{
    TempFolder folder("host");
    ClearRect(0, 0, 32, 32, 0.0f, 0.0f, 1.0f, 0.6f);
    ClearRect(32, 0, 32, 32, 1.0f, 1.0f, 0.0f, 1.0f);
    // Rows 24 to 31 from the bottom are rows 0 to 7 of the picture, so this lands in the top left
    // corner. With an alpha of 0 it shows that the colour is written as it stands and is not lost
    // or multiplied by alpha.
    ClearRect(0, 24, 8, 8, 1.0f, 0.0f, 1.0f, 0.0f);
    std::string error;
    ASSERT_TRUE(m_Display.WriteScreenshot(folder / "shot.png", error)) << error;

    RgbaImage expected;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(expected, error)) << error;
    // 0.6 x 255 = 153.
    EXPECT_EQ(153, expected.PixelAt(10, 10)[3]) << "the buffer holds the alpha the test cleared it to";
    RgbaImage written;
    ASSERT_TRUE(ReadPng(folder / "shot.png", written));
    EXPECT_EQ(expected.width, written.width);
    EXPECT_EQ(expected.height, written.height);
    for (size_t i = 0; i < expected.pixels.size(); ++i)
        ASSERT_EQ(i % 4 == 3 ? 255 : expected.pixels[i], written.pixels[i]) << "byte " << i;
    ExpectPixel(written, 0, 0, 255, 0, 255, 255);
    ExpectPixel(written, 10, 10, 0, 0, 255, 255);
    ExpectPixel(written, 40, 31, 255, 255, 0, 255);
}

TEST_F(DisplayTest, ScreenshotsThatCannotBeWrittenSaySo)
{
    TempFolder folder("host");
    std::string error;
    const std::string path = folder / "missing/shot.png";
    EXPECT_FALSE(m_Display.WriteScreenshot(path, error));
    // Only the start is compared, since what follows is the reason for the failure.
    EXPECT_EQ(0u, error.find("cannot write " + path + ": ")) << error;

    RgbaImage empty;
    EXPECT_FALSE(PngWriter::Write(folder / "empty.png", empty, error));
    EXPECT_EQ("cannot write " + (folder / "empty.png") + ": the picture has no pixels or the wrong number of them",
              error);
    EXPECT_FALSE(TempFolder::IsFolder(folder / "empty.png"));
}

// A write that fails part of the way (a full disk, here a file-size limit) keeps the picture
// that was there, and leaves nothing beside it.
TEST(PngWriterTest, AWriteThatFailsKeepsTheEarlierPicture)
{
    TempFolder folder("host");
    const std::string path = folder / "shot.png";
    // Pseudo-random bytes hardly compress, so the PNG of these 65536 bytes goes well past the
    // 4096-byte limit below. A plain picture might fit, and the write would then succeed. The
    // fixed seed gives the same bytes on each run.
    RgbaImage noise;
    noise.width = 128;
    noise.height = 128;
    noise.pixels.resize(128 * 128 * 4);
    unsigned state = 1;
    for (uint8_t& byte : noise.pixels)
        byte = static_cast<uint8_t>((state = state * 1103515245u + 12345u) >> 16);
    RgbaImage small;
    small.width = small.height = 1;
    small.pixels = {1, 2, 3, 255};
    std::string error;
    ASSERT_TRUE(PngWriter::Write(path, small, error)) << error;

    {
        // The limit applies only inside this block, so the checks after it run without it.
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.IsApplied());
        EXPECT_FALSE(PngWriter::Write(path, noise, error));
    }
    EXPECT_EQ(0u, error.find("cannot write " + path + ": ")) << error;
    RgbaImage kept;
    ASSERT_TRUE(ReadPng(path, kept));
    EXPECT_TRUE(kept.pixels == small.pixels);
    // Lists the whole folder: a partly written file left under another name would show up here.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(std::vector<std::string>{"shot.png"}, names);
}

TEST_F(DisplayTest, PresentingHeadlessKeepsThePicture)
{
    ClearRect(0, 0, 64, 32, 0.25f, 0.5f, 0.75f, 1.0f);
    std::string error;
    ASSERT_TRUE(m_Display.Present(error)) << error;
    ASSERT_TRUE(m_Display.Present(error)) << error;
    // Both presents are counted although nothing was drawn between them.
    EXPECT_EQ(2u, m_Display.GetPresentCount());
    RgbaImage image;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    // 0.25, 0.5 and 0.75 of 255 are 63.75, 127.5 and 191.25, stored as 64, 128 and 191.
    ExpectPixel(image, 5, 5, 64, 128, 191, 255);
}

// Like a swap chain, a headless run never gets more than two frames ahead of the driver, however
// many it presents; each frame's drawing still lands.
TEST_F(DisplayTest, PresentingHeadlessKeepsAtMostTwoFramesInFlight)
{
    std::string error;
    for (int frame = 0; frame < 50; ++frame)
    {
        // A different red for each frame, always below 1, so the final read can tell the last
        // frame from those before it. For frame 49 it is 49 / 64 = 0.765625, which is stored as
        // 195.
        const float shade = frame / 64.0f;
        ClearRect(0, 0, 64, 32, shade, 0.5f, 0.75f, 1.0f);
        ASSERT_TRUE(m_Display.Present(error)) << error;
        EXPECT_LE(m_Display.GetFramesInFlight(), 2u);
    }
    // Mesa's EGL has fences: the last two frames are fenced, not finished.
    EXPECT_EQ(2u, m_Display.GetFramesInFlight());
    RgbaImage image;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    ExpectPixel(image, 5, 5, 195, 128, 191, 255);
}

TEST_F(DisplayTest, ResizingRemakesTheFramebuffer)
{
    std::string error;
    ASSERT_TRUE(m_Display.Resize(20, 40, error)) << error;
    EXPECT_EQ(20, m_Display.GetSystemFramebuffer().GetWidth());
    EXPECT_EQ(40, m_Display.GetSystemFramebuffer().GetHeight());
    // Drawn without binding anything, so resizing must leave the new framebuffer bound.
    ClearRect(0, 0, 20, 40, 1.0f, 1.0f, 1.0f, 1.0f);
    RgbaImage image;
    ASSERT_TRUE(m_Display.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    EXPECT_EQ(20, image.width);
    EXPECT_EQ(40, image.height);
    ExpectPixel(image, 19, 39, 255, 255, 255, 255);

    // A refused size does not bring the old framebuffer back: afterwards none exists, and reading
    // reports that instead of returning an old picture.
    EXPECT_FALSE(m_Display.Resize(0, 10, error));
    EXPECT_EQ("the system framebuffer needs a size of at least 1 x 1, not 0 x 10", error);
    EXPECT_FALSE(m_Display.GetSystemFramebuffer().IsCreated());
    EXPECT_FALSE(m_Display.GetSystemFramebuffer().ReadPixels(image, error));
    EXPECT_EQ("the system framebuffer does not exist", error);
}

TEST(DisplayLifetimeTest, ClosingOneDisplayLeavesAnotherWorking)
{
    Display::Settings settings;
    settings.width = 8;
    settings.height = 8;
    Display first;
    Display second;
    std::string error;
    ASSERT_TRUE(first.Open(settings, error)) << error;
    ASSERT_TRUE(second.Open(settings, error)) << error;
    first.Close();
    EXPECT_FALSE(first.IsOpen());
    // Opening the second display made its context current, but closing the first may change what
    // is current. The test selects the second context and its framebuffer itself before drawing.
    ASSERT_TRUE(second.GetContext().MakeCurrent());
    second.GetSystemFramebuffer().Bind();
    ClearRect(0, 0, 8, 8, 0.0f, 1.0f, 0.0f, 1.0f);
    RgbaImage image;
    ASSERT_TRUE(second.GetSystemFramebuffer().ReadPixels(image, error)) << error;
    ExpectPixel(image, 4, 4, 0, 255, 0, 255);

    second.Close();
    // A closed display can be opened again, and opening makes its context current.
    ASSERT_TRUE(first.Open(settings, error)) << error;
    EXPECT_TRUE(first.GetContext().IsCurrent());
}

TEST(DisplayLifetimeTest, AScaleOfZeroIsRefused)
{
    Display::Settings settings;
    settings.width = 8;
    settings.height = 8;
    // The width and height are valid, so the scale alone must cause the refusal.
    settings.scale = 0.0f;
    Display display;
    std::string error;
    EXPECT_FALSE(display.Open(settings, error));
    EXPECT_EQ("the screen scale must be above 0", error);
    EXPECT_FALSE(display.IsOpen());
}
}
