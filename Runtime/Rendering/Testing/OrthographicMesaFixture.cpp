/*
 * Sets up a small orthographic scene on the Mesa device and renders it through the forward loop.
 * The order in SetUp matters: the base fixture installs the shader name map and the base folder is
 * set before the sample shaders are loaded into that map by bare file name.
 */
#include "Runtime/Rendering/Testing/OrthographicMesaFixture.h"

#include <fstream>
#include <sstream>
#include <string>

#include "Runtime/Core/Files/Path.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"

void OrthographicMesaTest::SetUp()
{
    // A failed assertion returns from SetUp at once, so without a working context nothing below
    // runs.
    ASSERT_EQ("", GLES20TestContext::Shared().Error());
    RendererTest::SetUp();
    ConnectRendering();
    SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
    ASSERT_LT(0, LoadSampleShaders(m_Mapper));
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
    ConnectForwardRenderLoop();
    m_Camera = &NewCamera("camera", 0.0f, Vector3f(0, 0, -5));
    m_Camera->SetOrthographic(true);
    m_Camera->SetOrthographicSize(1.0f);
    m_Camera->SetClearFlags(kClearSolidColor);
    m_Camera->SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
    m_Camera->SetRenderingPath(kRenderPathForward);
}

void OrthographicMesaTest::TearDown()
{
    GetPlayerLoopServices() = PlayerLoopServices();
    RendererTest::TearDown();
    ClearBaseFolder();
}

Orvun::Material* OrthographicMesaTest::SpriteMaterial()
{
    std::ifstream file(ORVUN_SPRITE_SHADER);
    std::stringstream text;
    text << file.rdbuf();
    Shader* shader = MakeShader(text.str());
    // A wrong name, as from a source file that could not be read, is reported here, but the test
    // goes on.
    EXPECT_EQ(std::string("Sprites/Default"), shader->GetName());
    return Orvun::Material::CreateWithShader(shader, 0);
}

void OrthographicMesaTest::Frame()
{
    // Renderers are updated first so that the cameras cull and draw with this frame's data.
    UpdateAllRenderers();
    GetCameraRegistry().RenderOnscreenCameras();
}
