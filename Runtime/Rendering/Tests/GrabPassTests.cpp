// Grab passes through the rendering module's connection: what the current camera drew goes into
// temporary textures bound as global shader textures, on the recording device and on Mesa.

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Pass.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/RuntimeShader.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/SubShader.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

namespace
{
// Shared by the recording and the Mesa fixture, which differ only in the device they run on. It
// connects rendering, makes the texture pool and sets a window of 64 by 32, the size from which
// the grab rectangles in the recording tests follow.
template <class Base>
class GrabPassTestBase : public Base
{
protected:
    void SetUp() override
    {
        Base::SetUp();
        ConnectRendering();
        RenderTexturePool::Create();
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 64, 32));
    }
    void TearDown() override
    {
        // The grab textures come out of the pool, so they are dropped while the pool still exists;
        // only then is the pool emptied and destroyed.
        ShaderLab::ResetGrabTextures();
        GetRenderTexturePool()->ReleaseAll();
        RenderTexturePool::Destroy();
        // The four hook tables outlive a test. Assigning default-constructed ones removes what was
        // connected for this test, so the next one starts from nothing.
        GetPlayerLoopServices() = PlayerLoopServices();
        GetScriptComponentServices() = ScriptComponentServices();
        GetSettingsHooks() = SettingsHooks();
        ShaderLab::GetGrabPassHooks() = ShaderLab::GrabPassHooks();
        Base::TearDown();
    }

    Shader* MakeShader(const std::string& source)
    {
        // Create belongs to a dependent base, hence "this->template". A source that does not parse
        // shows only in GetRuntimeShader, which callers check before they use the passes.
        Shader* shader = this->template Create<Shader>();
        shader->SetScriptText(source);
        return shader;
    }
    // The passes of the shader's first subshader, in order.
    ShaderLab::Pass& PassOf(Shader& shader, int index)
    {
        // Nothing is checked here: the shader must have a runtime shader, and the index must lie
        // below the subshader's pass count.
        return *shader.GetRuntimeShader()->GetSubShader(0).GetPass(index);
    }
    // Null means that no texture was ever bound under the name, which is how the tests tell
    // "nothing grabbed" from "grabbed".
    static const ShaderLab::TexEnv* GlobalTexEnv(const char* name)
    {
        return ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName(name).index);
    }
    // Textures taken from the pool and not yet returned: one for each grab texture still held.
    static size_t InUse() { return GetRenderTexturePool()->GetInUseCount(); }
};

// Runs on the recording device. Its shader has four passes, and the tests address them by index: 0
// is the unnamed grab, 1 grabs into _Refraction, 2 into _Other, and 3 is an ordinary pass.
class GrabPassTest : public GrabPassTestBase<ShaderRuntimeRenderingTest>
{
protected:
    void SetUp() override
    {
        GrabPassTestBase::SetUp();
        // A device that renders into textures of any size and copies from its targets.
        gGraphicsCaps.hasTextureTargets = true;
        // The tests grab at the exact size of the picture, 48 by 24 in one case, so sizes that are
        // not powers of two have to be allowed.
        gGraphicsCaps.npotRenderTargetSupport = kNPOTRestricted;
        gGraphicsCaps.hasGrabPass = true;
        gGraphicsCaps.maxRenderTextureSize = 2048;
        gGraphicsCaps.renderTargetFormatSupported[kRTFormatARGB32] = true;
        gGraphicsCaps.renderTargetFormatSupported[kRTFormatDepth] = true;
        RenderTexture::SetEnabled(true);
        m_Shader = MakeShader("Shader \"Grabs\" { SubShader { GrabPass { } GrabPass { \"_Refraction\" } "
                              "GrabPass { \"_Other\" } Pass { } } }");
        // A fatal failure in SetUp keeps the test body from running, so the tests can index passes
        // 0 to 2 without checking again.
        ASSERT_TRUE(m_Shader->GetRuntimeShader());
        ASSERT_EQ(4, m_Shader->GetRuntimeShader()->GetSubShader(0).GetPassCount());
    }
    // The unchecked cast holds as long as this fixture keeps the base's device and does not
    // override MakeDevice.
    RecordingGfxDevice& Device() { return static_cast<RecordingGfxDevice&>(*m_Device); }
    // Meant for the grab passes, for which ApplyPass is expected to return null. A mismatch is not
    // fatal, so the test goes on to its own checks.
    void Apply(int pass) { EXPECT_EQ(nullptr, PassOf(*m_Shader, pass).ApplyPass(0, nullptr)); }
    // Joins the rectangle into "x y width height", so one comparison covers all four numbers and a
    // failure prints them together.
    static std::string RectOf(const RecordingGfxDevice::Grab& grab)
    {
        return std::to_string(grab.x) + " " + std::to_string(grab.y) + " " + std::to_string(grab.width) + " " +
               std::to_string(grab.height);
    }

    Shader* m_Shader = nullptr;
};

TEST_F(GrabPassTest, WithoutACurrentCameraNothingHappens)
{
    NewCamera("camera");
    // Cleared explicitly, so the test does not depend on whether making a camera also makes it
    // current.
    GetCameraRegistry().SetCurrentCamera(nullptr);
    Apply(0);
    Apply(1);
    EXPECT_TRUE(Device().GetGrabs().empty());
    EXPECT_EQ(0u, InUse());
    EXPECT_EQ(nullptr, GlobalTexEnv("_GrabTexture"));
}

TEST_F(GrabPassTest, TheDefaultGrabCopiesTheViewportAndMapsClipSpaceToTheTexture)
{
    Camera& camera = NewCamera("camera");
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0, 0.5f, 1));
    GetCameraRegistry().SetCurrentCamera(&camera);
    Apply(0);

    ASSERT_EQ(1u, Device().GetGrabs().size());
    const RecordingGfxDevice::Grab& grab = Device().GetGrabs()[0];
    // The normalized viewport scaled by the 64 by 32 window: x is 0.25 × 64 = 16, the width 0.5 ×
    // 64 = 32, and the height 1 × 32 = 32.
    EXPECT_EQ("16 0 32 32", RectOf(grab));
    const ShaderLab::TexEnv* environment = GlobalTexEnv("_GrabTexture");
    ASSERT_NE(nullptr, environment);
    RenderTexture* texture = dynamic_cast<RenderTexture*>(environment->GetTexture());
    ASSERT_NE(nullptr, texture);
    // The surface the device copied into is the one bound for shaders, not merely a texture of the
    // same size.
    EXPECT_EQ(grab.color, texture->GetColorSurfaceHandle());
    EXPECT_EQ(32, texture->GetWidth());
    EXPECT_EQ(32, texture->GetHeight());
    EXPECT_EQ(kDepthFormat24, texture->GetDepthFormat());
    EXPECT_EQ(kTexFilterBilinear, texture->GetFilterMode());
    float texelWidth = 0, texelHeight = 0;
    texture->GetTexelSize(texelWidth, texelHeight);
    // The negative texel height goes with the unflipped device, where the top of the view ends up
    // in the texture's bottom row, as the matrix check below confirms.
    EXPECT_LT(texelHeight, 0.0f);
    // Eye-linear generation feeds the matrix eye-space positions, so the projection has to be part
    // of it. That is why the points below are given in eye space.
    EXPECT_EQ(kTexGenEyeLinear, environment->GetTexGenMode());
    EXPECT_FALSE(environment->IsIdentity());

    // A point straight ahead lands in the middle of the grabbed picture, the top of the view at
    // the texture's bottom row (the device does not flip the projection).
    const Matrix4x4f& matrix = environment->GetMatrix();
    const Matrix4x4f& projection = camera.GetProjectionMatrix();
    // With x at 0, only the y and w rows matter. At y = 0 clipY is 0 and the result is 0.5. At y =
    // 0.5 the point is above the centre, clipY / clipW is positive, and the result falls below
    // 0.5, towards row 0. Both sides are divided by their own w, as projective sampling does.
    for (const float y : {0.0f, 0.5f})
    {
        SCOPED_TRACE(y);
        const Vector3f eye(0, y, -10);
        const float clipW = projection.Get(3, 2) * eye.z + projection.Get(3, 3);
        const float clipY = projection.Get(1, 1) * eye.y;
        const float texW = matrix.Get(3, 2) * eye.z + matrix.Get(3, 3);
        const float texY = matrix.Get(1, 1) * eye.y + matrix.Get(1, 2) * eye.z + matrix.Get(1, 3);
        EXPECT_NEAR(0.5f - 0.5f * clipY / clipW, texY / texW, 1e-5f);
    }
}

TEST_F(GrabPassTest, AnHDRCameraGrabsIntoTheDevicesHDRFormat)
{
    Camera& camera = NewCamera("camera");
    camera.SetHDR(true);
    gGraphicsCaps.renderTargetFormatSupported[m_Device->GetDefaultHDRRTFormat()] = true;
    // Checked before the grab: if the camera did not use HDR after all, the format comparison at
    // the end would be testing the wrong setup.
    ASSERT_TRUE(camera.GetUsesHDR());
    GetCameraRegistry().SetCurrentCamera(&camera);
    Apply(0);
    const ShaderLab::TexEnv* environment = GlobalTexEnv("_GrabTexture");
    ASSERT_NE(nullptr, environment);
    const RenderTexture* texture = dynamic_cast<const RenderTexture*>(environment->GetTexture());
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(m_Device->GetDefaultHDRRTFormat(), texture->GetColorFormat());
}

TEST_F(GrabPassTest, AFlippedProjectionKeepsTheTextureUpright)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    m_Device->SetFlipProjection(true);
    Apply(0);
    const ShaderLab::TexEnv* environment = GlobalTexEnv("_GrabTexture");
    ASSERT_NE(nullptr, environment);
    Matrix4x4f expected;
    // Read from right to left: the projection comes first, then the halving, then the shift. After
    // the divide by w, clip -1 maps to 0, 0 to 0.5 and 1 to 1 on every axis, with no change of
    // sign on y.
    expected.SetTranslate(Vector3f(0.5f, 0.5f, 0.5f)).Scale(Vector3f(0.5f, 0.5f, 0.5f));
    expected *= camera.GetProjectionMatrix();
    EXPECT_TRUE(CompareApproximately(expected, environment->GetMatrix()));
    m_Device->SetFlipProjection(false);
}

TEST_F(GrabPassTest, EveryDefaultGrabGrabsAgainAndHandsTheLastTextureBack)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    Apply(0);
    const Texture* first = GlobalTexEnv("_GrabTexture")->GetTexture();
    Apply(0);
    EXPECT_EQ(2u, Device().GetGrabs().size());
    // The first went back before the second was taken, so the pool handed it out again.
    EXPECT_EQ(1u, InUse());
    // One in use and none free means the pool holds a single texture in all. Taking the second
    // before returning the first would leave one free here.
    EXPECT_EQ(0u, GetRenderTexturePool()->GetFreeCount());
    EXPECT_EQ(first, GlobalTexEnv("_GrabTexture")->GetTexture());
}

TEST_F(GrabPassTest, ANamedGrabHappensOncePerNameUntilTheTexturesAreReleased)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    Apply(1);
    Apply(1);
    EXPECT_EQ(1u, Device().GetGrabs().size());
    // Another name and the unnamed pass each add a grab, so the count goes from 1 to 3, and all
    // three textures are held at the same time.
    Apply(2);
    Apply(0);
    EXPECT_EQ(3u, Device().GetGrabs().size());
    EXPECT_EQ(3u, InUse());
    ASSERT_NE(nullptr, GlobalTexEnv("_Refraction"));
    ASSERT_NE(nullptr, GlobalTexEnv("_Other"));
    EXPECT_NE(GlobalTexEnv("_Refraction")->GetTexture(), GlobalTexEnv("_Other")->GetTexture());

    // Releasing returns the textures and also forgets which names were grabbed, so the next use of
    // _Refraction copies again and makes the fourth grab.
    ShaderLab::ReleaseGrabTextures();
    EXPECT_EQ(0u, InUse());
    Apply(1);
    EXPECT_EQ(4u, Device().GetGrabs().size());
}

TEST_F(GrabPassTest, ANamedTextureThePoolDestroyedIsTakenAndGrabbedAgain)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    Apply(1);
    // Destroys the texture while the name still counts as grabbed. The next pass has to notice
    // that it is gone; going by the name alone, it would skip the grab and leave nothing to
    // sample.
    GetRenderTexturePool()->ReleaseAll();
    Apply(1);
    EXPECT_EQ(2u, Device().GetGrabs().size());
    EXPECT_EQ(1u, InUse());
    ShaderLab::ReleaseGrabTextures();
    EXPECT_EQ(0u, InUse());
}

TEST_F(GrabPassTest, ACameraWithATargetTextureGrabsTheWholeActiveTexture)
{
    Camera& camera = NewCamera("camera");
    RenderTexture* target = Create<RenderTexture>();
    target->SetWidth(48);
    target->SetHeight(24);
    camera.SetTargetTexture(target);
    // Half of 48 by 24 would be 24 by 12. The rectangle expected below is the full target, which
    // shows that the viewport does not narrow the grab in this case.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0.5f, 0.5f));
    GetCameraRegistry().SetCurrentCamera(&camera);
    ASSERT_TRUE(RenderTexture::SetActive(target));
    Apply(1);
    // Deactivated before the assertions, since a failing ASSERT returns at once and would leave
    // the target active.
    RenderTexture::SetActive(nullptr);
    ASSERT_EQ(1u, Device().GetGrabs().size());
    EXPECT_EQ("0 0 48 24", RectOf(Device().GetGrabs()[0]));
    const Texture* grabbed = GlobalTexEnv("_Refraction")->GetTexture();
    ASSERT_NE(nullptr, grabbed);
    EXPECT_EQ(48, grabbed->ImageWidth());
    EXPECT_EQ(24, grabbed->ImageHeight());
}

TEST_F(GrabPassTest, APoolWithoutATextureLeavesTheGrabTextureUnbound)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    // There is a current camera here, but its picture has no area, so no texture is obtained. Both
    // kinds of pass then have to leave without copying or binding.
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 0, 0));
    Apply(0);
    Apply(1);
    EXPECT_TRUE(Device().GetGrabs().empty());
    EXPECT_EQ(nullptr, GlobalTexEnv("_GrabTexture"));
    EXPECT_EQ(nullptr, GlobalTexEnv("_Refraction"));
}

TEST_F(GrabPassTest, EachCameraOfTheFrameHandsItsGrabTexturesBack)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    Apply(1);
    Apply(0);
    ASSERT_EQ(2u, InUse());
    // The frame's camera rendering returns what was grabbed before it. The two textures count as
    // free afterwards, so they were handed back for reuse and not destroyed.
    GetPlayerLoopServices().renderCameras();
    EXPECT_EQ(0u, InUse());
    EXPECT_EQ(2u, GetRenderTexturePool()->GetFreeCount());
}

// Mesa: the picture is drawn, grabbed, drawn over, and the grabbed texture sampled back onto it.
class GrabPassGLES20Test : public GrabPassTestBase<ShaderRuntimeRenderingTest>
{
protected:
    // The shared SetUp then runs on a device that really draws. It records no grabs, so these
    // tests judge by the pixels.
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        // Checked before the base SetUp, which makes the device that depends on this context.
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        GrabPassTestBase::SetUp();
        // Replaces the base's 64 by 32 window, so that a camera with the full viewport covers the
        // whole square the pixels are read from.
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
    }
    // Red is in the lowest byte and alpha in the highest: opaque red reads 0xFF0000FF, green
    // 0xFF00FF00 and blue 0xFFFF0000. Row 0 is the bottom row.
    static uint32_t Pixel(int x, int y) { return GLES20TestContext::Shared().ReadPixel(x, y); }

    // The grab pass (0) over the picture drawn so far, then the screen cleared to blue and the
    // sampling pass (1) drawn over all of it.
    void GrabAndDrawBack(Orvun::Material& material)
    {
        EXPECT_EQ(nullptr, material.SetPass(0, 0));
        ASSERT_EQ(1u, InUse());
        m_Device->SetViewport(0, 0, kSize, kSize);
        // Wipes out the original picture. Without this, a quad that failed to draw would leave the
        // old pixels in place, and the tests would pass on them.
        m_Device->Clear(kGfxClearAll, ColorRGBA(0, 0, 1, 1), 1.0f, 0);
        ASSERT_EQ(0xFFFF0000u, Pixel(1, 1)) << "cleared to blue before the grabbed picture is drawn";
        m_Device->SetProjectionMatrix(Matrix4x4f::identity);
        m_Device->SetViewMatrix(Matrix4x4f::identity);
        m_Device->SetWorldMatrix(Matrix4x4f::identity);
        ASSERT_NE(nullptr, material.SetPass(1, 0));
        m_Device->ImmediateBegin(kImmediateQuads);
        // The vertex shader copies positions straight to clip space, so corners at -1 and 1 cover
        // the whole viewport. The texture coordinate is (corner + 1) / 2, which turns -1 into 0
        // and 1 into 1.
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, 1}, {1, -1}};
        for (const auto& corner : corners)
        {
            m_Device->ImmediateTexCoordEveryUnit((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
            m_Device->ImmediateVertex(corner[0], corner[1], 0);
        }
        m_Device->ImmediateEnd();
    }
    // Cleared to red, the rectangle then to green.
    void DrawPicture(int x, int y, int width, int height)
    {
        // A clear obeys the scissor but not the viewport. The scissor is therefore off for the
        // red, set to the rectangle for the green, and off again at the end, or the later clear to
        // blue would reach only the rectangle.
        RenderTexture::SetActive(nullptr);
        m_Device->SetViewport(0, 0, kSize, kSize);
        m_Device->DisableScissor();
        m_Device->Clear(kGfxClearAll, ColorRGBA(1, 0, 0, 1), 1.0f, 0);
        m_Device->SetScissorRect(x, y, width, height);
        m_Device->Clear(kGfxClearColor, ColorRGBA(0, 1, 0, 1), 1.0f, 0);
        m_Device->DisableScissor();
    }
    Orvun::Material* MakeSamplingMaterial()
    {
        Shader* shader = MakeShader(kSampleGrabShader);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions returning void. The
        // callers assert on the material instead.
        EXPECT_TRUE(shader->GetRuntimeShader());
        EXPECT_TRUE(shader->IsSupported());
        return Orvun::Material::CreateWithShader(shader, 0);
    }

    static const char* const kSampleGrabShader;

    static constexpr int kSize = GLES20TestContext::kDefaultSize;
};

// Pass 0 grabs and pass 1 samples. The shader declares no properties, so _GrabTexture has to come
// from the global sheet. Culling and the depth test are off because the quad's corners run
// clockwise and must be drawn whatever the depth buffer holds. The "vp" program carries both the
// vertex and the fragment stage.
const char* const GrabPassGLES20Test::kSampleGrabShader = R"(Shader "Test/SampleGrab" {
SubShader {
    GrabPass { }
    Pass {
        Cull Off ZTest Always ZWrite Off
        Program "vp" {
            SubProgram "gles " {
"!!GLES
#ifdef VERTEX
attribute vec4 _glesVertex;
attribute vec4 _glesMultiTexCoord0;
varying mediump vec2 xlv_uv;
void main()
{
    gl_Position = _glesVertex;
    xlv_uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _GrabTexture;
varying mediump vec2 xlv_uv;
void main()
{
    gl_FragColor = texture2D(_GrabTexture, xlv_uv);
}
#endif
"
            }
        }
        Program "fp" {
            SubProgram "gles " {
"!!GLES"
            }
        }
    }
}
})";

TEST_F(GrabPassGLES20Test, TheGrabbedPictureIsSampledBackPixelForPixel)
{
    Orvun::Material* material = MakeSamplingMaterial();
    ASSERT_NE(nullptr, material);
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetCurrentCamera(&camera);
    // A green bottom-left quarter: which way up the copy is shows.
    DrawPicture(0, 0, kSize / 2, kSize / 2);
    GrabAndDrawBack(*material);

    EXPECT_EQ(0xFF00FF00u, Pixel(1, 1));
    // This point and the next lie two pixels either side of the seam, so a copy that is shifted or
    // scaled shows up. An upside-down copy would turn the top-left pixel green instead.
    EXPECT_EQ(0xFF00FF00u, Pixel(kSize / 2 - 2, kSize / 2 - 2));
    EXPECT_EQ(0xFF0000FFu, Pixel(kSize / 2 + 2, 1));
    EXPECT_EQ(0xFF0000FFu, Pixel(1, kSize - 2));
    EXPECT_EQ(0xFF0000FFu, Pixel(kSize - 2, kSize - 2));
}

TEST_F(GrabPassGLES20Test, ACameraOnTheRightHalfGrabsOnlyThatHalf)
{
    Orvun::Material* material = MakeSamplingMaterial();
    ASSERT_NE(nullptr, material);
    Camera& camera = NewCamera("camera");
    // The grab is kSize / 2 wide and kSize high. Its lower half is the green quarter, so once
    // stretched to full width, green fills the whole lower half of the screen. A grab of the full
    // window would leave the bottom-left pixel red.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    GetCameraRegistry().SetCurrentCamera(&camera);
    // The bottom-right quarter green, the rest red.
    DrawPicture(kSize / 2, 0, kSize / 2, kSize / 2);
    GrabAndDrawBack(*material);

    // The half-wide picture stretched over the whole screen.
    EXPECT_EQ(0xFF00FF00u, Pixel(1, 1));
    EXPECT_EQ(0xFF00FF00u, Pixel(kSize - 2, kSize / 2 - 2));
    EXPECT_EQ(0xFF0000FFu, Pixel(1, kSize - 2));
    EXPECT_EQ(0xFF0000FFu, Pixel(kSize - 2, kSize - 2));
}
}  // namespace
