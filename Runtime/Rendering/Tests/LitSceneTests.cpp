// One textured cube lit by a directional light, a point light and the ambient, drawn by the camera
// with the sample's "Diffuse" on Mesa's OpenGL ES 2.0 device, read back at probe pixels whose
// colours are worked out here from the light formulas and the shader, not from an earlier frame.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/GLES20/GLES20Functions.h"
#include "Runtime/Graphics/Testing/GLCallRecorder.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Testing/TestMeshes.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr int kSize = GLES20TestContext::kDefaultSize;

// The texels of the cube's texture, bottom row first, point sampled.
const ColorRGBABytes kTexels[4] = {{255, 255, 255, 255}, {255, 128, 0, 255}, {0, 255, 128, 255}, {128, 64, 255, 255}};

// The built-in attenuation table's value at the squared distance in units of the range: the
// inverse-square fall-off, ramped down to nothing over the last fifth of the range.
float LightAttenuation(float t)
{
    const float near = 1.0f / (25.0f * t + 1.0f);
    if (t < 0.64f)
        return near;
    return t <= 1.0f ? near * (1.0f - (t - 0.64f) / 0.36f) : 0.0f;
}

struct Rgb
{
    float r, g, b;
};

// The scene: an orthographic camera at z = -5 looking down +z over 2 x 2 units, the cube of one unit
// about the origin (its face at z = -0.5 towards the camera), the sun shining down at 36.87 degrees
// from the horizontal (towards-light (0, 0.6, -0.8)), the lamp in front of the face.
const Rgb kAmbient = {0.1f, 0.2f, 0.1f};
const Rgb kSunColor = {1.0f, 0.5f, 0.25f};
constexpr float kSunIntensity = 0.4f;
const Vector3f kLampPosition(0.25f, 0.25f, -1.0f);
const Rgb kLampColor = {0.3f, 0.3f, 0.6f};
constexpr float kLampRange = 2.0f;

class LitSceneTest : public RendererTest
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        RendererTest::SetUp();
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
        ASSERT_LT(0, LoadSampleShaders(m_Mapper));
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
        ConnectForwardRenderLoop();
    }
    void TearDown() override
    {
        RendererTest::TearDown();
        ClearBaseFolder();
    }

    Texture2D* Texture()
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
        texture->SetPixels32(0, kTexels, 4);
        texture->SetFilterMode(0);
        texture->SetWrapMode(kTexWrapClamp);
        texture->Apply(false, false);
        return texture;
    }

    Light& NewLight(const char* name, int type, const Vector3f& position, const Quaternionf& rotation)
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        gameObject.GetTransform()->SetRotation(rotation);
        Light* light = static_cast<Light*>(AddComponent(gameObject, Light::kClassID));
        light->SetType(type);
        gameObject.Activate();
        return *light;
    }

    void BuildScene()
    {
        m_Settings->SetAmbientLight(ColorRGBA(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        Camera& camera = NewCamera("camera", 0.0f, Vector3f(0, 0, -5));
        m_Camera = &camera;
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.0f);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
        camera.SetRenderingPath(kRenderPathForward);

        // About x by asin(0.6): forward (0, -0.6, 0.8).
        Light& sun = NewLight("sun", kLightDirectional, Vector3f::zero, Quaternionf(0.3162278f, 0, 0, 0.9486833f));
        sun.SetColor(ColorRGBA(kSunColor.r, kSunColor.g, kSunColor.b, 1));
        sun.SetIntensity(kSunIntensity);
        Light& lamp = NewLight("lamp", kLightPoint, kLampPosition, Quaternionf(0, 0, 0, 1));
        lamp.SetColor(ColorRGBA(kLampColor.r, kLampColor.g, kLampColor.b, 1));
        lamp.SetIntensity(1.0f);
        lamp.SetRange(kLampRange);
        lamp.SetRenderMode(kLightRenderModeImportant);

        Shader* diffuse = m_Mapper->FindShader("Diffuse");
        ASSERT_NE(nullptr, diffuse);
        Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);
        material->SetTexture(FastPropertyName("_MainTex"), Texture());
        MeshRenderer& renderer = NewMeshRenderer("cube", MakeBoxMesh(), Vector3f::zero);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
    }

    // What the shader makes of the pixel's centre on the cube's near face: the base pass lights per
    // vertex (the ambient through the spherical harmonics, constant over every direction, and the
    // sun doubled; alike at every corner of the flat face), the additive pass adds the lamp per
    // pixel, doubled, faded by the attenuation table.
    static Rgb Expected(int x, int y)
    {
        const Vector3f p((x + 0.5f) / (kSize / 2) - 1.0f, (y + 0.5f) / (kSize / 2) - 1.0f, -0.5f);
        const ColorRGBABytes& texel = kTexels[(p.y < 0 ? 0 : 2) + (p.x < 0 ? 0 : 1)];
        const Rgb albedo = {texel.r / 255.0f, texel.g / 255.0f, texel.b / 255.0f};
        const float sunFacing = 0.8f;
        const Vector3f toLamp = kLampPosition - p;
        const float distance = Magnitude(toLamp);
        const float lampFacing = 0.5f / distance;
        const float fade = LightAttenuation((distance / kLampRange) * (distance / kLampRange));
        auto channel = [&](float a, float ambient, float sun, float lamp) {
            const float base = std::min(1.0f, a * (ambient + sun * kSunIntensity * sunFacing * 2.0f));
            return std::min(1.0f, base + a * lamp * lampFacing * fade * 2.0f);
        };
        return {channel(albedo.r, kAmbient.r, kSunColor.r, kLampColor.r),
                channel(albedo.g, kAmbient.g, kSunColor.g, kLampColor.g),
                channel(albedo.b, kAmbient.b, kSunColor.b, kLampColor.b)};
    }

    static std::vector<uint32_t> ReadTarget()
    {
        std::vector<uint32_t> pixels;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                pixels.push_back(GLES20TestContext::Shared().ReadPixel(x, y));
        return pixels;
    }

    RenderSettings* m_Settings = nullptr;
    Camera* m_Camera = nullptr;
};

TEST_F(LitSceneTest, TheCubeShowsItsTextureUnderTheAmbientTheSunAndTheLamp)
{
    BuildScene();
    if (HasFatalFailure())
        return;
    LogCapture log;
    UpdateAllRenderers();
    GetCameraRegistry().RenderOnscreenCameras();
    EXPECT_EQ("", log.AllText());
    // One probe in each quarter of the face, near to and far from the lamp, and the background.
    for (const auto& probe : std::vector<std::pair<int, int>>{{5, 5}, {10, 5}, {5, 10}, {10, 10}, {9, 9}, {4, 11}})
    {
        SCOPED_TRACE(std::to_string(probe.first) + "," + std::to_string(probe.second));
        const Rgb want = Expected(probe.first, probe.second);
        const uint32_t word = GLES20TestContext::Shared().ReadPixel(probe.first, probe.second);
        EXPECT_NEAR(want.r * 255.0f, float(word & 0xFF), 3.0f);
        EXPECT_NEAR(want.g * 255.0f, float((word >> 8) & 0xFF), 3.0f);
        EXPECT_NEAR(want.b * 255.0f, float((word >> 16) & 0xFF), 3.0f);
    }
    EXPECT_EQ(0xFFFF0000u, GLES20TestContext::Shared().ReadPixel(1, 1)) << "the camera's clear around the cube";
}
// The frame's GL calls, recorded through the entry-point table and replayed without the engine,
// draw the frame's picture again: what the forward frame benchmark's baseline relies on.
TEST_F(LitSceneTest, TheFramesRecordedGLCallsReplayToTheSamePicture)
{
    BuildScene();
    if (HasFatalFailure())
        return;
    UpdateAllRenderers();
    // The first frame links the programs and uploads the textures; the recorded one is a later frame.
    GetCameraRegistry().RenderOnscreenCameras();
    GLCallRecorder recorder;
    UpdateAllRenderers();
    GetCameraRegistry().RenderOnscreenCameras();
    recorder.Stop();
    ASSERT_EQ("", recorder.GetError());
    const std::vector<uint32_t> drawn = ReadTarget();
    gGL.ClearColor(1, 0, 1, 1);
    gGL.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    recorder.Replay();
    EXPECT_EQ(drawn, ReadTarget());
    EXPECT_NE(drawn[0], drawn[kSize * kSize / 2 + kSize / 2]) << "the cube over the clear";
}
}  // namespace
