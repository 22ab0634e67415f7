// A cube above a floor under a shadowed sun, drawn by the camera with the sample's "Diffuse" on
// Mesa's OpenGL ES 2.0 device, with the map compared in the shader and (where the device has them)
// by native shadow samplers. The expected colour at each probe comes from a ray from the floor
// towards the sun against the cube and the light formulas, not from the renderer.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Testing/TestMeshes.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/ShadowCasters.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Rendering/ShadowMapRender.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"

namespace
{
constexpr int kSize = GLES20TestContext::kDefaultSize;
// The camera sees 4 x 4 units of the floor: 4 pixels a unit.
constexpr float kPixelsPerUnit = kSize / 4.0f;

struct Rgb
{
    float r, g, b;
};
const Rgb kAmbient = {0.1f, 0.15f, 0.2f};
const Rgb kSunColor = {1.0f, 0.9f, 0.6f};
constexpr float kSunIntensity = 0.5f;
constexpr float kStrength = 0.75f;
const Vector3f kSpotPosition(0.0f, 4.0f, 0.0f);
constexpr float kSpotRange = 10.0f;
const Vector3f kSpotCubeMin(0.5f, 2.25f, -0.25f);
const Vector3f kSpotCubeMax(1.0f, 2.75f, 0.25f);
// The sun travels along (0.6, -0.8, 0): the cube's shadow falls towards +x.
const Vector3f kTravel(0.6f, -0.8f, 0.0f);
const Vector3f kCubeMin(-0.5f, 1.0f, -0.5f);
const Vector3f kCubeMax(0.5f, 2.0f, 0.5f);

// Whether p + t × towards meets the box for some t in [0, reach] (slab test).
bool PathMeetsBox(const Vector3f& p, const Vector3f& towards, float reach, const Vector3f& boxMin,
                  const Vector3f& boxMax)
{
    float enter = 0.0f, leave = reach;
    for (int axis = 0; axis < 3; ++axis)
    {
        if (towards[axis] == 0.0f)
        {
            if (p[axis] < boxMin[axis] || p[axis] > boxMax[axis])
                return false;
            continue;
        }
        float a = (boxMin[axis] - p[axis]) / towards[axis];
        float b = (boxMax[axis] - p[axis]) / towards[axis];
        if (a > b)
            std::swap(a, b);
        enter = std::max(enter, a);
        leave = std::min(leave, b);
    }
    return enter <= leave;
}

// Whether the ray from p towards the sun meets the cube.
bool CubeHidesSun(const Vector3f& p) { return PathMeetsBox(p, -kTravel, 1e9f, kCubeMin, kCubeMax); }

// The floor's colour under the "Diffuse" base pass: the ambient plus the doubled sun facing the
// floor at 0.8, the sun's share reduced to 1 - strength in the shadow. White floor texture.
Rgb FloorColour(bool shadowed)
{
    const float sun = kSunIntensity * 0.8f * 2.0f * (shadowed ? 1.0f - kStrength : 1.0f);
    return {std::min(1.0f, kAmbient.r + kSunColor.r * sun), std::min(1.0f, kAmbient.g + kSunColor.g * sun),
            std::min(1.0f, kAmbient.b + kSunColor.b * sun)};
}

// Whether the segment from p to a point light meets the box.
bool BoxHidesPoint(const Vector3f& p, const Vector3f& light, const Vector3f& boxMin, const Vector3f& boxMax)
{
    return PathMeetsBox(p, light - p, 1.0f, boxMin, boxMax);
}

// The built-in attenuation table at the squared distance in units of the range.
float LightAttenuation(float t)
{
    const float near = 1.0f / (25.0f * t + 1.0f);
    if (t < 0.64f)
        return near;
    return t <= 1.0f ? near * (1.0f - (t - 0.64f) / 0.36f) : 0.0f;
}

Vector3f FloorPointOfPixel(int x, int y)
{
    return Vector3f((x + 0.5f) / kPixelsPerUnit - 2.0f, 0.0f, (y + 0.5f) / kPixelsPerUnit - 2.0f);
}

class ShadowSceneTest : public RendererTest
{
protected:
    GfxDevice* MakeDevice() override { return MakeMesaDevice(); }
    void SetUp() override
    {
        ASSERT_EQ("", GLES20TestContext::Shared().Error());
        RendererTest::SetUp();
        m_SavedNative = gGraphicsCaps.nativeShadowMap;
        // The shared test context reports no system memory, so no memory for maps either.
        m_SavedMemoryMB = gGraphicsCaps.graphicsMemoryMB;
        gGraphicsCaps.graphicsMemoryMB = 256.0f;
        SetBaseFolder(std::string(ORVUN_SAMPLE_BUNDLE) + "/Data");
        ASSERT_LT(0, LoadSampleShaders(m_Mapper));
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        QualitySettings& quality = Install<QualitySettings>(kQualitySettingsSlot);
        m_Quality = &quality.GetLevels()[quality.GetCurrentIndex()];
        m_Quality->shadows = 1;
        m_Quality->shadowResolution = 3;
        m_Quality->shadowProjection = 0;
        m_Quality->shadowDistance = 50.0f;
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, kSize, kSize));
        ConnectForwardRenderLoop();
        RenderTexturePool::Create();
    }
    void TearDown() override
    {
        GetRenderTexturePool()->ReleaseAll();
        RenderTexturePool::Destroy();
        gGraphicsCaps.nativeShadowMap = m_SavedNative;
        gGraphicsCaps.graphicsMemoryMB = m_SavedMemoryMB;
        RendererTest::TearDown();
        ClearBaseFolder();
    }

    Texture2D* WhiteTexture()
    {
        Texture2D* texture = Create<Texture2D>();
        EXPECT_TRUE(texture->InitTexture(1, 1, kTexFormatRGBA32, 0, 1, 0));
        const ColorRGBABytes white = {255, 255, 255, 255};
        texture->SetPixels32(0, &white, 1);
        texture->Apply(false, false);
        return texture;
    }

    // The floor: 6 x 6 units at y = 0, facing up.
    Mesh* FloorMesh()
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{-3, 0, -3}, {-3, 0, 3}, {3, 0, 3}, {3, 0, -3}};
        const Vector3f normals[] = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
        const Vector2f uv[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        mesh.SetVertices(positions, 4);
        mesh.SetNormals(normals, 4);
        mesh.SetUv(0, uv, 4);
        const uint32_t indices[] = {0, 1, 2, 0, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles));
        return &mesh;
    }

    MeshRenderer& Diffuse(const char* name, Mesh* mesh, const Vector3f& position)
    {
        Shader* diffuse = m_Mapper->FindShader("Diffuse");
        EXPECT_NE(nullptr, diffuse);
        Orvun::Material* material = Orvun::Material::CreateWithShader(diffuse, 0);
        material->SetTexture(FastPropertyName("_MainTex"), WhiteTexture());
        MeshRenderer& renderer = NewMeshRenderer(name, mesh, position);
        renderer.SetMaterialCount(1);
        renderer.SetMaterial(material, 0);
        return renderer;
    }

    void BuildScene(int shadowType)
    {
        m_Settings->SetAmbientLight(ColorRGBA(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        // Straight down on the floor from 5 units up: screen right is +x, screen up +z.
        Camera& camera = NewCamera("camera", 0.0f, Vector3f(0, 5, 0));
        m_Camera = &camera;
        camera.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(2.0f);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
        camera.SetRenderingPath(kRenderPathForward);

        Orvun::GameObject& sunObject = NewGameObject("sun");
        // About z by asin(0.6)... forward (0, 0, 1) turned to (0.6, -0.8, 0): about x by 90° then
        // about the world z by 36.87°.
        const Quaternionf down(0.70710678f, 0, 0, 0.70710678f);
        const Quaternionf tilt(0, 0, 0.31622777f, 0.94868330f);
        sunObject.GetTransform()->SetRotation(tilt * down);
        Light& sun = *static_cast<Light*>(AddComponent(sunObject, Light::kClassID));
        sun.SetType(kLightDirectional);
        sun.SetColor(ColorRGBA(kSunColor.r, kSunColor.g, kSunColor.b, 1));
        sun.SetIntensity(kSunIntensity);
        ShadowSettings shadows = sun.GetShadows();
        shadows.m_Type = shadowType;
        shadows.m_Strength = kStrength;
        sun.SetShadows(shadows);
        sunObject.Activate();
        m_Sun = &sun;

        Diffuse("floor", FloorMesh(), Vector3f::zero);
        m_Cube = &Diffuse("cube", MakeBoxMesh(), Vector3f(0, 1.5f, 0));
    }

    // A spot light 4 units above the floor looking down, a half-unit cube off to its side.
    void BuildSpotScene()
    {
        m_Quality->pixelLightCount = 4;
        m_Settings->SetAmbientLight(ColorRGBA(kAmbient.r, kAmbient.g, kAmbient.b, 1));
        Camera& camera = NewCamera("camera", 0.0f, Vector3f(0, 5, 0));
        m_Camera = &camera;
        camera.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
        camera.SetOrthographic(true);
        camera.SetOrthographicSize(2.0f);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBA(0, 0, 1, 1));
        camera.SetRenderingPath(kRenderPathForward);

        Orvun::GameObject& lampObject = NewGameObject("lamp", kSpotPosition);
        lampObject.GetTransform()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
        Light& lamp = *static_cast<Light*>(AddComponent(lampObject, Light::kClassID));
        lamp.SetType(kLightSpot);
        lamp.SetColor(ColorRGBA(kSunColor.r, kSunColor.g, kSunColor.b, 1));
        lamp.SetIntensity(1.0f);
        lamp.SetRange(kSpotRange);
        lamp.SetSpotAngle(60.0f);
        lamp.SetRenderMode(kLightRenderModeImportant);
        ShadowSettings shadows = lamp.GetShadows();
        shadows.m_Type = 1;
        shadows.m_Strength = kStrength;
        lamp.SetShadows(shadows);
        lampObject.Activate();

        Diffuse("floor", FloorMesh(), Vector3f::zero);
        m_Cube = &Diffuse("cube", MakeBoxMesh(), (kSpotCubeMin + kSpotCubeMax) * 0.5f);
        m_Cube->GetGameObject()->GetTransform()->SetLocalScale(kSpotCubeMax - kSpotCubeMin);
    }

    // The ambient through the base pass, the spot added per pixel: doubled, facing the floor from
    // above, faded by the attenuation table, inside its cone, reduced in the cube's shadow.
    static Rgb SpotFloorColour(const Vector3f& p, bool shadowed)
    {
        const Vector3f toLight = kSpotPosition - p;
        const float distance = Magnitude(toLight);
        const float facing = toLight.y / distance;
        const float fade = LightAttenuation((distance / kSpotRange) * (distance / kSpotRange));
        const float lamp = facing * fade * 2.0f * (shadowed ? 1.0f - kStrength : 1.0f);
        return {std::min(1.0f, kAmbient.r + kSunColor.r * lamp), std::min(1.0f, kAmbient.g + kSunColor.g * lamp),
                std::min(1.0f, kAmbient.b + kSunColor.b * lamp)};
    }

    void Render()
    {
        UpdateAllRenderers();
        GetCameraRegistry().RenderOnscreenCameras();
    }

    // Floor pixels at least a third of a unit from every shadow edge, each with its expected state.
    static std::vector<std::pair<int, int>> Probes()
    {
        return {{12, 7}, {11, 8}, {14, 7}, {12, 13}, {2, 7}, {13, 2}, {2, 13}};
    }

    void ExpectFloorShadows(bool shadowsOn)
    {
        int shadowed = 0;
        for (const auto& probe : Probes())
        {
            SCOPED_TRACE(std::to_string(probe.first) + "," + std::to_string(probe.second));
            const bool hidden = shadowsOn && CubeHidesSun(FloorPointOfPixel(probe.first, probe.second));
            shadowed += hidden ? 1 : 0;
            const Rgb want = FloorColour(hidden);
            const uint32_t word = GLES20TestContext::Shared().ReadPixel(probe.first, probe.second);
            EXPECT_NEAR(want.r * 255.0f, float(word & 0xFF), 3.0f);
            EXPECT_NEAR(want.g * 255.0f, float((word >> 8) & 0xFF), 3.0f);
            EXPECT_NEAR(want.b * 255.0f, float((word >> 16) & 0xFF), 3.0f);
        }
        if (shadowsOn)
            EXPECT_EQ(3, shadowed) << "the probes cover the shadow and the lit floor";
    }

    // The camera culled with its lights, and its shadow view, as the forward loop has them.
    void CullForShadows()
    {
        UpdateAllRenderers();
        m_Camera->Cull(m_Cull);
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), m_Data);
        ASSERT_EQ(1u, m_Cull.lights.records.size());
    }

    // The sun's map with the floor and cube as receivers.
    RenderTexture* SunMap(Matrix4x4f matrices[4])
    {
        const AABBMinMax receivers(Vector3f(-3, -0.01f, -3), Vector3f(3, 2.01f, 3));
        return RenderShadowMap(m_Data, m_Cull, m_Cull.lights.records[0], receivers, true, m_Cascades, matrices);
    }

    RenderSettings* m_Settings = nullptr;
    QualitySetting* m_Quality = nullptr;
    Light* m_Sun = nullptr;
    Camera* m_Camera = nullptr;
    MeshRenderer* m_Cube = nullptr;
    CullResults m_Cull;
    ShadowCullData m_Data;
    ShadowCascadeState m_Cascades;
    bool m_SavedNative = false;
    float m_SavedMemoryMB = 0.0f;
};

TEST_F(ShadowSceneTest, TheDeviceSupportsShadowMaps)
{
    EXPECT_TRUE(gGraphicsCaps.hasDepthTextures);
    EXPECT_TRUE(DeviceSupportsShadows());
    EXPECT_FALSE(SoftShadowsEnabled()) << "the OpenGL ES 2.0 device allows no soft shadows";
}

TEST_F(ShadowSceneTest, TheCubesShadowDarkensTheFloorBehindIt)
{
    BuildScene(1);
    if (HasFatalFailure())
        return;
    const bool hasNative = m_SavedNative;
    for (bool native : {false, true})
    {
        if (native && !hasNative)
            continue;
        SCOPED_TRACE(native ? "native shadow samplers" : "compared in the shader");
        gGraphicsCaps.nativeShadowMap = native;
        LogCapture log;
        Render();
        EXPECT_EQ("", log.AllText());
        ExpectFloorShadows(true);
        EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the map went back to the pool";
    }
}

TEST_F(ShadowSceneTest, ALightWithoutShadowsOrQualityShadowsOffLeavesTheFloorLit)
{
    BuildScene(1);
    if (HasFatalFailure())
        return;
    struct Case
    {
        const char* name;
        int lightShadows;
        int qualityShadows;
        float distance;
    };
    for (const Case& c : {Case{"light without shadows", 0, 1, 50.0f}, Case{"quality level without shadows", 1, 0, 50.0f},
                          Case{"no shadow distance", 1, 1, 0.0f}})
    {
        SCOPED_TRACE(c.name);
        m_Sun->SetShadowType(c.lightShadows);
        m_Quality->shadows = c.qualityShadows;
        m_Quality->shadowDistance = c.distance;
        Render();
        ExpectFloorShadows(false);
    }
}
// The spot light's map is read by the additive pass: the cube's shadow is cast away from the
// light, larger than the cube, onto the floor.
TEST_F(ShadowSceneTest, ASpotLightsCubeThrowsItsShadowOutwardOnTheFloor)
{
    BuildSpotScene();
    if (HasFatalFailure())
        return;
    LogCapture log;
    Render();
    EXPECT_EQ("", log.AllText());
    int shadowed = 0;
    for (const auto& probe : std::vector<std::pair<int, int>>{{13, 7}, {14, 8}, {13, 12}, {4, 7}, {8, 2}, {2, 10}})
    {
        SCOPED_TRACE(std::to_string(probe.first) + "," + std::to_string(probe.second));
        const Vector3f p = FloorPointOfPixel(probe.first, probe.second);
        const bool hidden = BoxHidesPoint(p, kSpotPosition, kSpotCubeMin, kSpotCubeMax);
        shadowed += hidden ? 1 : 0;
        const Rgb want = SpotFloorColour(p, hidden);
        const uint32_t word = GLES20TestContext::Shared().ReadPixel(probe.first, probe.second);
        EXPECT_NEAR(want.r * 255.0f, float(word & 0xFF), 3.0f);
        EXPECT_NEAR(want.g * 255.0f, float((word >> 8) & 0xFF), 3.0f);
        EXPECT_NEAR(want.b * 255.0f, float((word >> 16) & 0xFF), 3.0f);
    }
    EXPECT_EQ(2, shadowed) << "the probes cover the shadow and the lit floor";
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the map went back to the pool";
}

// One cascade: a 64 texel map (the 16 pixel viewport × 3.8 to the next power of two) drawn inside
// its outer ring of texels, which stays cleared so that lookups past the map read "lit"; the
// texture matrix takes the cube's bottom centre into the map.
TEST_F(ShadowSceneTest, OneCascadeDrawsInsideTheMapsOuterTexelRing)
{
    BuildScene(1);
    CullForShadows();
    if (HasFatalFailure())
        return;
    Matrix4x4f matrices[4];
    RenderTexture* map = SunMap(matrices);
    ASSERT_NE(nullptr, map);
    EXPECT_EQ(64, map->GetWidth());
    EXPECT_EQ(64, map->GetHeight());
    EXPECT_EQ(1, map->GetColorFormat()) << "a depth texture where there are no native shadow maps";
    const GfxRectInt viewport = m_Device->GetViewport();
    EXPECT_EQ(1, viewport.x);
    EXPECT_EQ(1, viewport.y);
    EXPECT_EQ(62, viewport.width);
    EXPECT_EQ(62, viewport.height);
    EXPECT_EQ(2u, m_Device->GetFrameStats().GetCounters().shadowCasters) << "the floor and the cube";
    const Vector3f inMap = matrices[0].MultiplyPoint3(Vector3f(0, 1, 0));
    for (int axis = 0; axis < 3; ++axis)
    {
        EXPECT_LT(0.0f, inMap[axis]);
        EXPECT_GT(1.0f, inMap[axis]);
    }
    EXPECT_EQ(1, m_Cascades.count) << "the OpenGL ES 2.0 device draws one cascade";
    for (int i = 1; i < 4; ++i)
        EXPECT_TRUE(matrices[i].IsIdentity()) << i;
    GetRenderTexturePool()->ReleaseTemporary(map);
}

// A light's resolution index from a damaged record is taken as the nearest of 0 to 3: the map of
// index 0 (64 >> 3, raised to the directional minimum 32) or of index 3 (64).
TEST_F(ShadowSceneTest, AResolutionIndexOutsideZeroToThreeIsTakenAsTheNearestOne)
{
    BuildScene(1);
    CullForShadows();
    if (HasFatalFailure())
        return;
    const struct
    {
        int resolution;
        int side;
    } cases[] = {{std::numeric_limits<int>::min(), 32}, {-7, 32}, {0, 32}, {3, 64}, {99, 64},
                 {std::numeric_limits<int>::max(), 64}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.resolution);
        ShadowSettings shadows = m_Sun->GetShadows();
        shadows.m_Resolution = c.resolution;
        m_Sun->SetShadows(shadows);
        Matrix4x4f matrices[4];
        RenderTexture* map = SunMap(matrices);
        ASSERT_NE(nullptr, map);
        EXPECT_EQ(c.side, map->GetWidth());
        GetRenderTexturePool()->ReleaseTemporary(map);
    }
}

// Each way a light ends up without a map gives null and leaves nothing taken from the pool.
TEST_F(ShadowSceneTest, NoReceiversNoCastersOrNoMemoryGiveNoMap)
{
    BuildScene(1);
    CullForShadows();
    if (HasFatalFailure())
        return;
    Matrix4x4f matrices[4];
    EXPECT_EQ(nullptr, RenderShadowMap(m_Data, m_Cull, m_Cull.lights.records[0], AABBMinMax(), true, m_Cascades,
                                       matrices))
        << "empty receiver bounds";
    gGraphicsCaps.graphicsMemoryMB = 0.0f;
    EXPECT_EQ(nullptr, SunMap(matrices)) << "a map halved below 5 texels";
    gGraphicsCaps.graphicsMemoryMB = 256.0f;
    for (const auto& node : m_Cull.nodes)
        node.renderer->SetCastShadows(false);
    EXPECT_EQ(nullptr, SunMap(matrices)) << "no renderer casts";
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount());
}

// A renderer destroyed after the casters were collected (scripts may run between a light's map
// passes) is dropped by the scene's removal count, never read.
TEST_F(ShadowSceneTest, ACasterDestroyedAfterCollectionIsNotDrawn)
{
    BuildScene(1);
    CullForShadows();
    if (HasFatalFailure())
        return;
    ShadowCasterLists lists;
    CullShadowCasters(*m_Sun, m_Data, m_Cull, true, lists);
    AABBMinMax bounds;
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> parts;
    CollectShadowCasters(*m_Sun, m_Data, m_Cull, lists, bounds, casters, parts);
    ASSERT_EQ(2u, casters.size());
    const uint32_t removals = GetRendererScene().GetRemovalCount();
    ForgetRemovedCasters(removals, casters);
    EXPECT_NE(nullptr, casters[0].renderer);
    EXPECT_NE(nullptr, casters[1].renderer);

    const BaseRenderer* cube = m_Cube;
    Orvun::DestroyObjectWithChecks(m_Cube->GetGameObject());
    ForgetRemovedCasters(removals, casters);
    int left = 0;
    for (const ShadowCasterData& caster : casters)
    {
        EXPECT_NE(cube, caster.renderer);
        left += caster.renderer ? 1 : 0;
    }
    EXPECT_EQ(1, left) << "the floor is still drawn";
    const uint32_t before = m_Device->GetFrameStats().GetCounters().shadowCasters;
    RenderShadowCasters(0, casters, parts, m_Data);
    EXPECT_EQ(before + 1, m_Device->GetFrameStats().GetCounters().shadowCasters);
}

TEST(ShadowCasterSortKeyTest, DepthIsFourteenBitsBelowTheTransformTypeAndMesh)
{
    const struct
    {
        float depth;
        int transformType;
        int meshID;
        uint32_t key;
    } cases[] = {
        {-0.5f, 0, 0, 0u},                          // behind the camera
        {0.0f, 1, 0, 1u << 14},
        {0.5f, 2, 7, 8191u | 2u << 14 | 7u << 16},
        {1.0f, 0, 0, 16383u},
        {1.5f, 0, 0, 16383u},                       // past the far plane
        {std::nanf(""), 0, 0, 0u},
        {0.25f, 5, 1, 4095u | 1u << 14 | 1u << 16}, // transform type kept to two bits
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.key, ShadowCasterSortKey(c.depth, c.transformType, c.meshID)) << c.depth;
}
} // namespace
