// A cube above a floor under a shadowed sun, drawn by the camera with the sample's "Diffuse" on
// Mesa's OpenGL ES 2.0 device, with the map compared in the shader and (where the device has them)
// by native shadow samplers. The expected colour at each probe comes from a ray from the floor
// towards the sun against the cube and the light formulas, not from the renderer. The same scene
// through the deferred-lighting path (a perspective camera, as that path needs) is checked against
// the light formulas too.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/RenderTexturePool.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Meshes/Testing/TestMeshes.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Blit.h"
#include "Runtime/Rendering/ForwardRenderLoop.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/PrePassRenderLoop.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/ShadowCasters.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Rendering/ShadowMapRender.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/PropertySheet.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/TexEnv.h"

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
constexpr float kFloorLampRange = 10.0f;
// A lamp and a box casting onto the floor.
struct LampLayout
{
    Vector3f lamp, cubeMin, cubeMax;
};
// 4 units up, the box straight under it off to one side: shadows through the lamp's downward views.
const LampLayout kHangingLamp = {{0.0f, 4.0f, 0.0f}, {0.5f, 2.25f, -0.25f}, {1.0f, 2.75f, 0.25f}};
// 1 unit up, the box beside it off the axis: a point light's shadow through its sideways (+x)
// view, with the floor on the mirror side (-z) lit.
const LampLayout kLowLamp = {{0.0f, 1.0f, 0.0f}, {1.0f, 0.25f, 0.0f}, {1.5f, 0.75f, 0.5f}};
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

// The sample's "Diffuse" without its pre-pass passes: objects in it are left to the forward loop
// after the pre-pass, and receive the sun's shadow there.
std::string ForwardOnlyDiffuseSource()
{
    std::ifstream file(ORVUN_DIFFUSE_SHADER);
    std::stringstream text;
    text << file.rdbuf();
    std::string source = text.str();
    const size_t prePass = source.find("    Pass {\n        Name \"PREPASS\"");
    const size_t subShaderEnd = source.find("\n}\nSubShader {", prePass);
    if (prePass == std::string::npos || subShaderEnd == std::string::npos)
        return "";
    source.erase(prePass, subShaderEnd - prePass);
    const size_t name = source.find("Shader \"Diffuse\"");
    if (name == std::string::npos)
        return "";
    source.replace(name, 16, "Shader \"Test/ForwardOnlyDiffuse\"");
    return source;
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

    // A material of the shader with the white texture.
    Orvun::Material* WhiteMaterial(Shader* shader)
    {
        Orvun::Material* material = Orvun::Material::CreateWithShader(shader, 0);
        material->SetTexture(FastPropertyName("_MainTex"), WhiteTexture());
        return material;
    }

    MeshRenderer& Diffuse(const char* name, Mesh* mesh, const Vector3f& position)
    {
        Shader* diffuse = m_Mapper->FindShader("Diffuse");
        EXPECT_NE(nullptr, diffuse);
        Orvun::Material* material = WhiteMaterial(diffuse);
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

        m_Floor = &Diffuse("floor", FloorMesh(), Vector3f::zero);
        m_Cube = &Diffuse("cube", MakeBoxMesh(), Vector3f(0, 1.5f, 0));
    }

    // A spot (or point) light above the floor looking down, a box off to its side.
    void BuildLampScene(int type, const LampLayout& layout = kHangingLamp)
    {
        m_Layout = layout;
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

        Orvun::GameObject& lampObject = NewGameObject("lamp", layout.lamp);
        lampObject.GetTransform()->SetRotation(Quaternionf(0.70710678f, 0, 0, 0.70710678f));
        Light& lamp = *static_cast<Light*>(AddComponent(lampObject, Light::kClassID));
        lamp.SetType(type);
        lamp.SetColor(ColorRGBA(kSunColor.r, kSunColor.g, kSunColor.b, 1));
        lamp.SetIntensity(1.0f);
        lamp.SetRange(kFloorLampRange);
        lamp.SetSpotAngle(60.0f);
        lamp.SetRenderMode(kLightRenderModeImportant);
        ShadowSettings shadows = lamp.GetShadows();
        shadows.m_Type = 1;
        shadows.m_Strength = kStrength;
        lamp.SetShadows(shadows);
        lampObject.Activate();

        Diffuse("floor", FloorMesh(), Vector3f::zero);
        m_Cube = &Diffuse("cube", MakeBoxMesh(), (layout.cubeMin + layout.cubeMax) * 0.5f);
        m_Cube->GetGameObject()->GetTransform()->SetLocalScale(layout.cubeMax - layout.cubeMin);
    }

    // The ambient through the base pass, the lamp added per pixel: doubled, facing the floor from
    // above, faded by the attenuation table, reduced in the cube's shadow (the probes lie inside
    // the spot's cone).
    Rgb LampFloorColour(const Vector3f& p, bool shadowed) const
    {
        const Vector3f toLight = m_Layout.lamp - p;
        const float distance = Magnitude(toLight);
        const float facing = toLight.y / distance;
        const float fade = LightAttenuation((distance / kFloorLampRange) * (distance / kFloorLampRange));
        const float lamp = facing * fade * 2.0f * (shadowed ? 1.0f - kStrength : 1.0f);
        return {std::min(1.0f, kAmbient.r + kSunColor.r * lamp), std::min(1.0f, kAmbient.g + kSunColor.g * lamp),
                std::min(1.0f, kAmbient.b + kSunColor.b * lamp)};
    }

    bool BoxHidesLamp(const Vector3f& p) const
    {
        return BoxHidesPoint(p, m_Layout.lamp, m_Layout.cubeMin, m_Layout.cubeMax);
    }

    void RenderAndExpectLampShadow(const std::vector<std::pair<int, int>>& probes, int wantShadowed)
    {
        LogCapture log;
        Render();
        EXPECT_EQ("", log.AllText());
        int shadowed = 0;
        for (const auto& probe : probes)
        {
            SCOPED_TRACE(std::to_string(probe.first) + "," + std::to_string(probe.second));
            const Vector3f p = FloorPointOfPixel(probe.first, probe.second);
            const bool hidden = BoxHidesLamp(p);
            shadowed += hidden ? 1 : 0;
            const Rgb want = LampFloorColour(p, hidden);
            const uint32_t word = GLES20TestContext::Shared().ReadPixel(probe.first, probe.second);
            EXPECT_NEAR(want.r * 255.0f, float(word & 0xFF), 3.0f);
            EXPECT_NEAR(want.g * 255.0f, float((word >> 8) & 0xFF), 3.0f);
            EXPECT_NEAR(want.b * 255.0f, float((word >> 16) & 0xFF), 3.0f);
        }
        EXPECT_EQ(wantShadowed, shadowed) << "the probes cover the shadow and the lit floor";
        EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the map went back to the pool";
    }

    void Render()
    {
        UpdateAllRenderers();
        GetCameraRegistry().RenderOnscreenCameras();
    }

    // A frame with the map compared in the shader or by native samplers, without messages,
    // checked, and with the map back in the pool.
    void RenderComparing(bool native, const std::function<void()>& check)
    {
        if (native && !m_SavedNative)
            GTEST_SKIP() << "this device has no native shadow samplers (GL_EXT_shadow_samplers)";
        gGraphicsCaps.nativeShadowMap = native;
        LogCapture log;
        Render();
        EXPECT_EQ("", log.AllText());
        check();
        EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the map went back to the pool";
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
        {
            EXPECT_EQ(3, shadowed) << "the probes cover the shadow and the lit floor";
        }
    }

    // The camera culled with its lights, and its shadow view, as the forward loop has them.
    // The sun's casters of the scene as its map pass collects them: the floor and the cube.
    void CollectSunCasters(std::vector<ShadowCasterData>& casters, std::vector<ShadowCasterPartData>& parts)
    {
        CullForShadows();
        if (HasFatalFailure())
            return;
        ShadowCasterLists lists;
        CullShadowCasters(*m_Sun, m_Data, m_Cull, true, lists);
        AABBMinMax bounds;
        CollectShadowCasters(*m_Sun, m_Data, m_Cull, lists, bounds, casters, parts);
        ASSERT_EQ(2u, casters.size());
    }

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
    MeshRenderer* m_Floor = nullptr;
    LampLayout m_Layout = kHangingLamp;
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

// Each case of a shadow's frame with the map compared in the shader, then by native samplers.
class ShadowComparingTest : public ShadowSceneTest, public ::testing::WithParamInterface<bool>
{
};

std::string ComparingName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "NativeSamplers" : "ComparedInTheShader";
}

INSTANTIATE_TEST_SUITE_P(EachWay, ShadowComparingTest, ::testing::Bool(), ComparingName);

TEST_P(ShadowComparingTest, TheCubesShadowDarkensTheFloorBehindIt)
{
    BuildScene(1);
    if (HasFatalFailure())
        return;
    RenderComparing(GetParam(), [this] { ExpectFloorShadows(true); });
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
// The vertex-lit path lights the floor's vertices by the ambient and the sun as vertex light; the
// floor is flat, so every pixel takes the same light as the formulas give. It draws no shadows.
TEST_F(ShadowSceneTest, AVertexLitFrameOfTheSceneMatchesTheLightFormulas)
{
    BuildScene(1);
    if (HasFatalFailure())
        return;
    m_Camera->SetRenderingPath(kRenderPathVertexLit);
    LogCapture log;
    Render();
    EXPECT_EQ("", log.AllText());
    ExpectFloorShadows(false);
}

// The spot light's map and the point light's cube map are read by the additive pass: the cube's
// shadow is cast away from the light, larger than the cube, onto the floor.
TEST_F(ShadowSceneTest, ASpotLightsCubeThrowsItsShadowOutwardOnTheFloor)
{
    BuildLampScene(kLightSpot);
    if (!HasFatalFailure())
        RenderAndExpectLampShadow({{13, 7}, {14, 8}, {13, 12}, {4, 7}, {8, 2}, {2, 10}}, 2);
}

TEST_F(ShadowSceneTest, APointLightsCubeThrowsItsShadowOutwardOnTheFloor)
{
    BuildLampScene(kLightPoint);
    if (!HasFatalFailure())
        RenderAndExpectLampShadow({{13, 7}, {14, 8}, {13, 12}, {4, 7}, {8, 2}, {2, 10}}, 2);
}

// Probes through the four sideways faces of the cube map: the shadow in the +x face, and its
// mirror image across the x axis, in the same face, lit.
TEST_F(ShadowSceneTest, ALowPointLightsSidewaysFacesHoldTheShadowWhereItFalls)
{
    BuildLampScene(kLightPoint, kLowLamp);
    if (!HasFatalFailure())
        RenderAndExpectLampShadow({{15, 9}, {14, 9}, {15, 6}, {14, 6}, {2, 8}, {8, 14}, {8, 1}}, 2);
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
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> parts;
    CollectSunCasters(casters, parts);
    if (HasFatalFailure())
        return;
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

// The allocator may give a renderer made meanwhile the destroyed one's address: the caster is
// still the destroyed renderer's and is dropped, whatever now lives at that address.
TEST_F(ShadowSceneTest, ACasterWhoseRendererWasReplacedAtItsAddressIsNotDrawn)
{
    BuildScene(1);
    std::vector<ShadowCasterData> casters;
    std::vector<ShadowCasterPartData> parts;
    CollectSunCasters(casters, parts);
    if (HasFatalFailure())
        return;
    const uint32_t removals = GetRendererScene().GetRemovalCount();

    BaseRenderer* cube = m_Cube;
    Orvun::DestroyObjectWithChecks(m_Cube->GetGameObject());
    BaseRenderer* replacement = &Diffuse("replacement", MakeBoxMesh(), Vector3f(0, 1.5f, 0));
    UpdateAllRenderers();
    bool inScene = false;
    for (int i = 0; i < GetRendererScene().GetNodeCount(); ++i)
        inScene = inScene || GetRendererScene().GetNode(i).renderer == replacement;
    ASSERT_TRUE(inScene) << "the replacement is a scene renderer, as the destroyed one was";
    for (ShadowCasterData& caster : casters)
        if (caster.renderer == cube)
            caster.renderer = replacement;
    ForgetRemovedCasters(removals, casters);
    int left = 0;
    for (const ShadowCasterData& caster : casters)
    {
        EXPECT_NE(replacement, caster.renderer) << "a renderer the casters never collected";
        left += caster.renderer ? 1 : 0;
    }
    EXPECT_EQ(1, left) << "the floor is still drawn";
}

// The perspective camera of the deferred frames: 5 units above the floor looking straight down
// with a 60 degree view, screen right +x and screen up +z.
Vector3f PerspectiveFloorPointOfPixel(int x, int y)
{
    const float halfSide = 5.0f * std::tan(30.0f * 3.14159265f / 180.0f);
    return Vector3f(((x + 0.5f) / kSize * 2.0f - 1.0f) * halfSide, 0.0f, ((y + 0.5f) / kSize * 2.0f - 1.0f) * halfSide);
}

const Vector3f kLampPosition(1.0f, 1.0f, 1.0f);
constexpr float kLampRange = 4.0f;
const Rgb kLampColor = {0.4f, 0.8f, 0.3f};

class PrePassSceneTest : public ShadowSceneTest
{
protected:
    // The deferred path draws into the screen-size intermediate texture, lighting with the built-in
    // lighting shader and light meshes.
    void SetUp() override
    {
        ShadowSceneTest::SetUp();
        UseSampleBuiltinResources(m_Mapper);
        SetScreenManager(&m_Screen);
        m_Screen.SetScreenSize(kSize, kSize);
    }
    void TearDown() override
    {
        ShadowSceneTest::TearDown();
        SetScreenManager(nullptr);
    }

    void BuildDeferredScene(bool withLamp, int sunShadows = 0, const Vector3f& lampPosition = kLampPosition)
    {
        BuildScene(sunShadows);
        if (::testing::Test::HasFatalFailure())
            return;
        m_Camera->SetOrthographic(false);
        m_Camera->SetRenderingPath(kRenderPathPrePass);
        if (!withLamp)
            return;
        Orvun::GameObject& lampObject = NewGameObject("lamp", lampPosition);
        Light& lamp = *static_cast<Light*>(AddComponent(lampObject, Light::kClassID));
        lamp.SetType(kLightPoint);
        lamp.SetColor(ColorRGBA(kLampColor.r, kLampColor.g, kLampColor.b, 1));
        lamp.SetIntensity(1.0f);
        lamp.SetRange(kLampRange);
        lampObject.Activate();
        m_Lamp = &lamp;
    }

    // The shadowed point lamp's scene, seen by the perspective camera through the pre-pass.
    void BuildDeferredLampScene()
    {
        BuildLampScene(kLightPoint);
        if (::testing::Test::HasFatalFailure())
            return;
        m_Camera->SetOrthographic(false);
        m_Camera->SetRenderingPath(kRenderPathPrePass);
    }

    // The floor: the ambient, the doubled sun facing it at 0.8 and, inside its range, the doubled
    // lamp facing the point, faded by the attenuation table.
    static Rgb DeferredFloorColour(const Vector3f& p, bool lampOn, const Vector3f& lampPosition = kLampPosition)
    {
        const float sun = kSunIntensity * 0.8f * 2.0f;
        float lamp = 0.0f;
        if (lampOn)
        {
            const Vector3f toLamp = lampPosition - p;
            const float distance = Magnitude(toLamp);
            lamp = toLamp.y / distance * LightAttenuation((distance / kLampRange) * (distance / kLampRange)) * 2.0f;
        }
        return {std::min(1.0f, kAmbient.r + kSunColor.r * sun + kLampColor.r * lamp),
                std::min(1.0f, kAmbient.g + kSunColor.g * sun + kLampColor.g * lamp),
                std::min(1.0f, kAmbient.b + kSunColor.b * sun + kLampColor.b * lamp)};
    }

    static void ExpectPixel(int x, int y, const Rgb& want)
    {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        const uint32_t word = GLES20TestContext::Shared().ReadPixel(x, y);
        EXPECT_NEAR(want.r * 255.0f, float(word & 0xFF), 3.0f);
        EXPECT_NEAR(want.g * 255.0f, float((word >> 8) & 0xFF), 3.0f);
        EXPECT_NEAR(want.b * 255.0f, float((word >> 16) & 0xFF), 3.0f);
    }

    // The floor probes against the light formulas; the answer is how many the lamp reaches.
    static int ExpectDeferredFloor(bool lampOn, const Vector3f& lampPosition)
    {
        int lampLit = 0;
        for (const auto& probe : FloorProbes())
        {
            const Vector3f p = PerspectiveFloorPointOfPixel(probe.first, probe.second);
            lampLit += lampOn && SqrMagnitude(p - lampPosition) < kLampRange * kLampRange ? 1 : 0;
            ExpectPixel(probe.first, probe.second, DeferredFloorColour(p, lampOn, lampPosition));
        }
        return lampLit;
    }

    // The floor probes around the sun's shadow of the cube, seen by the perspective camera.
    static void ExpectSunShadowUnderThePerspectiveCamera()
    {
        int shadowed = 0;
        for (const auto& probe : std::vector<std::pair<int, int>>{{11, 7}, {12, 8}, {11, 8}, {3, 7}, {8, 13}, {13, 2}})
        {
            const Vector3f p = PerspectiveFloorPointOfPixel(probe.first, probe.second);
            const bool hidden = CubeHidesSun(p);
            shadowed += hidden ? 1 : 0;
            ExpectPixel(probe.first, probe.second, FloorColour(hidden));
        }
        EXPECT_EQ(3, shadowed) << "the probes cover the shadow and the lit floor";
    }

    // Floor pixels outside the cube's picture (its top spans about 5 pixels about the centre).
    static std::vector<std::pair<int, int>> FloorProbes()
    {
        return {{1, 1}, {14, 2}, {2, 13}, {13, 13}, {11, 8}, {4, 7}, {8, 12}, {8, 3}};
    }

    // The depth-normals texture asked for by the camera: upward normals (the floor's and the cube
    // top's) at 5 units on the floor and, in the cube's picture, at the depth given (3 on its top).
    void RenderAndExpectDepthNormals(float cubeDepth = 3.0f)
    {
        m_Camera->SetDepthTextureMode(2);
        LogCapture log;
        Render();
        EXPECT_EQ("", log.AllText());
        const ShaderLab::TexEnv* found =
            ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName("_CameraDepthNormalsTexture").index);
        ASSERT_NE(nullptr, found);
        RenderTexture* depthNormals = dynamic_cast<RenderTexture*>(found->GetTexture());
        ASSERT_NE(nullptr, depthNormals);
        EXPECT_EQ(kSize, depthNormals->GetWidth());
        RenderTexture::SetActive(depthNormals);
        const float far = m_Camera->GetFar();
        const struct
        {
            int x, y;
            float depth;
        } probes[] = {{1, 1, 5.0f}, {14, 2, 5.0f}, {2, 13, 5.0f}, {13, 13, 5.0f}, {8, 8, cubeDepth}};
        for (const auto& probe : probes)
        {
            SCOPED_TRACE(std::to_string(probe.x) + "," + std::to_string(probe.y));
            const uint32_t word = GLES20TestContext::Shared().ReadPixel(probe.x, probe.y);
            EXPECT_NEAR(127.5f, float(word & 0xFF), 2.0f);
            EXPECT_NEAR(127.5f, float((word >> 8) & 0xFF), 2.0f);
            const float depth = (float((word >> 16) & 0xFF) + float(word >> 24) / 255.0f) / 255.0f * far;
            EXPECT_NEAR(probe.depth, depth, 0.05f);
        }
        RenderTexture::SetActive(nullptr);
    }

    // The sample's "Diffuse" without its pre-pass passes, named in the shader map.
    Shader* ForwardOnlyDiffuse()
    {
        const std::string source = ForwardOnlyDiffuseSource();
        EXPECT_NE("", source);
        return source.empty() ? nullptr : MakeShader(source);
    }

    Light* m_Lamp = nullptr;
    ScreenManager m_Screen;
};

TEST_F(PrePassSceneTest, TheDeferredPathIsTakenOnThisDevice)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(kRenderPathPrePass, m_Camera->CalculateRenderingPath());
}

// The sun through the light buffer (a screen quad) and the lamp through its sphere's mesh (which
// reaches the near plane, so its pixels are not marked first); the final pass adds the ambient.
TEST_F(PrePassSceneTest, TheDeferredFrameMatchesTheLightFormulasAtTheFloorProbes)
{
    BuildDeferredScene(true);
    if (HasFatalFailure())
        return;
    for (bool lampOn : {false, true})
    {
        SCOPED_TRACE(lampOn ? "sun and lamp" : "sun");
        m_Lamp->SetEnabled(lampOn);
        LogCapture log;
        Render();
        EXPECT_EQ("", log.AllText());
        const int lampLit = ExpectDeferredFloor(lampOn, kLampPosition);
        if (lampOn)
        {
            EXPECT_LT(2, lampLit) << "the probes cover the lamp's pool of light";
        }
        EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the buffers went back to the pool";
    }
}

// An HDR camera lights in a half-float buffer: the lighting shader's second pass adds the lights
// up linearly from a black buffer and the final pass reads them so; the frame matches the same
// light formulas as the LDR one.
TEST_F(PrePassSceneTest, AnHDRCameraLightsInAHalfFloatBufferToTheSameColours)
{
    BuildDeferredScene(true);
    if (HasFatalFailure())
        return;
    ASSERT_TRUE(gGraphicsCaps.renderTargetFormatSupported[2]);
    m_Camera->SetHDR(true);
    LogCapture log;
    Render();
    EXPECT_EQ("", log.AllText());
    EXPECT_TRUE(m_Camera->GetUsesHDRNow());
    EXPECT_LT(2, ExpectDeferredFloor(true, kLampPosition)) << "the probes cover the lamp's pool of light";
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the buffers went back to the pool";
}

// The sun's map is read by its lighting pass: the floor behind the cube is darkened to the shadow
// strength there, compared in the shader or, where the device has them, by native samplers.
class PrePassComparingTest : public PrePassSceneTest, public ::testing::WithParamInterface<bool>
{
};

INSTANTIATE_TEST_SUITE_P(EachWay, PrePassComparingTest, ::testing::Bool(), ComparingName);

TEST_P(PrePassComparingTest, TheSunsShadowFallsOnTheFloorInTheDeferredFrame)
{
    BuildDeferredScene(false, 1);
    if (HasFatalFailure())
        return;
    RenderComparing(GetParam(), [] { ExpectSunShadowUnderThePerspectiveCamera(); });
}

// A point light's cube map is read by its lighting pass: the hanging cube's shadow on the floor
// seen by the perspective camera, beyond the cube's own picture.
TEST_F(PrePassSceneTest, APointLightsShadowFallsOnTheFloorInTheDeferredFrame)
{
    BuildDeferredLampScene();
    if (HasFatalFailure())
        return;
    LogCapture log;
    Render();
    EXPECT_EQ("", log.AllText());
    int shadowed = 0;
    for (const auto& probe : std::vector<std::pair<int, int>>{{14, 7}, {15, 7}, {15, 8}, {12, 12}, {4, 7}, {8, 2}})
    {
        const Vector3f p = PerspectiveFloorPointOfPixel(probe.first, probe.second);
        const bool hidden = BoxHidesLamp(p);
        shadowed += hidden ? 1 : 0;
        ExpectPixel(probe.first, probe.second, LampFloorColour(p, hidden));
    }
    EXPECT_EQ(3, shadowed) << "the probes cover the shadow and the lit floor";
    EXPECT_EQ(0u, GetRenderTexturePool()->GetInUseCount()) << "the maps and buffers went back to the pool";
}

// With the camera inside the lamp's sphere the volume crosses the near plane only: the sphere's
// back faces are drawn where they lie behind the floor, without stencil marking.
TEST_F(PrePassSceneTest, ACameraInsideTheLampsSphereLightsThroughItsBackFaces)
{
    const Vector3f lampPosition(0.0f, 3.0f, 0.0f);
    BuildDeferredScene(true, 0, lampPosition);
    if (HasFatalFailure())
        return;
    LogCapture log;
    Render();
    EXPECT_EQ("", log.AllText());
    const int lampLit = ExpectDeferredFloor(true, lampPosition);
    EXPECT_LT(2, lampLit) << "the probes cover the lamp's pool of light";
    EXPECT_GT(int(FloorProbes().size()), lampLit) << "and floor beyond its range";
}

// A light whose culling mask leaves out a layer does not light the objects of that layer: the
// stencil's layer group bit keeps its volume off their pixels.
TEST_F(PrePassSceneTest, ALampExcludingTheFloorsLayerLeavesItToTheSun)
{
    BuildDeferredScene(true);
    if (HasFatalFailure())
        return;
    ASSERT_NE(nullptr, m_Lamp);
    m_Lamp->SetCullingMask(~(1u << 8));
    m_Floor->GetGameObject()->SetLayer(8);
    Render();
    for (const auto& probe : FloorProbes())
        ExpectPixel(probe.first, probe.second,
                    DeferredFloorColour(PerspectiveFloorPointOfPixel(probe.first, probe.second), false));
}

// An object whose shader has no pre-pass passes is drawn by the forward loop after the pre-pass,
// over its picture and behind the depth the pre-pass wrote.
TEST_F(PrePassSceneTest, AForwardOnlyObjectIsDrawnAfterThePrePass)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    Shader* unlit = m_Mapper->FindShader("Unlit/Texture");
    ASSERT_NE(nullptr, unlit);
    Orvun::Material* material = WhiteMaterial(unlit);
    // Flat on the floor a little above it, off the cube, facing up.
    MeshRenderer& patch = NewMeshRenderer("patch", FloorMesh(), Vector3f(0, 0.01f, 0));
    patch.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(0.1f, 1.0f, 0.1f));
    patch.GetGameObject()->GetTransform()->SetPosition(PerspectiveFloorPointOfPixel(3, 3) + Vector3f(0, 0.01f, 0));
    patch.SetMaterialCount(1);
    patch.SetMaterial(material, 0);
    Render();
    ExpectPixel(3, 3, Rgb{1.0f, 1.0f, 1.0f});
    ExpectPixel(13, 13, DeferredFloorColour(PerspectiveFloorPointOfPixel(13, 13), false));
}

// A perspective camera's frame, forward and deferred, at the floor's outermost columns: the map's
// single cascade is drawn inside its ring of cleared texels without moving its texels away from
// where receivers look them up, so the floor there is lit as the light formulas say.
TEST_F(PrePassSceneTest, TheFloorsOuterColumnsAreLitUnderAPerspectiveCamera)
{
    BuildDeferredScene(false, 1);
    if (HasFatalFailure())
        return;
    for (int path : {kRenderPathForward, kRenderPathPrePass})
    {
        SCOPED_TRACE(path == kRenderPathForward ? "forward" : "deferred");
        m_Camera->SetRenderingPath(path);
        Render();
        for (int x : {0, kSize - 1})
            for (int y = 0; y < kSize; ++y)
                ExpectPixel(x, y, FloorColour(CubeHidesSun(PerspectiveFloorPointOfPixel(x, y))));
    }
}

// The floor drawn by the forward loop after the pre-pass reads the sun's map that the pre-pass
// rendered for its own lights: the cube's shadow falls on it as on a deferred floor, and the
// casters are drawn once, into that one map.
TEST_P(PrePassComparingTest, AForwardFloorAfterThePrePassReceivesTheSunsShadowFromItsMap)
{
    BuildDeferredScene(false, 1);
    if (HasFatalFailure())
        return;
    Shader* forwardOnly = ForwardOnlyDiffuse();
    ASSERT_NE(nullptr, forwardOnly);
    m_Floor->SetMaterial(WhiteMaterial(forwardOnly), 0);
    RenderComparing(GetParam(), [this] {
        const uint32_t before = m_Device->GetFrameStats().GetCounters().shadowCasters;
        Render();
        EXPECT_EQ(before + 2, m_Device->GetFrameStats().GetCounters().shadowCasters)
            << "the floor and the cube, into the pre-pass's map only";
        ExpectSunShadowUnderThePerspectiveCamera();
    });
}

// Property names are interned again when the shader runtime starts again in the same process (as
// the next test of a test program finds it): a second shadowed deferred scene is still lit by its
// sun and darkened by its shadow.
TEST_F(PrePassSceneTest, ASecondShadowedSceneAfterTheShaderRuntimeStartedAgainIsLit)
{
    for (int run = 0; run < 2; ++run)
    {
        SCOPED_TRACE(run == 0 ? "first scene" : "after the runtime started again");
        if (run == 1)
        {
            TearDown();
            SetUp();
        }
        BuildDeferredScene(false, 1);
        if (HasFatalFailure())
            return;
        Render();
        ExpectPixel(3, 7, FloorColour(false));
        ExpectPixel(11, 7, FloorColour(true));
    }
}

// Instance IDs are handed out again once the object registry starts over: the screen copy's kept
// material ID can name another material of the next scene, whose frame must still reach the
// screen (a kept material counts only with its own shader).
TEST_F(PrePassSceneTest, TheFrameAfterAShadowedLampSceneAndARestartReachesTheScreen)
{
    BuildDeferredLampScene();
    if (HasFatalFailure())
        return;
    Render();
    TearDown();
    SetUp();
    const Vector3f lampPosition(0.0f, 3.0f, 0.0f);
    BuildDeferredScene(true, 0, lampPosition);
    if (HasFatalFailure())
        return;
    LogCapture log;
    Render();
    EXPECT_EQ("", log.AllText());
    EXPECT_LT(2, ExpectDeferredFloor(true, lampPosition)) << "the probes cover the lamp's pool of light";
}

// With depth and normals asked for, the pre-pass makes the depth-normals texture from its normals
// buffer: the floor and the cube's top face the camera looking straight down (the view normal
// (0, 0, 1) projects to the middle), 5 and 3 units away.
TEST_F(PrePassSceneTest, TheDepthNormalsTextureComesFromTheNormalsBuffer)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    RenderAndExpectDepthNormals();
}

// Objects the pre-pass did not draw reach the depth-normals texture through the depth shader:
// a leftover drawn by the forward loop after the pre-pass and an opaque-typed material in the
// transparent queue show the cube's top; a transparent-typed one, which the depth shader does
// not offer, leaves the floor below it.
TEST_F(PrePassSceneTest, ObjectsThePrePassDidNotDrawJoinTheDepthNormalsTexture)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    Shader* forwardOnly = ForwardOnlyDiffuse();
    ASSERT_NE(nullptr, forwardOnly);
    Shader* diffuse = m_Mapper->FindShader("Diffuse");
    Shader* transparent = m_Mapper->FindShader("Transparent/Diffuse");
    ASSERT_NE(nullptr, diffuse);
    ASSERT_NE(nullptr, transparent);
    const struct
    {
        const char* name;
        Shader* shader;
        int queue;
        float depth;
    } cases[] = {
        {"a leftover of the pre-pass", forwardOnly, -1, 3.0f},
        {"an opaque type in the transparent queue", diffuse, 3000, 3.0f},
        {"a transparent type", transparent, -1, 5.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Orvun::Material* material = WhiteMaterial(c.shader);
        material->SetCustomRenderQueue(c.queue);
        m_Cube->SetMaterial(material, 0);
        RenderAndExpectDepthNormals(c.depth);
    }
}

// The screen-space blur averages a pixel's shadow with its taps at the same depth only: a block
// nearer the camera keeps its own shadow and lets its neighbours keep theirs, while across a
// shadow edge at one depth the values mix. The blurred texture replaces the one given, which goes
// back to the pool.
TEST_F(PrePassSceneTest, TheScreenSpaceBlurMixesShadowsAtOneDepthOnly)
{
    // r: shadowed left half (0), lit right half (255), at depth 0; a block at x 10-13, y 6-9,
    // shadowed, at the far plane's depth (g).
    Texture2D* pattern = Create<Texture2D>();
    ASSERT_TRUE(pattern->InitTexture(kSize, kSize, kTexFormatRGBA32, 0, 1, 0));
    std::vector<ColorRGBABytes> pixels(size_t(kSize * kSize));
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            const bool block = x >= 10 && x <= 13 && y >= 6 && y <= 9;
            pixels[size_t(y * kSize + x)] = {uint8_t(x >= 8 && !block ? 255 : 0), uint8_t(block ? 255 : 0), 0, 0};
        }
    pattern->SetPixels32(0, pixels.data(), int(pixels.size()));
    pattern->Apply(false, false);
    RenderTexture* collected = GetRenderTexturePool()->GetTemporary(kSize, kSize, 0, 0, 0,
                                                                    RenderTexturePool::kReadWriteLinear, 1);
    ASSERT_NE(nullptr, collected);
    BlitCopy(pattern, collected);

    LogCapture log;
    RenderTexture* blurred = BlurScreenSpaceShadows(collected, 1000.0f, 4.0f, 1.0f);
    EXPECT_EQ("", log.AllText());
    ASSERT_NE(nullptr, blurred);
    EXPECT_NE(collected, blurred);
    EXPECT_EQ(1u, GetRenderTexturePool()->GetInUseCount()) << "the collected texture went back";
    RenderTexture::SetActive(blurred);
    auto shadow = [](int x, int y) { return int(GLES20TestContext::Shared().ReadPixel(x, y) & 0xFF); };
    EXPECT_EQ(0, shadow(1, 8)) << "deep in the shadow";
    EXPECT_EQ(255, shadow(15, 1)) << "far from the edge and the block";
    EXPECT_EQ(255, shadow(14, 8)) << "beside the block, whose taps lie at another depth";
    EXPECT_EQ(0, shadow(11, 7)) << "inside the block";
    const int edge = shadow(7, 2);
    EXPECT_LT(14, edge) << "taps across the edge at the same depth";
    EXPECT_GT(241, edge);
    RenderTexture::SetActive(nullptr);
    GetRenderTexturePool()->ReleaseTemporary(blurred);
}

// The deferred frame on the recording device, which keeps each stencil state set: the codes the
// base pass writes and what each light's passes read.
class PrePassRecordingTest : public PrePassSceneTest
{
protected:
    GfxDevice* MakeDevice() override { return new RecordingGfxDevice(); }
    void SetUp() override
    {
        m_SavedCaps = gGraphicsCaps;
        PrePassSceneTest::SetUp();
        // What the deferred path, its buffers and depth shadow maps need of the device.
        gGraphicsCaps.hasRenderToTexture = true;
        gGraphicsCaps.hasLightPrePass = true;
        gGraphicsCaps.shaderLevel = 30;
        gGraphicsCaps.hasTextureTargets = true;
        gGraphicsCaps.npotRenderTargetSupport = kNPOTFull;
        gGraphicsCaps.hasDepthTextures = true;
        gGraphicsCaps.hasCubeTargets = true;
        gGraphicsCaps.nativeShadowMap = false;
        for (bool& supported : gGraphicsCaps.renderTargetFormatSupported)
            supported = true;
        m_Lightmaps = &Install<LightmapSettings>(kLightmapSettingsSlot);
        m_Recording = static_cast<RecordingGfxDevice*>(m_Device);
    }
    void TearDown() override
    {
        PrePassSceneTest::TearDown();
        gGraphicsCaps = m_SavedCaps;
    }

    // The stencil states one frame sets, in order.
    std::vector<RecordingGfxDevice::StencilSet> RenderStencilSets()
    {
        m_Recording->ForgetRecords();
        Render();
        return m_Recording->GetStencilSets();
    }

    // The state set last before the call index given, and the one set first after it.
    template <class Desc>
    static const Desc* SetBefore(const std::vector<RecordingGfxDevice::StateSet<Desc>>& sets, size_t callIndex)
    {
        const Desc* found = nullptr;
        for (const auto& set : sets)
            if (set.callIndex < callIndex)
                found = &set.desc;
        return found;
    }
    template <class Desc>
    static const Desc* SetAfter(const std::vector<RecordingGfxDevice::StateSet<Desc>>& sets, size_t callIndex)
    {
        for (const auto& set : sets)
            if (set.callIndex > callIndex)
                return &set.desc;
        return nullptr;
    }

    LightmapSettings* m_Lightmaps = nullptr;
    RecordingGfxDevice* m_Recording = nullptr;
    GfxCapabilities m_SavedCaps;
};

// A deferred frame's passes draw in turn into the camera's depth texture (the device cannot read
// the pre-pass's depth), the normals buffer (base pass), the light buffer (lights), the camera's
// intermediate target (final pass) and the screen (the target's copy).
TEST_F(PrePassRecordingTest, TheBaseLightingAndFinalPassesDrawIntoTheirBuffersInTurn)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    std::vector<std::pair<RenderSurfaceHandle, bool>> surfaces; // and whether it was the target
    m_Recording->SetProgramsHook([&] {
        const RenderSurfaceHandle active = m_Recording->GetActiveRenderColorSurface(0);
        const RenderTexture* target = m_Camera->GetCurrentTargetTexture();
        if (surfaces.empty() || surfaces.back().first != active)
            surfaces.emplace_back(active, target && target->GetColorSurfaceHandle() == active);
    });
    Render();
    m_Recording->SetProgramsHook(nullptr);
    auto global = [](const char* name) -> RenderSurfaceHandle {
        const ShaderLab::TexEnv* found = ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName(name).index);
        const RenderTexture* texture = found ? dynamic_cast<RenderTexture*>(found->GetTexture()) : nullptr;
        return texture ? texture->GetColorSurfaceHandle() : nullptr;
    };
    const std::pair<RenderSurfaceHandle, const char*> named[] = {
        {global("_CameraDepthTexture"), "depth"},
        {global("_CameraNormalsTexture"), "normals"},
        {global("_LightBuffer"), "light"},
    };
    std::vector<std::string> steps;
    for (const auto& [surface, isTarget] : surfaces)
    {
        std::string step = isTarget                                           ? "target"
                           : surface == m_Recording->GetBackBufferColorSurface() ? "screen"
                                                                                 : "other";
        for (const auto& [handle, name] : named)
            if (handle && surface == handle)
                step = name;
        steps.push_back(step);
    }
    EXPECT_EQ((std::vector<std::string>{"depth", "normals", "light", "target", "screen"}), steps);
}

// The sun lights every pixel the base pass drew while it is realtime; baked into lightmaps, it
// lights only the objects that need realtime light (not lightmapped: the cube) and, with dual
// lightmaps, in a second pass the lightmapped ones too (the floor) inside the shadow distance.
TEST_F(PrePassRecordingTest, ABakedLightLightsLightmappedObjectsOnlyWithDualLightmaps)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    ASSERT_EQ(kRenderPathPrePass, m_Camera->CalculateRenderingPath());
    m_Floor->SetLightmapIndex(0);
    const struct
    {
        const char* name;
        bool baked;
        int lightmapsMode;
        float shadowDistance;
        std::set<int> codes; // the floor's and the cube's
        std::vector<std::pair<int, int>> passes; // read mask, reference
    } cases[] = {
        {"realtime", false, 0, 50.0f, {0x80, 0xC0}, {{0x80, 0x80}}},
        {"baked, single lightmaps", true, 0, 50.0f, {0x80, 0xC0}, {{0xC0, 0xC0}}},
        // The second pass: drawn, lightmapped and inside the shadow distance.
        {"baked, dual lightmaps", true, 1, 50.0f, {0x80, 0xC0}, {{0xC0, 0xC0}, {0xE0, 0x80}}},
        {"baked, dual lightmaps, both beyond the shadow distance", true, 1, 1.0f, {0xA0, 0xE0},
         {{0xC0, 0xC0}, {0xE0, 0x80}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Sun->SetActuallyLightmapped(c.baked);
        m_Sun->SetLightmappingMode(c.baked ? 1 : 0);
        m_Lightmaps->SetLightmapsMode(c.lightmapsMode);
        m_Quality->shadowDistance = c.shadowDistance;
        std::set<int> codes;
        std::vector<std::pair<int, int>> passes;
        for (const auto& set : RenderStencilSets())
        {
            if (!set.desc.stencilEnable)
                continue;
            if (set.desc.stencilFuncFront == kFuncAlways && set.desc.writeMask == kPrePassStencilBaseWriteMask)
                codes.insert(set.reference);
            if (set.desc.stencilFuncFront != kFuncEqual)
                continue;
            EXPECT_EQ(0xFF, set.desc.writeMask);
            EXPECT_EQ(kStencilOpKeep, set.desc.stencilPassOpFront) << "the light passes write no code";
            passes.emplace_back(set.desc.readMask, set.reference);
        }
        EXPECT_EQ(c.codes, codes) << "the lightmapped floor and the realtime-lit cube";
        EXPECT_EQ(c.passes, passes);
    }
}

// The forward loop after the pre-pass lights a leftover (a floor without pre-pass passes) with the
// sun as its pass's pixel light and, with the sun's shadows on, has it read the map the pre-pass
// rendered: its passes into the camera's target are set with the shadow keyword and that map,
// the only one drawn. A frame without leftovers sets no such pass.
TEST_F(PrePassRecordingTest, ALeftoverIsLitByTheSunAndShadowedFromThePrePassMap)
{
    BuildDeferredScene(false, 1);
    if (HasFatalFailure())
        return;
    Shader* forwardOnly = ForwardOnlyDiffuse();
    ASSERT_NE(nullptr, forwardOnly);
    struct TargetPass
    {
        bool shadowed;
        RenderTexture* map;
        Vector4f light;
    };
    std::vector<TargetPass> passes;
    const ShaderKeyword screenShadows = CreateShaderKeyword("SHADOWS_SCREEN");
    m_Recording->SetProgramsHook([&] {
        RenderTexture* target = m_Camera->GetCurrentTargetTexture();
        if (!target || m_Recording->GetActiveRenderColorSurface(0) != target->GetColorSurfaceHandle())
            return;
        const ShaderLab::TexEnv* map =
            ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName("_ShadowMapTexture").index);
        passes.push_back({GetGlobalShaderKeywordSet().IsEnabled(screenShadows),
                          map ? dynamic_cast<RenderTexture*>(map->GetTexture()) : nullptr,
                          m_Recording->GetBuiltinParamValues().GetVectorParam(kShaderVecPixelLightColor0)});
    });
    // The sun's colour times its intensity (the pass doubles it).
    const Vector4f sun(kSunColor.r * kSunIntensity, kSunColor.g * kSunIntensity, kSunColor.b * kSunIntensity,
                       kSunIntensity);
    Orvun::Material* deferredFloor = dynamic_cast<Orvun::Material*>(m_Floor->MaterialAt(0).Resolve());
    Orvun::Material* forwardFloor = WhiteMaterial(forwardOnly);
    const struct
    {
        const char* name;
        Orvun::Material* floor;
        int sunShadows;
        int shadowedPasses;
    } cases[] = {
        {"a shadowed leftover", forwardFloor, 1, 1},
        {"the sun without shadows", forwardFloor, 0, 0},
        {"no leftover", deferredFloor, 1, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Floor->SetMaterial(c.floor, 0);
        m_Sun->SetShadowType(c.sunShadows);
        passes.clear();
        const uint32_t casters = m_Device->GetFrameStats().GetCounters().shadowCasters;
        Render();
        EXPECT_EQ(casters + (c.sunShadows ? 2u : 0u), m_Device->GetFrameStats().GetCounters().shadowCasters)
            << "one map, the pre-pass's, with the floor and the cube";
        int shadowed = 0;
        for (const TargetPass& pass : passes)
        {
            if (!pass.shadowed)
                continue;
            ++shadowed;
            ASSERT_NE(nullptr, pass.map);
            EXPECT_EQ(kRTFormatDepth, pass.map->GetColorFormat()) << "the map itself, not a collected texture";
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(sun[i], pass.light[i], 1e-5f) << i;
        }
        EXPECT_EQ(c.shadowedPasses, shadowed);
    }
    m_Recording->SetProgramsHook(nullptr);
}

// A point lamp whose sphere lies wholly beyond the near plane marks the pixels inside its volume
// in the stencil's bit 4 and lights only those, clearing the marks as it goes; with the camera
// inside the sphere nothing is marked, the lamp's pass only compares the base pass's code and
// its depth test passes behind the scene.
TEST_F(PrePassRecordingTest, ALampVolumeIsMarkedInTheStencilUnlessTheCameraIsInsideIt)
{
    const struct
    {
        const char* name;
        Vector3f lamp;
        bool marked;
    } cases[] = {
        // The sphere's mesh reaches 1.27 ranges: between the near plane and the floor.
        {"the sphere beyond the near plane", kLampPosition, true},
        {"the camera inside the sphere", Vector3f(0.0f, 4.0f, 0.0f), false},
    };
    BuildDeferredScene(true);
    if (HasFatalFailure())
        return;
    m_Sun->SetEnabled(false);
    m_Lamp->SetRange(2.5f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Lamp->GetGameObject()->GetTransform()->SetPosition(c.lamp);
        int marks = 0;
        std::vector<RecordingGfxDevice::StencilSet> lamp;
        for (const auto& set : RenderStencilSets())
        {
            if (!set.desc.stencilEnable)
                continue;
            if (set.desc.writeMask == kPrePassStencilVolumeMark && set.desc.stencilFuncFront == kFuncAlways)
            {
                ++marks;
                EXPECT_EQ(0xC0, set.reference);
                EXPECT_EQ(kStencilOpInvert, set.desc.stencilZFailOpFront);
                EXPECT_EQ(kStencilOpKeep, set.desc.stencilPassOpFront);
            }
            if (set.desc.stencilFuncFront == kFuncEqual)
                lamp.push_back(set);
        }
        EXPECT_EQ(c.marked ? 1 : 0, marks);
        ASSERT_EQ(1u, lamp.size()) << "one pass of the realtime lamp";
        EXPECT_EQ(c.marked ? 0x90 : 0x80, lamp[0].reference);
        EXPECT_EQ(c.marked ? 0x90 : 0x80, lamp[0].desc.readMask);
        EXPECT_EQ(c.marked ? kPrePassStencilVolumeMark : 0xFFu, lamp[0].desc.writeMask);
        EXPECT_EQ(c.marked ? kStencilOpZero : kStencilOpKeep, lamp[0].desc.stencilPassOpFront);
        // Inside the sphere its back faces are drawn where they lie behind the scene.
        const DepthStateDesc* depth = SetAfter(m_Recording->GetDepthSets(), lamp[0].callIndex);
        ASSERT_NE(nullptr, depth);
        EXPECT_EQ(c.marked ? kFuncLEqual : kFuncGreater, depth->depthFunc);
        EXPECT_EQ(0, depth->depthWrite);
    }
}

// The sun's lighting pass multiplies into the LDR light buffer (its encoding starts at white) and,
// for an HDR camera, adds into the half-float one with the lighting shader's second pass.
TEST_F(PrePassRecordingTest, AnHDRCameraLightsWithTheLightingShadersAddingPass)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        m_Camera->SetHDR(hdr);
        std::vector<RecordingGfxDevice::StencilSet> sun;
        for (const auto& set : RenderStencilSets())
            if (set.desc.stencilEnable && set.desc.stencilFuncFront == kFuncEqual)
                sun.push_back(set);
        ASSERT_EQ(1u, sun.size());
        const BlendStateDesc* blend = SetBefore(m_Recording->GetBlendSets(), sun[0].callIndex);
        ASSERT_NE(nullptr, blend);
        EXPECT_EQ(hdr ? kBlendOne : kBlendDstColor, blend->srcBlend);
        EXPECT_EQ(hdr ? kBlendOne : kBlendZero, blend->dstBlend);
    }
}

// With no light drawn the final pass reads a 16 x 16 light buffer cleared to no light: white in
// the LDR buffer's encoding, black in the HDR one.
TEST_F(PrePassRecordingTest, WithoutLightsTheFinalPassReadsASmallBufferOfNoLight)
{
    BuildDeferredScene(false);
    if (HasFatalFailure())
        return;
    m_Sun->SetEnabled(false);
    for (bool hdr : {false, true})
    {
        SCOPED_TRACE(hdr ? "HDR" : "LDR");
        m_Camera->SetHDR(hdr);
        m_Recording->ForgetRecords();
        Render();
        EXPECT_EQ(hdr, m_Camera->GetUsesHDRNow());
        const ShaderLab::TexEnv* found =
            ShaderLab::GetGlobalPropertySheet()->FindTexEnv(FastPropertyName("_LightBuffer").index);
        ASSERT_NE(nullptr, found);
        const RenderTexture* buffer = dynamic_cast<RenderTexture*>(found->GetTexture());
        ASSERT_NE(nullptr, buffer);
        EXPECT_EQ(16, buffer->GetWidth());
        EXPECT_EQ(16, buffer->GetHeight());
        const float level = hdr ? 0.0f : 1.0f;
        int cleared = 0;
        for (const RecordingGfxDevice::ClearCall& clear : m_Recording->GetClears())
            cleared += clear.flags == kGfxClearColor && clear.color == ColorRGBA(level, level, level, level) ? 1 : 0;
        EXPECT_EQ(1, cleared);
    }
}

TEST(PrePassStencilTest, LayersLeftOutByLightsGetTheFourGroupBitsInOrder)
{
    const struct
    {
        const char* name;
        std::vector<uint32_t> masks;
        std::vector<std::pair<int, int>> bits; // layer, bit
        uint32_t excludedByFirst;
    } cases[] = {
        {"full masks", {~0u, ~0u}, {{0, 0}, {8, 0}}, 0},
        {"a mask of 0 counts as all layers", {0u}, {{0, 0}, {31, 0}}, 0},
        {"one light leaves out layers 2 and 9", {~0u, ~((1u << 2) | (1u << 9))}, {{2, 8}, {9, 4}, {3, 0}}, 0},
        {"a fifth layer left out gets no bit",
         {~0x1Fu},
         {{0, 8}, {1, 4}, {2, 2}, {3, 1}, {4, 0}},
         0xF},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const PrePassLayerGroups groups = BuildPrePassLayerGroups(c.masks.data(), c.masks.size());
        for (const auto& [layer, bit] : c.bits)
            EXPECT_EQ(bit, groups.bits[layer]) << "layer " << layer;
        EXPECT_EQ(c.excludedByFirst, PrePassExcludedLayerBits(groups, c.masks[0]));
    }
}

TEST(PrePassStencilTest, TheBasePassCodeAndTheLightPasses)
{
    EXPECT_EQ(0xC0u, PrePassStencilReference(true, true, 0));
    EXPECT_EQ(0x80u, PrePassStencilReference(false, true, 0));
    EXPECT_EQ(0xE4u, PrePassStencilReference(true, false, 4));
    EXPECT_EQ(0xA8u, PrePassStencilReference(false, false, 8));

    const struct
    {
        int bakeMode;
        bool dual;
        std::vector<uint32_t> bits;
    } passes[] = {
        {0, false, {0}}, {0, true, {0}}, {1, false, {0x40}}, {1, true, {0x40, 0}}, {2, false, {0x40, 0}},
    };
    for (const auto& c : passes)
    {
        SCOPED_TRACE(std::to_string(c.bakeMode) + (c.dual ? " dual" : ""));
        uint32_t bits[2] = {99, 99};
        ASSERT_EQ(int(c.bits.size()), PrePassLightPasses(c.bakeMode, c.dual, bits));
        for (size_t i = 0; i < c.bits.size(); ++i)
            EXPECT_EQ(c.bits[i], bits[i]);
    }
}

TEST(PrePassLightVolumeTest, SmallPointLightsUseTheIcosahedron)
{
    const struct
    {
        int type;
        bool asQuad;
        float height;
        const char* mesh;
    } cases[] = {
        {kLightPoint, false, 0.25f, "icosahedron.fbx"}, {kLightPoint, false, 0.26f, "icosphere.fbx"},
        {kLightSpot, false, 0.1f, "pyramid.fbx"},       {kLightPoint, true, 0.1f, nullptr},
        {kLightDirectional, true, 1.0f, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.height));
        const char* mesh = PrePassLightMeshName(c.type, c.asQuad, c.height);
        EXPECT_EQ(std::string(c.mesh ? c.mesh : "(quad)"), std::string(mesh ? mesh : "(quad)"));
    }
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
