// The strip builder, and the line and trail renderers that draw with it, on the recording device.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Rendering/LineRenderer.h"
#include "Runtime/Rendering/StripBuilder.h"
#include "Runtime/Rendering/TrailRenderer.h"

namespace
{
// What one run of the strip builder produced, kept by value so that a test can inspect it after
// the parameters are gone.
struct BuiltStrip
{
    std::vector<StripVertex> vertices;
    // An inverted box is the empty value for bounds grown by minimum and maximum: the first point
    // replaces both corners. A box starting at zero would take in the origin as well.
    StripBounds bounds{Vector3f(INFINITY, INFINITY, INFINITY), Vector3f(-INFINITY, -INFINITY, -INFINITY)};
};

// Takes the parameters by value because it points them at its own output. The builder writes
// through a raw pointer, so the vector must have its full size, two vertices a point, before
// data() is taken.
BuiltStrip Build(LineParameters parameters, const std::vector<Vector3f>& points)
{
    BuiltStrip strip;
    strip.vertices.resize(points.size() * 2);
    parameters.vertexOutput = strip.vertices.data();
    parameters.bounds = &strip.bounds;
    StripBuilder(parameters, points.data(), points.size());
    return strip;
}

// Compares each component on its own. The default tolerance suits values read directly; callers
// pass 1e-4 for vertices brought back through the camera matrix, which adds rounding.
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST(StripBuilderTest, TheIdentityViewExample)
{
    // The default width of 1 puts the two vertices of a point 0.5 above and below it, upper one
    // first. In the texture coordinates, u runs from 0 to 1 along the line and v is 1 on the upper
    // side, 0 on the lower.
    const BuiltStrip strip = Build(LineParameters(), {{0, 0, 5}, {1, 0, 5}});
    const Vector3f positions[] = {{0, 0.5f, 5}, {0, -0.5f, 5}, {1, 0.5f, 5}, {1, -0.5f, 5}};
    const Vector2f uvs[] = {{0, 1}, {0, 0}, {1, 1}, {1, 0}};
    for (int v = 0; v < 4; ++v)
    {
        SCOPED_TRACE(v);
        ExpectNear(positions[v], strip.vertices[size_t(v)].position);
        EXPECT_EQ(uvs[v], strip.vertices[size_t(v)].uv);
    }
}

TEST(StripBuilderTest, ASegmentPointingAtTheCameraHasNoWidthAtItsFirstPoint)
{
    // From (0, 0, 5) to (0, 0, 9) the line runs straight along the view axis, so there is no
    // sideways direction to widen in and both vertices fall on the point. The second point also
    // touches the segment to (1, 0, 9), which does give it a side.
    const BuiltStrip strip = Build(LineParameters(), {{0, 0, 5}, {0, 0, 9}, {1, 0, 9}});
    EXPECT_EQ(strip.vertices[0].position, strip.vertices[1].position);
    EXPECT_EQ(Vector3f(0, 0, 5), strip.vertices[0].position);
    EXPECT_NE(strip.vertices[2].position, strip.vertices[3].position);
}

TEST(StripBuilderTest, WidthsRunFromStartToEndByIndex)
{
    LineParameters parameters;
    parameters.startWidth = 2.0f;
    parameters.endWidth = 0.0f;
    // Points far from the view axis, along x: the side offset is along y.
    const BuiltStrip strip = Build(parameters, {{0, 0, 5}, {1, 0, 5}, {10, 0, 5}});
    // The middle point is index 1 of 0 to 2, so t = 0.5, the width is 1 and half of it 0.5.
    // Measured by length it would be at t = 0.1, with a half width of 0.9.
    const float halves[] = {1.0f, 0.5f, 0.0f};
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_NEAR(halves[i], strip.vertices[size_t(2 * i)].position.y, 1e-5f);
        EXPECT_NEAR(-halves[i], strip.vertices[size_t(2 * i + 1)].position.y, 1e-5f);
    }
}

TEST(StripBuilderTest, ColoursBlendBetweenStartAndEndOrThroughTheTable)
{
    LineParameters parameters;
    parameters.startColor = ColorRGBABytes(255, 0, 0, 255);
    parameters.endColor = ColorRGBABytes(0, 0, 255, 255);
    const BuiltStrip plain = Build(parameters, {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
    // Halfway, red and blue are both 127.5 and both read 128, so this blend rounds up where the
    // table blend below drops the fraction.
    EXPECT_EQ(ColorRGBABytes(128, 0, 128, 255), plain.vertices[2].color);
    EXPECT_EQ(plain.vertices[2].color, plain.vertices[3].color);
    EXPECT_EQ(ColorRGBABytes(255, 0, 0, 255), plain.vertices[0].color);

    // t = 0.5 is v = 131071: index 1, f = 255, so colour 1 plus 255/256 of the way to colour 2.
    const ColorRGBABytes table[5] = {{0, 0, 0, 0}, {0, 100, 200, 255}, {255, 0, 0, 0}, {9, 9, 9, 9}, {1, 1, 1, 1}};
    // Red climbs from 0 to 255 and reaches 254. Blue falls from 200 to 0 and has 200/256 left,
    // less than one, which reads as 0.
    EXPECT_EQ(ColorRGBABytes(254, 0, 0, 0), StripTableColor(table, 0.5f));
    // The start and end colours are still red and blue, so the result shows that a table replaces
    // them when there is one.
    parameters.colorTable = table;
    const BuiltStrip tabled = Build(parameters, {{0, 0, 5}, {1, 0, 5}, {2, 0, 5}});
    EXPECT_EQ(ColorRGBABytes(254, 0, 0, 0), tabled.vertices[2].color);
    // The last point approaches the fifth colour from the fourth without reaching it.
    EXPECT_EQ(ColorRGBABytes(1, 1, 1, 1), StripTableColor(table, 1.0f));
    // From 9 to 1 the missing 1/256 of the way is too small to show in a byte. Here the last
    // interval runs from 0 to 255, where stopping at 255/256 gives 254.
    const ColorRGBABytes rising[5] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {255, 255, 255, 255}};
    EXPECT_EQ(ColorRGBABytes(254, 254, 254, 254), StripTableColor(rising, 1.0f));
}

TEST(StripBuilderTest, TheBoundsAreThoseOfThePointsWhateverTheWidths)
{
    LineParameters parameters;
    // Neither the width nor the view may show in the box. The vertices are in view space, where x
    // runs from 96 to 102 before widening, so bounds taken from them would be far from the ones
    // expected here.
    parameters.startWidth = parameters.endWidth = 5.0f;
    Matrix4x4f view;
    view.SetTranslate(Vector3f(100, 0, 0));
    parameters.viewMatrix = view;
    const BuiltStrip strip = Build(parameters, {{1, 2, 3}, {-4, 5, 0}, {2, -1, 7}});
    EXPECT_EQ(Vector3f(-4, -1, 0), strip.bounds.min);
    EXPECT_EQ(Vector3f(2, 5, 7), strip.bounds.max);
}

TEST(StripPointsTest, LargeCountsGoToTheHeap)
{
    StripPoints small(10);
    EXPECT_FALSE(small.IsOnHeap());
    StripPoints large(200);
    EXPECT_TRUE(large.IsOnHeap());
    // Index 199 is the last of 200, so the heap block has to hold the full count.
    large.Data()[199] = Vector3f(1, 2, 3);
    EXPECT_EQ(Vector3f(1, 2, 3), large.Data()[199]);
}

// Draws strips on the recording device in front of a camera at z = -10, and turns the recorded
// vertices back into world positions to compare with the points that were set.
class StripRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        m_Camera = &NewCamera("camera", 0.0f, Vector3f(0, 0, -10));
        // Strips are built to face the current camera, and WorldVertex undoes the view of this
        // same one, so a test that makes another camera current can't use WorldVertex.
        GetCameraRegistry().SetCurrentCamera(m_Camera);
    }

    // The component is added before the object is activated, so it is there when activation
    // happens. The unchecked cast holds because the class ID asked for is T's own.
    template <class T>
    T& NewStripRenderer(const char* name, const Vector3f& position = Vector3f::zero)
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        T& renderer = *static_cast<T*>(AddComponent(gameObject, T::kClassID));
        gameObject.Activate();
        return renderer;
    }

    // Renders once and returns the draw this recorded. The reference points into the recorder's
    // list, so read it before drawing again, which may move the elements. The count is checked
    // with EXPECT because gtest's ASSERT macros can't be used in a function that returns a value.
    const RecordingDynamicVBO::Draw& DrawOnce(BaseRenderer& renderer)
    {
        const size_t before = Device().GetRecordingDynamicVBO().GetDraws().size();
        VertexChannelBindings channels;
        renderer.Render(0, channels);
        const std::vector<RecordingDynamicVBO::Draw>& draws = Device().GetRecordingDynamicVBO().GetDraws();
        EXPECT_EQ(before + 1, draws.size());
        return draws.back();
    }

    size_t DrawCount() const { return const_cast<StripRendererTest*>(this)->Device().GetRecordingDynamicVBO().GetDraws().size(); }

    // Vertex i of a strip draw, back in world space.
    Vector3f WorldVertex(const RecordingDynamicVBO::Draw& draw, uint32_t i)
    {
        // The recorder keeps raw bytes, so the vertex is copied out rather than read through a
        // cast pointer. Point p of the strip owns vertices 2p and 2p + 1, and their midpoint is
        // the point itself.
        StripVertex vertex;
        std::memcpy(&vertex, draw.vertexBytes.data() + size_t(i) * sizeof(StripVertex), sizeof(vertex));
        return m_Camera->GetCameraToWorldMatrix().MultiplyPoint3(vertex.position);
    }

    Camera* m_Camera = nullptr;
};

TEST_F(StripRendererTest, ALineNeedsTwoPositionsToBeShown)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    EXPECT_TRUE(line.GetVisible()) << "a new line has its two default positions";
    line.SetVertexCount(1);
    UpdateAllRenderers();
    EXPECT_FALSE(line.GetVisible());
    EXPECT_FALSE(line.IsInScene());
    line.SetVertexCount(2);
    UpdateAllRenderers();
    EXPECT_TRUE(line.GetVisible());
    EXPECT_TRUE(line.IsInScene());
    // The second default position is (0, 0, 1), as the next test shows. Shrinking to one dropped
    // it, and growing again fills in zero instead of bringing it back.
    EXPECT_EQ((std::vector<Vector3f>{Vector3f::zero, Vector3f::zero}), line.GetPositions());

    // A negative count is reported once and then leaves the line empty, rather than keeping the
    // old positions.
    line.SetVertexCount(-3);
    EXPECT_EQ(1, m_Log.Count("LineRenderer.SetVertexCount: Vertex count can't be set to negative value!"));
    EXPECT_TRUE(line.GetPositions().empty());
}

TEST_F(StripRendererTest, APositionOutsideTheLineIsRefused)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    line.SetVertexCount(2);
    // With two positions, 2 is the first index past the end and -1 the first before the start.
    // Both are logged, and neither grows the line nor changes a position.
    line.SetPosition(2, Vector3f(1, 1, 1));
    line.SetPosition(-1, Vector3f(1, 1, 1));
    EXPECT_EQ(2, m_Log.Count("LineRenderer.SetPosition index out of bounds!"));
    EXPECT_EQ((std::vector<Vector3f>{Vector3f(0, 0, 0), Vector3f(0, 0, 1)}), line.GetPositions());
    line.SetPosition(1, Vector3f(1, 1, 1));
    EXPECT_EQ(Vector3f(1, 1, 1), line.GetPositions()[1]);
}

TEST_F(StripRendererTest, ALocalLineFollowsItsGameObject)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line", Vector3f(10, 0, 0));
    line.SetUseWorldSpace(false);
    line.SetPosition(0, Vector3f(0, 0, 0));
    line.SetPosition(1, Vector3f(0, 4, 0));
    UpdateAllRenderers();
    const AABB& world = line.GetWorldAABB();
    ExpectNear(Vector3f(10, 2, 0), world.m_Center);
    // The points span y from 0 to 4, hence the extent of 2. The width adds nothing in x.
    ExpectNear(Vector3f(0, 2, 0), world.m_Extent);

    const RecordingDynamicVBO::Draw& draw = DrawOnce(line);
    EXPECT_EQ(kDrawTriangleStrip, draw.mode);
    ASSERT_EQ(4u, draw.vertexCount);
    // Each point's two vertices lie half a width either side of it, around x = 10.
    const Vector3f mid0 = (WorldVertex(draw, 0) + WorldVertex(draw, 1)) * 0.5f;
    const Vector3f mid1 = (WorldVertex(draw, 2) + WorldVertex(draw, 3)) * 0.5f;
    ExpectNear(Vector3f(10, 0, 0), mid0, 1e-4f);
    ExpectNear(Vector3f(10, 4, 0), mid1, 1e-4f);
    // The vertices are already in view space, so the world matrix has to be the inverse of the
    // view; with the object's own matrix the line would be transformed twice.
    EXPECT_TRUE(CompareApproximately(m_Camera->GetCameraToWorldMatrix(), Device().GetWorldMatrix(), 1e-5f))
        << "drawn with the camera's camera-to-world matrix";

    // Moving the object moves the world bounds of a local line.
    line.GetGameObject()->GetTransform()->SetPosition(Vector3f(20, 0, 0));
    UpdateAllRenderers();
    ExpectNear(Vector3f(20, 2, 0), line.GetWorldAABB().m_Center);
}

TEST_F(StripRendererTest, TheBoundsOfAWideLineAreThoseOfItsPoints)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    line.SetWidth(5.0f, 5.0f);
    line.SetPosition(0, Vector3f(1, 2, 3));
    line.SetPosition(1, Vector3f(3, 2, 1));
    UpdateAllRenderers();
    ExpectNear(Vector3f(2, 2, 2), line.GetWorldAABB().m_Center);
    // Both points have y = 2, so the extent there is 0; half the width of 5 would have made it
    // 2.5.
    ExpectNear(Vector3f(1, 0, 1), line.GetWorldAABB().m_Extent);
}

TEST_F(StripRendererTest, ALineOfOnePointDrawsNothing)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    line.SetVertexCount(1);
    VertexChannelBindings channels;
    // Render is called directly, without going through visibility, so drawing itself has to cope
    // with a single point. DrawOnce doesn't fit here because it expects a draw.
    line.Render(0, channels);
    EXPECT_EQ(0u, DrawCount());
}

TEST_F(StripRendererTest, LineColoursAreStoredAsBytes)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    EXPECT_EQ(ColorRGBABytes(255, 255, 255, 255), line.GetParameters().startColor);
    line.SetColors(ColorRGBABytes::FromFloats(1.5f, -0.5f, 0.5f, 1), ColorRGBABytes(0, 0, 0, 0));
    // 1.5 and -0.5 are clamped to 255 and 0, and 0.5 becomes 127.5, rounded to 128.
    EXPECT_EQ(ColorRGBABytes(255, 0, 128, 255), line.GetParameters().startColor);
}

TEST_F(StripRendererTest, TheLinesStoredFormRoundTrips)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    line.SetVertexCount(3);
    line.SetPosition(2, Vector3f(7, 8, 9));
    line.SetWidth(0.25f, 4.0f);
    line.SetColors(ColorRGBABytes(1, 2, 3, 4), ColorRGBABytes(5, 6, 7, 8));
    line.SetUseWorldSpace(false);
    // The copy starts with the two default positions, so a third one at (7, 8, 9) has to come from
    // the stored form.
    LineRenderer& copy = NewStripRenderer<LineRenderer>("copy");
    ASSERT_TRUE(CopyThroughStoredForm(line, copy));
    EXPECT_EQ(line.GetPositions(), copy.GetPositions());
    EXPECT_EQ(4.0f, copy.GetParameters().endWidth);
    EXPECT_EQ(ColorRGBABytes(5, 6, 7, 8), copy.GetParameters().endColor);
    EXPECT_FALSE(copy.GetUseWorldSpace());
}

TEST_F(StripRendererTest, TruncatedStoredLinesAndTrailsAreRefused)
{
    LineRenderer& line = NewStripRenderer<LineRenderer>("line");
    line.SetVertexCount(4);
    TrailRenderer& trail = NewStripRenderer<TrailRenderer>("trail");
    for (Renderer* renderer : std::vector<Renderer*>{&line, &trail})
    {
        SCOPED_TRACE(renderer->GetName());
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(*renderer, bytes, 0);
        // More than 8 bytes keeps the three cuts below distinct: at 9 they are 8, 4 and 3.
        ASSERT_GT(bytes.size(), 8u);
        // One byte short, half, and less than a single 4-byte integer: the read has to fail near
        // the end, in the middle and at the very start.
        for (size_t cut : {bytes.size() - 1, bytes.size() / 2, size_t(3)})
        {
            dynamic_array<UInt8> truncated(kMemSerialization);
            truncated.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            m_Log.Clear();
            EXPECT_FALSE(ReadObjectFromMemory(*renderer, truncated, 0)) << cut;
        }
    }
    // Whatever the read left, the line's positions are its own and it draws or stays hidden.
    line.OnLoaded(0);
    VertexChannelBindings channels;
    line.Render(0, channels);
    // A refused read may leave any number of positions, so the check ties visibility to the count
    // instead of expecting one outcome.
    EXPECT_EQ(line.GetVisible(), line.GetPositions().size() >= 2);
}

// Adds a clock with a fixed step, so that points age by a known amount each frame.
class TrailRendererTest : public StripRendererTest
{
protected:
    void SetUp() override
    {
        StripRendererTest::SetUp();
        m_Time = &Install<TimeManager>(kTimeManagerSlot);
        // At a capture rate of 10, each update moves the clock 0.1 s however long the test really
        // takes, which makes the lifetimes below exact in frames.
        m_Time->SetCaptureFramerate(10);
        // The first steps of a new clock are not whole frames.
        m_Time->Update();
        m_Time->Update();
    }

    // One frame: the clock moves 0.1 s and the pending renderers update.
    void Frame()
    {
        // The clock moves first, so the renderers work with the new time; the other way round they
        // would judge a point's age by the previous frame.
        m_Time->Update();
        UpdateAllRenderers();
    }

    // Runs no frame itself: the first point is recorded in the caller's first Frame, where the
    // object stands at that moment.
    TrailRenderer& NewTrail(float time, float minDistance)
    {
        TrailRenderer& trail = NewStripRenderer<TrailRenderer>("trail");
        trail.SetTime(time);
        trail.SetMinVertexDistance(minDistance);
        return trail;
    }

    static Transform& TransformOf(TrailRenderer& trail) { return *trail.GetGameObject()->GetTransform(); }

    TimeManager* m_Time = nullptr;
};

TEST_F(TrailRendererTest, PointsAreRecordedOnlyBeyondTheMinimumDistance)
{
    // A lifetime of 100 s is a thousand frames, so no point expires here and the counts depend on
    // distance alone.
    TrailRenderer& trail = NewTrail(100.0f, 1.0f);
    Frame();
    ASSERT_EQ(1u, trail.GetRecordedPositions().size());
    TransformOf(trail).SetPosition(Vector3f(1, 0, 0));
    Frame();
    EXPECT_EQ(1u, trail.GetRecordedPositions().size()) << "exactly the minimum distance";
    TransformOf(trail).SetPosition(Vector3f(1.01f, 0, 0));
    Frame();
    ASSERT_EQ(2u, trail.GetRecordedPositions().size());
    // Recorded points run from newest to oldest, so the front is the one just added.
    EXPECT_EQ(Vector3f(1.01f, 0, 0), trail.GetRecordedPositions().front());
    // Widened by half the larger width around every point recorded.
    EXPECT_EQ(Vector3f(-0.5f, -0.5f, -0.5f), trail.GetStoredBounds().min);
}

TEST_F(TrailRendererTest, PointsExpireAfterTheirLifetime)
{
    struct Case
    {
        const char* name;
        float time;
        int framesKept; // frames after the last move in which the point is still there
    };
    // A point recorded at t with 0.25 s to live is still there at t + 0.1 and t + 0.2 and gone at
    // t + 0.3: two frames kept. With no lifetime it is gone at t + 0.1.
    const Case cases[] = {{"no lifetime: gone the frame after", 0.0f, 0}, {"0.25 s: two frames more", 0.25f, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TrailRenderer& trail = NewTrail(c.time, 0.1f);
        Frame();
        ASSERT_EQ(1u, trail.GetRecordedPositions().size());
        for (int frame = 0; frame < c.framesKept; ++frame)
        {
            Frame();
            EXPECT_EQ(1u, trail.GetRecordedPositions().size()) << frame;
        }
        Frame();
        // The object never moves, so no new point takes the place of the expired one.
        EXPECT_EQ(0u, trail.GetRecordedPositions().size());
        // Removes this case's trail, so that it isn't updated along with the next one.
        Orvun::DestroyObjectWithChecks(trail.GetGameObject());
    }
}

TEST_F(TrailRendererTest, TheDrawnHeadFollowsTheObject)
{
    // With a minimum of 5, the move to 6 records a point and the further 2 units to 8 don't.
    TrailRenderer& trail = NewTrail(100.0f, 5.0f);
    Frame();
    TransformOf(trail).SetPosition(Vector3f(6, 0, 0));
    Frame();
    ASSERT_EQ(2u, trail.GetRecordedPositions().size());
    // Too close for a new point, but the head is drawn where the object is.
    TransformOf(trail).SetPosition(Vector3f(8, 0, 0));
    Frame();
    ASSERT_EQ(2u, trail.GetRecordedPositions().size());
    const RecordingDynamicVBO::Draw& draw = DrawOnce(trail);
    // Still two points and four vertices: the newest point is drawn at the object's position, and
    // no third one is added for it.
    ASSERT_EQ(4u, draw.vertexCount);
    ExpectNear(Vector3f(8, 0, 0), (WorldVertex(draw, 0) + WorldVertex(draw, 1)) * 0.5f, 1e-4f);
    ExpectNear(Vector3f(0, 0, 0), (WorldVertex(draw, 2) + WorldVertex(draw, 3)) * 0.5f, 1e-4f);
    // Drawing resets the bounds to the drawn points and half the larger width.
    EXPECT_EQ(Vector3f(-0.5f, -0.5f, -0.5f), trail.GetStoredBounds().min);
    // The head at 8 plus half the width of 1 gives 8.5; the recorded point at 6 would have given
    // 6.5.
    EXPECT_EQ(Vector3f(8.5f, 0.5f, 0.5f), trail.GetStoredBounds().max);
}

TEST_F(TrailRendererTest, AutodestructWaitsForATrailThatHadTwoPoints)
{
    DelayedCallManager& delayed = Install<DelayedCallManager>(kDelayedCallManagerSlot);
    ConnectDelayedCallClock();
    TrailRenderer& never = NewTrail(0.0f, 0.1f);
    never.SetAutodestruct(true);
    // With 0.15 s to live, the first point is 0.1 s old when the second is recorded, so both exist
    // at once. A frame later it is 0.2 s old and expires, leaving one.
    TrailRenderer& trail = NewTrail(0.15f, 0.1f);
    trail.SetAutodestruct(true);
    // The IDs are taken while both objects exist. After the loop the reference to the destroyed
    // trail is no longer valid, and only a lookup by ID can tell what is left.
    const int neverID = never.GetGameObject()->GetInstanceID();
    const int trailID = trail.GetGameObject()->GetInstanceID();
    Frame();
    TransformOf(trail).SetPosition(Vector3f(1, 0, 0));
    Frame();
    ASSERT_TRUE(trail.GetHadTrail());
    // Each turn runs the renderers and then the delayed calls, so a destruction requested in the
    // frame can be carried out. Four frames are enough for both points to expire.
    for (int frame = 0; frame < 4; ++frame)
    {
        Frame();
        delayed.Update(kRunDynamicFrameRate);
    }
    EXPECT_EQ(nullptr, Object::IDToPointer(trailID)) << "destroyed once its trail dropped below two points";
    EXPECT_NE(nullptr, Object::IDToPointer(neverID)) << "a trail that never had two points stays";
}

TEST_F(TrailRendererTest, LoadingWithoutAutodestructForgetsTheOldTrail)
{
    TrailRenderer& trail = NewTrail(100.0f, 0.1f);
    Frame();
    TransformOf(trail).SetPosition(Vector3f(1, 0, 0));
    Frame();
    ASSERT_TRUE(trail.GetHadTrail());
    TrailRenderer& copy = NewTrail(1.0f, 1.0f);
    ASSERT_TRUE(CopyThroughStoredForm(trail, copy));
    // The copy now holds the trail's own settings, so loading them back changes none of them; what
    // goes is the memory of having had two points. Autodestruct is never turned on here.
    ASSERT_TRUE(CopyThroughStoredForm(copy, trail));
    EXPECT_FALSE(trail.GetHadTrail());
    EXPECT_EQ(100.0f, copy.GetTime());
    // Index 4 is the last of the five table colours, the one used at the tail. It is white with
    // zero alpha, so the trail fades out there.
    EXPECT_EQ(ColorRGBABytes(255, 255, 255, 0), copy.GetColor(4));
}
}  // namespace
