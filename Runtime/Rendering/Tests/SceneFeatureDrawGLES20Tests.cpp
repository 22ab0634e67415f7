// The skybox, a halo and a projected blob drawn through a camera's render on Mesa's OpenGL ES 2.0
// device, with the sample's shaders: the pixels are worked out here from the cube's faces, the
// halo's disc and the projector's matrices, not read from the renderer.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Halo.h"
#include "Runtime/Rendering/Projector.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/Skybox.h"
#include "Runtime/Shaders/Material.h"

using Orvun::Material;

namespace
{
// Side of the square target in pixels. The window rectangle uses it too, so the camera's picture
// fills what ExpectPixels compares.
constexpr int kSize = GLES20TestContext::kDefaultSize;

struct Rgb
{
    int r, g, b;
};

// Red sits in the lowest byte and alpha is dropped: 0xFF0080FF gives r 255, g 128, b 0. The
// channels are signed ints so that differences can go below zero before std::abs.
Rgb Channels(uint32_t pixel)
{
    return Rgb{int(pixel & 0xFF), int((pixel >> 8) & 0xFF), int((pixel >> 16) & 0xFF)};
}

// Renders with the sample's shaders on a real GLES device and compares the pixels read back with a
// formula. A test sets up its objects, calls Frame() once per picture and then ExpectPixels().
class SceneFeatureDrawGLES20Test : public RendererTest
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        RendererTest::SetUp();
        ConnectRendering();
        ConnectSkybox();
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
        // At least one shader must load, otherwise the lookups by name in SampleMaterial have
        // nothing to find.
        ASSERT_LT(0, LoadSampleShaders(m_Mapper));
        UseSampleBuiltinResources();
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
        ConnectForwardRenderLoop();
    }
    void TearDown() override
    {
        // The whole table is replaced by a default one, so nothing this fixture connected is still
        // called in a later test.
        GetPlayerLoopServices() = PlayerLoopServices();
        RendererTest::TearDown();
        ClearBaseFolder();
    }

    // Uses EXPECT because ASSERT needs a function that returns void. A missing shader is reported
    // here and gives null, so check the result before dereferencing it.
    Material* SampleMaterial(const char* shaderName)
    {
        Shader* shader = m_Mapper->FindShader(shaderName);
        EXPECT_TRUE(shader) << shaderName;
        return shader ? Material::CreateWithShader(shader, 0) : nullptr;
    }
    Texture2D* FlatTexture(ColorRGBABytes color)
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
        // All four texels are equal, so neither the texture coordinates nor the filtering can
        // change the sampled colour.
        std::vector<ColorRGBABytes> texels(4, color);
        texture->SetPixels32(0, texels.data(), 4);
        texture->Apply(false, false);
        return texture;
    }
    // Two world units across the target, looking down +z from z = -5, cleared to black.
    Camera& OrthographicCamera()
    {
        Camera& camera = NewCamera("camera", 0.0f, Vector3f(0, 0, -5));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(1.0f);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 0, 1));
        camera.SetRenderingPath(kRenderPathForward);
        return camera;
    }
    void Frame()
    {
        UpdateAllRenderers();
        GetCameraRegistry().RenderOnscreenCameras();
    }
    // Every pixel against the expected value of its centre's world (x, y), within the tolerance;
    // answers how many pixels were compared.
    int ExpectPixels(const std::function<Rgb(float, float)>& expected, int tolerance)
    {
        int compared = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
            {
                // Maps a pixel's centre to world units from -1 to 1. With 16 pixels, x = 0 gives
                // 0.5 / 8 - 1 = -0.9375 and x = 15 gives 0.9375. This holds for a camera centred
                // on the origin with orthographic size 1; kSize / 2 is an integer division, so the
                // size must be even.
                const float wx = (x + 0.5f) / (kSize / 2) - 1.0f;
                const float wy = (y + 0.5f) / (kSize / 2) - 1.0f;
                const Rgb want = expected(wx, wy);
                const Rgb got = Channels(GLES20TestContext::Shared().ReadPixel(x, y));
                ++compared;
                if (std::abs(want.r - got.r) > tolerance || std::abs(want.g - got.g) > tolerance ||
                    std::abs(want.b - got.b) > tolerance)
                {
                    ADD_FAILURE() << "pixel " << x << "," << y << ": want " << want.r << " " << want.g << " "
                                  << want.b << ", got " << got.r << " " << got.g << " " << got.b;
                    // Stops at the first wrong pixel to keep the report short. The count is then
                    // below kSize * kSize for all but the last pixel, and the failure is recorded
                    // either way.
                    return compared;
                }
            }
        return compared;
    }

    RenderSettings* m_Settings = nullptr;
};

TEST_F(SceneFeatureDrawGLES20Test, ASkyboxOfSixFlatColoursShowsEachFaceInItsDirection)
{
    Material* sky = SampleMaterial("RenderFX/Skybox");
    ASSERT_TRUE(sky);
    // One pass for each face; the log text is shown in case the shader did not come through whole.
    ASSERT_EQ(6, sky->GetPassCount()) << m_Log.AllText();
    struct Face
    {
        const char* texture;
        ColorRGBABytes color;
        Quaternionf turn; // the camera's rotation that looks at the face
    };
    // Sine and cosine of 45 degrees, the half angle of a quarter turn in a quaternion written x,
    // y, z, w.
    const float h = 0.70710678f;
    // Six different colours, so a swapped pair of faces shows up. The quarter turn (0, h, 0, h)
    // about y takes +z to +x, so _LeftTex is expected towards +x and _RightTex towards -x. (-h, 0,
    // 0, h) about x takes +z to +y, which is up.
    const Face faces[] = {
        {"_FrontTex", ColorRGBABytes(255, 0, 0, 255), Quaternionf::identity},
        {"_BackTex", ColorRGBABytes(0, 255, 0, 255), Quaternionf(0, 1, 0, 0)},
        {"_LeftTex", ColorRGBABytes(0, 0, 255, 255), Quaternionf(0, h, 0, h)},
        {"_RightTex", ColorRGBABytes(255, 255, 0, 255), Quaternionf(0, -h, 0, h)},
        {"_UpTex", ColorRGBABytes(0, 255, 255, 255), Quaternionf(-h, 0, 0, h)},
        {"_DownTex", ColorRGBABytes(255, 0, 255, 255), Quaternionf(h, 0, 0, h)},
    };
    for (const Face& face : faces)
        sky->SetTexture(FastPropertyName(face.texture), FlatTexture(face.color));
    m_Settings->SetSkyboxMaterial(sky->GetInstanceID());

    Camera& camera = NewCamera("camera");
    // The half angle is 30 degrees and the target is square, so at depth 1 the view reaches tan 30
    // = 0.577 sideways and up. That stays below 1, where the neighbouring cube faces begin, even
    // in the corners.
    camera.SetFov(60.0f);
    camera.SetRenderingPath(kRenderPathForward);
    // The sky is drawn because of the camera's default clear flags; the test does not set them.
    ASSERT_EQ(kClearSkybox, camera.GetClearFlags());
    for (const Face& face : faces)
    {
        SCOPED_TRACE(face.texture);
        camera.GetGameObject()->GetTransform()->SetRotation(face.turn);
        Frame();
        // A 60-degree view never leaves the face it looks at.
        const Rgb want{face.color.r, face.color.g, face.color.b};
        EXPECT_EQ(kSize * kSize, ExpectPixels([&](float, float) { return want; }, 1));
    }
}

TEST_F(SceneFeatureDrawGLES20Test, AHaloIsBrightestAtItsCentreAndHalfAsBrightHalfwayOut)
{
    Install<HaloManager>(kHaloManagerSlot);
    OrthographicCamera();
    Orvun::GameObject& owner = NewGameObject("glow", Vector3f(0.1f, -0.2f, 5));
    Halo& halo = *static_cast<Halo*>(AddComponent(owner, Halo::kClassID));
    // Around (0.1, -0.2) the disc spans x from -0.5 to 0.7 and y from -0.8 to 0.4, so it lies
    // wholly inside the view and black is checked around it.
    const float s = 0.6f;
    halo.SetSize(s);
    halo.SetColor(ColorRGBABytes(255, 128, 0, 255));
    owner.Activate();
    ASSERT_TRUE(GetHaloMaterial());
    Frame();
    // The disc's uv runs linearly from 0.5 at the centre to the rim at distance s; the shader's
    // falloff is 1 - 2 |uv - 0.5|, so brightness 1 - d / s, added to black.
    auto expected = [&](float x, float y) {
        const float d = std::sqrt((x - 0.1f) * (x - 0.1f) + (y + 0.2f) * (y + 0.2f));
        // Clamped at zero beyond the rim. At d = 0.3 the factor is 0.5, which gives red 128 and
        // green 64.
        const float f = std::max(0.0f, 1.0f - d / s);
        return Rgb{int(std::lround(255 * f)), int(std::lround(128 * f)), 0};
    };
    EXPECT_EQ(kSize * kSize, ExpectPixels(expected, 3));
    // The pixels on the ring halfway out are at about half brightness.
    int ring = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const float dx = (x + 0.5f) / (kSize / 2) - 1.0f - 0.1f, dy = (y + 0.5f) / (kSize / 2) - 1.0f + 0.2f;
            // Keeps pixels whose distance is 0.27 to 0.33. Their brightness runs from 0.55 to
            // 0.45, about 140 down to 115 in red, which fits the tolerance of 16 around 128.
            if (std::fabs(std::sqrt(dx * dx + dy * dy) - s / 2) > 0.03f)
                continue;
            ++ring;
            EXPECT_NEAR(128, Channels(GLES20TestContext::Shared().ReadPixel(x, y)).r, 16) << x << "," << y;
        }
    // Without this the ring check would pass when no pixel fell into the band.
    EXPECT_GT(ring, 3);
}

TEST_F(SceneFeatureDrawGLES20Test, AProjectorLaysItsBlobWhereItsMatricesPutIt)
{
    Camera& camera = OrthographicCamera();
    Material* white = SampleMaterial("Unlit/Texture");
    ASSERT_TRUE(white);
    // On a white floor the pixel shows directly how much the projector darkens it.
    white->SetTexture(FastPropertyName("_MainTex"), FlatTexture(ColorRGBABytes(255, 255, 255, 255)));
    // Four units square, facing the camera.
    Mesh& square = *Create<Mesh>();
    // The view covers -1 to 1, so the square reaches past each side and no background pixel enters
    // the comparison.
    const Vector3f corners[] = {{-2, -2, 0}, {2, -2, 0}, {2, 2, 0}, {-2, 2, 0}};
    square.SetVertices(corners, 4);
    // Both triangles run clockwise as seen from the camera at negative z, which makes this the
    // side that is drawn.
    const uint32_t indices[] = {0, 2, 1, 0, 3, 2};
    ASSERT_TRUE(square.SetIndices(indices, 6, 0, kPrimitiveTriangles));
    MeshRenderer& floor = NewMeshRenderer("floor", &square, Vector3f(0, 0, 0));
    floor.SetMaterialCount(1);
    floor.SetMaterial(PPtr<Material>(white), 0);

    // Placed off centre on both axes, so a flipped or swapped axis in the projector's matrices
    // moves the blob visibly. The depth of -3 does not affect its size, since the projection is
    // orthographic.
    Orvun::GameObject& owner = NewGameObject("projector", Vector3f(0.25f, 0.1f, -3));
    Projector& projector = *static_cast<Projector*>(AddComponent(owner, Projector::kClassID));
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(0.5f);
    projector.SetAspectRatio(1.5f);
    projector.SetMaterial(SampleMaterial("Projector/Blob"));
    owner.Activate();
    (void)camera;
    Frame();
    // Orthographic: u = x / (2 aspect size) + 0.5 and v = y / (2 size) + 0.5 about the projector.
    auto expected = [&](float x, float y) {
        // The divisors are 1.5 and 1.0, the width and height the projector covers. The aspect
        // ratio differs from 1, so the round blob becomes an ellipse reaching 0.75 sideways and
        // 0.5 up and down.
        const float du = (x - 0.25f) / (2 * 1.5f * 0.5f), dv = (y - 0.1f) / (2 * 0.5f);
        // Falls from 1 in the middle to 0 at uv distance 0.5. For x = 0.625, y = 0.1, du is 0.25
        // and the blob 0.5, so the floor is about 128.
        const float blob = std::max(0.0f, 1.0f - 2.0f * std::sqrt(du * du + dv * dv));
        const int v = int(std::lround(255 * (1.0f - blob)));
        return Rgb{v, v, v};
    };
    EXPECT_EQ(kSize * kSize, ExpectPixels(expected, 4));
    // The inverse of the mapping in ExpectPixels, cut down to a whole pixel: with 16 pixels it is
    // (10, 8).
    const int centreX = int((0.25f + 1.0f) * kSize / 2), centreY = int((0.1f + 1.0f) * kSize / 2);
    EXPECT_LT(Channels(GLES20TestContext::Shared().ReadPixel(centreX, centreY)).r, 64) << "dark at the centre";
}
}  // namespace
