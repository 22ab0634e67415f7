/*
 * Checks when a camera culls and renders, how its settings are corrected, stored and copied, and
 * how points and rays map between world, camera, viewport and screen space. Cull tests hang a
 * listener component on the camera's game object; its handlers write to the shared render log, so
 * the log shows which messages went out and in what order. The space tests fix a 200 by 100 window
 * first, so expected pixels can be worked out by hand. The remaining tests cover the registry that
 * orders the cameras and the rounding of float rectangles to pixels.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Shaders/ShaderLab/ShaderTags.h"

namespace
{
typedef RenderingTest CameraTest;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();

// Hears the camera's "OnPreCull" and "OnPreRender" on its game object.
class PreCullListener : public Orvun::Component
{
public:
    static constexpr int kClassID = 228; // free in the engine's table
    static const char* GetTypeString() { return "PreCullListener"; }
    explicit PreCullListener(MemoryLabel label) : Orvun::Component(label) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterObjectClass<PreCullListener, Orvun::Component>("PreCullListener"); }
    static void RegisterHandlers()
    {
        RegisterMessageCallback(kClassID, kOnPreCullMessage, [](Object* receiver, int, MessageData&) {
            PreCullListener& listener = *static_cast<PreCullListener*>(receiver);
            // Logged before the destruction below, which deletes this listener together with its
            // game object. Nothing may read the listener after that call.
            RenderLog().push_back(std::string(listener.GetName()) + ":OnPreCull");
            if (listener.destroysItsObject)
                DestroyGameObjectHierarchy(*listener.GetGameObject());
        }, kMessageNoParameter);
        RegisterMessageCallback(kClassID, kOnPreRenderMessage, [](Object* receiver, int, MessageData&) {
            RenderLog().push_back(std::string(static_cast<PreCullListener*>(receiver)->GetName()) + ":OnPreRender");
        }, kMessageNoParameter);
    }
    bool destroysItsObject = false;
};

class CameraCullTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        // The class goes into the registry before the base set-up runs, because ListenedCamera
        // later adds the component by its class ID alone.
        ClassRegistry::RegisterClassCallbacks(PreCullListener::kClassID, &PreCullListener::RegisterClass,
                                              &PreCullListener::RegisterHandlers, nullptr, nullptr);
        RenderingTest::SetUp();
    }
    // Cameras made with plain NewCamera have no listener and leave no messages in the log, so
    // tests that read the log need this one.
    Camera& ListenedCamera(const char* name)
    {
        Camera& camera = NewCamera(name);
        AddComponent(*camera.GetGameObject(), PreCullListener::kClassID);
        return camera;
    }
};

TEST_F(CameraCullTest, OnlyACameraThatCanSeeSomethingIsCulledAndRendered)
{
    struct Case
    {
        const char* name;
        std::function<void(Camera&)> spoil;
    };
    // Each case breaks one condition for seeing anything. Near at far leaves a depth range of 0,
    // and a viewport starting at x = 1 begins where the screen ends. With x at minus infinity and
    // an infinite width, the right edge is their sum, which is NaN although neither input is.
    const Case cases[] = {
        {"field of view 0", [](Camera& c) { c.SetFov(0.0f); }},
        {"near at far", [](Camera& c) { c.SetNear(5.0f); c.SetFar(5.0f); }},
        {"near beyond far", [](Camera& c) { c.SetNear(50.0f); c.SetFar(5.0f); }},
        {"perspective near 0", [](Camera& c) { c.SetNear(0.0f); }},
        {"orthographic size 0", [](Camera& c) { c.SetOrthographic(true); c.SetOrthographicSize(0.0f); }},
        {"viewport off the right", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(1.0f, 0, 0.5f, 1)); }},
        {"viewport without height", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(0, 0, 1, 0)); }},
        // Numbers a script may set that compare false with everything.
        {"viewport at NaN", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(kNaN, 0, 1, 1)); }},
        {"viewport NaN wide", [](Camera& c) { c.SetNormalizedViewportRect(Rectf(0, 0, kNaN, 1)); }},
        {"viewport from minus to plus infinity",
         [](Camera& c) { c.SetNormalizedViewportRect(Rectf(-kInfinity, 0, kInfinity, 1)); }},
        {"near NaN", [](Camera& c) { c.SetNear(kNaN); }},
        {"far NaN", [](Camera& c) { c.SetFar(kNaN); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Camera& camera = ListenedCamera(c.name);
        c.spoil(camera);
        // Creating and changing the camera is over at this point, so whatever the log holds later
        // comes from Cull or Render.
        RenderLog().clear();
        CullResults results;
        camera.Cull(results);
        // Zero planes show that Cull gave up before it filled in the parameters.
        EXPECT_EQ(0, results.parameters.planeCount);
        // Render is called with the empty results on purpose: it has to refuse by itself and not
        // rely on the caller having checked the cull.
        camera.Render(results, kRenderFlagSetTargetAndViewport);
        EXPECT_TRUE(RenderLog().empty());
        EXPECT_FALSE(camera.IsValidToRender());
    }
    Camera& good = ListenedCamera("good");
    good.SetOrthographic(true);
    // The control case: a near plane behind the camera is valid for an orthographic camera, while
    // "perspective near 0" above is refused.
    good.SetNear(-5.0f);
    RenderLog().clear();
    CullResults results;
    good.Cull(results);
    good.Render(results, kRenderFlagSetTargetAndViewport);
    EXPECT_EQ((std::vector<std::string>{"good:OnPreCull", "good:OnPreRender"}), RenderLog());
}

TEST_F(CameraCullTest, ADisabledCameraHearsOnPreCullButCullsNothingUnlessAskedTo)
{
    Camera& camera = ListenedCamera("camera");
    TestRenderNode node("node", AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    Add(node);
    camera.SetEnabled(false);
    RenderLog().clear();
    EXPECT_TRUE(CullNames(camera).empty());
    // A disabled camera differs from one that cannot see: the message still goes out and only the
    // result stays empty, whereas the spoiled cameras of the test above send nothing.
    EXPECT_EQ(std::vector<std::string>{"camera:OnPreCull"}, RenderLog());
    CullResults results;
    // The flag lifts the check for being enabled, so the same node in front of the same disabled
    // camera is found.
    camera.CustomCull(kCullEvenWhenInactive, results);
    ASSERT_EQ(1u, results.nodes.size());
}

TEST_F(CameraCullTest, ACameraDestroyedByItsOnPreCullCullsNothing)
{
    Camera& camera = ListenedCamera("camera");
    TestRenderNode node("node", AABB(Vector3f(0, 0, 10), Vector3f(1, 1, 1)));
    Add(node);
    // The ID is taken now because the reference dangles once the camera has destroyed itself; the
    // checks after rendering use the ID instead.
    const int cameraID = camera.GetInstanceID();
    static_cast<PreCullListener*>(camera.GetGameObject()->GetComponentExactType(PreCullListener::kClassID))
        ->destroysItsObject = true;
    RenderLog().clear();
    // Goes through the registry rather than Cull, so the loop over the cameras must also survive
    // one of them vanishing in the middle.
    GetCameraRegistry().RenderOnscreenCameras();
    // No OnPreRender follows: after the message the camera is found to be gone and its rendering
    // stops.
    EXPECT_EQ(std::vector<std::string>{"camera:OnPreCull"}, RenderLog());
    EXPECT_EQ(nullptr, Object::IDToPointer(cameraID));
    // A current camera left set would point at freed memory.
    EXPECT_EQ(nullptr, GetCameraRegistry().GetCurrentCamera());
}

// Compares component by component with an absolute tolerance. A failure is reported at these lines
// and not at the caller's, which is why loops that call it set a SCOPED_TRACE.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-3f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(CameraTest, ANegativeNearPlaneIsKeptOnlyWhenOrthographic)
{
    Camera& camera = NewCamera("camera");
    camera.SetNear(-5.0f);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(0.01f, camera.GetNear());
    camera.SetOrthographic(true);
    // Set again because the check above has overwritten the near plane with 0.01.
    camera.SetNear(-5.0f);
    // A far plane before the near plane is moved to just behind it: -5 + 0.01 = -4.99.
    camera.SetFar(-6.0f);
    camera.CheckConsistency();
    EXPECT_FLOAT_EQ(-5.0f, camera.GetNear());
    EXPECT_FLOAT_EQ(-4.99f, camera.GetFar());
    // A rendering path outside the known range comes back as 2.
    camera.SetRenderingPath(7);
    camera.CheckConsistency();
    EXPECT_EQ(2, camera.GetRenderingPath());
}

TEST_F(CameraTest, AnExplicitProjectionIgnoresTheFieldOfViewUntilReset)
{
    Camera& camera = NewCamera("camera");
    Matrix4x4f explicitProjection;
    explicitProjection.SetPerspective(90.0f, 1.0f, 1.0f, 50.0f);
    camera.SetProjectionMatrix(explicitProjection);
    // Stored but without effect while the explicit matrix is in place; after the reset below it is
    // the 20 degrees that shape the projection.
    camera.SetFov(20.0f);
    EXPECT_TRUE(CompareApproximately(explicitProjection, camera.GetProjectionMatrix(), 1e-6f));
    // The camera was never given the planes 1 and 50, so both must be recovered from the matrix.
    // The far plane comes from dividing by a small difference, where float error grows, hence its
    // looser tolerance.
    EXPECT_NEAR(1.0f, camera.GetProjectionNear(), 1e-4f);
    EXPECT_NEAR(50.0f, camera.GetProjectionFar(), 1e-2f);
    camera.ResetProjectionMatrix();
    Matrix4x4f implicitProjection;
    implicitProjection.SetPerspective(20.0f, camera.GetAspect(), camera.GetNear(), camera.GetFar());
    EXPECT_TRUE(CompareApproximately(implicitProjection, camera.GetProjectionMatrix(), 1e-6f));
}

TEST_F(CameraTest, TheWindowRectGivesOnScreenCamerasTheirAspect)
{
    Camera& camera = NewCamera("camera");
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 400, 200));
    EXPECT_FLOAT_EQ(2.0f, camera.GetAspect());
    camera.SetAspect(3.0f);
    // A square window would give aspect 1, so a result of 3 shows that the window no longer
    // decides.
    GetCameraRegistry().SetWindowRect(Rectf(0, 0, 100, 100));
    EXPECT_FLOAT_EQ(3.0f, camera.GetAspect()) << "an explicit aspect stays";
}

// The old name is registered as a conversion; no reader consults the table yet, so this checks the
// registration, not that files with the old name load.
TEST_F(CameraTest, TheStoredFieldIsOrthographicAndItsOldNameIsRegisteredAsAConversion)
{
    Camera& camera = NewCamera("camera");
    const std::vector<std::string> tree = DescribeTypeTree(BuildTypeTreeOf(camera));
    bool found = false;
    // A substring is enough, so whatever else the line describes about the field does not matter
    // here.
    for (const std::string& line : tree)
        found = found || line.find("orthographic: bool") != std::string::npos;
    EXPECT_TRUE(found);
    const FieldNameConversionTable* conversions = GetFieldNameConversionTable();
    ASSERT_TRUE(conversions);
    // The table is keyed by class and current field name; the entry holds the old names that lead
    // to it.
    const auto entry = conversions->find(std::make_pair("Camera", "orthographic"));
    ASSERT_NE(conversions->end(), entry);
    EXPECT_EQ(1u, entry->second.count("is ortho graphic"));
}

TEST_F(CameraTest, TheStoredFormRoundTrips)
{
    Camera& source = NewCamera("source");
    source.SetOrthographic(true);
    source.SetOrthographicSize(7.5f);
    source.SetFar(300.0f);
    source.SetCullingMask(0x0F);
    source.SetHDR(true);
    source.SetUseOcclusionCulling(false);
    // None of the setters above is called on the copy, so the values checked below can only have
    // come through the stored form.
    Camera& copy = NewCamera("copy");
    ASSERT_TRUE(CopyThroughStoredForm(source, copy));
    EXPECT_TRUE(copy.GetOrthographic());
    EXPECT_FLOAT_EQ(7.5f, copy.GetOrthographicSize());
    EXPECT_FLOAT_EQ(300.0f, copy.GetFar());
    EXPECT_EQ(0x0Fu, copy.GetCullingMask());
    // The stored form carries HDR, unlike CopyFrom, which leaves the target's own value alone.
    EXPECT_TRUE(copy.GetHDR());
    EXPECT_FALSE(copy.GetUseOcclusionCulling());
}

TEST_F(CameraTest, ACopyTakesTheOthersPlaceAndSettingsButKeepsItsHDR)
{
    Camera& source = NewCamera("source", 3.0f, Vector3f(1, 2, 3));
    source.SetFov(35.0f);
    source.SetHDR(true);
    source.GetGameObject()->SetLayer(5);
    // The order by depth starts as copy (-1), middle (1), source (3).
    Camera& copy = NewCamera("copy", -1.0f);
    NewCamera("middle", 1.0f);
    copy.CopyFrom(source);
    EXPECT_FLOAT_EQ(35.0f, copy.GetFov());
    EXPECT_FLOAT_EQ(3.0f, copy.GetDepth());
    EXPECT_FALSE(copy.GetHDR());
    // Layer and position belong to the game object and its transform, so copying reaches beyond
    // the camera component.
    EXPECT_EQ(5u, copy.GetGameObject()->GetLayer());
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetPosition());
    const std::vector<Camera*> order = GetCameraRegistry().GetAllCameras();
    // The copy now shares depth 3 with the source and still comes last: among equal depths, the
    // camera whose depth changed goes behind those already there.
    EXPECT_EQ(&copy, order.back()) << "the copied depth places the camera after the middle one";
}

TEST_F(CameraCullTest, TheReplacementShaderOfTheRequestOrOfTheCameraIsRecorded)
{
    Camera& camera = NewCamera("camera");
    // Any live object stands for the shader: culling only records its ID.
    const int shader = camera.GetGameObject()->GetInstanceID();
    CullResults none;
    camera.Cull(none);
    EXPECT_EQ(0, none.replacementShader);

    camera.SetReplacementShader(ShaderReference(shader), "RenderType");
    CullResults own;
    camera.Cull(own);
    EXPECT_EQ(shader, own.replacementShader);
    EXPECT_TRUE(own.replacementTagSet);
    EXPECT_EQ(ShaderLab::GetShaderTagID("RenderType"), own.replacementTag);

    // A second live object with another ID, so the result tells the request's shader apart from
    // the camera's.
    const int given = camera.GetInstanceID();
    CullResults requested;
    // The request wins over the camera's own replacement, and the camera's "RenderType" tag is not
    // mixed into it.
    camera.CustomCull(kCullLightsAndShadows, requested, ShaderReference(given), "");
    EXPECT_EQ(given, requested.replacementShader);
    EXPECT_FALSE(requested.replacementTagSet);

    // No object has this ID, so the reference resolves to nothing at cull time.
    camera.SetReplacementShader(ShaderReference(987654), "RenderType");
    CullResults missing;
    camera.Cull(missing);
    EXPECT_EQ(0, missing.replacementShader) << "a shader that does not resolve is no replacement";
}

TEST_F(CameraTest, ACameraOutlivingTheRegistryLeavesQuietly)
{
    Camera& camera = NewCamera("camera");
    // From here on the camera has to do without a registry: changing the depth, asking for the
    // viewport and being destroyed would each normally involve it.
    CameraRegistry::Destroy();
    camera.SetDepth(2.0f);
    // Without a registry there is no window to measure against, so the rectangle is empty.
    EXPECT_EQ(Rectf(0, 0, 0, 0), camera.GetScreenViewportRect());
    Orvun::DestroyObjectWithChecks(camera.GetGameObject());
    // GetCameraRegistry needs a registry again, and the new one must not know the destroyed
    // camera.
    CameraRegistry::Create();
    EXPECT_TRUE(GetCameraRegistry().GetOnscreenCameras().empty());
}

TEST(RectfToRectIntTest, RoundsTheCornersAndKeepsTheFarEdges)
{
    // Edges are rounded, not sizes. The right edge is 0.4 + 10.2 = 10.6, so 11, minus the left
    // edge 0 gives width 11; the other far edge is 10.8, so 11, minus 1 gives height 10.
    EXPECT_EQ((RectInt{0, 1, 11, 10}), RectfToRectInt(Rectf(0.4f, 0.6f, 10.2f, 10.2f)));
    // Halves round up: the edges 1.5 and 4.5 become 2 and 5, so the width stays 3. Rounding halves
    // to even would give 4 and a width of 2.
    EXPECT_EQ((RectInt{2, -1, 3, 4}), RectfToRectInt(Rectf(1.5f, -1.2f, 3.0f, 4.0f)));
}

// A script may give a camera any rectangle; every edge stays a number inside int.
TEST(RectfToRectIntTest, NaNAndHugeEdgesSaturate)
{
    const float nan = std::nanf("");
    EXPECT_EQ((RectInt{0, 0, 0, 0}), RectfToRectInt(Rectf(nan, nan, nan, nan)));
    // Both edges of each axis saturate at INT_MAX, so their difference is 0.
    EXPECT_EQ((RectInt{INT_MAX, INT_MAX, 0, 0}), RectfToRectInt(Rectf(1e30f, 1e30f, 1e30f, 1e30f)));
    // The edges land on INT_MIN and INT_MAX. Their difference does not fit an int, so the size
    // saturates as well.
    EXPECT_EQ((RectInt{INT_MIN, INT_MIN, INT_MAX, INT_MAX}), RectfToRectInt(Rectf(-1e30f, -1e30f, 2e30f, 2e30f)));
}

class CameraSpaceTest : public RenderingTest
{
protected:
    void SetUp() override
    {
        RenderingTest::SetUp();
        // Comes after the base set-up, which has to provide the registry. The window gives aspect
        // 2 and puts the view axis on pixel (100, 50).
        GetCameraRegistry().SetWindowRect(Rectf(0, 0, 200, 100));
    }
};

TEST_F(CameraSpaceTest, APointBehindThePerspectiveCameraHasANegativeDistance)
{
    Camera& camera = NewCamera("camera", 0, Vector3f(1, 2, 3));
    EXPECT_LT(camera.WorldToScreenPoint(Vector3f(1, 2, -5)).z, 0.0f);
    // The z of a screen point is the distance along the view axis in world units: the camera is at
    // z = 3, so 7 gives 4, and -5 above gives -8.
    EXPECT_NEAR(4.0f, camera.WorldToScreenPoint(Vector3f(1, 2, 7)).z, 1e-4f);
    ExpectNear(Vector3f(100, 50, 4), camera.WorldToScreenPoint(Vector3f(1, 2, 7)));
}

TEST_F(CameraSpaceTest, AScreenPointAtDistanceTenLiesTenUnitsAlongTheViewAxisOnThePixelsRay)
{
    Camera& camera = NewCamera("camera", 0, Vector3f(0, 0, -2));
    const Vector3f world = camera.ScreenToWorldPoint(Vector3f(150, 80, 10));
    EXPECT_NEAR(8.0f, world.z, 1e-3f);
    const Ray ray = camera.ScreenPointToRay(Vector2f(150, 80));
    // Follows the ray until it reaches the depth of the unprojected point. This holds wherever on
    // the pixel's line the ray starts.
    const Vector3f onRay = ray.origin + ray.direction * ((world.z - ray.origin.z) / ray.direction.z);
    ExpectNear(onRay, world);
}

TEST_F(CameraSpaceTest, WorldToScreenToWorldRoundTrips)
{
    Camera& perspective = NewCamera("perspective", 0, Vector3f(3, -1, 2));
    Camera& orthographic = NewCamera("orthographic", 0, Vector3f(0, 0, 0));
    orthographic.SetOrthographic(true);
    for (Camera* camera : {&perspective, &orthographic})
    {
        SCOPED_TRACE(camera->GetName());
        // All three points lie in front of both cameras; at distance 0 the perspective division
        // would have no result to undo.
        for (const Vector3f& point : {Vector3f(3, -1, 12), Vector3f(4.5f, 0.25f, 30), Vector3f(1, -2, 5)})
        {
            ExpectNear(point, camera->ScreenToWorldPoint(camera->WorldToScreenPoint(point)), 2e-3f);
            ExpectNear(point, camera->ViewportToWorldPoint(camera->WorldToViewportPoint(point)), 2e-3f);
        }
    }
}

TEST_F(CameraSpaceTest, OrthographicRaysAreParallelToTheViewAxis)
{
    Camera& camera = NewCamera("camera");
    camera.SetOrthographic(true);
    // Opposite corners and an inner pixel: a perspective camera would give each of them a
    // different direction.
    for (const Vector2f& pixel : {Vector2f(0, 0), Vector2f(199, 99), Vector2f(37, 80)})
    {
        const Ray ray = camera.ScreenPointToRay(pixel);
        ExpectNear(Vector3f(0, 0, 1), ray.direction, 1e-5f);
    }
}

TEST_F(CameraSpaceTest, AFailedUnprojectionGivesTheRayFromTheCameraAlongZ)
{
    Camera& camera = NewCamera("camera", 0, Vector3f(5, 6, 7));
    Matrix4x4f singular;
    // A zero matrix has no inverse, so neither direction of the conversion can work.
    singular.SetZero();
    camera.SetProjectionMatrix(singular);
    const Ray ray = camera.ScreenPointToRay(Vector2f(10, 10));
    ExpectNear(Vector3f(5, 6, 7), ray.origin);
    ExpectNear(Vector3f(0, 0, 1), ray.direction);
    // Starts as true, so the false below must have been written by the call.
    bool projected = true;
    ExpectNear(Vector3f::zero, camera.WorldToScreenPoint(Vector3f(5, 6, 20), &projected));
    EXPECT_FALSE(projected);
}

TEST_F(CameraSpaceTest, MovingTheCameraMovesItsView)
{
    Camera& camera = NewCamera("camera");
    // Asking once before the move gives a cached view the chance to exist, so a stale one would
    // show in the second result.
    ExpectNear(Vector3f(100, 50, 10), camera.WorldToScreenPoint(Vector3f(0, 0, 10)));
    camera.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 5));
    ExpectNear(Vector3f(100, 50, 5), camera.WorldToScreenPoint(Vector3f(0, 0, 10)));
}

TEST_F(CameraSpaceTest, TheFarPlaneWidthAndCameraSpacePointsFollowTheProjection)
{
    Camera& camera = NewCamera("camera");
    camera.SetFov(90.0f);
    camera.SetFar(100.0f);
    // Aspect 2 (200 x 100): the far plane is 2 * 100 * tan(45 degrees) * 2 wide.
    EXPECT_NEAR(400.0f, camera.GetFarPlaneWorldWidth(), 0.5f);
    // Points in this space have a positive z in front of the camera.
    ExpectNear(Vector3f(0, 0, 7), camera.ViewportToCameraPoint(Vector3f(0.5f, 0.5f, 7)), 1e-4f);
}

TEST_F(CameraSpaceTest, ViewportAndScreenSpaceDifferByThePixelRect)
{
    Camera& camera = NewCamera("camera");
    // The right half of the window: pixels 100 to 200 across and 0 to 100 in height. Viewport
    // (0.5, 0.25) is then 100 + 50 = 150 and 25, and the distance passes through unchanged.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.0f, 0.5f, 1.0f));
    ExpectNear(Vector3f(150, 25, 3), camera.ViewportToScreenPoint(Vector3f(0.5f, 0.25f, 3)));
    ExpectNear(Vector3f(0.5f, 0.25f, 3), camera.ScreenToViewportPoint(Vector3f(150, 25, 3)));
}
}  // namespace
