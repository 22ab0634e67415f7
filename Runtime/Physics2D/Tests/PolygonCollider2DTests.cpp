/*
 * Checks how outlines of points become convex Box2D polygon fixtures. A test writes paths into the
 * collider's polygon, has the fixtures rebuilt, then judges the result from outside, by summed
 * area and by which points overlap. Those two are used because the cut into pieces is not
 * prescribed: a test naming the pieces would break with another valid cut. Paths edited through
 * the polygon are followed by a rebuild here, while CreatePrimitive and adding the component bring
 * their fixtures with them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include <box2d/b2_polygon_shape.h>

#include "Physics2DFixture.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Rendering/MeshFilter.h"

namespace
{
class PolygonCollider2DTest : public Physics2DTest
{
protected:
    PolygonCollider2D* MakePolygon(const std::vector<Polygon2D::Path>& paths, const Vector3f& position = Vector3f())
    {
        Orvun::GameObject& gameObject = Make("Polygon", position);
        PolygonCollider2D* polygon = Add<PolygonCollider2D>(gameObject);
        SetPaths(*polygon, paths);
        return polygon;
    }
    // The count is set first so that every index written exists, and the rebuild comes last so
    // that it sees the whole set of paths.
    static void SetPaths(PolygonCollider2D& polygon, const std::vector<Polygon2D::Path>& paths)
    {
        polygon.GetPolygon().SetPathCount(int(paths.size()));
        for (size_t i = 0; i < paths.size(); ++i)
            polygon.GetPolygon().SetPath(int(i), paths[i]);
        polygon.RecreateShapes(nullptr);
    }
    // Sums the shoelace formula over the fixtures: half the cross products of neighbouring
    // corners. For Square(0.5) the four products are 0.5 each, so twice is 2 and the area 1. The
    // sum is signed and comes out positive because Box2D keeps polygon corners counterclockwise.
    // Overlapping pieces are counted twice; no fixtures give 0. The cast needs polygon shapes, so
    // other collider types must not be passed.
    static double ShapeArea(const Collider2D& collider)
    {
        double total = 0.0;
        for (const b2Fixture* fixture : collider.GetShapes())
        {
            b2MassData mass;
            fixture->GetShape()->ComputeMass(&mass, 1.0f);
            // The skin radius adds to the mass but not to the outline: the corners' own area.
            const b2PolygonShape& polygon = *static_cast<const b2PolygonShape*>(fixture->GetShape());
            double twice = 0.0;
            for (int i = 0; i < polygon.m_count; ++i)
            {
                const b2Vec2& a = polygon.m_vertices[i];
                const b2Vec2& b = polygon.m_vertices[(i + 1) % polygon.m_count];
                twice += double(a.x) * b.y - double(b.x) * a.y;
            }
            total += 0.5 * twice;
        }
        return total;
    }
    static Polygon2D::Path Square(float half, float x = 0.0f, float y = 0.0f)
    {
        return {Vector2f(x - half, y - half), Vector2f(x + half, y - half), Vector2f(x + half, y + half),
                Vector2f(x - half, y + half)};
    }
};

// An L of 6 corners (area 3), drawn either way round.
TEST_F(PolygonCollider2DTest, AnLBecomesConvexPiecesCoveringIt)
{
    Polygon2D::Path l = {Vector2f(0, 0), Vector2f(2, 0), Vector2f(2, 1), Vector2f(1, 1), Vector2f(1, 2),
                         Vector2f(0, 2)};
    // The outline runs counterclockwise, then clockwise. The same area must come out, so winding
    // must not decide what is solid.
    for (bool reversed : {false, true})
    {
        SCOPED_TRACE(reversed);
        Polygon2D::Path path = l;
        if (reversed)
            std::reverse(path.begin(), path.end());
        PolygonCollider2D* polygon = MakePolygon({path});
        // An L is concave and a Box2D polygon must be convex, so one fixture cannot do.
        EXPECT_GE(polygon->GetShapes().size(), 2u);
        EXPECT_NEAR(3.0, ShapeArea(*polygon), 1e-5);
        for (const b2Fixture* fixture : polygon->GetShapes())
            EXPECT_FLOAT_EQ(0.01f, fixture->GetShape()->m_radius);
        EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.5f, 1.5f)));
        EXPECT_TRUE(polygon->OverlapPoint(Vector2f(1.5f, 0.5f)));
        EXPECT_FALSE(polygon->OverlapPoint(Vector2f(1.5f, 1.5f)));
    }
}

TEST_F(PolygonCollider2DTest, ASquareInsideASquareIsAHoleAndACrossedOutlineIsCutAtItsCrossing)
{
    // Both squares run counterclockwise, so the hole comes from the nesting and not from opposite
    // winding. The area is 16 - 4 = 12.
    PolygonCollider2D* ring = MakePolygon({Square(2), Square(1)});
    EXPECT_NEAR(12.0, ShapeArea(*ring), 1e-4);
    EXPECT_TRUE(ring->OverlapPoint(Vector2f(1.5f, 0)));
    EXPECT_FALSE(ring->OverlapPoint(Vector2f(0, 0)));
    // A figure eight: two triangles meeting where the outline crosses itself.
    PolygonCollider2D* eight = MakePolygon({{Vector2f(0, 0), Vector2f(2, 2), Vector2f(2, 0), Vector2f(0, 2)}});
    // The diagonals cross at (1, 1), leaving a left and a right triangle of area 1 each. They turn
    // in opposite directions, so the outline's own signed area is 0, while the pieces must sum to
    // 2.
    EXPECT_GE(eight->GetShapes().size(), 2u);
    EXPECT_NEAR(2.0, ShapeArea(*eight), 1e-4);
    EXPECT_TRUE(eight->OverlapPoint(Vector2f(0.3f, 1)));
    EXPECT_TRUE(eight->OverlapPoint(Vector2f(1.7f, 1)));
    EXPECT_FALSE(eight->OverlapPoint(Vector2f(1, 1.7f)));
}

// Which paths give shapes: the first decides whether there are any, a far or tiny path adds none.
TEST_F(PolygonCollider2DTest, PathsThatCannotMakeAShapeAreLeftOut)
{
    struct Case
    {
        const char* what;
        std::vector<Polygon2D::Path> paths;
        double area;
    };
    const Polygon2D::Path tiny = {Vector2f(0, 0), Vector2f(0.004f, 0), Vector2f(0.004f, 0.004f),
                                  Vector2f(0, 0.004f)};
    // One corner at 1e7 costs the whole path: the other three alone would still form a triangle of
    // area 0.5, yet 0 is expected.
    const Polygon2D::Path far = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1e7f, 0), Vector2f(0, 1)};
    // The order of paths matters. A first path of two points leaves even the square after it
    // without shapes. A first path with enough points that is dropped as far does not stop the
    // next one, so Square(0.5) still gives 1. A short path in a later place costs only itself,
    // leaving 4.
    const Case cases[] = {
        {"a far point drops its path", {far}, 0.0},
        {"a far path beside a good one", {far, Square(0.5f, 5)}, 1.0},
        {"corners within 0.005", {tiny}, 0.0},
        {"a first path of two points", {{Vector2f(0, 0), Vector2f(1, 0)}, Square(1)}, 0.0},
        {"a later path of two points", {Square(1), {Vector2f(0, 0), Vector2f(1, 0)}}, 4.0},
        {"no path", {}, 0.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        LogCapture log;
        PolygonCollider2D* polygon = MakePolygon(c.paths);
        EXPECT_EQ(c.area > 0.0, !polygon->GetShapes().empty());
        EXPECT_NEAR(c.area, ShapeArea(*polygon), 1e-4);
        EXPECT_EQ(0, log.Count(""));
    }
}

TEST_F(PolygonCollider2DTest, APieceIsValidWithThreeToEightCornersAndAnAreaAboveFloatEpsilon)
{
    // Half base times height: sliver has 1e-7, below the float epsilon of about 1.19e-7, and thin
    // has 2e-7, above it.
    const b2Vec2 sliver[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0, 2e-7f)};
    const b2Vec2 thin[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(0, 4e-7f)};
    const b2Vec2 line[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0), b2Vec2(3, 0)};
    b2Vec2 nine[9];
    // Steps of about 40 degrees spread nine points round the unit circle. Sine for x makes them
    // run clockwise, whereas thin runs counterclockwise; both are accepted, so the check does not
    // depend on winding.
    for (int i = 0; i < 9; ++i)
        nine[i] = b2Vec2(std::sin(i * 0.698f), std::cos(i * 0.698f));
    EXPECT_FALSE(IsValidPolygonPiece(sliver, 3));
    EXPECT_TRUE(IsValidPolygonPiece(thin, 3));
    EXPECT_FALSE(IsValidPolygonPiece(line, 4));
    EXPECT_FALSE(IsValidPolygonPiece(thin, 2));
    EXPECT_TRUE(IsValidPolygonPiece(nine, 8));
    EXPECT_FALSE(IsValidPolygonPiece(nine, 9));
}

TEST_F(PolygonCollider2DTest, PrimitivesStartStraightAboveTheOffsetAndTheDefaultIsAPentagon)
{
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(Make("Primitive"));
    ASSERT_EQ(1, polygon->GetPolygon().GetPathCount());
    const Polygon2D::Path& pentagon = polygon->GetPaths()[0];
    ASSERT_EQ(5u, pentagon.size());
    EXPECT_NEAR(0.0f, pentagon[0].x, 1e-6f);
    EXPECT_NEAR(1.0f, pentagon[0].y, 1e-6f);
    EXPECT_EQ(1u, polygon->GetShapes().size());

    // The call replaces the path behind pentagon, so the path is fetched again. It also rebuilds
    // the fixtures, as the area is read without RecreateShapes.
    polygon->CreatePrimitive(3, Vector2f(1, 1), Vector2f());
    const Polygon2D::Path& triangle = polygon->GetPaths()[0];
    ASSERT_EQ(3u, triangle.size());
    const Vector2f expected[] = {Vector2f(0, 1), Vector2f(0.866f, -0.5f), Vector2f(-0.866f, -0.5f)};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_NEAR(expected[i].x, triangle[i].x, 1e-3f) << i;
        EXPECT_NEAR(expected[i].y, triangle[i].y, 1e-5f) << i;
    }
    EXPECT_NEAR(3.0 * std::sqrt(3.0) / 4.0, ShapeArea(*polygon), 1e-4);
    // Scale (2, 1) and offset (3, 0) put corner 0 at x = 3 + 2 * 0 and corner 1, a quarter turn
    // on, at 3 + 2 * 1 = 5. The diamond's diagonals are 4 and 2, so its area is 4 * 2 / 2 = 4.
    polygon->CreatePrimitive(4, Vector2f(2, 1), Vector2f(3, 0));
    EXPECT_NEAR(3.0f, polygon->GetPaths()[0][0].x, 1e-6f);
    EXPECT_NEAR(5.0f, polygon->GetPaths()[0][1].x, 1e-5f);
    EXPECT_NEAR(4.0, ShapeArea(*polygon), 1e-4);
}

TEST_F(PolygonCollider2DTest, ShapesFollowTheScaleAndAChildJoinsItsParentsBody)
{
    Rigidbody2D* body = MakeCrate("Body", Vector3f(10, 0, 0));
    Orvun::GameObject& child = Make("Child");
    child.GetTransform()->SetParent(body->GetGameObject()->GetTransform());
    child.GetTransform()->SetLocalPosition(Vector3f(0, 2, 0));
    child.GetTransform()->SetLocalScale(Vector3f(2, 3, 1));
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(child);
    SetPaths(*polygon, {Square(0.5f)});
    EXPECT_EQ(body, polygon->GetAttachedRigidbody());
    EXPECT_NEAR(6.0, ShapeArea(*polygon), 1e-4);
    // In the body's space.
    const b2PolygonShape& shape = *static_cast<const b2PolygonShape*>(polygon->GetShapes().at(0)->GetShape());
    EXPECT_NEAR(2.0f, shape.m_centroid.y, 1e-5f);
    // The scaled child spans x 9 to 11 and y 0.5 to 3.5 in the world. The point sits just inside
    // that corner and is missed if the scale is left out.
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(10.9f, 3.4f)));
}

TEST_F(PolygonCollider2DTest, ResetCoversTheLocalBoundsWithAPentagon)
{
    Orvun::GameObject& gameObject = Make("Meshed");
    Mesh* mesh = Create<Mesh>();
    const Vector3f vertices[] = {Vector3f(1, 1, 0), Vector3f(3, 1, 0), Vector3f(1, 2, 0)};
    mesh->SetVertices(vertices, 3);
    // The mesh has to be in place before the collider is added, because the outline is fitted to
    // the bounds at that moment.
    Add<MeshFilter>(gameObject)->SetSharedMeshObject(mesh);
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(gameObject);
    const Polygon2D::Path& path = polygon->GetPaths().at(0);
    ASSERT_EQ(5u, path.size());
    // Centre (2, 1.5), radius the larger extent 1.
    EXPECT_NEAR(2.0f, path[0].x, 1e-5f);
    EXPECT_NEAR(2.5f, path[0].y, 1e-5f);
}

TEST_F(PolygonCollider2DTest, StoredPathsAreReadBackAndDescribed)
{
    PolygonCollider2D* polygon = MakePolygon({Square(1), {Vector2f(5, 5), Vector2f(6, 5), Vector2f(5, 6)}});
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(*polygon, bytes, 0);
    PolygonCollider2D* read = Create<PolygonCollider2D>();
    ASSERT_TRUE(ReadObjectFromMemory(*read, bytes, 0));
    ASSERT_EQ(2, read->GetPolygon().GetPathCount());
    EXPECT_EQ(polygon->GetPaths(), read->GetPaths());
    std::string text;
    for (const std::string& line : DescribeTypeTree(BuildTypeTreeOf(*polygon)))
        text += line + "\n";
    for (const char* expected : {"m_Poly: Polygon2D", "m_Paths: vector", "data: vector", "data: Vector2f"})
        EXPECT_NE(std::string::npos, text.find(expected)) << expected << "\n" << text;
}

// The player-visible outcome: an L dropped on the ground rests on both its arms.
TEST_F(PolygonCollider2DTest, AnLCrateRestsOnTheGroundOnBothItsPieces)
{
    MakeGround();
    Orvun::GameObject& crate = Make("L", Vector3f(0, 2, 0));
    Add<Rigidbody2D>(crate);
    PolygonCollider2D* polygon = Add<PolygonCollider2D>(crate);
    // The underside is at local y = 0, so resting on the ground means a position y near 0. The
    // centre of mass, at x = -1/6, lies over the base from -1 to 1.
    SetPaths(*polygon, {{Vector2f(-1, 0), Vector2f(1, 0), Vector2f(1, 1), Vector2f(0, 1), Vector2f(0, 2),
                         Vector2f(-1, 2)}});
    RunFrames(200);
    const Vector3f position = PositionOf(*polygon);
    EXPECT_NEAR(0.0f, position.y, 0.02f);
    EXPECT_NEAR(0.0f, QuaternionToEuler(crate.GetTransform()->GetRotation()).z, 0.01f);
}
}  // namespace
