// Script screenshots on Mesa's OpenGL ES 2.0 device: the frame read back and written as a PNG by the
// writer thread, and the super-size render whose tiles interleave into the large picture. Expected
// pixels are worked out here from the tiles' projection offsets, not from an earlier capture.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"
#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Files/FileSystem.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Image/ImageDecoding.h"
#include "Runtime/Graphics/SuperSizeTextures.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Rendering/SuperSizeCameras.h"
#include "Testing/TempFolder.h"

namespace
{
constexpr uint32_t kRed = 0xFF0000FFu;

// The shell's Documents folder for these tests.
std::string s_Documents;

// A rectangle in pixels of the unmoved frame.
struct PixelRect
{
    float left, bottom, right, top;
};

class ScreenshotCaptureTest : public OrthographicMesaTest
{
protected:
    void SetUp() override
    {
        OrthographicMesaTest::SetUp();
        s_Documents = m_Home / "Documents";
        GetPlatformFolders().documentsDirectory = [] { return s_Documents; };
        // The device's start-up lines.
        m_Log.Clear();
    }
    void TearDown() override
    {
        WaitForScreenshotWriter();
        GetPlatformFolders().documentsDirectory = nullptr;
        OrthographicMesaTest::TearDown();
    }

    // A red line whose strip covers world x in [left, right], y in [bottom, top].
    void RedRectangle(float left, float bottom, float right, float top)
    {
        Orvun::GameObject& gameObject = NewGameObject("line");
        LineRenderer& line = *static_cast<LineRenderer*>(AddComponent(gameObject, LineRenderer::kClassID));
        gameObject.Activate();
        line.SetMaterial(SpriteMaterial(), 0);
        const float middle = (bottom + top) * 0.5f;
        line.SetPosition(0, Vector3f(left, middle, 0));
        line.SetPosition(1, Vector3f(right, middle, 0));
        line.SetWidth(top - bottom, top - bottom);
        line.SetColors(ColorRGBABytes(255, 0, 0, 255), ColorRGBABytes(255, 0, 0, 255));
    }

    // The frame drawn and presented as the shell does: the capture with the frame's framebuffer bound.
    void FrameAndCapture()
    {
        Frame();
        GLES20TestContext::Shared().Bind();
        CapturePendingScreenshot();
        WaitForScreenshotWriter();
    }

    // The written file's pixels as read-back words, bottom row first; empty when it is not a PNG.
    std::vector<uint32_t> ReadPng(const std::string& path, int& width, int& height)
    {
        std::string bytes;
        std::string error;
        Texture2D& texture = *Create<Texture2D>();
        width = height = 0;
        if (!ReadWholeFile(bytes, path) || !DecodePNGIntoTexture(texture, reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                 bytes.size(), error))
            return {};
        width = texture.ImageWidth();
        height = texture.ImageHeight();
        std::vector<ColorRGBABytes> colors(size_t(width) * size_t(height));
        EXPECT_TRUE(texture.GetPixels32(0, colors.data()));
        std::vector<uint32_t> words;
        for (const ColorRGBABytes& c : colors)
            words.push_back(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16 | uint32_t(c.a) << 24);
        return words;
    }

    static std::vector<uint32_t> ReadFrame()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(GLES20TestContext::Shared().ReadPixel(x, y));
        return pixels;
    }

    TempFolder m_Home{"screenshots"};
};

TEST_F(ScreenshotCaptureTest, ARequestIsCapturedAtTheWindowSizeAfterTheFrame)
{
    RedRectangle(-0.5f, -0.25f, 0.25f, 0.5f);
    for (int superSize : {0, 1})
    {
        SCOPED_TRACE(superSize);
        const std::string name = "shot" + std::to_string(superSize) + ".png";
        RequestScreenshot(name, superSize);
        ASSERT_TRUE(IsScreenshotPending());
        EXPECT_EQ(s_Documents + "/" + name, GetPendingScreenshotPath());
        FrameAndCapture();
        EXPECT_FALSE(IsScreenshotPending());
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> written = ReadPng(s_Documents + "/" + name, width, height);
        EXPECT_EQ(kSize, width);
        EXPECT_EQ(kSize, height);
        EXPECT_EQ(ReadFrame(), written);
        EXPECT_EQ(kRed, written[8 * kSize + 6]);
        EXPECT_EQ(kClear, written[1]);
    }
    EXPECT_EQ("", m_Log.AllText());
}

TEST_F(ScreenshotCaptureTest, SuperSizesAreClampedAndALaterRequestReplacesAPendingOne)
{
    const struct
    {
        int asked;
        int kept;
    } cases[] = {{20, 16}, {16, 16}, {-1, 0}, {3, 3}, {0, 0}};
    for (const auto& c : cases)
    {
        RequestScreenshot("/shot.png", c.asked);
        EXPECT_EQ(c.kept, GetPendingScreenshotSuperSize()) << c.asked;
        EXPECT_EQ(s_Documents + "/shot.png", GetPendingScreenshotPath());
    }
    RequestScreenshot("first.png", 0);
    RequestScreenshot("second.png", 0);
    FrameAndCapture();
    EXPECT_TRUE(IsRegularFile(s_Documents + "/second.png"));
    EXPECT_FALSE(IsRegularFile(s_Documents + "/first.png"));
    // The request is used up by its capture.
    CapturePendingScreenshot();
    WaitForScreenshotWriter();
    EXPECT_EQ("", m_Log.AllText());
}

// A rectangle with edges a quarter pixel off the pixel grid: moving half a pixel changes which
// centres it covers, so each tile's columns and rows show where it was put.
TEST_F(ScreenshotCaptureTest, SuperSizeTwoInterleavesTheTilesOfOrthographicAndPerspectiveCameras)
{
    const PixelRect quarter = {3.25f, 4.25f, 12.75f, 10.75f};
    RedRectangle(quarter.left / 8 - 1, quarter.bottom / 8 - 1, quarter.right / 8 - 1, quarter.top / 8 - 1);
    for (bool orthographic : {true, false})
    {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        m_Camera->SetOrthographic(orthographic);
        m_Camera->SetFov(30.0f);
        // Where the unmoved projection puts the strip's corners.
        const Vector3f low = m_Camera->WorldToScreenPoint(
            Vector3f(quarter.left / 8 - 1, quarter.bottom / 8 - 1, 0));
        const Vector3f high = m_Camera->WorldToScreenPoint(Vector3f(quarter.right / 8 - 1, quarter.top / 8 - 1, 0));
        RequestScreenshot("big.png", 2);
        FrameAndCapture();
        int width = 0;
        int height = 0;
        const std::vector<uint32_t> written = ReadPng(s_Documents + "/big.png", width, height);
        ASSERT_EQ(2 * kSize, width);
        ASSERT_EQ(2 * kSize, height);
        int checked = 0;
        int covered = 0;
        for (int Y = 0; Y < height; ++Y)
            for (int X = 0; X < width; ++X)
            {
                // Pixel (X, Y) is tile (j, i)'s pixel (x, y); that tile moved the picture by
                // -dx * w / 2 pixels across and -dy * h / 2 up.
                const int j = X % 2;
                const int i = Y % 2;
                const float cx = X / 2 + 0.5f;
                const float cy = Y / 2 + 0.5f;
                const float dx = (j / 2.0f - 0.5f) / (kSize * 0.5f);
                const float dy = (i / 2.0f - 0.5f) / (kSize * 0.5f);
                const float shiftX = -dx * kSize * 0.5f;
                const float shiftY = -dy * kSize * 0.5f;
                const float left = low.x + shiftX;
                const float right = high.x + shiftX;
                const float bottom = low.y + shiftY;
                const float top = high.y + shiftY;
                const float margin = 0.05f;
                const bool nearEdge = std::fabs(cx - left) < margin || std::fabs(cx - right) < margin ||
                                      std::fabs(cy - bottom) < margin || std::fabs(cy - top) < margin;
                if (nearEdge)
                    continue;
                ++checked;
                const bool inside = cx > left && cx < right && cy > bottom && cy < top;
                covered += inside;
                EXPECT_EQ(inside ? kRed : kClear, written[size_t(Y) * width + X]) << X << "," << Y;
            }
        EXPECT_GT(checked, 900);
        EXPECT_GT(covered, 100);
        if (orthographic)
        {
            // At the left edge (3.25): column 6 is the tile moved half a pixel right, whose edge at
            // 3.75 is past the centre 3.5; column 7 the unmoved one, which covers it.
            EXPECT_EQ(kClear, written[16 * width + 6]);
            EXPECT_EQ(kRed, written[16 * width + 7]);
        }
    }
    EXPECT_EQ("", m_Log.AllText());
}

TEST_F(ScreenshotCaptureTest, AfterASuperSizeCaptureTexturesAndCamerasAreAsBefore)
{
    RedRectangle(-0.5f, -0.25f, 0.25f, 0.5f);
    Texture2D& mipped = *Create<Texture2D>();
    ASSERT_TRUE(mipped.InitTexture(4, 4, kTexFormatRGBA32, Texture2D::kMipMapFlag, 1, 0));
    mipped.SetMipMapBias(0.5f);
    Texture2D& flat = *Create<Texture2D>();
    ASSERT_TRUE(flat.InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
    flat.SetMipMapBias(0.25f);
    Texture::SetUserAnisoLimits(1, 9);
    m_Camera->SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));
    const Matrix4x4f projection = m_Camera->GetProjectionMatrix();

    // While the tiles render, mipped textures sample finer and filtering is at its most.
    SharpenTexturesForSuperSize(4);
    EXPECT_FLOAT_EQ(0.5f - 3.0f, mipped.GetMipMapBias());
    EXPECT_FLOAT_EQ(0.25f, flat.GetMipMapBias());
    int minimum = 0;
    int maximum = 0;
    Texture::GetUserAnisoLimits(minimum, maximum);
    EXPECT_EQ(16, minimum);
    EXPECT_EQ(16, maximum);
    RestoreTexturesAfterSuperSize();

    RequestScreenshot("big.png", 4);
    FrameAndCapture();
    EXPECT_TRUE(IsRegularFile(s_Documents + "/big.png"));
    EXPECT_FLOAT_EQ(0.5f, mipped.GetMipMapBias());
    EXPECT_FLOAT_EQ(0.25f, flat.GetMipMapBias());
    Texture::GetUserAnisoLimits(minimum, maximum);
    EXPECT_EQ(1, minimum);
    EXPECT_EQ(9, maximum);
    const Rectf viewport = m_Camera->GetNormalizedViewportRect();
    EXPECT_EQ(0.0f, viewport.x);
    EXPECT_EQ(1.0f, viewport.width);
    EXPECT_TRUE(CompareApproximately(projection, m_Camera->GetProjectionMatrix()));
    // The projection follows the camera's settings again, not the last tile's.
    m_Camera->SetOrthographicSize(2.0f);
    EXPECT_FALSE(CompareApproximately(projection, m_Camera->GetProjectionMatrix()));
    Texture::SetUserAnisoLimits(1, 16);
    EXPECT_EQ("", m_Log.AllText());
}

TEST_F(ScreenshotCaptureTest, TheOffsetsMoveOrthographicTranslationAndPerspectiveDepthTerms)
{
    Matrix4x4f projection;
    for (int k = 0; k < 16; ++k)
        projection[k] = float(k);
    const Matrix4x4f ortho = OffsetProjectionForTile(projection, true, 100.0f, 50.0f, 1, 0, 4);
    const Matrix4x4f perspective = OffsetProjectionForTile(projection, false, 100.0f, 50.0f, 1, 0, 4);
    // dx = (1/4 - 0.5) / 50, dy = (0 - 0.5) / 25.
    const float dx = -0.005f;
    const float dy = -0.02f;
    for (int k = 0; k < 16; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_FLOAT_EQ(float(k) - (k == 12 ? dx : k == 13 ? dy : 0.0f), ortho[k]);
        EXPECT_FLOAT_EQ(float(k) + (k == 8 ? dx : k == 9 ? dy : 0.0f), perspective[k]);
    }
}

TEST_F(ScreenshotCaptureTest, AnImageAboveOneGibibyteIsRefusedAndNothingIsRendered)
{
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 2048, 1536));
    GLES20TestContext::Shared().Bind();
    gGL.ClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    gGL.Clear(GL_COLOR_BUFFER_BIT);
    RequestScreenshot("huge.png", 16);
    CapturePendingScreenshot();
    WaitForScreenshotWriter();
    EXPECT_FALSE(IsScreenshotPending());
    EXPECT_TRUE(m_Log.Contains("Failed to capture screen shot"));
    EXPECT_TRUE(m_Log.Contains("32768 x 24576 pixels would take 3221225472 bytes")) << m_Log.AllText();
    EXPECT_EQ(0xFF00FF00u, GLES20TestContext::Shared().ReadPixel(3, 3)) << "no camera drew";
    EXPECT_FALSE(IsRegularFile(s_Documents + "/huge.png"));
}

TEST_F(ScreenshotCaptureTest, AFileThatCannotBeWrittenIsReportedByTheWriter)
{
    RequestScreenshot("no/such/folder/shot.png", 0);
    FrameAndCapture();
    EXPECT_TRUE(m_Log.Contains("Failed to store screen shot"));
    EXPECT_TRUE(m_Log.Contains(s_Documents + "/no/such/folder/shot.png")) << m_Log.AllText();
}

TEST_F(ScreenshotCaptureTest, AWindowWithoutPixelsCapturesNothing)
{
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 0, 0));
    RequestScreenshot("empty.png", 0);
    CapturePendingScreenshot();
    WaitForScreenshotWriter();
    EXPECT_TRUE(m_Log.Contains("Failed to capture screen shot"));
    EXPECT_FALSE(IsRegularFile(s_Documents + "/empty.png"));
    EXPECT_FALSE(IsScreenshotPending());
}
}  // namespace
