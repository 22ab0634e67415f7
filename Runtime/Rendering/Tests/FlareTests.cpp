// Lens flares: the sources in the flare manager, each camera's fading brightness with the
// visibility rays through the raycast service, and the quads a flare's elements make.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/IRaycast.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/Flare.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/RenderSettings.h"
#include "Runtime/Rendering/StripBuilder.h"

namespace
{
// Answers every ray with a hit or not, as told, and keeps the rays it was asked.
class AnsweringRaycast : public IRaycast
{
public:
    struct Query
    {
        Ray ray;
        float distance;
        uint32_t layers;
    };
    // The flare rays arrive one by one through Raycast, so the batch form has nothing to report.
    size_t BatchIntersect(const dynamic_array<RaycastBatchSegment>&, dynamic_array<RaycastBatchHit>&, uint32_t,
                          bool, RaycastBatchScratch&) override
    {
        return 0;
    }
    bool Raycast(const Ray& ray, float distance, uint32_t layers, RaycastServiceHit&) override
    {
        // The ray is kept whatever the answer, and the hit structure stays unfilled: the tests
        // depend on the yes or no alone.
        queries.push_back(Query{ray, distance, layers});
        return hits;
    }
    bool hits = false;
    std::vector<Query> queries;
};

class FlareTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        UseSampleBuiltinResources();
        m_Settings = &Install<RenderSettings>(kRenderSettingsSlot);
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
        // Makes a frame last 1/30 second whatever the real clock says. The frame counts in the
        // tests rest on this, so the delta time is asserted below.
        m_Time->SetCaptureFramerate(30);
        m_Time->Update();
        m_Time->Update();
        ASSERT_NEAR(1.0f / 30.0f, m_Time->GetDeltaTime(), 1e-6f);
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 100, 100));
        // The member of this class hides the base's m_Device, hence the qualified name; the cast
        // gives access to the recorded draws.
        m_Device = static_cast<RecordingGfxDevice*>(ShaderRuntimeRenderingTest::m_Device);
        m_Camera = &NewCamera("eye");
        // The flare manager keeps brightness for cameras that carry this component; without it
        // GetBrightness returns null.
        AddComponent(*m_Camera->GetGameObject(), FlareLayer::kClassID);
        m_Texture = Create<Texture2D>();
        // At 8 x 4 texels, half a texel is 0.5 / 8 = 0.0625 across and 0.5 / 4 = 0.125 in height,
        // the insets expected below.
        ASSERT_TRUE(m_Texture->InitTexture(8, 4, kTexFormatRGBA32, 0, 1, 0));
        m_Flare = Create<Flare>();
        m_Flare->ResetDefaults();
        m_Flare->SetTexture(m_Texture);
    }
    void TearDown() override
    {
        // The raycast lives in the body of its test and is already gone here, so the pointer is
        // dropped before the base tears anything down.
        SetRaycastInterface(nullptr);
        RendererTest::TearDown();
    }

    LensFlare& NewLensFlare(const Vector3f& position, int layer = 0)
    {
        Orvun::GameObject& owner = NewGameObject("source", position);
        owner.SetLayer(layer);
        LensFlare& flare = *static_cast<LensFlare*>(AddComponent(owner, LensFlare::kClassID));
        // Flare and layer are in place before the object is activated, so the source has all it
        // needs when it comes to life.
        flare.SetFlare(m_Flare);
        owner.Activate();
        return flare;
    }
    float Brightness(int handle) const
    {
        const std::vector<float>* brightness = FlareManager::Get().GetBrightness(*m_Camera);
        // -1 stands for no brightness list or a handle outside it. Real values run from 0 to 1, so
        // it cannot be mistaken for one.
        return brightness && handle >= 0 && size_t(handle) < brightness->size() ? (*brightness)[size_t(handle)]
                                                                                : -1.0f;
    }
    // Frames until the brightness stops changing, from a fade towards the target.
    int FramesUntil(int handle, float target)
    {
        // Counts the updates made, starting at 1, and gives up with -1 after 100. Each round
        // really advances the fade, so calling this changes the state for later checks.
        for (int frame = 1; frame <= 100; ++frame)
        {
            FlareManager::Get().UpdateVisibility(*m_Camera);
            // The tolerance absorbs the float error of adding a step such as 0.1 many times.
            if (std::fabs(Brightness(handle) - target) < 1e-5f)
                return frame;
        }
        return -1;
    }
    // The quads the flares make for the camera, as drawn.
    std::vector<StripVertex> RenderedVertices()
    {
        // RenderFlares draws for the current camera.
        GetCameraRegistry().SetCurrentCamera(m_Camera);
        RecordingDynamicVBO& buffer = m_Device->GetRecordingDynamicVBO();
        // The buffer keeps earlier draws too, so only those added after this point are read.
        const size_t before = buffer.GetDraws().size();
        FlareManager::Get().RenderFlares();
        std::vector<StripVertex> vertices;
        for (size_t i = before; i < buffer.GetDraws().size(); ++i)
        {
            const RecordingDynamicVBO::Draw& draw = buffer.GetDraws()[i];
            EXPECT_EQ(kDrawQuads, draw.mode);
            const size_t count = draw.vertexBytes.size() / sizeof(StripVertex);
            const size_t at = vertices.size();
            // Appends the raw bytes of each draw, so several draws end up in one list in drawing
            // order.
            vertices.resize(at + count);
            std::memcpy(vertices.data() + at, draw.vertexBytes.data(), count * sizeof(StripVertex));
        }
        return vertices;
    }

    RenderSettings* m_Settings = nullptr;
    TimeManager* m_Time = nullptr;
    RecordingGfxDevice* m_Device = nullptr;
    Camera* m_Camera = nullptr;
    Texture2D* m_Texture = nullptr;
    Flare* m_Flare = nullptr;
};

TEST_F(FlareTest, AtFadeSpeedThreeAThirtiethOfASecondFadesInOverTenFramesAndOutOverTwenty)
{
    LensFlare& source = NewLensFlare(Vector3f(0, 0, 10));
    ASSERT_NE(-1, source.GetHandle());
    EXPECT_EQ(3.0f, source.GetFadeSpeed());
    EXPECT_EQ(0.0f, Brightness(source.GetHandle())) << "a new source starts dark";
    // Each frame adds 3 / 30 = 0.1, so full brightness takes ten frames. Fading out takes 0.05 a
    // frame and so twenty.
    EXPECT_EQ(10, FramesUntil(source.GetHandle(), 1.0f));
    source.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, -10));
    EXPECT_EQ(20, FramesUntil(source.GetHandle(), 0.0f)) << "behind the camera it fades out at half the step";
}

TEST_F(FlareTest, IgnoredOwnLayersKeepTheBrightnessAndFarSourcesFadeOut)
{
    LensFlare& ignored = NewLensFlare(Vector3f(0, 0, 10), 4);
    // The source lies on a layer it ignores itself, so its brightness is left as it is: 0,
    // although the source is in plain view.
    ignored.SetIgnoreLayers(1u << 4);
    for (int frame = 0; frame < 5; ++frame)
        FlareManager::Get().UpdateVisibility(*m_Camera);
    EXPECT_EQ(0.0f, Brightness(ignored.GetHandle()));

    m_Camera->SetFar(100.0f);
    LensFlare& source = NewLensFlare(Vector3f(0, 0, 50));
    // At 50 the source is inside the far plane of 100 and fades in as usual; it is then moved
    // behind that plane.
    EXPECT_EQ(10, FramesUntil(source.GetHandle(), 1.0f));
    source.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 150));
    EXPECT_EQ(20, FramesUntil(source.GetHandle(), 0.0f)) << "beyond the far clip plane";
    source.GetGameObject()->GetTransform()->SetPosition(Vector3f(500, 0, 50));
    // The brightness is 0 from the step before and does not rise, so all 100 frames pass.
    EXPECT_EQ(-1, FramesUntil(source.GetHandle(), 1.0f)) << "off screen";
}

TEST_F(FlareTest, ALightFlareOnLayerOneOrTwoNeverChanges)
{
    m_Settings->SetFlareStrength(0.75f);
    m_Settings->SetFlareFadeSpeed(6.0f);
    struct Case
    {
        int layer;
        bool fades;
    };
    for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{3, true}})
    {
        SCOPED_TRACE(c.layer);
        Orvun::GameObject& owner = NewGameObject("lamp", Vector3f(0, 0, 10));
        owner.SetLayer(c.layer);
        Light& light = *static_cast<Light*>(AddComponent(owner, Light::kClassID));
        owner.Activate();
        // The light is active but has nothing to show, so it takes no entry until a flare is set.
        EXPECT_EQ(-1, light.GetFlareHandle()) << "no flare set";
        light.SetFlare(m_Flare->GetInstanceID());
        const int handle = light.GetFlareHandle();
        ASSERT_NE(-1, handle);
        const FlareEntry& entry = FlareManager::Get().GetEntries()[size_t(handle)];
        // Brightness and fade speed of a light's flare come from the render settings, not from the
        // light.
        EXPECT_EQ(0.75f, entry.brightness);
        EXPECT_EQ(6.0f, entry.fadeSpeed);
        // 6 is binary 110, the bits of layers 1 and 2. That is why the lights on those two layers
        // keep their brightness of 0.
        EXPECT_EQ(6u, entry.ignoreLayers);
        EXPECT_EQ(1u << c.layer, entry.layers);
        EXPECT_EQ(light.GetFinalColor(), entry.color);
        FlareManager::Get().UpdateVisibility(*m_Camera);
        // One frame at fade speed 6 gives 6 / 30 = 0.2.
        EXPECT_NEAR(c.fades ? 0.2f : 0.0f, Brightness(handle), 1e-6f);
        Orvun::DestroyGameObjectHierarchy(owner);
        EXPECT_FALSE(FlareManager::Get().GetEntries()[size_t(handle)].used) << "a destroyed light frees its entry";
    }
}

TEST_F(FlareTest, TheRaysGoFromTheCameraAndAHitFadesTheFlareOut)
{
    AnsweringRaycast raycast;
    SetRaycastInterface(&raycast);
    // The sides 7 and 24 give a distance of exactly 25, so the direction is (0, 0.28, 0.96).
    LensFlare& point = NewLensFlare(Vector3f(0, 7, 24));
    point.SetIgnoreLayers(1u << 7);
    FlareManager::Get().UpdateVisibility(*m_Camera);
    ASSERT_FALSE(raycast.queries.empty());
    // Refers into the vector, so it may be used only until the next update casts another ray.
    const AnsweringRaycast::Query& pointRay = raycast.queries.back();
    EXPECT_EQ(Vector3f::zero, pointRay.ray.origin);
    EXPECT_NEAR(0.28f, pointRay.ray.direction.y, 1e-6f);
    EXPECT_NEAR(0.96f, pointRay.ray.direction.z, 1e-6f);
    EXPECT_NEAR(25.0f, pointRay.distance, 1e-5f);
    // The ray tests the layers that the source does not ignore.
    EXPECT_EQ(~(1u << 7), pointRay.layers);
    EXPECT_NEAR(0.1f, Brightness(point.GetHandle()), 1e-6f);
    raycast.hits = true;
    // From 0.1 at 0.05 a frame, two frames reach 0.
    EXPECT_EQ(2, FramesUntil(point.GetHandle(), 0.0f)) << "hidden: fades out at half the step";
    // With the first source gone, the single ray counted below must belong to the directional one.
    Orvun::DestroyGameObjectHierarchy(*point.GetGameObject());

    // A directional source's forward axis points at the camera: it shines from +z.
    raycast.hits = false;
    raycast.queries.clear();
    Orvun::GameObject& sun = NewGameObject("sun");
    // Half a turn about the y axis: the forward axis becomes -z.
    sun.GetTransform()->SetRotation(Quaternionf(0, 1, 0, 0));
    LensFlare& directional = *static_cast<LensFlare*>(AddComponent(sun, LensFlare::kClassID));
    directional.SetFlare(m_Flare);
    directional.SetDirectional(true);
    sun.Activate();
    FlareManager::Get().UpdateVisibility(*m_Camera);
    ASSERT_EQ(1u, raycast.queries.size());
    // A directional source has no position to measure to, so its ray gets a fixed length.
    EXPECT_EQ(10000.0f, raycast.queries[0].distance);
    EXPECT_NEAR(1.0f, raycast.queries[0].ray.direction.z, 1e-5f);
    EXPECT_NEAR(0.1f, Brightness(directional.GetHandle()), 1e-6f);

    // Drawn at twice the near clip distance in front of the camera.
    m_Camera->SetNear(0.5f);
    const std::vector<StripVertex> vertices = RenderedVertices();
    // One quad. Camera space looks down -z here, so twice the near distance of 0.5 is z = -1.
    ASSERT_EQ(4u, vertices.size());
    for (const StripVertex& v : vertices)
        EXPECT_NEAR(-1.0f, v.position.z, 1e-5f);
}

TEST_F(FlareTest, ImageRectanglesOfTheLayouts)
{
    const float hx = 0.0625f, hy = 0.125f;
    struct Case
    {
        int layout;
        UInt32 image;
        FlareImageRect expected;
    };
    // Insets of half a texel keep filtering from mixing in neighbouring images. In the grid
    // layouts the column is the image number modulo the grid size and the row is the quotient:
    // layout 4 has a 3 x 3 grid, so image 5 is column 2, row 1. With the damaged layout, image 3
    // becomes row 3, which puts v between 3 and 4.
    const Case cases[] = {
        {0, 0, {hx, 1 - hx, hy, 0.5f - hy}},
        {0, 1, {hx, 0.5f - hx, 0.5f + hy, 0.75f - hy}},
        {0, 4, {0.5f + hx, 1 - hx, 0.75f + hy, 1 - hy}},
        // Layout 1's first three images are inset on their far edges only.
        {1, 0, {0, 1 - hx, 0, 0.5f - hy}},
        {1, 1, {0, 0.5f - hx, 0.5f, 0.75f - hy}},
        {1, 2, {0, 0.5f - hx, 0.75f, 1 - hy}},
        {1, 3, {0.5f + hx, 0.75f - hx, 0.5f + hy, 0.625f - hy}},
        {1, 6, {0.75f + hx, 1 - hx, 0.625f + hy, 0.75f - hy}},
        // A 2 x 2 grid: image 3 is column 1, row 1.
        {3, 3, {0.5f + hx, 1 - hx, 0.5f + hy, 1 - hy}},
        {4, 5, {2.0f / 3 + hx, 1 - hx, 1.0f / 3 + hy, 2.0f / 3 - hy}},
        {2, 0, {hx, 1 - hx, hy, 1 - hy}},
        // A damaged layout has no grid: one image over the whole texture.
        {-7, 3, {hx, 1 - hx, 3 + hy, 4 - hy}},
    };
    for (const Case& c : cases)
    {
        const FlareImageRect r = FlareImageRectangle(c.layout, c.image, hx, hy);
        EXPECT_FLOAT_EQ(c.expected.umin, r.umin) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(c.expected.umax, r.umax) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(c.expected.vmin, r.vmin) << "layout " << c.layout << " image " << c.image;
        EXPECT_FLOAT_EQ(c.expected.vmax, r.vmax) << "layout " << c.layout << " image " << c.image;
    }
}

TEST_F(FlareTest, ElementsLieAlongTheLineThroughTheScreenCentre)
{
    std::vector<FlareElement>& elements = m_Flare->GetElements();
    elements.assign(3, FlareElement());
    for (size_t i = 0; i < 3; ++i)
    {
        // Position 0 lies on the source, 1 on the screen centre and 2 as far beyond it on the
        // other side.
        elements[i].m_Position = float(i);
        elements[i].m_Size = 10.0f;
        elements[i].m_Color = ColorRGBA(1, 0.5f, 0, 1);
    }
    // Without fog the vertex colours depend on the element's colour and the brightness alone.
    m_Flare->SetUseFog(false);
    LensFlare& source = NewLensFlare(Vector3f(2, 1, 10));
    source.SetBrightness(0.5f);
    // The fade has to be complete, or the colours checked below would be scaled by a partial
    // brightness.
    ASSERT_EQ(10, FramesUntil(source.GetHandle(), 1.0f));
    const std::vector<StripVertex> vertices = RenderedVertices();
    ASSERT_EQ(12u, vertices.size());
    // Camera space: p = (2, 1, -10); r = size × p.z × 0.01 = -1.
    const float px = 2.0f, py = 1.0f, r = -1.0f;
    const float hx = 0.5f / 8, hy = 0.5f / 4;
    for (size_t i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        // The factor 1 - i is 1, 0 and -1, so the centres are (2, 1), (0, 0) and (-2, -1).
        const float cx = px * (1.0f - float(i)), cy = py * (1.0f - float(i));
        const StripVertex* quad = &vertices[i * 4];
        // r is negative, so subtracting it adds: corner 0 has the larger x and y, and corner 2 the
        // smaller ones.
        EXPECT_NEAR(cx - r, quad[0].position.x, 1e-5f);
        EXPECT_NEAR(cy - r, quad[0].position.y, 1e-5f);
        EXPECT_NEAR(cx + r, quad[2].position.x, 1e-5f);
        EXPECT_NEAR(cy + r, quad[2].position.y, 1e-5f);
        EXPECT_NEAR(-10.0f, quad[1].position.z, 1e-5f);
        EXPECT_NEAR(1.0f - hx, quad[0].uv.x, 1e-6f);
        // The v range is counted from the other end of the texture: 0.125 to 0.375 in the
        // rectangle of layout 0, image 0 is drawn as 0.625 to 0.875.
        EXPECT_NEAR(1.0f - hy, quad[0].uv.y, 1e-6f);
        EXPECT_NEAR(hx, quad[1].uv.x, 1e-6f);
        EXPECT_NEAR(0.5f + hy, quad[2].uv.y, 1e-6f);
        // Colour times the brightness 1 × 0.5.
        EXPECT_EQ(ColorRGBABytes::FromFloats(0.5f, 0.25f, 0.0f, 0.5f), quad[3].color);
    }
}

TEST_F(FlareTest, DestroyedSourcesAndCamerasLeaveNoEntriesAndStaleHandlesAreIgnored)
{
    LensFlare& first = NewLensFlare(Vector3f(0, 0, 10));
    const int handle = first.GetHandle();
    Orvun::DestroyGameObjectHierarchy(*first.GetGameObject());
    EXPECT_FALSE(FlareManager::Get().GetEntries()[size_t(handle)].used);
    LensFlare& second = NewLensFlare(Vector3f(0, 0, 10));
    EXPECT_EQ(handle, second.GetHandle()) << "a free entry is given out again";
    // The slot's earlier brightness must not carry over to the new source.
    EXPECT_EQ(0.0f, Brightness(second.GetHandle())) << "and starts dark again";

    const size_t count = FlareManager::Get().GetEntries().size();
    // Handles past the end and below zero are passed over; neither the update nor the deletion may
    // touch or extend the list.
    FlareManager::Get().UpdateFlare(int(count) + 10, 0, Vector3f::zero, false, 1, ColorRGBA(), 3, 1, 0);
    FlareManager::Get().UpdateFlare(-4, 0, Vector3f::zero, false, 1, ColorRGBA(), 3, 1, 0);
    FlareManager::Get().DeleteFlare(int(count) + 10);
    FlareManager::Get().DeleteFlare(-4);
    EXPECT_EQ(count, FlareManager::Get().GetEntries().size());

    second.SetEnabled(false);
    // Disabling gives the entry back just as destruction does, and the source forgets its handle.
    EXPECT_EQ(-1, second.GetHandle());
    EXPECT_FALSE(FlareManager::Get().GetEntries()[size_t(handle)].used);

    // Brightness has to exist for the old camera, so that there is something to leave behind when
    // it is destroyed.
    ASSERT_TRUE(FlareManager::Get().GetBrightness(*m_Camera));
    const int cameraID = m_Camera->GetInstanceID();
    Orvun::DestroyObjectWithChecks(m_Camera);
    Camera& replacement = NewCamera("other");
    // The new camera has another ID, so anything kept under the old one cannot be taken for its
    // own.
    EXPECT_NE(cameraID, replacement.GetInstanceID());
    EXPECT_EQ(nullptr, FlareManager::Get().GetBrightness(replacement)) << "no flare layer";
    // The fixture's pointer would otherwise still refer to the destroyed camera.
    m_Camera = &replacement;
}
}  // namespace
