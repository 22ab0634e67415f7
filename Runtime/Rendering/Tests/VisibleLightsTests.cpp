/*
 * Checks how lights go from the scene to the shader: a visible list is built for a camera, lights
 * are culled and chosen per object, and the choice is written to the device as shader parameters,
 * keywords or fixed-function lights. The fixture holds the camera's matrix and plane, and a byte
 * buffer from which the chosen light sets are read in place. Most selection tests pass the whole
 * list on, so that culling per object cannot affect their result. Scissor rectangles and the
 * screen rectangle of a point light are tested on their own, the latter against a sampled sphere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "LightFixture.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/CullResults.h"
#include "Runtime/Rendering/VisibleLights.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"

class VisibleLightsTest : public LightTest
{
protected:
    // A camera at the origin looking down +z; the one frustum plane is z >= planeZ.
    void SetUp() override
    {
        LightTest::SetUp();
        // SetPerspective looks down -z, so z is mirrored before projecting. The flip is multiplied
        // on the right, which applies it to the world point first; on the left it would mirror
        // clip space instead.
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        m_Parameters.worldToClip.SetPerspective(60.0f, 1.0f, 0.3f, 1000.0f);
        m_Parameters.worldToClip *= flip;
        SetFrontPlane(0.0f);
        // Must agree with the matrix and the plane, which describe the same camera.
        m_View.forward = Vector3f(0, 0, 1);
        m_View.shadowDistance = 15.0f;
    }
    void SetFrontPlane(float z)
    {
        // A point's distance to this plane is its z minus the given z, so points in front of it
        // come out positive.
        m_Parameters.planes[0] = Plane(Vector3f(0, 0, 1), -z);
        m_Parameters.planeCount = 1;
    }
    VisibleLightList Build()
    {
        VisibleLightList list;
        BuildVisibleLights(m_Parameters, m_View, nullptr, list);
        return list;
    }
    std::vector<int> All(const VisibleLightList& list)
    {
        // Names every record, as if the object had been reached by all the lights in the list.
        std::vector<int> indices(list.records.size());
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = int(i);
        return indices;
    }
    // The object: a unit box at (0, 0, 10).
    ForwardLightQuery Query(int pixelLimit = 4)
    {
        ForwardLightQuery query;
        query.worldBounds = AABB(Vector3f(0, 0, 10), Vector3f(0.5f, 0.5f, 0.5f));
        query.localBounds = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
        query.pixelLightLimit = pixelLimit;
        query.ambient = ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f);
        return query;
    }
    const ObjectLightSet& Select(const VisibleLightList& list, const ForwardLightQuery& query)
    {
        const std::vector<int> indices = All(list);
        // The returned set lies inside m_Buffer, so another Select may grow the vector and leave
        // an earlier reference dangling. Keep the list alive too while the set's records are in
        // use.
        m_Offset = SelectForwardLights(m_Buffer, indices.data(), int(indices.size()), list, query);
        return ObjectLightSetAt(m_Buffer, m_Offset);
    }
    Light& PointAt(const char* name, const Vector3f& position, float intensity = 1.0f, float range = 20.0f)
    {
        Light& light = NewLight(name, kLightPoint, position);
        light.SetRange(range);
        light.SetIntensity(intensity);
        return light;
    }

    CullingParameters m_Parameters;
    LightCullingView m_View;
    std::vector<uint8_t> m_Buffer;
    size_t m_Offset = 0;
};

TEST_F(VisibleLightsTest, TheBrightestDirectionalLightIsMainAndTheFirstWinsATie)
{
    // Equal lights, so only their order can decide. Both the first slot and firstIsMain are
    // checked below, because some light fills the first slot even when none is main.
    Light& a = NewLight("a", kLightDirectional);
    Light& b = NewLight("b", kLightDirectional);
    VisibleLightList list = Build();
    ASSERT_EQ(2u, list.records.size());
    EXPECT_TRUE(list.firstIsMain);
    EXPECT_EQ(a.GetInstanceID(), list.records[0].lightInstanceID);
    EXPECT_EQ(2, list.groupSizes[kVisibleDirectional]);
    EXPECT_EQ(Rectf(0, 0, 1, 1), list.records[1].screenRect);

    a.SetRenderMode(kLightRenderModeNotImportant);
    list = Build();
    EXPECT_EQ(b.GetInstanceID(), list.records[0].lightInstanceID) << "a light that is never important is never main";

    // Light a has to compete again here, or b would win without its shadows counting. On intensity
    // alone b would lose, 0.1 to 1.
    a.SetRenderMode(kLightRenderModeAuto);
    b.SetIntensity(0.1f);
    b.SetShadowType(1);
    list = Build();
    EXPECT_EQ(b.GetInstanceID(), list.records[0].lightInstanceID) << "shadows count sixteen times: 1.6 beats 1";

    b.SetRenderMode(kLightRenderModeNotImportant);
    a.SetRenderMode(kLightRenderModeNotImportant);
    list = Build();
    EXPECT_FALSE(list.firstIsMain);
    EXPECT_EQ(a.GetInstanceID(), list.records[0].lightInstanceID) << "the others keep the manager's order";
}

TEST_F(VisibleLightsTest, LightsJustOutsideTheFrustumFadeAndFartherOnesAreDropped)
{
    // The plane is z >= 0 and the range is 1. The light at -1.5 ends 0.5 short of the plane and
    // keeps a fade of 0.5; the one at -2 ends a full range short, where nothing is left.
    Light& inside = PointAt("inside", Vector3f(0, 0, 10), 1.0f, 1.0f);
    Light& fading = PointAt("fading", Vector3f(0, 0, -1.5f), 1.0f, 1.0f);
    PointAt("gone", Vector3f(0, 0, -2.0f), 1.0f, 1.0f);
    // It stands in view with a range of 20, so only its low intensity can drop it.
    PointAt("dim", Vector3f(0, 0, 10), 0.005f);
    NewLight("area", kLightArea);
    const VisibleLightList list = Build();
    ASSERT_EQ(2u, list.records.size());
    EXPECT_EQ(inside.GetInstanceID(), list.records[0].lightInstanceID);
    EXPECT_TRUE(list.records[0].hasRect);
    EXPECT_GT(list.records[0].screenRect.width, 0.0f);
    EXPECT_EQ(1, list.groupSizes[kVisiblePoints]);
    // Off-screen points have a group of their own that comes after the visible points, and they
    // carry no rectangle.
    const VisibleLightRecord& faded = list.records[1];
    EXPECT_EQ(fading.GetInstanceID(), faded.lightInstanceID);
    EXPECT_TRUE(faded.offScreen);
    EXPECT_FALSE(faded.hasRect);
    EXPECT_FLOAT_EQ(0.5f, faded.fade);
    EXPECT_EQ(1, list.groupSizes[kVisibleOffScreenPoints]);
}

TEST_F(VisibleLightsTest, ASpotLightWhollyBehindTheNearPlaneLightsTheWholeScreen)
{
    // Moving the plane back keeps the spot inside the frustum test while it is still behind the
    // near plane at 0.3. With the plane at 0 the light, 5 behind it with a range of 2, would be
    // lost to distance.
    SetFrontPlane(-10.0f);
    Light& spot = NewLight("spot", kLightSpot, Vector3f(0, 0, -5));
    // Half a turn, so the cone points down -z and covers z from -5 to -7, away from the screen.
    spot.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0, 1, 0, 0));
    spot.SetRange(2.0f);
    const VisibleLightList list = Build();
    ASSERT_EQ(1u, list.records.size());
    EXPECT_TRUE(list.records[0].offScreen);
    EXPECT_FLOAT_EQ(1.0f, list.records[0].fade);
    EXPECT_EQ(1, list.groupSizes[kVisibleOffScreenSpots]);
}

TEST_F(VisibleLightsTest, ObjectsKeepOnlyTheLightsThatReachThem)
{
    // The box starts at z = 9.5, which is 1.5 from this light and within its range of 3; the next
    // light is almost 20 away.
    PointAt("near", Vector3f(0, 0, 8), 1.0f, 3.0f);
    PointAt("far", Vector3f(0, 0, 30), 1.0f, 3.0f);
    Light& masked = PointAt("masked", Vector3f(0, 0, 10), 1.0f, 3.0f);
    // The light stands on the object, so only the mask can reject it: it lights layer 3 and the
    // object is on layer 0.
    masked.SetCullingMask(1u << 3);
    Light& spot = NewLight("spot", kLightSpot, Vector3f(0, 0, 5));
    spot.SetRange(10.0f);
    // Same place and range as the spot before it, but turned round, so the direction of the cone
    // is what decides.
    Light& away = NewLight("away", kLightSpot, Vector3f(0, 0, 5));
    away.GetGameObject()->GetTransform()->SetRotation(Quaternionf(0, 1, 0, 0));
    away.SetRange(10.0f);
    NewLight("sun", kLightDirectional);
    const VisibleLightList list = Build();
    std::vector<int> kept;
    const Matrix4x4f at = Matrix4x4f().SetTranslate(Vector3f(0, 0, 10));
    CullLightsForObject(list, AABB(Vector3f(0, 0, 10), Vector3f(0.5f, 0.5f, 0.5f)),
                        AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f)), at, 1.0f, 1u, false, false, kept);
    std::vector<std::string> names;
    for (int index : kept)
        names.push_back(list.records[index].GetLight()->GetName());
    // The order is that of the list's groups, directional then spot then point, and not the order
    // of creation, in which "near" came first.
    EXPECT_EQ((std::vector<std::string>{"sun", "spot", "near"}), names);
}

TEST_F(VisibleLightsTest, PixelLightsBeyondTheLimitFadeIntoTheVertexLights)
{
    NewLight("sun", kLightDirectional).SetIntensity(8.0f);
    for (const char* name : {"p1", "p2", "p3"})
        PointAt(name, Vector3f(0, 0, 12));
    const VisibleLightList list = Build();
    // The main light does not use up the limit: the set has the sun and one pixel light besides.
    const ObjectLightSet& set = Select(list, Query(1));
    ASSERT_TRUE(set.mainLight);
    EXPECT_EQ(kLightDirectional, set.mainLight->type);
    ASSERT_EQ(1, set.pixelCount);
    EXPECT_FLOAT_EQ(0.0f, set.pixelFade) << "three equal lights: the last pixel light fades out fully";
    // Pixel lights come first in the array and vertex lights follow. Three points fill four
    // entries, since the fading one is in both parts and its vertex share makes up for what the
    // pixel pass loses.
    ASSERT_EQ(3, set.vertexCount);
    EXPECT_EQ(set.GetLights()[0], set.GetLights()[1]) << "the faded light is also the first vertex light";
    // The set holds pointers and is read in place from a byte vector, so its offset must be
    // aligned.
    EXPECT_EQ(0u, m_Offset % 8);
}

TEST_F(VisibleLightsTest, AFifthVertexLightGoesToTheHarmonics)
{
    // Intensities fall from 1.0 to 0.5 in steps of 0.1. p0 takes the pixel slot, p1 to p4 the four
    // vertex slots, and p5 is left for the harmonics.
    for (int i = 0; i < 6; ++i)
        PointAt(("p" + std::to_string(i)).c_str(), Vector3f(0, 0, 12), 1.0f - 0.1f * i);
    const VisibleLightList list = Build();
    const ObjectLightSet& set = Select(list, Query(1));
    EXPECT_EQ(1, set.pixelCount);
    EXPECT_EQ(4, set.vertexCount);
    EXPECT_FLOAT_EQ(1.0f, set.pixelFade) << "the first light has no brighter neighbour to fade against";
    // Values are stored as three channels per coefficient, so 6 is the red of coefficient 2.
    // Ambient light reaches only the first three values, so anything here comes from a light.
    EXPECT_GT(set.sh[6], 0.0f) << "the sixth light reached the harmonics";
    EXPECT_STREQ("p4", set.GetLights()[4]->GetLight()->GetName()) << "the dimmest vertex light is the fifth";
}

TEST_F(VisibleLightsTest, LightmappedObjectsTakeNoVertexOrHarmonicLight)
{
    for (int i = 0; i < 6; ++i)
        PointAt(("p" + std::to_string(i)).c_str(), Vector3f(0, 0, 12));
    const VisibleLightList list = Build();
    ForwardLightQuery query = Query(1);
    query.lightmapped = true;
    const ObjectLightSet& set = Select(list, query);
    EXPECT_EQ(0, set.vertexCount);
    // What remains is the ambient 0.2 in the three channels of the first coefficient, about 0.709
    // each, and zero elsewhere.
    for (int k = 0; k < 27; ++k)
        EXPECT_FLOAT_EQ(k < 3 ? 0.2f * 3.5449078f : 0.0f, set.sh[k]) << k;
}

TEST_F(VisibleLightsTest, AnObjectOnAPointLightGetsOnlyTheDirectionlessTerms)
{
    Light& light = PointAt("on", Vector3f(0, 0, 10));
    // Light and object share a centre, so there is no direction to normalise. A division by the
    // zero length would give NaN, which fails the comparisons with zero below.
    float sh[27] = {};
    AddLightToSH(AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)), AABB(Vector3f::zero, Vector3f(1, 1, 1)), 1.0f, light, sh,
                 1.0f);
    for (int k = 0; k < 27; ++k)
    {
        const int coefficient = k / 3;
        if (coefficient == 0 || coefficient == 6)
            EXPECT_NE(0.0f, sh[k]) << k;
        else
            EXPECT_EQ(0.0f, sh[k]) << k;
    }
    // With a zero direction the linear terms and the products vanish. Coefficient 6 has the form
    // 3z² - 1, which leaves a negative constant; 18 is its red channel.
    EXPECT_GT(sh[0], 0.0f);
    EXPECT_LT(sh[18], 0.0f);
}

TEST_F(VisibleLightsTest, ALightDestroyedDuringTheRenderIsNeverReadAgain)
{
    Light& sun = NewLight("sun", kLightDirectional);
    Light& point = PointAt("point", Vector3f(0, 0, 12));
    const VisibleLightList list = Build();
    ASSERT_EQ(2u, list.records.size());
    // Records name their light by instance ID, so a list built earlier can outlive the light. The
    // selection has to look the light up again and pass over the one that is gone.
    DestroyObjectWithChecks(point.GetGameObject());
    const ObjectLightSet& set = Select(list, Query());
    EXPECT_EQ(0, set.pixelCount + set.vertexCount);
    ASSERT_TRUE(set.mainLight);

    DestroyObjectWithChecks(sun.GetGameObject());
    EXPECT_EQ(nullptr, list.records[0].GetLight());
    // A colour that is not black is put in first; otherwise a setup that skipped the dead light
    // without writing would pass unseen.
    m_Device.GetBuiltinParamValues().SetVectorParam(kShaderVecPixelLightColor0, Vector4f(1, 1, 1, 1));
    SetupForwardBaseLights(set);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vector(kShaderVecPixelLightColor0));
}

TEST_F(VisibleLightsTest, TheBasePassGetsTheMainLightVertexLightsAndHarmonics)
{
    Light& sun = NewLight("sun", kLightDirectional);
    sun.SetColor(ColorRGBA(1.0f, 0.5f, 0.25f, 1.0f));
    // Never important, so it becomes a vertex light although the limit of 4 pixel lights has room.
    PointAt("p", Vector3f(1, 2, 12), 1.0f, 5.0f).SetRenderMode(kLightRenderModeNotImportant);
    const VisibleLightList list = Build();
    const ObjectLightSet& set = Select(list, Query());
    ASSERT_EQ(1, set.vertexCount);
    SetupForwardBaseLights(set);
    EXPECT_EQ(Vector4f(1.0f, 0.5f, 0.25f, 1.0f), Vector(kShaderVecPixelLightColor0));
    // The vector points towards the light, against its +z direction, and a w of 0 marks it as
    // directional.
    EXPECT_EQ(Vector4f(0, 0, -1, 0), Vector(kShaderVecWorldSpaceLightPos0));
    EXPECT_EQ(Vector4f(2, 2, 2, 2), Vector(kShaderVecLightColor0)) << "twice the intensity";
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Vector(kShaderVecLightColor0 + 1));
    // One vector holds the x of four vertex lights, so the light at x = 1 fills the first
    // component. The unused ones get position 0, attenuation 1 and, as checked above, a black
    // colour.
    EXPECT_EQ(Vector4f(1, 0, 0, 0), Vector(kShaderVec4LightPosX0));
    EXPECT_EQ(Vector4f(1, 1, 1, 1), Vector(kShaderVec4LightAtten0));
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(CreateShaderKeyword("VERTEXLIGHT_ON")));
    EXPECT_TRUE(GetGlobalShaderKeywordSet().IsEnabled(CreateShaderKeyword("DIRECTIONAL")));
    const float c0 = 0.2820948f;
    // The two factors multiply to about 1, so the shader sees the plain ambient 0.2. The point
    // light is already a vertex light and must not be counted here again.
    EXPECT_NEAR(c0 * 0.2f * 3.5449078f, Vector(kShaderVecSHAr).w, 1e-6f) << "ambient only";
    // The keyword set is global, so keywords left on would carry over into later tests.
    GetGlobalShaderKeywordSet().Reset();
}

TEST_F(VisibleLightsTest, CullingFillsEachVisibleNodesLightList)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode node("box", AABB(Vector3f(0, 0, 10), Vector3f(0.5f, 0.5f, 0.5f)));
    Add(node);
    NewLight("sun", kLightDirectional);
    PointAt("near", Vector3f(0, 0, 9), 1.0f, 2.0f);
    PointAt("elsewhere", Vector3f(40, 0, 10), 1.0f, 2.0f);
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(1u, results.nodes.size());
    EXPECT_EQ(2u, results.lights.records.size());
    // There is one offset more than there are nodes: node i owns the indices from offset i up to
    // offset i + 1, here 0 to 2.
    ASSERT_EQ(2u, results.lightOffsets.size());
    EXPECT_EQ((std::vector<int>{0, 1}), results.lightIndices);
    EXPECT_EQ(2, results.lightOffsets[1]);
    // The node is a local variable, so it must leave the scene before it goes out of scope.
    GetRendererScene().RemoveRenderer(node.m_Handle);
}

// The light lists are made after the culling's callbacks, with each node's layer as they left it.
TEST_F(VisibleLightsTest, ALightListTakesTheLayerANodeHasAfterTheCullingCallbacks)
{
    Camera& camera = NewCamera("camera");
    // The three nodes share one box, so only their layers can set their light lists apart.
    const AABB box(Vector3f(0, 0, 10), Vector3f(0.5f, 0.5f, 0.5f));
    TestRenderNode lit("lit", box);
    TestRenderNode moved("moved", box);
    TestRenderNode dark("dark", box, 3);
    Add(lit);
    Add(moved);
    Add(dark);
    NewLight("sun", kLightDirectional).SetCullingMask(~(1u << 3));
    // What a game object's move to another layer does to its renderer's node.
    moved.m_OnVisible = [](TestRenderNode& node) {
        node.m_Layer = 3;
        GetRendererScene().SetNodeLayer(node.m_Handle, 3);
    };
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(3u, results.nodes.size());
    EXPECT_EQ((std::vector<int>{0}), results.lightIndices);
    // "lit" owns entry 0 to 1, the other two have empty ranges from 1 to 1. A list made before the
    // callback would have given "moved" the sun as well.
    EXPECT_EQ((std::vector<int>{0, 1, 1, 1}), results.lightOffsets);
    // The draw loops select their lights with the layer the nodes keep.
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(i == 0 ? 0 : 3, results.nodes[i].layer) << results.nodes[i].renderer;
    for (TestRenderNode* node : {&lit, &moved, &dark})
        GetRendererScene().RemoveRenderer(node->m_Handle);
}

TEST_F(VisibleLightsTest, VertexLitObjectsTakeTheBrightestLightsAsFixedFunctionLights)
{
    // Intensities rise from 0.1 to 0.55. Eight lights are kept, brightest first, so p9 leads, p2
    // at 0.2 is last, and p1 and p0 drop out.
    for (int i = 0; i < 10; ++i)
        PointAt(("p" + std::to_string(i)).c_str(), Vector3f(0, 0, 12), 0.1f + 0.05f * i);
    const VisibleLightList list = Build();
    const std::vector<int> indices = All(list);
    const size_t offset = SelectVertexLitLights(m_Buffer, indices.data(), int(indices.size()), list, Vector3f(0, 0, 10));
    int count = 0;
    const VisibleLightRecord* const* records = VertexLitLightsAt(m_Buffer, offset, count);
    ASSERT_EQ(8, count);
    EXPECT_STREQ("p9", records[0]->GetLight()->GetName());
    EXPECT_STREQ("p2", records[7]->GetLight()->GetName());

    ApplyVertexLightRecords(count, records);
    EXPECT_EQ(8, m_Device.GetEnabledLightCount());
    EXPECT_EQ(8u, m_Device.GetVertexLights().size());
}

TEST_F(VisibleLightsTest, ALightsScissorRectIsInWholePixelsOfTheViewport)
{
    const Rectf viewport(10, 20, 200, 100);
    // The fractions scale the viewport's size: x is 0.25 * 200 = 50 and y is 0.5 * 100 = 50. Its
    // corner at 10, 20 is not added, so the result is relative to the viewport.
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), viewport, true, m_Device);
    GfxRectInt rect = m_Device.GetScissorRect();
    EXPECT_EQ(50, rect.x);
    EXPECT_EQ(50, rect.y);
    EXPECT_EQ(100, rect.width);
    EXPECT_EQ(25, rect.height);
    EXPECT_TRUE(m_Device.IsScissorEnabled());
    SetScissorEnabled(0, rect, m_Device);
    EXPECT_FALSE(m_Device.IsScissorEnabled());
}

// A camera's viewport may hold anything a script or a damaged scene gave it.
TEST_F(VisibleLightsTest, AScissorRectOfAViewportWithoutNumbersSaturates)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float huge = std::numeric_limits<float>::infinity();
    // Converting NaN or an infinity to int is undefined in C++, so the values have to be limited
    // before the cast. NaN becomes 0, and the sound y axis still gives 50.
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(0, 0, nan, 100), true, m_Device);
    GfxRectInt rect = m_Device.GetScissorRect();
    EXPECT_EQ(0, rect.x);
    EXPECT_EQ(0, rect.width);
    EXPECT_EQ(50, rect.y);
    SetLightScissorRect(Rectf(0.25f, 0.5f, 0.5f, 0.25f), Rectf(0, 0, huge, 100), true, m_Device);
    rect = m_Device.GetScissorRect();
    EXPECT_EQ(2147483647, rect.x);
    // The left and the right edge are both infinite, so no width is left between them.
    EXPECT_EQ(0, rect.width);
}

namespace
{
// The bounds in 0-1 viewport units of what the camera sees of the sphere: its surface points in
// front of the near plane and the circle where the near plane cuts it, projected; false when
// none of it is in front.
bool ProjectedSphereBounds(const Matrix4x4f& worldToClip, float nearZ, const Vector3f& centre, float radius,
                           Rectf& bounds)
{
    // The limits start inside out, so the first point added replaces them.
    float minX = 1.0f, minY = 1.0f, maxX = -1.0f, maxY = -1.0f;
    bool any = false;
    auto add = [&](const Vector3f& p) {
        // Points behind the near plane would be projected mirrored or blown up by the division.
        // World z serves as the depth, which holds for a camera at the origin looking down +z.
        if (p.z < nearZ)
            return;
        Vector3f projected;
        worldToClip.PerspectiveMultiplyPoint3(p, projected);
        any = true;
        // Clamping keeps the bounds on the screen, so a sphere reaching past an edge ends at that
        // edge.
        minX = std::min(minX, std::clamp(projected.x, -1.0f, 1.0f));
        maxX = std::max(maxX, std::clamp(projected.x, -1.0f, 1.0f));
        minY = std::min(minY, std::clamp(projected.y, -1.0f, 1.0f));
        maxY = std::max(maxY, std::clamp(projected.y, -1.0f, 1.0f));
    };
    const float pi = 3.14159265f;
    const int steps = 720;
    for (int i = 0; i <= steps / 2; ++i)
    {
        // Half a degree per step, both from pole to pole and around.
        const float polar = pi * float(i) / float(steps / 2);
        for (int j = 0; j < steps; ++j)
        {
            const float azimuth = 2.0f * pi * float(j) / float(steps);
            add(centre + radius * Vector3f(std::sin(polar) * std::cos(azimuth), std::sin(polar) * std::sin(azimuth),
                                           std::cos(polar)));
        }
    }
    // Squared radius of the circle where the near plane cuts the sphere. For radius 1 at z = 0.5
    // and a plane at 0.3 it is 1 - 0.04 = 0.96. The grid seldom hits this circle, yet its points
    // are nearest to the camera and can spread widest on the screen.
    const float cut = radius * radius - (nearZ - centre.z) * (nearZ - centre.z);
    if (cut > 0.0f)
        for (int j = 0; j < steps; ++j)
        {
            const float azimuth = 2.0f * pi * float(j) / float(steps);
            // The small step forward stops rounding from putting the points behind the plane,
            // where add would drop them.
            add(Vector3f(centre.x + std::sqrt(cut) * std::cos(azimuth), centre.y + std::sqrt(cut) * std::sin(azimuth),
                         nearZ + 1e-4f));
        }
    // From -1..1 to 0..1: limits of -0.5 and 0.5 give a start of 0.25 and a width of 0.5. When no
    // point was added the result is meaningless, so check the return value first.
    bounds = Rectf((minX + 1.0f) * 0.5f, (minY + 1.0f) * 0.5f, (maxX - minX) * 0.5f, (maxY - minY) * 0.5f);
    return any;
}
}  // namespace

// The additive pass draws only inside the light's rectangle, so a rectangle smaller than the
// sphere's picture cuts the light off with a straight edge where it still reaches.
TEST_F(VisibleLightsTest, APointLightsRectangleHoldsThePictureOfItsWholeRange)
{
    struct Case
    {
        const char* name;
        Vector3f centre;
        float range;
    };
    const Case cases[] = {
        {"in front, off the axis", Vector3f(1.5f, -2.0f, 8.0f), 2.0f},
        {"in front, low and left", Vector3f(-3.0f, -3.0f, 9.0f), 3.5f},
        {"straddling the near plane", Vector3f(0.5f, 0.25f, 0.5f), 1.0f},
        {"beside the screen", Vector3f(9.0f, 1.0f, 6.0f), 6.0f},
        {"behind the camera, reaching past it", Vector3f(0.3f, -0.2f, -1.0f), 3.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = PointAt(c.name, c.centre, 1.0f, c.range);
        const VisibleLightList list = Build();
        Rectf expected;
        // The 0.3 must match the near distance that SetUp gives the projection.
        ASSERT_TRUE(ProjectedSphereBounds(m_Parameters.worldToClip, 0.3f, c.centre, c.range, expected));
        ASSERT_EQ(1u, list.records.size());
        const Rectf& rect = list.records[0].screenRect;
        ASSERT_TRUE(list.records[0].hasRect);
        // The samples lie on the sphere, so their bounds can fall slightly short of the true
        // picture but exceed it only by rounding, which the slack covers. The checks are
        // one-sided: a larger rectangle passes, a smaller one fails.
        const float slack = 1e-4f;
        EXPECT_LE(rect.x, expected.x + slack);
        EXPECT_LE(rect.y, expected.y + slack);
        EXPECT_GE(rect.x + rect.width, expected.x + expected.width - slack);
        EXPECT_GE(rect.y + rect.height, expected.y + expected.height - slack);
        // The next case expects a list with a single record, so this light has to go first.
        DestroyObjectWithChecks(light.GetGameObject());
    }
}
