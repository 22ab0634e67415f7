/*
 * Checks what the cameras of a frame share: the registry's lists and the order it walks them in,
 * the targets a camera accepts, render objects kept by queue, and the lightmap, quality, matrix
 * and light helpers. Walk order is read indirectly: a node in view asks to be told of each camera
 * about to render it, the fixture logs those calls, and the log lines are turned back into camera
 * names. The lightmap, quality and matrix tests run on the shader runtime, because their results
 * land in global keywords, global textures and device values.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
class CameraRegistryTest : public RenderingTest
{
protected:
    // The cameras the walk culled, in order: a node in front of every camera reports each one.
    std::vector<std::string> WalkOrder()
    {
        // Lines of earlier walks would otherwise be counted again, as some tests walk twice.
        RenderLog().clear();
        // Off-screen cameras come first, so their names lead the answer whatever their depth is.
        GetCameraRegistry().RenderOffscreenCameras();
        GetCameraRegistry().RenderOnscreenCameras();
        std::vector<std::string> order;
        for (const std::string& line : RenderLog())
        {
            // The searched text is 17 characters long, and the name runs from there up to the
            // closing bracket that ends the line. For "WillRenderObject(a)", 19 characters with
            // open at 0, the part taken starts at 17 and is 19 - 0 - 18 = 1 long: "a".
            const size_t open = line.find("WillRenderObject(");
            if (open != std::string::npos)
                order.push_back(line.substr(open + 17, line.size() - open - 18));
        }
        return order;
    }
    void SetUp() override
    {
        RenderingTest::SetUp();
        // The node has to be in the scene first: its handle is -1 until then, and the next call
        // needs the real one.
        Add(m_Seen);
        GetRendererScene().SetNeedsWillRenderObject(m_Seen.m_Handle, true);
    }

    // Ten units down the +z axis, where a camera made by NewCamera at the origin is looking.
    TestRenderNode m_Seen{"seen", AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1))};
};

TEST_F(CameraRegistryTest, CamerasAreWalkedInDepthOrderAndEqualDepthsInOrderOfAdding)
{
    NewCamera("first 0", 0.0f);
    NewCamera("minus 1", -1.0f);
    NewCamera("second 0", 0.0f);
    // The depths are -1, 0 and 0; the tie is settled by the order of creation, so "first 0"
    // precedes "second 0".
    EXPECT_EQ((std::vector<std::string>{"minus 1", "first 0", "second 0"}), WalkOrder());
}

TEST_F(CameraRegistryTest, ADepthChangeDuringTheWalkAppliesAfterIt)
{
    Camera& a = NewCamera("a", 0.0f);
    NewCamera("b", 1.0f);
    // The hook runs from inside the walk, while the registry is going through its list. Moving the
    // camera in the list at once would disturb that loop, so the new depth must wait.
    m_Seen.m_OnVisible = [&](TestRenderNode&) { a.SetDepth(5.0f); };
    // Depth 5 would put a behind b, but this walk still follows the depths 0 and 1 it began with.
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), WalkOrder());
    m_Seen.m_OnVisible = nullptr;
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), WalkOrder());
}

class CameraTargetTest : public CameraRegistryTest
{
protected:
    // The size is set but nothing is created on a device; the tests here need no more than the
    // dimensions and the texture's identity.
    RenderTexture& NewTexture(int width, int height)
    {
        RenderTexture* texture = Create<RenderTexture>();
        texture->SetWidth(width);
        texture->SetHeight(height);
        return *texture;
    }
};

TEST_F(CameraTargetTest, ATargetTextureMovesTheCameraOffScreenAndAheadOfEveryOnScreenCamera)
{
    NewCamera("screen", -10.0f);
    Camera& target = NewCamera("target", 10.0f);
    // By depth alone the screen camera, at -10, would come first. Having a target texture
    // outweighs depth: the camera moves to the other list, which is walked earlier.
    target.SetTargetTexture(&NewTexture(256, 128));
    EXPECT_EQ(1u, GetCameraRegistry().GetOffscreenCameras().size());
    EXPECT_EQ((std::vector<std::string>{"target", "screen"}), WalkOrder());
    // Without a texture the camera returns to the on-screen list, and depths -10 and 10 decide
    // again.
    target.SetTargetTexture(nullptr);
    EXPECT_EQ((std::vector<std::string>{"screen", "target"}), WalkOrder());
}

TEST_F(CameraTargetTest, ThePixelRectIsTheViewportOfTheTargetTexture)
{
    Camera& camera = NewCamera("camera");
    camera.SetTargetTexture(&NewTexture(256, 128));
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    // Half of 256 gives x = 128 and width 128, and the full height is 128; the aspect is therefore
    // 128 / 128 = 1.
    EXPECT_EQ(Rectf(128, 0, 128, 128), camera.GetScreenViewportRect());
    EXPECT_FLOAT_EQ(1.0f, camera.GetAspect());

    NewTexture(0, 0);
    // A target of height 0 leaves nothing to divide the pixel rectangle by, so the normalized
    // rectangle comes out as all zeros.
    camera.SetTargetTexture(&NewTexture(64, 0));
    camera.SetScreenViewportRect(Rectf(0, 0, 32, 32));
    EXPECT_EQ(Rectf(0, 0, 0, 0), camera.GetNormalizedViewportRect());
}

TEST_F(CameraTargetTest, TargetBuffersMustAllComeFromTexturesOrAllFromTheScreenAndShareOneSize)
{
    RenderTexture& big = NewTexture(256, 256);
    RenderTexture& small = NewTexture(64, 64);
    // Opaque handles: the camera only compares and stores them.
    char handles[4];
    RenderSurfaceHandle surfaces[4];
    for (int i = 0; i < 4; ++i)
        surfaces[i] = reinterpret_cast<RenderSurfaceHandle>(&handles[i]);
    // A buffer built without a texture stands for the screen.
    const CameraRenderBuffer screen;
    const CameraRenderBuffer bigColor{surfaces[0], &big};
    const CameraRenderBuffer bigColor2{surfaces[1], &big};
    const CameraRenderBuffer smallColor{surfaces[2], &small};
    const CameraRenderBuffer bigDepth{surfaces[3], &big};
    struct Case
    {
        const char* name;
        std::vector<CameraRenderBuffer> colors;
        CameraRenderBuffer depth;
        const char* error;
    };
    // Each row breaks one rule, so exactly one message is expected: texture and screen mixed among
    // the colours, then between colour and depth, then 256 x 256 beside 64 x 64.
    const Case cases[] = {
        {"colours mixed", {bigColor, screen}, bigDepth,
         "You're trying to mix color buffers from RenderTexture and from screen."},
        {"depth from the screen", {bigColor}, screen,
         "You're trying to mix color and depth buffers from RenderTexture and from screen."},
        {"sizes differ", {bigColor, smallColor}, bigDepth,
         "Camera.SetTargetBuffers can only accept RenderBuffers with same size."},
    };
    Camera& camera = NewCamera("camera");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        camera.SetTargetBuffers(c.colors.data(), int(c.colors.size()), c.depth);
        EXPECT_EQ(std::vector<std::string>{c.error}, m_Log.Messages());
        // The check is made before anything is stored: after two colours were refused the count is
        // still one, and the depth surface offered has not been taken over.
        EXPECT_EQ(1, camera.GetTargetColorSurfaceCount()) << "the previous targets stay";
        EXPECT_NE(surfaces[3], camera.GetTargetDepthSurface()) << "the previous targets stay";
    }
    m_Log.Clear();
    const CameraRenderBuffer colors[] = {bigColor, bigColor2};
    camera.SetTargetBuffers(colors, 2, bigDepth);
    EXPECT_TRUE(m_Log.Messages().empty());
    // Handles the texture does not hold name no texture to draw into.
    EXPECT_EQ(nullptr, camera.GetTargetBuffersTexture());
    EXPECT_EQ(2, camera.GetTargetColorSurfaceCount());
    EXPECT_EQ(surfaces[3], camera.GetTargetDepthSurface());
}

TEST_F(CameraRegistryTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera& first = NewCamera("first", 0.0f);
    Camera& second = NewCamera("second", 1.0f);
    GetCameraRegistry().SetCurrentCamera(&second);
    // Disabling takes the camera out of the registry, which must not go on naming it as current.
    // The first camera left on screen takes over, and with none left the answer is null.
    second.SetEnabled(false);
    EXPECT_EQ(&first, GetCameraRegistry().GetCurrentCamera());
    first.SetEnabled(false);
    EXPECT_EQ(nullptr, GetCameraRegistry().GetCurrentCamera());
}

TEST_F(CameraRegistryTest, ADisabledOrDestroyedCameraIsNotWalked)
{
    Camera& a = NewCamera("a");
    NewCamera("b");
    a.SetEnabled(false);
    EXPECT_EQ(std::vector<std::string>{"b"}, WalkOrder());
}

TEST_F(CameraRegistryTest, ACameraDestroyedDuringTheWalkLeavesTheListsAfterIt)
{
    NewCamera("a", 0.0f);
    Camera& b = NewCamera("b", 1.0f);
    Orvun::GameObject* doomed = b.GetGameObject();
    // Camera b is destroyed while a is being walked, before its own turn. It is then skipped, so
    // the hook runs once and does not meet the dead object again.
    m_Seen.m_OnVisible = [&](TestRenderNode&) { Orvun::DestroyObjectWithChecks(doomed); };
    EXPECT_EQ(std::vector<std::string>{"a"}, WalkOrder());
    // The entry of b is gone once the walk has ended, not merely passed over.
    EXPECT_EQ(1u, GetCameraRegistry().GetOnscreenCameras().size());
}

TEST_F(CameraRegistryTest, ProjectorsOfTheOpaqueQueueDrawAfterTheOpaqueQueues)
{
    // Queue 2000 is moved to 2501, behind what is drawn at up to 2500, while 2001 and 3000 stay as
    // given.
    EXPECT_EQ(2501, ProjectorRenderQueue(2000));
    EXPECT_EQ(2001, ProjectorRenderQueue(2001));
    EXPECT_EQ(3000, ProjectorRenderQueue(3000));
}

struct TestRenderable : Renderable
{
    void RenderRenderable(const CullResults&) override {}
};

TEST_F(CameraRegistryTest, RenderObjectsAreKeptByQueueAndRemovedEverywhere)
{
    TestRenderable a, b;
    CameraRegistry& registry = GetCameraRegistry();
    // The same object is entered under two queues. Iteration starts at the lowest queue, 2000, and
    // removing a takes out both of its entries, leaving b at 2501.
    registry.AddRenderObject(3000, &a);
    registry.AddRenderObject(2501, &b);
    registry.AddRenderObject(2000, &a);
    ASSERT_EQ(3u, registry.GetRenderObjects().size());
    EXPECT_EQ(2000, registry.GetRenderObjects().begin()->first);
    registry.RemoveRenderObject(&a);
    ASSERT_EQ(1u, registry.GetRenderObjects().size());
    EXPECT_EQ(&b, registry.GetRenderObjects().begin()->second);
}

// Frame-wide services over the shader runtime on the recording device.
class FrameServicesTest : public ShaderRuntimeRenderingTest
{
protected:
    Texture2D* NewTexture()
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 0));
        return texture;
    }
    static Texture* GlobalTexture(const char* name)
    {
        // Null is the answer both when the sheet has no such property and when its entry holds no
        // texture.
        const ShaderLab::TexEnv* texEnv = ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName(name).index);
        return texEnv ? texEnv->GetTexture() : nullptr;
    }
};

TEST_F(FrameServicesTest, ALightmapSwitchesTheKeywordPairsAndBindsItsTextures)
{
    LightmapSettings& settings = *Create<LightmapSettings>();
    Texture2D* lightmap = NewTexture();
    Texture2D* indirect = NewTexture();
    std::vector<LightmapData> lightmaps(2);
    lightmaps[0].m_Lightmap = lightmap;
    lightmaps[0].m_IndirectLightmap = indirect;
    // An instance ID that belongs to no object: the list has an entry at index 1, but its texture
    // resolves to null.
    lightmaps[1].m_Lightmap = PPtr<Texture2D>(1234);
    settings.SetLightmaps(lightmaps);
    // A reference to the live global set, so the checks below see each later switch.
    ShaderKeywordSet& keywords = GetGlobalShaderKeywordSet();
    const ShaderKeyword on = CreateShaderKeyword("LIGHTMAP_ON");
    const ShaderKeyword off = CreateShaderKeyword("LIGHTMAP_OFF");
    const ShaderKeyword dirOn = CreateShaderKeyword("DIRLIGHTMAP_ON");
    const ShaderKeyword dirOff = CreateShaderKeyword("DIRLIGHTMAP_OFF");

    settings.SetLightmapsMode(2);
    // Mode 2 switches on both pairs. In each pair one keyword is on and the other off, which is
    // why both are checked together.
    EXPECT_TRUE(SetupLightmaps(settings, 0, Vector4f(0.5f, 0.25f, 0.1f, 0.2f), 1));
    EXPECT_TRUE(keywords.IsEnabled(on) && !keywords.IsEnabled(off));
    EXPECT_TRUE(keywords.IsEnabled(dirOn) && !keywords.IsEnabled(dirOff));
    EXPECT_EQ(lightmap, GlobalTexture("orvun_Lightmap"));
    EXPECT_EQ(indirect, GlobalTexture("orvun_LightmapInd"));
    ASSERT_NE(nullptr, GetDefaultTextureForDimension(kTexDim2D));
    // The lightmap data gave no third texture, so the default 2D texture is bound in its place.
    EXPECT_EQ(GetDefaultTextureForDimension(kTexDim2D), GlobalTexture("orvun_LightmapThird"));
    int index = 0;
    ASSERT_TRUE(FindBuiltinVectorParam("orvun_LightmapST", index));
    const Vector4f st = m_Device->GetBuiltinParamValues().GetVectorParam(index);
    EXPECT_EQ(0.25f, st.y);
    EXPECT_EQ(0.2f, st.w);
    ASSERT_TRUE(FindBuiltinStoredMatrixParam("orvun_LightmapMatrix", index));
    const Matrix4x4f& matrix = m_Device->GetBuiltinParamValues().GetMatrixParam(index);
    // The vector (0.5, 0.25, 0.1, 0.2) holds the scale in x and y and the offset in z and w; in
    // the matrix the x scale sits at (0, 0) and the x offset at (0, 3).
    EXPECT_EQ(0.5f, matrix.Get(0, 0));
    EXPECT_EQ(0.1f, matrix.Get(0, 3));

    // In mode 1 the lightmap still applies, but the directional pair goes back to off.
    settings.SetLightmapsMode(1);
    EXPECT_TRUE(SetupLightmaps(settings, 0, Vector4f(1, 1, 0, 0), 0));
    EXPECT_TRUE(!keywords.IsEnabled(dirOn) && keywords.IsEnabled(dirOff));

    // Index 1 names a lightmap that does not resolve; the others name none.
    for (unsigned missing : {1u, 2u, 254u, 0xFFFFFFFFu})
    {
        // 2 is just past the end of the two entries, and 0xFFFFFFFF is what -1 becomes as
        // unsigned. A failed set-up must also turn both pairs off, or an object without a lightmap
        // would be drawn with the keywords of the one before it.
        SCOPED_TRACE(missing);
        EXPECT_FALSE(SetupLightmaps(settings, missing, Vector4f(1, 1, 0, 0), 0));
        EXPECT_TRUE(keywords.IsEnabled(off) && !keywords.IsEnabled(on));
        EXPECT_TRUE(keywords.IsEnabled(dirOff) && !keywords.IsEnabled(dirOn));
    }
}

TEST_F(FrameServicesTest, PassesAskingForSoftVegetationRunOnlyWithIt)
{
    // Pass 0 carries the requirement and pass 1 none, so pass 1 shows that an untagged pass runs
    // either way.
    Orvun::Material* material = Orvun::Material::CreateWithShaderText(
        "Shader \"Grass\" { SubShader { Pass { Tags { \"RequireOptions\" = \"SoftVegetation\" } } Pass { } } }", 0);
    ASSERT_TRUE(material);
    EXPECT_FALSE(IsSoftVegetationEnabled()) << "off without quality settings";
    EXPECT_FALSE(PassEnabledByQuality(0, *material));
    EXPECT_TRUE(PassEnabledByQuality(1, *material));
    QualitySettings& quality = Install<QualitySettings>(kQualitySettingsSlot);
    ASSERT_GT(quality.GetQualitySettingsCount(), 0);
    // The option belongs to a quality level, so it is set on the current one.
    quality.GetLevels()[quality.GetCurrentIndex()].softVegetation = true;
    EXPECT_TRUE(PassEnabledByQuality(0, *material));
}

TEST_F(FrameServicesTest, TheObjectMatrixReachesTheDevice)
{
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(1, 2, 3));
    SetObjectMatrix(matrix, 0);
    EXPECT_TRUE(CompareApproximately(matrix, m_Device->GetWorldMatrix()));
}

TEST(LightAttenuationTest, TheCurveFallsToZeroAtOne)
{
    EXPECT_FLOAT_EQ(1.0f, LightAttenuationCurve(0.0f));
    // The argument enters the formula as it is, unsquared: 1 / (1 + 12.5) is about 0.074. At 1 the
    // bare formula would still give 1 / 26, yet the curve is expected at zero there, and beyond it
    // exactly zero.
    EXPECT_FLOAT_EQ(1.0f / (1.0f + 25.0f * 0.5f), LightAttenuationCurve(0.5f));
    EXPECT_NEAR(0.0f, LightAttenuationCurve(1.0f), 1e-6f);
    EXPECT_EQ(0.0f, LightAttenuationCurve(1.5f));
    EXPECT_FLOAT_EQ(0.25f, LightQuadraticAttenuation(10.0f));
}
}  // namespace
