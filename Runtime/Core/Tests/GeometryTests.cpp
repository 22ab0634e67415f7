/*
 * Tests the geometry functions for boxes, planes, rays, frusta, bounding spheres and polygon
 * clipping against results worked out by hand. Where several functions answer the same question,
 * such as the three box transforms or the single and batch plane tests, they are compared with one
 * another instead. Many cases sit exactly on a boundary, because whether touching counts as a hit
 * differs from function to function. The corner orders are checked by index, since the frustum
 * functions pick corners by number.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/FrustumGeometry.h"
#include "Runtime/Core/Math/Intersection.h"
#include "Runtime/Core/Math/Matrix4x4f.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/PolygonClipping.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Ray.h"
#include "Runtime/Core/Math/Sphere.h"

namespace
{
void ExpectNear(const Vector3f& expected, const Vector3f& actual, float tolerance = 1e-5f)
{
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// The second argument is the half size, so this box reaches from -1 to 1 on each axis and its
// sides are 2 long.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));

TEST(AABBTest, DistanceAndContainment)
{
    EXPECT_EQ(0.0f, SqrDistancePointAABB(Vector3f(1, 0.5f, 0), kUnitBox));
    // The point lies 3 beyond the box in x and 4 beyond it in y: 9 + 16 = 25. The distance stays
    // squared.
    EXPECT_EQ(25.0f, SqrDistancePointAABB(Vector3f(4, 5, 0), kUnitBox));
    Vector3f closest;
    float sqrDistance;
    ClosestPointOnAABB(Vector3f(0.2f, 0.3f, -0.4f), kUnitBox, closest, sqrDistance);
    EXPECT_EQ(Vector3f(0.2f, 0.3f, -0.4f), closest);
    EXPECT_EQ(0.0f, sqrDistance);
    // Each coordinate is clamped on its own: x goes from -3 to -1 and z from 2 to 1, which gives 2
    // * 2 + 1 * 1 = 5.
    ClosestPointOnAABB(Vector3f(-3, 0.5f, 2), kUnitBox, closest, sqrDistance);
    EXPECT_EQ(Vector3f(-1, 0.5f, 1), closest);
    EXPECT_EQ(5.0f, sqrDistance);

    // A corner belongs to the box, so the faces count as inside.
    EXPECT_TRUE(AABBContainsPoint(kUnitBox, Vector3f(1, -1, 1)));
    EXPECT_FALSE(AABBContainsPoint(kUnitBox, Vector3f(1.0001f, 0, 0)));

    EXPECT_TRUE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(2.5f, 0, 0), 2.0f)));
    // The gap is 3 - 1 = 2, equal to the radius. A sphere that merely touches the box does not
    // intersect it, unlike a point on a face, which is contained.
    EXPECT_FALSE(IntersectAABBSphere(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.0f)));
}

TEST(AABBTest, TouchingBoxesAreOnlyInclusivelyIntersecting)
{
    // This box covers x from 1 to 3 and shares just the face x = 1 with the unit box.
    const AABB touching(Vector3f(2, 0.5f, 0), Vector3f(1, 1, 1));
    EXPECT_FALSE(IntersectAABBAABB(kUnitBox, touching));
    EXPECT_TRUE(IntersectAABBAABBInclusive(kUnitBox, touching));
    const AABB overlapping(Vector3f(1.5f, 0, 0), Vector3f(1, 1, 1));
    EXPECT_TRUE(IntersectAABBAABB(kUnitBox, overlapping));
}

TEST(AABBTest, CombineSkipsEmptyBoxes)
{
    const AABBMinMax empty;
    EXPECT_TRUE(empty.IsEmpty());
    const AABBMinMax valid(Vector3f(-1, 0, 2), Vector3f(3, 4, 5));
    // Begins with a valid box so that the first call has to overwrite it: combining two empty
    // boxes must give an empty one.
    AABBMinMax out(Vector3f(9, 9, 9), Vector3f(10, 10, 10));
    CombineAABBMinMax(out, empty, empty);
    EXPECT_TRUE(out.IsEmpty());
    CombineAABBMinMax(out, empty, valid);
    EXPECT_EQ(valid.m_Min, out.m_Min);
    EXPECT_EQ(valid.m_Max, out.m_Max);
    CombineAABBMinMax(out, valid, empty);
    EXPECT_EQ(valid.m_Min, out.m_Min);
    CombineAABBMinMax(out, valid, AABBMinMax(Vector3f(-5, 1, 3), Vector3f(0, 8, 4)));
    EXPECT_EQ(Vector3f(-5, 0, 2), out.m_Min);
    EXPECT_EQ(Vector3f(3, 8, 5), out.m_Max);

    // The zero box is a point at the origin, not an empty box, so the origin stays inside when it
    // grows. It then covers x from 0 to 2 and y from -4 to 0, hence the centre (1, -2, 0).
    AABB box = AABB::zero;
    box.Encapsulate(Vector3f(2, -4, 0));
    EXPECT_EQ(Vector3f(1, -2, 0), box.m_Center);
    EXPECT_EQ(Vector3f(1, 2, 0), box.m_Extent);
}

TEST(AABBTest, CornerOrders)
{
    const AABB box(Vector3f(10, 20, 30), Vector3f(1, 2, 3));
    Vector3f corners[8];
    GetAABBCorners(box, corners);
    // In this order the index works like bits: 1 selects the larger x and 2 the larger y, and 7
    // has all three at their maximum.
    EXPECT_EQ(Vector3f(9, 18, 27), corners[0]);
    EXPECT_EQ(Vector3f(11, 18, 27), corners[1]);
    EXPECT_EQ(Vector3f(9, 22, 27), corners[2]);
    EXPECT_EQ(Vector3f(11, 22, 33), corners[7]);

    // This order walks around the face instead, so corners 2 and 3 are swapped compared with the
    // one above. The two arrays cannot stand in for each other.
    GetAABBMinMaxCorners(box.ToMinMax(), corners);
    EXPECT_EQ(Vector3f(9, 18, 27), corners[0]);
    EXPECT_EQ(Vector3f(11, 18, 27), corners[1]);
    EXPECT_EQ(Vector3f(11, 22, 27), corners[2]);
    EXPECT_EQ(Vector3f(9, 22, 27), corners[3]);
    EXPECT_EQ(Vector3f(9, 18, 33), corners[4]);
    EXPECT_EQ(Vector3f(9, 22, 33), corners[7]);
}

TEST(AABBTest, TransformsAgree)
{
    const AABB box(Vector3f(1, 2, 3), Vector3f(0.5f, 1, 2));
    // The quaternion is normalised because only a unit quaternion is a pure rotation; otherwise
    // the matrix and the direct path could scale the box differently.
    const Quaternionf q = Normalize(Quaternionf(0.2f, -0.3f, 0.4f, 0.8f));
    const Vector3f position(-3, 4, 1);
    Matrix4x4f m;
    m.SetTR(position, q);

    AABB byMatrix, byCorners, byPositionRotation, back;
    TransformAABB(box, m, byMatrix);
    TransformAABBByCorners(box, m, byCorners);
    TransformAABBByPositionRotation(box, position, q, byPositionRotation);
    ExpectNear(byMatrix.m_Center, byCorners.m_Center);
    ExpectNear(byMatrix.m_Extent, byCorners.m_Extent);
    ExpectNear(byMatrix.m_Center, byPositionRotation.m_Center);
    ExpectNear(byMatrix.m_Extent, byPositionRotation.m_Extent);

    InverseTransformAABBByPositionRotation(byPositionRotation, position, q, back);
    ExpectNear(box.m_Center, back.m_Center);
    // The round trip can only grow the box.
    EXPECT_GE(back.m_Extent.x, box.m_Extent.x - 1e-5f);

    // Projective rows are ignored: corners are transformed as points without a divide.
    Matrix4x4f projective = Matrix4x4f::identity;
    // With this entry w would be 1 + 5x, which is 6 at the centre of the box, so a divide by w
    // would move the result clearly.
    projective.Get(3, 0) = 5.0f;
    TransformAABBByCorners(box, projective, byCorners);
    ExpectNear(box.m_Center, byCorners.m_Center);
}

TEST(PlaneTest, BoxAgainstPlanes)
{
    // A point is in front of a plane when dot(normal, point) + distance is at least 0. These
    // planes keep x >= -2, y >= 0 and z >= 5; the box ends at z = 1, and plane 1 cuts through it.
    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), 2.0f), Plane(Vector3f(0, 1, 0), 0.0f),
                             Plane(Vector3f(0, 0, 1), -5.0f)};
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // Only plane 2 has the box wholly behind it.
    EXPECT_FALSE(IntersectAABBPlanes(box, planes, 3));
    EXPECT_TRUE(IntersectAABBPlanes(box, planes, 2));
    EXPECT_TRUE(TestPlanesAABB(planes, 2, box));
    EXPECT_FALSE(TestPlanesAABB(planes, 3, box));
    // Bit i of the mask switches plane i on: 0x3 tests planes 0 and 1, 0x4 tests plane 2 alone,
    // and with 0 there is no plane left to reject the box.
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0x3));
    EXPECT_FALSE(IntersectAABBPlanesMasked(box, planes, 0x4));
    EXPECT_TRUE(IntersectAABBPlanesMasked(box, planes, 0));

    Plane six[6];
    for (Plane& p : six)
        p = Plane(Vector3f(0, 1, 0), 10.0f);
    EXPECT_TRUE(IntersectAABBFrustum(box, six));
    // Keeps y <= -2, while the box reaches down only to -1. As the last of the six, it also proves
    // that the loop goes all the way to the end.
    six[5] = Plane(Vector3f(0, -1, 0), -2.0f);
    EXPECT_FALSE(IntersectAABBFrustum(box, six));
    EXPECT_FALSE(TestPlanesAABB(six, 6, box));
    // A count of 3 tests planes 0 to 2 only.
    EXPECT_TRUE(TestPlanesAABB(six, 3, box));
}

// The batch test keeps exactly the boxes the one-box test keeps, for every plane count (including
// counts past a vector's four and past its own room), boxes on planes, and non-finite boxes.
TEST(PlaneTest, CollectAABBsInsidePlanesKeepsWhatTheBoxTestKeeps)
{
    std::mt19937 random(77);
    std::uniform_real_distribution<float> spread(-20.0f, 20.0f);
    std::uniform_real_distribution<float> size(0.0f, 4.0f);
    std::vector<AABB> boxes;
    for (int i = 0; i < 2000; ++i)
        boxes.push_back(AABB(Vector3f(spread(random), spread(random), spread(random)),
                             Vector3f(size(random), size(random), size(random))));
    const float inf = std::numeric_limits<float>::infinity();
    // For boxes with NaN or infinity no fixed answer is written down; what counts is that the
    // batch test decides as the single test does.
    boxes.push_back(AABB(Vector3f(std::nanf(""), 0, 0), Vector3f(1, 1, 1)));
    boxes.push_back(AABB(Vector3f(-inf, 0, 0), Vector3f(1, 1, 1)));
    boxes.push_back(AABB(Vector3f(0, 0, 0), Vector3f(inf, 0, 0)));
    // Exactly touching plane 0 from behind: kept.
    boxes.push_back(AABB(Vector3f(-3, 0, 0), Vector3f(1, 0, 0)));
    std::vector<Plane> planes = {Plane(Vector3f(1, 0, 0), 2.0f)};
    while (planes.size() < 20)
    {
        Vector3f n(spread(random), spread(random), spread(random));
        n = n / Magnitude(n);
        // The offset runs from -10 to 30, so the origin is more often in front of a plane than
        // behind it and some boxes survive several planes.
        planes.push_back(Plane(n, spread(random) + 10.0f));
    }
    // The counts lie on and around multiples of four, where a vector loop changes from full groups
    // to a remainder.
    for (int count : {0, 1, 3, 4, 5, 6, 8, 10, 16, 17, 20})
    {
        std::vector<int> expected;
        for (size_t i = 0; i < boxes.size(); ++i)
            if (IntersectAABBPlanes(boxes[i], planes.data(), count))
                expected.push_back(int(i));
        // The stale entry must vanish: the function replaces the contents of the output and does
        // not append to them.
        std::vector<int> inside = {42};
        CollectAABBsInsidePlanes(boxes.data(), boxes.size(), planes.data(), count, inside);
        EXPECT_EQ(expected, inside) << count << " planes";
        if (count == 6)
        {
            // Guards the comparison itself: if nearly all or nearly no boxes were kept, two equal
            // lists would prove little.
            EXPECT_GT(inside.size(), 10u);
            EXPECT_LT(inside.size(), boxes.size() - 10);
        }
    }
    std::vector<int> none = {1, 2};
    CollectAABBsInsidePlanes(boxes.data(), 0, planes.data(), 6, none);
    EXPECT_TRUE(none.empty());
}

TEST(PlaneTest, NearestPlaneDistanceBehind)
{
    const Plane planes[3] = {Plane(Vector3f(1, 0, 0), -3.0f), Plane(Vector3f(0, 1, 0), -1.5f),
                             Plane(Vector3f(0, 0, 1), 4.0f)};
    // The signed distances are -3, -1.5 and 4. Among the planes that have the point behind them
    // the nearest is 1.5 away, and the result is positive.
    EXPECT_EQ(1.5f, NearestPlaneDistanceBehind(Vector3f(0, 0, 0), planes, 3));
    // The distances are now 2, 3.5 and 4, so no plane has the point behind it and the result is 0,
    // as it is for a count of zero or less.
    EXPECT_EQ(0.0f, NearestPlaneDistanceBehind(Vector3f(5, 5, 0), planes, 3));
    EXPECT_EQ(0.0f, NearestPlaneDistanceBehind(Vector3f(0, 0, 0), planes, 0));
    EXPECT_EQ(0.0f, NearestPlaneDistanceBehind(Vector3f(0, 0, 0), planes, -2));
}

// nearT and farT are multiples of the ray's direction, not lengths, and they are compared only
// when hits is true.
struct RayBoxCase
{
    const char* name;
    Ray ray;
    bool hits;
    float nearT, farT;
};

// From inside the box the near value is negative: with direction (0, 0, 2) the faces at z = -1 and
// 1 lie at -0.5 and 0.5. A ray running along a face counts as a hit, and there the direction is 0
// on that axis, so a plain division would not settle the case.
const RayBoxCase kRayBoxCases[] = {
    {"straight through", Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4.0f, 6.0f},
    {"from inside", Ray(Vector3f(0, 0, 0), Vector3f(0, 0, 2)), true, -0.5f, 0.5f},
    {"box behind", Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},
    {"miss beside", Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0, 0},
    {"parallel on the max face", Ray(Vector3f(-5, 1, 0), Vector3f(1, 0, 0)), true, 4.0f, 6.0f},
    {"parallel on the min face", Ray(Vector3f(-5, -1, 0), Vector3f(1, 0, 0)), true, 4.0f, 6.0f},
    {"diagonal", Ray(Vector3f(-3, -3, 0), Vector3f(1, 1, 0)), true, 2.0f, 4.0f},
    {"zero direction outside", Ray(Vector3f(3, 0, 0), Vector3f(0, 0, 0)), false, 0, 0},
};

TEST(RayTest, SlabTest)
{
    for (const RayBoxCase& c : kRayBoxCases)
    {
        SCOPED_TRACE(c.name);
        float nearT = 99.0f, farT = 99.0f;
        EXPECT_EQ(c.hits, IntersectRayAABB(c.ray, kUnitBox, &nearT, &farT));
        if (c.hits)
        {
            EXPECT_FLOAT_EQ(c.nearT, nearT);
            EXPECT_FLOAT_EQ(c.farT, farT);
            // The far output may be left out, and the near value must not change because of it.
            float nearOnly = 99.0f;
            EXPECT_TRUE(IntersectRayAABB(c.ray, kUnitBox, &nearOnly));
            EXPECT_EQ(nearT, nearOnly);
        }
    }
}

TEST(RayTest, RayAndSegmentAgainstPlane)
{
    const Plane ground(Vector3f(0, 1, 0), 0.0f);
    float t = 0.0f;
    // The height is 4 - 2t, which reaches 0 at t = 2. As with the boxes, t counts directions, not
    // units of length.
    EXPECT_TRUE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(0, -2, 0)), ground, &t));
    EXPECT_EQ(2.0f, t);
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(1, 0, 0)), ground, &t));
    // The plane behind the origin: t is stored but negative.
    EXPECT_FALSE(IntersectRayPlane(Ray(Vector3f(0, 4, 0), Vector3f(0, 1, 0)), ground, &t));
    EXPECT_EQ(-4.0f, t);

    Vector3f point;
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 2, 0), Vector3f(1, -2, 0), ground, &point));
    EXPECT_EQ(Vector3f(1, 0, 0), point);
    // Both ends lie above the plane, then both below it, then the segment runs parallel to it;
    // none of these crosses.
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, 2, 0), Vector3f(1, 1, 0), ground, &point));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(1, -1, 0), Vector3f(1, -2, 0), ground, &point));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(5, 1, 0), ground, &point));

    // Half of 4 * 3 for the right triangle, and exactly 0 when the three points are on one line.
    EXPECT_EQ(6.0f, TriangleArea(Vector3f(0, 0, 0), Vector3f(4, 0, 0), Vector3f(0, 3, 0)));
    EXPECT_EQ(0.0f, TriangleArea(Vector3f(0, 0, 0), Vector3f(1, 1, 1), Vector3f(2, 2, 2)));
}

TEST(FrustumTest, CornersOfTheIdentityAreTheClipCube)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    // The face at z = -1 comes first, then the one at z = 1, each going round from (-1, -1).
    // Corners i and i + 4 therefore share an edge, which is what slicing along the edges builds
    // on.
    const Vector3f expected[8] = {Vector3f(-1, -1, -1), Vector3f(1, -1, -1), Vector3f(1, 1, -1), Vector3f(-1, 1, -1),
                                  Vector3f(-1, -1, 1),  Vector3f(1, -1, 1),  Vector3f(1, 1, 1),  Vector3f(-1, 1, 1)};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(expected[i], corners[i]) << i;
}

TEST(FrustumTest, PerspectiveCornersAndDegenerateW)
{
    Matrix4x4f projection, clipToView;
    // With 90 degrees and aspect 1, the half height equals the distance: 1 at the near plane and
    // 10 at the far one. The view looks down -z, so corner 6 is (10, 10, -10).
    projection.SetPerspective(90.0f, 1.0f, 1.0f, 10.0f);
    ASSERT_TRUE(Matrix4x4f::InvertFull(projection, clipToView));
    Vector3f corners[8];
    GetFrustumCorners(clipToView, corners);
    ExpectNear(Vector3f(-1, -1, -1), corners[0], 1e-4f);
    ExpectNear(Vector3f(10, 10, -10), corners[6], 1e-3f);

    // A matrix that sends every corner to w = 0 gives the origin for each.
    Matrix4x4f flat = Matrix4x4f::identity;
    // The bottom row is now all zeros, so w is 0 whatever the corner. The function must notice
    // this instead of dividing.
    flat.Get(3, 3) = 0.0f;
    GetFrustumCorners(flat, corners);
    for (const Vector3f& corner : corners)
        EXPECT_EQ(Vector3f::zero, corner);
}

TEST(FrustumTest, SlicesAndPyramids)
{
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    Vector3f slice[8];
    // The fractions run along each edge from near to far: -1 + 2 * 0.25 = -0.5 and -1 + 2 * 0.75 =
    // 0.5.
    GetFrustumSlice(corners, 0.25f, 0.75f, slice);
    ExpectNear(Vector3f(-1, -1, -0.5f), slice[0]);
    ExpectNear(Vector3f(1, 1, 0.5f), slice[6]);

    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    Vector3f pyramid[5];
    // The apex is moved to (1, 2, 3). The base lies 4 further along z, at 7, and reaches 2 to
    // either side, so x runs from -1 to 3 and y from 0 to 4.
    GetPyramidPoints(4.0f, 2.0f, m, pyramid);
    EXPECT_EQ(Vector3f(1, 2, 3), pyramid[0]);
    EXPECT_EQ(Vector3f(-1, 0, 7), pyramid[1]);
    EXPECT_EQ(Vector3f(3, 0, 7), pyramid[2]);
    EXPECT_EQ(Vector3f(3, 4, 7), pyramid[3]);
    EXPECT_EQ(Vector3f(-1, 4, 7), pyramid[4]);
}

// Allows a relative and an absolute error: the first grows with the radius, the second still
// leaves room when the radius is close to 0.
void ExpectSphereHolds(const Vector3f& center, float radius, const Vector3f* points, int count)
{
    for (int i = 0; i < count; ++i)
        EXPECT_LE(Magnitude(points[i] - center), radius * (1.0f + 1e-5f) + 1e-5f) << i;
}

TEST(FrustumTest, BoundingSphereOfFrustumCorners)
{
    Matrix4x4f projection, clipToView;
    projection.SetPerspective(60.0f, 1.5f, 0.5f, 20.0f);
    ASSERT_TRUE(Matrix4x4f::InvertFull(projection, clipToView));
    Vector3f corners[8];
    GetFrustumCorners(clipToView, corners);

    Vector3f center;
    float radius;
    BoundingSphereOfFrustumCorners(corners, center, radius);
    // Two diagonal corners from each end, the same four that the crossed case below sets; this
    // check covers no others.
    const Vector3f used[4] = {corners[0], corners[3], corners[5], corners[7]};
    ExpectSphereHolds(center, radius, used, 4);
    // A deep frustum: the far diagonal's sphere already holds the near corners.
    ExpectNear((corners[5] + corners[7]) * 0.5f, center, 1e-4f);


    // Corners 0, 3 and 5, 7 each outside the other pair's diameter sphere: the sphere through all four.
    Vector3f crossed[8] = {};
    crossed[0] = Vector3f(-1, 0, 0);
    crossed[3] = Vector3f(1, 0, 0);
    crossed[5] = Vector3f(0, -1, 1);
    crossed[7] = Vector3f(0, 1, 1);
    // The sphere around 0 and 3 has radius 1, but 5 and 7 are sqrt(2) from its centre, and the
    // same holds the other way round. From (0, 0, 0.5) all four are sqrt(1 + 0.25) = 1.118034
    // away.
    BoundingSphereOfFrustumCorners(crossed, center, radius);
    ExpectNear(Vector3f(0, 0, 0.5f), center);
    EXPECT_NEAR(1.118034f, radius, 1e-5f);
}

TEST(FrustumTest, SphereThroughFourPoints)
{
    // Each point is 2 away from (1, 0, 0), and they do not share a plane, so exactly one sphere
    // passes through them.
    const Vector3f points[4] = {Vector3f(3, 0, 0), Vector3f(-1, 0, 0), Vector3f(1, 2, 0), Vector3f(1, 0, 2)};
    Vector3f center;
    float radius;
    EXPECT_TRUE(SphereThroughFourPoints(points, center, radius));
    ExpectNear(Vector3f(1, 0, 0), center);
    EXPECT_NEAR(2.0f, radius, 1e-5f);

    // Coplanar points: the sphere about their mean that holds them.
    const Vector3f flat[4] = {Vector3f(0, 0, 0), Vector3f(2, 0, 0), Vector3f(2, 2, 0), Vector3f(0, 2, 0)};
    // False means that no unique sphere exists, yet centre and radius are still filled in: the
    // mean of the square is (1, 1, 0), and its corners are sqrt(2) away.
    EXPECT_FALSE(SphereThroughFourPoints(flat, center, radius));
    EXPECT_EQ(Vector3f(1, 1, 0), center);
    EXPECT_NEAR(1.4142135f, radius, 1e-6f);
    // All corners in one point (a collapsed frustum).
    const Vector3f same[8] = {};
    BoundingSphereOfFrustumCorners(same, center, radius);
    EXPECT_EQ(Vector3f::zero, center);
    EXPECT_EQ(0.0f, radius);
}

TEST(ClipTest, ClipPolygonByPlane)
{
    const Plane keepPositiveX(Vector3f(1, 0, 0), 0.0f);
    const Vector3f behind[3] = {Vector3f(-1, 0, 0), Vector3f(-2, 1, 0), Vector3f(-3, 0, 0)};
    Vector3f out[kMaxClipVertices], cuts[kMaxClipVertices];
    // outCount starts with a stale 7 to show that it is reset on each call. cutCount is different:
    // calls add to it, so the caller has to start it at 0.
    uint8_t outCount = 7, cutCount = 0;
    EXPECT_FALSE(ClipPolygonByPlane(3, behind, keepPositiveX, outCount, out, cutCount, cuts));
    EXPECT_EQ(0, outCount);
    EXPECT_EQ(0, cutCount);

    // Two vertices do not make a polygon, so the call refuses them before any clipping matters.
    EXPECT_FALSE(ClipPolygonByPlane(2, behind, keepPositiveX, outCount, out, cutCount, cuts));

    const Vector3f square[4] = {Vector3f(-1, -1, 0), Vector3f(1, -1, 0), Vector3f(1, 1, 0), Vector3f(-1, 1, 0)};
    cutCount = 0;
    ASSERT_TRUE(ClipPolygonByPlane(4, square, keepPositiveX, outCount, out, cutCount, cuts));
    ASSERT_EQ(4, outCount);
    // The first vertex is behind the plane, so the output begins with the cut on the bottom edge.
    // The two kept corners follow, then the cut on the top edge, and the winding stays the same.
    EXPECT_EQ(Vector3f(0, -1, 0), out[0]);
    EXPECT_EQ(Vector3f(1, -1, 0), out[1]);
    EXPECT_EQ(Vector3f(1, 1, 0), out[2]);
    EXPECT_EQ(Vector3f(0, 1, 0), out[3]);
    ASSERT_EQ(2, cutCount);
    EXPECT_EQ(Vector3f(0, -1, 0), cuts[0]);
    EXPECT_EQ(Vector3f(0, 1, 0), cuts[1]);

    // Cut points accumulate over calls.
    ClipPolygonByPlane(4, square, keepPositiveX, outCount, out, cutCount, cuts);
    // The second call added its 2 cuts to the first 2. A caller that clips many polygons into one
    // array has to keep the total within its size.
    EXPECT_EQ(4, cutCount);
}

TEST(ClipTest, ProjectClippedPolygonsBoundsStaysInsideClipSpace)
{
    const Vector3f vertices[7] = {Vector3f(-5, -5, 0.5f), Vector3f(5, -5, 0.5f), Vector3f(5, 5, 0.5f),
                                  Vector3f(-5, 5, 0.5f),  Vector3f(0.1f, 0.2f, -3), Vector3f(0.3f, 0.2f, -3),
                                  Vector3f(0.2f, 0.4f, 2)};
    // The polygons lie one after another in the vertex array: the first takes vertices 0 to 3, the
    // second 4 to 6.
    const uint8_t counts[2] = {4, 3};
    const Plane keepFront(Vector3f(0, 0, 1), 1.0f);
    AABBMinMax bounds(Vector3f(0, 0, 0), Vector3f(0, 0, 0));
    ProjectClippedPolygonsBounds(vertices, counts, 2, keepFront, Matrix4x4f::identity, bounds);
    // The square reaches to 5 in x and y, but the bounds stop at the clip range of -1 to 1.
    EXPECT_EQ(-1.0f, bounds.m_Min.x);
    EXPECT_EQ(-1.0f, bounds.m_Min.y);
    EXPECT_EQ(1.0f, bounds.m_Max.x);
    EXPECT_EQ(1.0f, bounds.m_Max.y);
    // z is not clamped: the triangle is clipped at z = -1 and reaches 2.
    EXPECT_NEAR(-1.0f, bounds.m_Min.z, 1e-6f);
    EXPECT_EQ(2.0f, bounds.m_Max.z);
}

TEST(ClipTest, ClipFrustumToBoundsAndExtrude)
{
    // The clip cube cut by bounds that hold its x >= 0 half; each remaining point is followed by
    // the point where the ray back against the direction (+y) leaves the bounds' bottom.
    Vector3f corners[8];
    GetFrustumCorners(Matrix4x4f::identity, corners);
    const AABBMinMax bounds(Vector3f(0, -3, -2), Vector3f(4, 3, 2));
    // The point already in the vector must survive, because the function appends. It also makes
    // the final size odd: one old point plus pairs.
    std::vector<Vector3f> points = {Vector3f(100, 100, 100)};
    ClipFrustumToBoundsAndExtrude(corners, Vector3f(0, 1, 0), bounds, points);
    ASSERT_GT(points.size(), 1u);
    EXPECT_EQ(Vector3f(100, 100, 100), points[0]);
    ASSERT_EQ(1u, points.size() % 2);
    for (size_t i = 1; i < points.size(); i += 2)
    {
        const Vector3f& p = points[i];
        EXPECT_GE(p.x, -1e-5f);
        EXPECT_LE(p.x, 1.0f + 1e-5f);
        // Going back along +y means going down, so x and z stay the same and y ends on the lower
        // bound of -3.
        const Vector3f& extruded = points[i + 1];
        EXPECT_FLOAT_EQ(p.x, extruded.x);
        EXPECT_FLOAT_EQ(-3.0f, extruded.y);
        EXPECT_FLOAT_EQ(p.z, extruded.z);
    }

    // A frustum wholly outside the bounds leaves the output as it was.
    const AABBMinMax far(Vector3f(10, 10, 10), Vector3f(20, 20, 20));
    // Starts empty, so even one stray point from the rejected frustum would show.
    std::vector<Vector3f> untouched;
    ClipFrustumToBoundsAndExtrude(corners, Vector3f(0, 1, 0), far, untouched);
    EXPECT_TRUE(untouched.empty());
}
}
