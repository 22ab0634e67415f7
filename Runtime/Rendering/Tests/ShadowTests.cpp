/*
 * Checks shadow rendering maths against hand-worked numbers: cascade splits and layouts,
 * directional fits, spot and cube matrices, map sizes and memory budgets, fading, caster culling
 * and shader keywords. Tests without scene state call the functions directly, while the others
 * build on a fixture holding one camera and one quality level. A test changes the camera or the
 * level first and then takes a fresh cull data snapshot, because a snapshot does not follow later
 * changes. Derived fixtures feed that snapshot to the cascade fit or to the caster plane builder.
 * Most geometric checks push known world points through the resulting matrices or planes instead
 * of comparing raw matrix elements.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LightFixture.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/ShadowCascades.h"
#include "Runtime/Rendering/ShadowCulling.h"
#include "Runtime/Rendering/ShadowMaps.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

namespace
{
// Serves two purposes: as damaged input, and as filler for output arrays. Any comparison with NaN
// is false, so an entry the tested call never wrote fails its EXPECT_NEAR.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Treats p as a point with w = 1 and leaves out the perspective divide, so the sign of w stays
// visible. Tests use that sign to tell points ahead of the eye from points behind it.
Vector4f Apply(const Matrix4x4f& m, const Vector3f& p)
{
    Vector4f out;
    for (int row = 0; row < 4; ++row)
        out[row] = m.Get(row, 0) * p.x + m.Get(row, 1) * p.y + m.Get(row, 2) * p.z + m.Get(row, 3);
    return out;
}

// The divide loses the sign of w: a point mirrored through the eye lands on the same x and y.
// Check w through Apply when the side matters. For an orthographic matrix w is 1 and the divide
// changes nothing.
Vector3f Project(const Matrix4x4f& m, const Vector3f& p)
{
    const Vector4f v = Apply(m, p);
    return Vector3f(v.x / v.w, v.y / v.w, v.z / v.w);
}

// A camera at the origin looking down +z and the quality level that shadows it.
class ShadowTest : public LightTest
{
protected:
    // The base SetUp has to run first, since installing settings and creating the camera rely on
    // the fixture it prepares. The numbers chosen here (near 0.3, far 1000, shadow distance 50,
    // field of view 60) are the basis of the expected values in the tests below, so changing one
    // breaks many of them.
    void SetUp() override
    {
        LightTest::SetUp();
        QualitySettings& quality = Install<QualitySettings>(kQualitySettingsSlot);
        m_Quality = &quality.GetLevels()[quality.GetCurrentIndex()];
        m_Quality->shadowProjection = kShadowProjectionCloseFit;
        m_Quality->shadowDistance = 50.0f;
        m_Camera = &NewCamera("camera");
        m_Camera->SetNear(0.3f);
        m_Camera->SetFar(1000.0f);
        m_Camera->SetFov(60.0f);
        m_Camera->SetAspect(1.5f);
    }

    // Builds a new snapshot from the camera and quality level as they are now. Call it again after
    // changing either one; data taken earlier keeps the old values.
    ShadowCullData Data()
    {
        ShadowCullData data;
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), data);
        return data;
    }

    // Points at the level that was current during SetUp and does not own it. Writing through it
    // changes what the tested functions read, but switching to another level later would leave it
    // on the old one.
    QualitySetting* m_Quality = nullptr;
    Camera* m_Camera = nullptr;
};

TEST(CascadeSplitTest, TheRangeSplitsAtFixedFractions)
{
    struct Case
    {
        int count;
        float distances[5];
    };
    // The range is 149.7 long. Four cascades end at 1/15, 3/15, 7/15 and all of it: 0.3 + 149.7 /
    // 15 = 10.28, then 30.24, 70.16 and 150. Two split at a third: 0.3 + 49.9 = 50.2. Entries past
    // the last cascade each grow by a tenth, 150 to 165 to 181.5, so all five are always filled
    // with rising values.
    const Case cases[] = {
        {4, {0.3f, 10.28f, 30.24f, 70.16f, 150.0f}},
        {2, {0.3f, 50.2f, 150.0f, 165.0f, 181.5f}},
        {1, {0.3f, 150.0f, 165.0f, 181.5f, 199.65f}},
        // No fractions exist for three cascades: one cascade, nothing read past the table.
        {3, {0.3f, 150.0f, 165.0f, 181.5f, 199.65f}},
        {0, {0.3f, 150.0f, 165.0f, 181.5f, 199.65f}},
        {-7, {0.3f, 150.0f, 165.0f, 181.5f, 199.65f}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        float distances[5] = {kNaN, kNaN, kNaN, kNaN, kNaN};
        float fractions[5] = {kNaN, kNaN, kNaN, kNaN, kNaN};
        CalculateCascadeSplits(0.3f, 150.0f, c.count, distances, fractions);
        for (int i = 0; i < 5; ++i)
        {
            EXPECT_NEAR(c.distances[i], distances[i], 0.01f) << i;
            // Fractions are measured from the near plane, not from the eye, and exceed 1 past the
            // last cascade: (165 - 0.3) / 149.7 is about 1.1.
            EXPECT_NEAR((c.distances[i] - 0.3f) / 149.7f, fractions[i], 0.001f) << i;
        }
    }
}

TEST(CascadeSplitTest, LayoutsAreTilesOfOneMap)
{
    struct Case
    {
        int requested, renderer, count, columns, rows;
    };
    // Columns times rows equals the cascade count in each row. Requests for 3 or 8 fall back to a
    // single cascade, as does any multi-cascade request here on the two OpenGL ES 2.0 renderers.
    const Case cases[] = {
        {1, 0, 1, 1, 1}, {2, 0, 2, 2, 1}, {4, 0, 4, 2, 2}, {3, 0, 1, 1, 1},
        {8, 0, 1, 1, 1}, {4, kGfxRendererOpenGLES20, 1, 1, 1}, {2, kGfxRendererOpenGLES20Desktop, 1, 1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.requested << " on " << c.renderer);
        const CascadeLayout layout = GetDeviceCascadeLayout(c.requested, c.renderer);
        EXPECT_EQ(c.count, layout.count);
        EXPECT_EQ(c.columns, layout.columns);
        EXPECT_EQ(c.rows, layout.rows);
    }
}

// Fits one directional cascade per call. A test edits the quality level, camera or m_Input, calls
// Fit, and then reads the returned cascade along with m_Matrix and m_Sphere, which belong to the
// latest call only.
class CascadeFitTest : public ShadowTest
{
protected:
    // A light shining straight down onto a floor 2 below the camera, with a caster above it.
    void SetUp() override
    {
        ShadowTest::SetUp();
        // A quarter turn about x takes +z to -y, so the light travels straight down. Its x axis
        // stays world x and its y axis becomes world +z, which means map rows run along the
        // camera's view direction. The assertion guards this, because every expectation in the
        // fixture depends on it.
        QuaternionToMatrix4x4(Quaternionf(0.70710678f, 0.0f, 0.0f, 0.70710678f), m_Input.lightRotation);
        ASSERT_TRUE(CompareApproximately(Vector3f(0, -1, 0), m_Input.lightRotation.GetAxisZ()));
        m_Input.casterBounds = AABBMinMax(Vector3f(-1, -1, 9), Vector3f(1, 1, 11));
        m_Input.receiverBounds = AABBMinMax(Vector3f(-30, -2.5f, 0), Vector3f(30, -2, 60));
        float distances[5];
        // With one cascade the fractions start 0, 1, so cascade 0 covers the whole range from 0.3
        // to 50.
        CalculateCascadeSplits(0.3f, 50.0f, 1, distances, m_Input.splitFractions);
    }

    // Takes a new snapshot before fitting, so camera and quality changes made since the last call
    // count. The cascade is returned by value and survives another Fit, whereas m_Data, m_Matrix
    // and m_Sphere are shared and may be overwritten.
    ShadowCascadeInfo Fit(int width = 512, int height = 512)
    {
        ShadowCascadeInfo cascade;
        m_Data = Data();
        FitDirectionalCascade(m_Data, m_Input, 0, width, height, cascade, m_Matrix, m_Sphere);
        return cascade;
    }

    DirectionalCascadeInput m_Input;
    ShadowCullData m_Data;
    Matrix4x4f m_Matrix;
    Vector4f m_Sphere;
};

TEST_F(CascadeFitTest, ACloseFitHoldsTheCastersAndTheSeenReceivers)
{
    const ShadowCascadeInfo cascade = Fit();
    ASSERT_TRUE(cascade.valid);
    EXPECT_TRUE(CompareApproximately(cascade.textureMatrix, m_Matrix));
    // The w of the sphere is a squared radius, so 1e18 stands for a radius of 1e9. A close fit
    // thus reports a sphere that no point in a normal scene falls outside of.
    EXPECT_EQ(1e18f, m_Sphere.w);
    EXPECT_NEAR(0.3f, cascade.splitNear, 1e-4f);
    EXPECT_NEAR(50.0f, cascade.splitFar, 1e-3f);
    // Every caster corner and the floor under the view lie inside the map and its depth range.
    const Vector3f points[] = {Vector3f(-1, -1, 9), Vector3f(1, 1, 11), Vector3f(0, -2, 10), Vector3f(0, -2, 30)};
    for (const Vector3f& p : points)
    {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y << ", " << p.z);
        const Vector3f t = Project(m_Matrix, p);
        for (int axis = 0; axis < 3; ++axis)
        {
            EXPECT_GE(t[axis], 0.0f) << axis;
            EXPECT_LE(t[axis], 1.0f) << axis;
        }
    }
    // The caster's top is nearer the light than the floor below it, at the same map texel.
    const Vector3f top = Project(m_Matrix, Vector3f(0, 1, 10));
    const Vector3f floor = Project(m_Matrix, Vector3f(0, -2, 10));
    EXPECT_LT(top.z, floor.z);
    EXPECT_NEAR(top.x, floor.x, 1e-4f);
    EXPECT_NEAR(top.y, floor.y, 1e-4f);
}

TEST_F(CascadeFitTest, ASliceWithoutReceiversStaysInvalid)
{
    // The box lies 50 to 60 units behind the camera, so it shares nothing with the view range that
    // starts at 0.3. The failed fit must still leave identity matrices rather than half-computed
    // ones.
    m_Input.receiverBounds = AABBMinMax(Vector3f(-1, -1, -60), Vector3f(1, 1, -50));
    const ShadowCascadeInfo cascade = Fit();
    EXPECT_FALSE(cascade.valid);
    EXPECT_TRUE(m_Matrix.IsIdentity());
    EXPECT_TRUE(cascade.textureMatrix.IsIdentity());
}

TEST_F(CascadeFitTest, NoDepthRangeStaysInvalid)
{
    // The shadow distance equals the near plane, which leaves a range of zero length. A fit over
    // it would have no depth to divide by, so the cascade has to be reported invalid.
    m_Quality->shadowDistance = 0.3f;
    EXPECT_FALSE(Fit().valid);
    EXPECT_TRUE(m_Matrix.IsIdentity());
}

// Without snapping, shadow edges shimmer as the camera moves, because the map's texel grid slides
// across the world. The test places the camera at positions off the grid and checks that the
// fitted centre is a whole number of texels along both light axes.
TEST_F(CascadeFitTest, CentresSnapToWholeTexels)
{
    for (int fit : {kShadowProjectionCloseFit, kShadowProjectionStableFit})
    {
        SCOPED_TRACE(fit);
        m_Quality->shadowProjection = fit;
        // The mode lives in two places: the snapshot follows the quality level, while the fit
        // input carries its own fitMode. Both must be set together, or the fit would run on data
        // prepared for the other mode.
        m_Input.fitMode = fit;
        for (const Vector3f& position : {Vector3f(0.37f, 0.11f, -0.23f), Vector3f(13.7f, 2.9f, 5.3f)})
        {
            m_Camera->GetGameObject()->GetTransform()->SetPosition(position);
            // Centres on the light's x and y, read back from its view.
            auto centre = [](const ShadowCascadeInfo& cascade, const Vector3f& axis) {
                Matrix4x4f lightToWorld;
                Matrix4x4f::InvertFull(cascade.worldToLight, lightToWorld);
                return double(Dot(axis, lightToWorld.GetPosition()));
            };
            const Vector3f axisX = m_Input.lightRotation.GetAxisX();
            const Vector3f axisY = m_Input.lightRotation.GetAxisY();
            // Width and height differ on purpose, so using one texel size for both axes would
            // fail.
            const ShadowCascadeInfo snapped = Fit(512, 256);
            // A texel this small moves the centre by nothing measurable.
            const ShadowCascadeInfo free = Fit(1 << 24, 1 << 24);
            ASSERT_TRUE(snapped.valid && free.valid);
            // An orthographic projection holds 2 / width in element (0, 0), so 2 divided by it
            // gives the width in world units, and dividing by 512 gives one texel. A map 100 units
            // wide would have texels of about 0.195; at 2^24 texels across they would be about
            // 0.000006, which is why the second fit counts as unsnapped.
            const double texelX = 2.0 / snapped.projection.Get(0, 0) / 512;
            const double texelY = 2.0 / snapped.projection.Get(1, 1) / 256;
            const double x = centre(snapped, axisX) / texelX;
            const double y = centre(snapped, axisY) / texelY;
            EXPECT_NEAR(std::round(x), x, 0.01);
            EXPECT_NEAR(std::round(y), y, 0.01);
            // Snapping may shift the centre by less than one texel. The whole-texel check alone
            // would also accept a centre that had jumped several texels away from the place it
            // should cover.
            EXPECT_LT(std::abs(centre(snapped, axisX) - centre(free, axisX)), texelX);
            EXPECT_LT(std::abs(centre(snapped, axisY) - centre(free, axisY)), texelY);
        }
    }
}

TEST_F(CascadeFitTest, AnEmptyTileLeavesTheCentreUnsnapped)
{
    const ShadowCascadeInfo free = Fit(1 << 24, 1 << 24);
    // A tile of zero size has no texel size to snap to, and dividing by it would give infinity or
    // NaN. The fit must stay valid and match the practically unsnapped one.
    const ShadowCascadeInfo empty = Fit(0, 0);
    ASSERT_TRUE(empty.valid);
    EXPECT_TRUE(CompareApproximately(free.worldToLight, empty.worldToLight, 1e-3f));
}

TEST_F(CascadeFitTest, AStableFitPublishesItsSphere)
{
    m_Quality->shadowProjection = kShadowProjectionStableFit;
    m_Input.fitMode = kShadowProjectionStableFit;
    const ShadowCascadeInfo cascade = Fit();
    ASSERT_TRUE(cascade.valid);
    EXPECT_GT(cascade.sphereRadius, 0.0f);
    // The published w is the squared radius, so distance tests can compare squared lengths without
    // a square root.
    EXPECT_FLOAT_EQ(cascade.sphereRadius * cascade.sphereRadius, m_Sphere.w);
    EXPECT_EQ(cascade.sphereCenter.x, m_Sphere.x);
    // The sphere sits ahead of the camera, and the map spans its diameter.
    EXPECT_GT(cascade.sphereCenter.z, 0.0f);
    EXPECT_NEAR(2.0f * cascade.sphereRadius, 2.0f / cascade.projection.Get(0, 0), 1e-3f);
    EXPECT_LE(cascade.splitFar, 50.0f);
}

TEST_F(ShadowTest, SpotAndCubeViewsLookDownTheirAxes)
{
    Light& spot = NewLight("spot", kLightSpot, Vector3f(1, 2, 3));
    spot.SetRange(20.0f);
    Matrix4x4f view, projection, texture;
    CalculateSpotShadowMatrices(spot, view, projection, texture);
    // The light sits at (1, 2, 3) with range 20, so a point 10 units along +z is on its axis and
    // lands in the middle of the map, at 0.5. Depth runs from 0 at 0.04 * 20 = 0.8 units ahead (z
    // = 3.8) to 1 at 20 units ahead (z = 23).
    const Vector3f centre = Project(texture, Vector3f(1, 2, 13));
    EXPECT_NEAR(0.5f, centre.x, 1e-5f);
    EXPECT_NEAR(0.5f, centre.y, 1e-5f);
    EXPECT_NEAR(0.0f, Project(texture, Vector3f(1, 2, 3.8f)).z, 1e-4f) << "near at 0.04 of the range";
    EXPECT_NEAR(1.0f, Project(texture, Vector3f(1, 2, 23)).z, 1e-4f) << "far at the range";

    // The order is the face index order that CalculateCubeFaceMatrices expects: +x, -x, +y, -y,
    // +z, -z.
    const Vector3f directions[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0),
                                    Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        CalculateCubeFaceMatrices(Vector3f(1, 2, 3), 10.0f, face, view, projection);
        Matrix4x4f clip;
        MultiplyMatrices4x4(projection, view, clip);
        // Here the projection is not turned into texture space, so the centre is 0 rather than 0.5
        // and depth runs from -1 to 1. The point is 5 units out, well inside the range of 10.
        const Vector3f ahead = Project(clip, Vector3f(1, 2, 3) + directions[face] * 5.0f);
        EXPECT_NEAR(0.0f, ahead.x, 1e-5f);
        EXPECT_NEAR(0.0f, ahead.y, 1e-5f);
        EXPECT_GT(ahead.z, -1.0f);
        EXPECT_LT(ahead.z, 1.0f);
        // Behind the face the point is behind the eye.
        EXPECT_LT(Apply(clip, Vector3f(1, 2, 3) - directions[face] * 5.0f).w, 0.0f);
    }
}

TEST(ShadowMapSizeTest, SizesFollowTheScreenAndTheLight)
{
    struct Case
    {
        const char* name;
        int type, shift;
        float rectW, rectH, viewW, viewH, memory;
        int expected;
    };
    // Each shift step halves the size: 4096 with shift 2 gives 1024, and 512 with shift 3 gives
    // 64. Less video memory lowers the upper limit, as the first two rows show. The lower limits
    // seen here are 32 for directional lights and 16 for spot and point lights. A shift of 40 is
    // wider than an int, which C++ leaves undefined, so the expected 128 calls for limiting it
    // before use.
    const Case cases[] = {
        {"directional, large memory", kLightDirectional, 0, 1, 1, 960, 640, 512, 4096},
        {"directional, small memory", kLightDirectional, 0, 1, 1, 960, 640, 256, 2048},
        {"directional, shifted", kLightDirectional, 2, 1, 1, 960, 640, 512, 1024},
        {"directional, tiny screen", kLightDirectional, 3, 1, 1, 8, 8, 512, 32},
        {"spot, quarter", kLightSpot, 0, 0.25f, 0.25f, 1024, 768, 512, 512},
        {"spot, quarter, shift 1", kLightSpot, 1, 0.25f, 0.25f, 1024, 768, 512, 256},
        {"spot, quarter, shift 3", kLightSpot, 3, 0.25f, 0.25f, 1024, 768, 512, 64},
        {"spot, whole screen", kLightSpot, 0, 1, 1, 1024, 768, 256, 1024},
        {"point, small", kLightPoint, 3, 0.05f, 0.05f, 1024, 768, 512, 16},
        {"point, whole screen", kLightPoint, 0, 1, 1, 1024, 768, 256, 512},
        {"area", kLightArea, 0, 1, 1, 1024, 768, 512, 128},
        // Damaged sizes stay within the light's limits.
        {"directional, NaN viewport", kLightDirectional, 0, 1, 1, kNaN, kNaN, 512, 32},
        {"directional, huge viewport", kLightDirectional, 0, 1, 1, 1e30f, 1e30f, 512, 4096},
        {"spot, negative rect", kLightSpot, 0, -1, -1, 1024, 768, 512, 16},
        {"spot, huge rect", kLightSpot, 0, 1e20f, 1e20f, 1024, 768, 512, 2048},
        {"point, shift out of range", kLightPoint, 40, 1, 1, 1024, 768, 512, 128},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShadowMapSizeInput input;
        input.lightType = c.type;
        input.resolutionShift = c.shift;
        input.rectWidth = c.rectW;
        input.rectHeight = c.rectH;
        input.viewportWidth = c.viewW;
        input.viewportHeight = c.viewH;
        input.videoMemoryMB = c.memory;
        // Both device limits are above every expected size, so the table tests only the light,
        // screen and memory rules.
        input.maxRenderTextureSize = 8192;
        input.maxCubeMapSize = 4096;
        EXPECT_EQ(c.expected, CalculateShadowMapSize(input));
    }

    // Uses the screen and memory of the first table row, which gives 4096, but the device accepts
    // only 2048.
    ShadowMapSizeInput device;
    device.lightType = kLightDirectional;
    device.viewportWidth = 960;
    device.viewportHeight = 640;
    device.videoMemoryMB = 512;
    device.maxRenderTextureSize = 2048;
    EXPECT_EQ(2048, CalculateShadowMapSize(device)) << "the device maximum";
}

TEST(ShadowMapSizeTest, TheBudgetHalvesTheMapOrRefusesIt)
{
    // Four bytes a texel.
    const auto estimate = [](int width, int height) { return int64_t(width) * height * 4 / 1024; };
    struct Case
    {
        int width, height;
        int64_t budget;
        bool made;
        int expectedWidth, expectedHeight;
    };
    // The cost must be strictly below the budget. 2048 x 2048 costs exactly 16384, so a budget of
    // 16384 still halves it. 2048 x 1024 halves to 1024 x 512, which costs 2048: that fits a
    // budget of 2049, but with 2048 it is halved again to 512 x 256. The 0 x 0 map costs nothing
    // and is refused all the same, because its sides are too small.
    const Case cases[] = {
        {2048, 2048, 1000000, true, 2048, 2048},
        {2048, 2048, 16384, true, 1024, 1024},
        {2048, 1024, 2049, true, 1024, 512},
        {2048, 1024, 2048, true, 512, 256},
        // Halving stops after the step from a side below 10, and below 5 there is no map.
        {16, 16, 0, false, 4, 4},
        {2048, 2048, 0, false, 4, 4},
        {12, 8, 0, false, 6, 4},
        {0, 0, 100, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.budget << " KB");
        int width = c.width, height = c.height;
        // Width and height are changed in place, even when the map is refused, so a caller that
        // wants the requested size afterwards has to keep a copy.
        EXPECT_EQ(c.made, FitShadowMapToBudget(width, height, c.budget, estimate));
        EXPECT_EQ(c.expectedWidth, width);
        EXPECT_EQ(c.expectedHeight, height);
    }
    // The first argument is in megabytes and the second in bytes. 512 MB is 524288 KB, less 1024
    // KB in use leaves 523264, and three tenths of that, truncated, is 156979. A negative result
    // is allowed and means nothing fits, while a NaN memory size gives 0.
    EXPECT_EQ(int64_t(0.3 * (512 * 1024 - 1024)), ShadowMapBudgetKB(512.0f, 1024 * 1024));
    EXPECT_LT(ShadowMapBudgetKB(16.0f, int64_t(1) << 40), 0) << "more used than there is: no room";
    EXPECT_EQ(0, ShadowMapBudgetKB(kNaN, 0));
}

TEST_F(ShadowTest, FadeRunsOverTheLastFifthOfTheShadowDistance)
{
    m_Camera->GetGameObject()->GetTransform()->SetPosition(Vector3f(1, 2, 3));
    Vector4f data, centre;
    EXPECT_FALSE(CalculateShadowFade(*m_Camera, 0.75f, data, centre));
    // x is one minus the strength, 1 - 0.75. y matches the camera's far plane over the shadow
    // distance, 1000 / 50. z and w are the slope and offset of a linear fade: over the last 10
    // units the slope is 1 / 10, and the offset is -40 / 10 = -4.
    EXPECT_FLOAT_EQ(0.25f, data.x);
    EXPECT_FLOAT_EQ(20.0f, data.y);
    EXPECT_NEAR(0.1f, data.z, 1e-6f);
    EXPECT_NEAR(-4.0f, data.w, 1e-5f);
    EXPECT_NEAR(0.0f, 40.0f * data.z + data.w, 1e-5f) << "fade starts";
    EXPECT_NEAR(1.0f, 50.0f * data.z + data.w, 1e-5f) << "fully faded";
    EXPECT_EQ(Vector4f(1, 2, 3, 0), centre);

    m_Quality->shadowProjection = kShadowProjectionStableFit;
    EXPECT_TRUE(CalculateShadowFade(*m_Camera, 1.0f, data, centre));
    EXPECT_EQ(1.0f, centre.w);
    // 60 degrees: the sphere sits 4/15 of the distance ahead and keeps 11/15 of it as radius.
    const float forward = 0.4f * (1.0f - 60.0f / 180.0f);
    EXPECT_NEAR(3.0f + forward * 50.0f, centre.z, 1e-4f);
    // forward is 0.4 * 2/3 = 0.2667, so the centre lies 13.33 ahead of the camera and the radius
    // is 36.67. The fade band stays 10 units wide, a fifth of the shadow distance and not of the
    // radius, so it runs from 26.67 to 36.67.
    const float radius = (1.0f - forward) * 50.0f;
    EXPECT_NEAR(0.0f, (radius - 10.0f) * data.z + data.w, 1e-5f);
    EXPECT_NEAR(1.0f, radius * data.z + data.w, 1e-5f);

    m_Quality->shadowDistance = 0.0f;
    m_Quality->shadowProjection = kShadowProjectionCloseFit;
    CalculateShadowFade(*m_Camera, 1.0f, data, centre);
    // With no shadow distance the fade has no band to divide by. Slope 0 and offset 1 make every
    // distance fully faded, where a plain division would put infinity or NaN into the shader
    // values.
    EXPECT_EQ(std::numeric_limits<float>::infinity(), data.y);
    EXPECT_EQ(0.0f, data.z);
    EXPECT_EQ(1.0f, data.w);
}

TEST_F(ShadowTest, SphereFractionFollowsTheFieldOfView)
{
    // The fraction is 0.4 * (1 - fov / 180), so 90 degrees gives 0.2. Outside 0 to 180 it holds
    // the end values; otherwise 200 degrees would give a negative fraction and move the sphere
    // behind the camera.
    const std::pair<float, float> cases[] = {{0.0f, 0.4f}, {90.0f, 0.2f}, {180.0f, 0.0f}, {200.0f, 0.0f},
                                             {-30.0f, 0.4f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        m_Camera->SetFov(c.first);
        EXPECT_NEAR(c.second, ShadowSphereForwardFraction(*m_Camera), 1e-6f);
    }
}

TEST_F(ShadowTest, ReceiversBeyondTheShadowDistanceAreOutOfRange)
{
    for (int fit : {kShadowProjectionCloseFit, kShadowProjectionStableFit})
    {
        SCOPED_TRACE(fit);
        m_Quality->shadowProjection = fit;
        const ShadowCullData data = Data();
        EXPECT_EQ(fit == kShadowProjectionStableFit, data.shadowSphereValid);
        EXPECT_FLOAT_EQ(50.0f, data.shadowDistance);
        EXPECT_FLOAT_EQ(0.05f, data.shadowDistanceRatio);
        EXPECT_TRUE(IsInShadowRange(data, AABB(Vector3f(0, 0, 30), Vector3f::one)));
        // This box spans z 49 to 51 and so straddles the limit, while the next one starts at 59.
        // The stable sphere ends at the same depth, 13.33 + 36.67 = 50, so both modes agree along
        // the view axis.
        EXPECT_TRUE(IsInShadowRange(data, AABB(Vector3f(0, 0, 50), Vector3f::one)));
        EXPECT_FALSE(IsInShadowRange(data, AABB(Vector3f(0, 0, 60), Vector3f::one)));
        // Under close fit only the far plane counts; the stable sphere also ends the range sideways.
        EXPECT_EQ(fit == kShadowProjectionCloseFit, IsInShadowRange(data, AABB(Vector3f(200, 0, 30), Vector3f::one)));
        // Plane 5 is the far plane with its normal pointing back at the camera, so with the camera
        // at the origin its distance equals its depth. The shadow planes stop at the shadow
        // distance, while the camera planes keep the real far plane.
        EXPECT_FLOAT_EQ(50.0f, data.shadowPlanes[5].distance);
        EXPECT_FLOAT_EQ(1000.0f, data.cameraPlanes[5].distance);
    }
}

TEST_F(ShadowTest, AnObliqueCameraCullsWithItsStandardProjection)
{
    // Baseline: with an ordinary projection the culling matrix is simply the camera's own.
    EXPECT_TRUE(CompareApproximately(m_Camera->GetWorldToClipMatrix(), Data().cullingWorldToClip));
    Matrix4x4f oblique = m_Camera->GetProjectionMatrix();
    oblique.Get(2, 0) = 0.5f; // tilts the near plane: its corners leave the rays the far ones lie on
    m_Camera->SetProjectionMatrix(oblique);
    const ShadowCullData data = Data();
    EXPECT_TRUE(CompareApproximately(m_Camera->GetWorldToClipMatrix(), data.cameraWorldToClip));
    // The two matrices must differ clearly here, or the comparison with the standard projection
    // below would pass even if the oblique matrix were used for culling.
    EXPECT_FALSE(CompareApproximately(data.cameraWorldToClip, data.cullingWorldToClip, 0.01f));
    Matrix4x4f standard;
    MultiplyMatrices4x4(m_Camera->CalculateProjectionMatrix(0.3f, 1000.0f), m_Camera->GetWorldToCameraMatrix(),
                        standard);
    EXPECT_TRUE(CompareApproximately(standard, data.cullingWorldToClip, 1e-5f));
}

// Builds the volume in which casters can matter for a given light and tests it against the part of
// the frustum that can receive shadows. m_Corners is derived from m_Data, so after replacing
// m_Data call ShadowRangeCorners again, or the checks compare planes and corners from different
// cameras.
class CasterPlanesTest : public ShadowTest
{
protected:
    void SetUp() override
    {
        ShadowTest::SetUp();
        m_Data = Data();
        ShadowRangeCorners();
    }
    // The frustum up to the shadow distance.
    void ShadowRangeCorners()
    {
        Vector3f corners[8];
        GetFrustumCorners(m_Data.clipToWorld, corners);
        // Depth changes linearly along each edge from a near corner to its far corner, so one
        // fraction cuts all four edges: (50 - 0.3) / (1000 - 0.3) is about 0.05.
        const float fraction = (m_Data.shadowDistance - m_Data.projectionNear) /
                               (m_Data.projectionFar - m_Data.projectionNear);
        GetFrustumSlice(corners, 0.0f, fraction, m_Corners);
    }
    // The light argument is the direction of travel for a directional light and a world position
    // for the other types. A nonzero skip entry leaves out the frustum plane with that index.
    ShadowCasterPlanes Planes(int type, const Vector3f& light, const uint8_t* skip = kNoSkip)
    {
        ShadowCasterPlanes set;
        CalculateShadowCasterPlanes(m_Data.shadowPlanes, type, light, skip, set);
        return set;
    }
    // Every frustum corner in front of every plane: the volume never cuts off a receiver.
    void ExpectHoldsFrustum(const ShadowCasterPlanes& set)
    {
        // The allowance grows with the corner's distance from the origin, because float error in
        // the plane distance grows with it too.
        for (int p = 0; p < set.count; ++p)
            for (const Vector3f& corner : m_Corners)
                EXPECT_GE(set.planes[p].GetDistanceToPoint(corner), -0.01f * Magnitude(corner) - 0.01f) << p;
    }

    static constexpr uint8_t kNoSkip[6] = {0, 0, 0, 0, 0, 0};
    ShadowCullData m_Data;
    Vector3f m_Corners[8];
};

TEST_F(CasterPlanesTest, DirectionalVolumesHoldTheFrustumAndReachTowardTheLight)
{
    const Vector3f directions[] = {Vector3f(0, -1, 0),        Vector3f(0.3f, -1, 0.5f), Vector3f(0, 0, 1),
                                   Vector3f(0, 0, -1),        Vector3f(1, 0, 0),        Vector3f(0.6f, 0.7f, -0.2f),
                                   Vector3f(-0.2f, -0.3f, 1)};
    for (const Vector3f& raw : directions)
    {
        const Vector3f travel = Normalize(raw);
        SCOPED_TRACE(testing::Message() << travel.x << ", " << travel.y << ", " << travel.z);
        const ShadowCasterPlanes set = Planes(kLightDirectional, travel);
        EXPECT_GT(set.count, 0);
        EXPECT_LE(set.count, kMaxShadowCasterPlanes);
        ExpectHoldsFrustum(set);
        // A caster up the light from a seen receiver is kept; one far to the side is not.
        const Vector3f receiver(0, 0, 20);
        // A caster 100 units back along the light is far outside the camera's view but can still
        // shadow the receiver. The volume therefore has to stay open toward the light and closed
        // sideways.
        EXPECT_TRUE(TestPlanesAABB(set.planes, set.count, AABB(receiver - travel * 100.0f, Vector3f::one)));
        const Vector3f aside = receiver + Normalize(OrthogonalVector(travel)) * 3000.0f;
        EXPECT_FALSE(TestPlanesAABB(set.planes, set.count, AABB(aside, Vector3f::one)));
    }
}

TEST_F(CasterPlanesTest, APlaneAlongTheLightDoesNotFaceIt)
{
    // An orthographic view down +z has exactly axis-aligned planes: a light straight down is
    // parallel to the left, right, near and far planes and faces only the bottom one.
    m_Camera->SetOrthographic(true);
    // The snapshot and then the corners are rebuilt after the switch, since SetUp made both for
    // the perspective camera. The dot products must be exactly zero for the test to hit the
    // parallel case, hence ASSERT_EQ without a tolerance.
    m_Camera->SetOrthographicSize(5.0f);
    m_Data = Data();
    ASSERT_EQ(0.0f, Dot(m_Data.shadowPlanes[0].normal, Vector3f(0, -1, 0)));
    ASSERT_EQ(0.0f, Dot(m_Data.shadowPlanes[4].normal, Vector3f(0, -1, 0)));
    ShadowRangeCorners();
    const ShadowCasterPlanes set = Planes(kLightDirectional, Vector3f(0, -1, 0));
    // The bottom plane, its edges with left and right, and its edges with near and far.
    EXPECT_EQ(5, set.count);
    ExpectHoldsFrustum(set);
}

TEST_F(CasterPlanesTest, PointLightsNearAPlaneKeepItWithoutEdges)
{
    // Far to the right the right plane faces away; the near plane's edge with it enters the volume
    // only when the light is clearly off the near plane.
    const ShadowCasterPlanes clear = Planes(kLightPoint, Vector3f(100, 0, 0.5f));
    const ShadowCasterPlanes close = Planes(kLightPoint, Vector3f(100, 0, 0.305f));
    EXPECT_EQ(clear.count - 1, close.count);
    bool hasNear = false;
    for (int p = 0; p < close.count; ++p)
        hasNear = hasNear || close.planes[p].normal == m_Data.shadowPlanes[4].normal;
    EXPECT_TRUE(hasNear) << "the plane itself stays";

    // Just behind the near plane, the plane is moved through the light.
    const Vector3f behindNear(100, 0, 0.295f);
    // The light is now 0.005 behind the near plane. The plane keeps its normal but shifts so that
    // the light lies on it, which stops the volume from excluding casters right beside the light.
    const ShadowCasterPlanes moved = Planes(kLightPoint, behindNear);
    bool through = false;
    for (int p = 0; p < moved.count; ++p)
        through = through || (moved.planes[p].normal == m_Data.shadowPlanes[4].normal &&
                              std::abs(moved.planes[p].GetDistanceToPoint(behindNear)) < 1e-5f);
    EXPECT_TRUE(through);

    // Behind the camera every plane is kept with the light on its front.
    const Vector3f behind(0, 0, -5);
    const ShadowCasterPlanes set = Planes(kLightPoint, behind);
    EXPECT_LE(set.count, kMaxShadowCasterPlanes);
    ExpectHoldsFrustum(set);
    for (int p = 0; p < set.count; ++p)
        EXPECT_GE(set.planes[p].GetDistanceToPoint(behind), -1e-3f) << "the light stays inside";
    // A caster at z = -2 lies between the light at z = -5 and the near plane. It is outside the
    // frustum yet can shadow everything in view.
    EXPECT_TRUE(TestPlanesAABB(set.planes, set.count, AABB(Vector3f(0, 0, -2), Vector3f(0.1f, 0.1f, 0.1f))));
}

TEST_F(CasterPlanesTest, NoVolumeExceedsTenPlanes)
{
    int most = 0;
    for (int i = 0; i < 200; ++i)
    {
        // Two unrelated step sizes spread the directions over the sphere without random numbers,
        // so a failure repeats. The vector is built from spherical coordinates and already has
        // unit length. Other light types use it as an offset of 0 to 39 units from (0, 0, 20),
        // which puts lights both inside and outside the frustum.
        const float a = i * 0.37f, b = i * 0.91f;
        const Vector3f direction(std::cos(a) * std::sin(b), std::cos(b), std::sin(a) * std::sin(b));
        for (int type : {kLightDirectional, kLightPoint, kLightSpot})
        {
            const ShadowCasterPlanes set =
                Planes(type, type == kLightDirectional ? direction : direction * float(i % 40) + Vector3f(0, 0, 20));
            EXPECT_LE(set.count, kMaxShadowCasterPlanes);
            most = std::max(most, set.count);
        }
    }
    // Checks that the limit is tight as well as respected: a smaller array would overflow for some
    // light in this sweep.
    EXPECT_EQ(kMaxShadowCasterPlanes, most) << "some light needs the whole set";
}

TEST_F(CasterPlanesTest, SkippedPlanesStayOut)
{
    // The first four entries are the side planes and the last two are near and far, so only the
    // ends may remain.
    const uint8_t skipSides[6] = {1, 1, 1, 1, 0, 0};
    const ShadowCasterPlanes all = Planes(kLightDirectional, Normalize(Vector3f(0.3f, -1, 0.5f)));
    const ShadowCasterPlanes ends = Planes(kLightDirectional, Normalize(Vector3f(0.3f, -1, 0.5f)), skipSides);
    EXPECT_LT(ends.count, all.count);
    for (int p = 0; p < ends.count; ++p)
        for (int side = 0; side < 4; ++side)
            EXPECT_FALSE(ends.planes[p].normal == m_Data.shadowPlanes[side].normal);
}
} // namespace

namespace
{
TEST_F(ShadowTest, KeywordsFollowTheLightAndTheDevice)
{
    const char* const names[] = {"SHADOWS_OFF",  "SHADOWS_DEPTH",         "SHADOWS_SCREEN", "SHADOWS_CUBE",
                                 "SHADOWS_SOFT", "SHADOWS_SPLIT_SPHERES", "SHADOWS_NATIVE"};
    // Joins the names in the order of the list above, so the expected strings have to use that
    // order too.
    const auto enabled = [&] {
        std::string on;
        for (const char* name : names)
            if (GetGlobalShaderKeywordSet().IsEnabled(CreateShaderKeyword(name)))
                on += std::string(on.empty() ? "" : " ") + name;
        return on;
    };
    struct Case
    {
        int lightType, shadowType;
        bool screen, soft, native, stable;
        const char* expected;
    };
    // The soft flag decides SHADOWS_SOFT; shadow type 2 alone does not turn it on. Split spheres
    // need both a directional light and the stable fit, so the spot row lacks them. Point lights
    // use the cube keyword and never the native one, even on a device that supports it.
    const Case cases[] = {
        {kLightDirectional, 1, false, false, false, false, "SHADOWS_DEPTH"},
        {kLightDirectional, 1, false, false, true, false, "SHADOWS_DEPTH SHADOWS_NATIVE"},
        {kLightDirectional, 2, false, true, true, true, "SHADOWS_DEPTH SHADOWS_SOFT SHADOWS_SPLIT_SPHERES SHADOWS_NATIVE"},
        {kLightDirectional, 2, false, false, false, true, "SHADOWS_DEPTH SHADOWS_SPLIT_SPHERES"},
        {kLightDirectional, 1, true, false, true, false, "SHADOWS_SCREEN SHADOWS_NATIVE"},
        {kLightSpot, 2, false, true, true, true, "SHADOWS_DEPTH SHADOWS_SOFT SHADOWS_NATIVE"},
        {kLightPoint, 1, false, false, true, true, "SHADOWS_CUBE"},
        {kLightPoint, 2, false, true, false, false, "SHADOWS_CUBE SHADOWS_SOFT"},
    };
    // The capabilities and the keyword set are global and outlive the fixture, so they are put
    // back at the end. The checks in the loop are non-fatal for that reason: a fatal one would
    // return before the restore and affect later tests.
    const bool savedNative = gGraphicsCaps.nativeShadowMap;
    const ShaderKeywordSet savedKeywords = GetGlobalShaderKeywordSet();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expected);
        gGraphicsCaps.nativeShadowMap = c.native;
        m_Quality->shadowProjection = c.stable ? kShadowProjectionStableFit : kShadowProjectionCloseFit;
        // Start from the opposite state so that every keyword the call owns is proven switched.
        SetNoShadowKeywords();
        // Together with SHADOWS_OFF this makes three keywords that the SHADOWS_DEPTH rows expect
        // to find cleared. Leftovers from the previous row could otherwise hide a missing disable.
        GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("SHADOWS_SCREEN"));
        GetGlobalShaderKeywordSet().Enable(CreateShaderKeyword("SHADOWS_CUBE"));
        SetShadowKeywords(c.lightType, c.shadowType, c.screen, c.soft);
        EXPECT_EQ(c.expected, enabled());
        SetNoShadowKeywords();
        EXPECT_EQ("SHADOWS_OFF", enabled());
    }
    gGraphicsCaps.nativeShadowMap = savedNative;
    GetGlobalShaderKeywordSet() = savedKeywords;
}
} // namespace

namespace
{
TEST_F(CascadeFitTest, CastersGoOnlyToTheCascadesTheyShadow)
{
    // Near the camera, far down the range, and in the middle of the second slice.
    const AABB casters[] = {AABB(Vector3f(0, 0, 2), Vector3f(0.5f, 0.5f, 0.5f)),
                            AABB(Vector3f(0, 0, 45), Vector3f(0.5f, 0.5f, 0.5f)),
                            AABB(Vector3f(0, 0, 16.8f), Vector3f(20, 0.5f, 20))};
    // Bit n of a mask means that the caster is drawn into cascade n.
    uint32_t masks[3] = {1, 1, 1};
    ShadowCascadeInfo cascades[2];
    m_Data = Data();
    cascades[0] = ShadowCascadeInfo();
    cascades[1] = ShadowCascadeInfo();
    // The cascades are filled in by hand rather than fitted, so the split at 16.8 is exact and the
    // expected masks can be worked out from z alone.
    cascades[0].valid = cascades[1].valid = true;
    cascades[0].splitNear = 0.3f;
    cascades[0].splitFar = cascades[1].splitNear = 16.8f;
    cascades[1].splitFar = 50.0f;

    CullCastersPerCascade(casters, masks, 3, cascades, 1, m_Input.lightRotation, kShadowProjectionCloseFit, m_Data);
    EXPECT_EQ(1u, masks[0]);
    EXPECT_EQ(1u, masks[1]);
    EXPECT_EQ(1u, masks[2]) << "one close-fit cascade keeps every mask";

    CullCastersPerCascade(casters, masks, 3, cascades, 2, m_Input.lightRotation, kShadowProjectionCloseFit, m_Data);
    // The first caster spans z 1.5 to 2.5 and the second 44.5 to 45.5, so each meets one slice.
    // The third spans -3.2 to 36.8 and crosses the split, giving both bits. The second mask goes
    // from 1 to 2, so the call sets bits as well as clearing them.
    EXPECT_EQ(1u, masks[0]);
    EXPECT_EQ(2u, masks[1]);
    EXPECT_EQ(3u, masks[2]);

    // An invalid cascade keeps its bit: it is never drawn.
    cascades[1].valid = false;
    CullCastersPerCascade(casters, masks, 3, cascades, 2, m_Input.lightRotation, kShadowProjectionCloseFit, m_Data);
    EXPECT_EQ(3u, masks[0]);

    // Stable fit: a caster away from the sphere, seen along the light, loses the cascade.
    cascades[1].valid = true;
    cascades[0].sphereCenter = Vector3f(0, 0, 8);
    cascades[0].sphereRadius = 9.0f;
    cascades[1].sphereCenter = Vector3f(0, 0, 33);
    cascades[1].sphereRadius = 18.0f;
    CullCastersPerCascade(casters, masks, 3, cascades, 2, m_Input.lightRotation, kShadowProjectionStableFit, m_Data);
    // The light travels along y, so only x and z count. The first caster is 6 from the first
    // centre (radius 9) but 31 from the second (radius 18). The second caster is 12 from the
    // second centre but 37 from the first.
    EXPECT_EQ(1u, masks[0]);
    EXPECT_EQ(2u, masks[1]);
    const AABB aside[] = {AABB(Vector3f(0, 10, 40), Vector3f::one)};
    uint32_t asideMask = 0;
    // Straight above the second sphere: the light (down -y) sees it over the sphere.
    CullCastersPerCascade(aside, &asideMask, 1, cascades, 1, m_Input.lightRotation, kShadowProjectionStableFit, m_Data);
    // Seen along the light, the caster is 32 units from the first centre, far beyond the radius of
    // 9 plus its own extent of 1.
    EXPECT_EQ(0u, asideMask) << "past the first sphere along z";
}
} // namespace
