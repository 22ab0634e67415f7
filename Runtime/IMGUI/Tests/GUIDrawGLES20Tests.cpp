// GUI drawing on Mesa's OpenGL ES 2.0 (a true 2.0 context) with the sample's built-in GUI clip
// shader, read back pixel by pixel: a box drawn across a pushed clip's edge shows only inside the
// clip's visible rectangle, and a repaint into a target without pixels loads no projection.
// The expected pixels are worked out from the clip rules by hand.

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "GUIScriptFixture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/IMGUI/DrawGUITexture.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"

namespace
{
constexpr int kSize = 64;
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

GLES20TestContext& Context()
{
    static GLES20TestContext s_Context(kSize);
    return s_Context;
}

std::string ReadText(const std::string& path)
{
    std::ifstream file(path);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

class GUIDrawGLES20Test : public GUIScriptTest
{
protected:
    void SetUp() override
    {
        ASSERT_EQ("", Context().Error());
        GUIScriptTest::SetUp();
        m_Runtime.Start([] {
            Context().Bind();
            GLES20PlatformInfo platform;
            platform.systemMemoryMB = 1024;
            return CreateGLES20Device(platform);
        });
        m_Screen.SetScreenSize(kSize, kSize);
        SetScreenManager(&m_Screen);
        m_Shader = static_cast<Shader*>(CreateObjectFromClassId(ClassID::Shader, 0, kMemShader, kCreateObjectDefault));
        m_Shader->SetScriptText(ReadText(std::string(ORVUN_SAMPLE_SHADERS) + "/Internal-GUITextureClip.shader"));
        ASSERT_TRUE(m_Shader->IsSupported());
        m_Material = Orvun::Material::CreateWithShader(m_Shader, 0);
        m_White = static_cast<Texture2D*>(CreateObjectFromClassId(ClassID::Texture2D, 0, kMemTexture,
                                                                  kCreateObjectDefault));
        m_White->ResetDefaults();
        ASSERT_TRUE(m_White->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 0));
        const ColorRGBABytes white[16] = {
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255},
            {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}, {255, 255, 255, 255}};
        m_White->SetPixels32(0, white, 16);
        m_White->Apply(false, false);
        ASSERT_NE(nullptr, InitializeGUIClipTexture());
        PrepareFlatDrawing(*m_Runtime.GetDevice());
    }

    void TearDown() override
    {
        DestroyObjectLocked(m_White);
        DestroyObjectLocked(m_Material);
        DestroyObjectLocked(m_Shader);
        CleanupGUIClipResources();
        SetScreenManager(nullptr);
        m_Runtime.StopShaderLab();
        m_Runtime.Stop();
        GUIScriptTest::TearDown();
    }

    TestShaderRuntime m_Runtime;
    ScreenManager m_Screen;
    Shader* m_Shader = nullptr;
    Orvun::Material* m_Material = nullptr;
    Texture2D* m_White = nullptr;
};

TEST_F(GUIDrawGLES20Test, ABoxAcrossAPushedClipsEdgeShowsOnlyInsideTheVisibleRectangle)
{
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    clip.BeginOnGUI(repaint);
    // The clip covers screen pixels x 10..39, y 10..29 (GUI y down); the box, in the clip's
    // coordinates (20, 5) to (60, 45), covers screen x 30..69, y 15..54.
    clip.Push(repaint, Rectf(10.0f, 10.0f, 30.0f, 20.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    DrawGUITexture(Rectf(20.0f, 5.0f, 40.0f, 40.0f), m_White, ColorRGBABytes(255, 255, 255, 255), m_Material);
    int lit = 0;
    for (int row = 0; row < kSize; ++row)
        for (int x = 0; x < kSize; ++x)
        {
            const int y = kSize - 1 - row; // GUI rows from the top
            const bool inside = x >= 30 && x < 40 && y >= 15 && y < 30;
            const uint32_t pixel = Context().ReadPixel(x, row);
            lit += pixel == kWhite ? 1 : 0;
            EXPECT_EQ(inside ? kWhite : kBlack, pixel) << "GUI pixel " << x << "," << y;
        }
    EXPECT_EQ(10 * 15, lit);
    clip.Pop(repaint);
    clip.EndOnGUI(repaint);
}

TEST_F(GUIDrawGLES20Test, ARepaintIntoATargetWithoutPixelsLoadsNoProjection)
{
    GfxDevice& device = *m_Runtime.GetDevice();
    Matrix4x4f marker;
    marker.SetScale(Vector3f(3.0f, 3.0f, 3.0f));
    device.SetProjectionMatrix(marker);
    m_Screen.SetScreenSize(0, 0);
    GUIClipState clip;
    InputEvent repaint;
    repaint.type = InputEvent::kRepaint;
    clip.BeginOnGUI(repaint);
    clip.Push(repaint, Rectf(10.0f, 10.0f, 30.0f, 20.0f), Vector2f(0.0f, 0.0f), Vector2f(0.0f, 0.0f), false);
    const Matrix4x4f& projection = device.GetProjectionMatrix();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            EXPECT_TRUE(std::isfinite(projection.Get(row, column))) << row << "," << column;
            EXPECT_EQ(marker.Get(row, column), projection.Get(row, column)) << row << "," << column;
        }
}
}  // namespace
