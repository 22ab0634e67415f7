/*
 * Checks the physics manager's queries: rays, lines, points, circles, areas and rays through
 * depth. A test places named static colliders, runs a query under a layer mask, and compares the
 * count or the names in the order returned, so ordering is part of the contract. A query fills the
 * caller's vector and returns a count; some tests reuse one vector without clearing it, so old
 * contents must be replaced. No test steps the simulation: a collider must be found as soon as it
 * is added, resized or put on a layer.
 */
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Physics2DFixture.h"

namespace
{
// -1 has every bit set; taking away 4 clears bit 2.
constexpr int kDefaultMask = -5;  // every layer but 2

// Keeps the query's order. Entries are dereferenced unchecked, so a query must not hand out a null
// collider.
std::vector<std::string> Names(const std::vector<Collider2D*>& colliders)
{
    std::vector<std::string> names;
    for (const Collider2D* collider : colliders)
        names.push_back(collider->GetGameObject()->GetName());
    return names;
}

std::vector<std::string> Names(const std::vector<RaycastHit2D>& hits)
{
    std::vector<std::string> names;
    for (const RaycastHit2D& hit : hits)
        names.push_back(hit.collider->GetGameObject()->GetName());
    return names;
}
}  // namespace

class QueryTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        m_Manager = GetPhysics2DManager();
    }
    // A static box collider of the size at the position.
    BoxCollider2D* Wall(const char* name, const Vector3f& position, const Vector2f& size = Vector2f(1, 1))
    {
        BoxCollider2D* box = Add<BoxCollider2D>(Make(name, position));
        box->SetSize(size);
        return box;
    }
    // n points make n - 1 edges on one collider. A refused point list marks the test as failed but
    // does not stop it.
    EdgeCollider2D* Line(const char* name, const std::vector<Vector2f>& points)
    {
        EdgeCollider2D* edge = Add<EdgeCollider2D>(Make(name));
        EXPECT_TRUE(edge->SetPoints(points.data(), static_cast<int>(points.size())));
        return edge;
    }
    std::vector<Collider2D*> AtPoint(const Vector2f& point, float minDepth = -kInfinity, float maxDepth = kInfinity)
    {
        std::vector<Collider2D*> colliders;
        m_Manager->OverlapPointAll(point, kDefaultMask, minDepth, maxDepth, colliders);
        return colliders;
    }

    Physics2DManager* m_Manager = nullptr;
};

TEST_F(QueryTest, ARayFromInsideABoxHitsItFirstAtFractionZeroFacingBack)
{
    Wall("Inside", Vector3f(0, 0, 0));
    Wall("Beyond", Vector3f(5, 0, 0));
    std::vector<RaycastHit2D> hits;
    // The direction (2, 0) is not a unit vector. Beyond's near face is at x = 4.5, and a fraction
    // of 4.5 / 10 = 0.45 shows that the direction is normalised and the reach is 10, not 20.
    ASSERT_EQ(m_Manager->RaycastAll(Vector2f(0, 0), Vector2f(2, 0), 10, kDefaultMask, -kInfinity, kInfinity, hits), 2);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Inside", "Beyond"}));
    EXPECT_EQ(hits[0].fraction, 0.0f);
    // The ray crosses no surface at its start, so the normal is its direction reversed and the
    // point is its origin.
    EXPECT_NEAR(hits[0].normal.x, -1.0f, 1e-6f);
    EXPECT_NEAR(hits[0].point.x, 0.0f, 1e-6f);
    EXPECT_NEAR(hits[1].fraction, 0.45f, 1e-5f);
    EXPECT_NEAR(hits[1].normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(hits[1].point.x, 4.5f, 1e-4f);
    // The capped form copies the nearest only; no capacity, nothing.
    RaycastHit2D first;
    EXPECT_EQ(m_Manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, kDefaultMask, -kInfinity, kInfinity, &first, 1),
              1);
    EXPECT_EQ(first.collider->GetGameObject()->GetName(), std::string("Inside"));
    EXPECT_EQ(m_Manager->Raycast(Vector2f(0, 0), Vector2f(1, 0), 10, kDefaultMask, -kInfinity, kInfinity, &first, 0),
              0);
}

TEST_F(QueryTest, AnInfiniteRayAnswersDistancesAndAFiniteOneFractions)
{
    Wall("Wall", Vector3f(7.5f, 0, 0));
    // The wall's face is at x = 7. A finite ray reports 7 / 10 = 0.7 or 7 / 20 = 0.35; an infinite
    // one has no length to divide by, so the field holds the distance 7 itself. The -1 marks the
    // ray of 5, which falls short.
    const struct
    {
        float distance;
        float fraction;
    } cases[] = {{kInfinity, 7.0f}, {10.0f, 0.7f}, {20.0f, 0.35f}, {5.0f, -1.0f}};
    for (const auto& c : cases)
    {
        std::vector<RaycastHit2D> hits;
        const int count =
            m_Manager->RaycastAll(Vector2f(0, 0), Vector2f(3, 0), c.distance, kDefaultMask, -kInfinity, kInfinity, hits);
        if (c.fraction < 0)
        {
            EXPECT_EQ(count, 0) << c.distance;
            continue;
        }
        ASSERT_EQ(count, 1) << c.distance;
        EXPECT_NEAR(hits[0].fraction, c.fraction, 1e-3f) << c.distance;
    }
}

TEST_F(QueryTest, TriggersAreInvisibleToEveryQueryWithTheSwitchOff)
{
    Wall("Zone", Vector3f(0, 0, 0))->SetIsTrigger(true);
    // The switch is on first to prove that these queries do reach the trigger; otherwise the zeros
    // of the second pass could come from a badly placed query.
    for (bool hit : {true, false})
    {
        m_Settings->SetRaycastsHitTriggers(hit);
        std::vector<RaycastHit2D> hits;
        std::vector<Collider2D*> colliders;
        const size_t expected = hit ? 1 : 0;
        EXPECT_EQ(AtPoint(Vector2f(0.2f, 0)).size(), expected);
        EXPECT_EQ(m_Manager->LinecastAll(Vector2f(-3, 0), Vector2f(3, 0), kDefaultMask, -kInfinity, kInfinity, hits),
                  static_cast<int>(expected));
        EXPECT_EQ(m_Manager->OverlapCircleAll(Vector2f(1, 0), 0.7f, kDefaultMask, -kInfinity, kInfinity, colliders),
                  static_cast<int>(expected));
        EXPECT_EQ(m_Manager->OverlapAreaAll(Vector2f(-2, -2), Vector2f(2, 2), kDefaultMask, -kInfinity, kInfinity,
                                            colliders),
                  static_cast<int>(expected));
    }
}

TEST_F(QueryTest, TheDepthRangeIsOrderedAndTheLayerMaskApplied)
{
    // Created out of depth order, so that the sorted result cannot come from the order of
    // creation.
    Wall("Far", Vector3f(0, 0, 6));
    Wall("Near", Vector3f(0, 0, -1));
    Wall("Middle", Vector3f(0, 0, 2));
    Wall("Hidden", Vector3f(0, 0, 0))->GetGameObject()->SetLayer(2);
    EXPECT_EQ(Names(AtPoint(Vector2f(0, 0), 5, -5)), (std::vector<std::string>{"Near", "Middle"}));
    EXPECT_EQ(Names(AtPoint(Vector2f(0, 0), -5, 5)), (std::vector<std::string>{"Near", "Middle"}));
    EXPECT_EQ(Names(AtPoint(Vector2f(0, 0))), (std::vector<std::string>{"Near", "Middle", "Far"}));
    // Both limits are inclusive: the two colliders sit exactly at 2 and 6.
    EXPECT_EQ(Names(AtPoint(Vector2f(0, 0), 2, 6)), (std::vector<std::string>{"Middle", "Far"}));
    std::vector<Collider2D*> all;
    // With mask -1 the object on layer 2 appears too, in its place by z between Near at -1 and
    // Middle at 2.
    m_Manager->OverlapPointAll(Vector2f(0, 0), -1, -kInfinity, kInfinity, all);
    EXPECT_EQ(Names(all), (std::vector<std::string>{"Near", "Hidden", "Middle", "Far"}));
}

TEST_F(QueryTest, AColliderOfManyShapesAnswersOnceAndARayGetsItsNearestEdge)
{
    Line("Zigzag", {Vector2f(0, 0), Vector2f(1, 1), Vector2f(2, 0), Vector2f(3, 1)});
    std::vector<Collider2D*> colliders;
    EXPECT_EQ(m_Manager->OverlapAreaAll(Vector2f(-1, -1), Vector2f(4, 2), kDefaultMask, -kInfinity, kInfinity,
                                        colliders),
              1);
    EXPECT_EQ(m_Manager->OverlapCircleAll(Vector2f(1, 0.5f), 3, kDefaultMask, -kInfinity, kInfinity, colliders), 1);
    std::vector<RaycastHit2D> hits;
    // The segment is 4 long and runs towards -x, so the third edge is met after 0.5, and 0.5 / 4 =
    // 0.125. The crossings at x = 1.5 and 0.5 must not add hits of their own.
    ASSERT_EQ(m_Manager->LinecastAll(Vector2f(3, 0.5f), Vector2f(-1, 0.5f), kDefaultMask, -kInfinity, kInfinity, hits),
              1);
    // Across all three edges; the third, at x = 2.5, comes first.
    EXPECT_NEAR(hits[0].point.x, 2.5f, 1e-4f);
    EXPECT_NEAR(hits[0].fraction, 0.125f, 1e-4f);
}

TEST_F(QueryTest, ACircleOverAnEdgeCollidersThirdEdgeFindsIt)
{
    Line("Floor", {Vector2f(0, 0), Vector2f(1, 0), Vector2f(2, 0), Vector2f(3, 0)});
    // The edges lie on y = 0, so the height is the distance: 0.2 is within the radius 0.3 and 1.0
    // is not. The last case comes from below, so the side does not matter.
    const struct
    {
        Vector2f centre;
        float radius;
        int count;
    } cases[] = {{Vector2f(2.5f, 0.2f), 0.3f, 1}, {Vector2f(2.5f, 1.0f), 0.3f, 0}, {Vector2f(0.5f, -0.2f), 0.3f, 1}};
    for (const auto& c : cases)
    {
        std::vector<Collider2D*> colliders;
        EXPECT_EQ(m_Manager->OverlapCircleAll(c.centre, c.radius, kDefaultMask, -kInfinity, kInfinity, colliders),
                  c.count)
            << c.centre.x << "," << c.centre.y;
        // The area of the circle's box finds the same.
        const Vector2f reach(c.radius, c.radius);
        EXPECT_EQ(m_Manager->OverlapAreaAll(c.centre - reach, c.centre + reach, kDefaultMask, -kInfinity, kInfinity,
                                            colliders),
                  c.count);
    }
}

TEST_F(QueryTest, ACircleOfRadiusZeroIsAPointAndAreaCornersMayComeEitherWay)
{
    // Left spans x -1.5 to -0.5 and Right 0.7 to 1.7, so the probes at -1, 0 and 1 fall in Left,
    // in the gap and in Right.
    Wall("Left", Vector3f(-1, 0, 0));
    Wall("Right", Vector3f(1.2f, 0, 0));
    std::vector<Collider2D*> colliders;
    for (float x : {-1.0f, 0.0f, 1.0f})
    {
        m_Manager->OverlapCircleAll(Vector2f(x, 0), 0.0f, kDefaultMask, -kInfinity, kInfinity, colliders);
        EXPECT_EQ(Names(colliders), Names(AtPoint(Vector2f(x, 0)))) << x;
    }
    EXPECT_TRUE(Names(AtPoint(Vector2f(0, 0))).empty());
    // A circle just touching the right box reaches it; at radius 0 it does not.
    EXPECT_EQ(m_Manager->OverlapCircleAll(Vector2f(0, 0), 0.75f, kDefaultMask, -kInfinity, kInfinity, colliders), 2);
    // A touch counts: the area from -0.5 to 0.5 gets Left by its edge, and one shrunk to the point
    // (0.7, 0) gets Right. An infinite corner yields nothing, although the area it describes would
    // span both boxes.
    const struct
    {
        Vector2f a, b;
        int count;
    } areas[] = {{Vector2f(1, 1), Vector2f(-1, -1), 2},
                 {Vector2f(-1, -1), Vector2f(1, 1), 2},
                 {Vector2f(0.5f, -1), Vector2f(-0.5f, 1), 1},
                 {Vector2f(-0.2f, -1), Vector2f(0.2f, 1), 0},
                 {Vector2f(0.7f, 0), Vector2f(0.7f, 0), 1},
                 {Vector2f(-kInfinity, 0), Vector2f(1, 1), 0}};
    for (const auto& area : areas)
    {
        EXPECT_EQ(m_Manager->OverlapAreaAll(area.a, area.b, kDefaultMask, -kInfinity, kInfinity, colliders),
                  area.count)
            << area.a.x << "," << area.b.x;
    }
}

TEST_F(QueryTest, ARayIntersectionMeetsCollidersInTheOrderItsDepthsComeAndAtTheirOwnDepth)
{
    Wall("Back", Vector3f(0, 0, -2));
    Wall("Plane", Vector3f(0, 0, 0));
    Wall("Front", Vector3f(0, 0, 3));
    Wall("Aside", Vector3f(3, 0, 1));
    const float slant = 1.0f / std::sqrt(1.0f + 0.04f * 0.04f);
    // Distances run along the ray: from z = -10 to Back at -2 is 8 straight ahead, and 8 / slant =
    // 8.0064 at a slant. With a reach of 20 the field becomes a fraction, 7 / 20 = 0.35. Aside is
    // in none of the lists because no ray passes over it at its depth. The last ray starts within
    // Plane's outline and still meets nothing.
    const struct
    {
        Ray ray;
        float distance;
        std::vector<std::string> names;
        float firstFraction;
    } cases[] = {
        {Ray(Vector3f(0, 0, -10), Vector3f(0, 0, 1)), kInfinity, {"Back", "Plane", "Front"}, 8.0f},
        {Ray(Vector3f(0, 0, 10), Vector3f(0, 0, -1)), kInfinity, {"Front", "Plane", "Back"}, 7.0f},
        {Ray(Vector3f(0, 0, 10), Vector3f(0, 0, -1)), 20.0f, {"Front", "Plane", "Back"}, 0.35f},
        // Slanting towards +x: at z = 3 it crosses x = 0.52, past the front box's edge.
        {Ray(Vector3f(0, 0, -10), Vector3f(0.04f * slant, 0, slant)), kInfinity, {"Back", "Plane"}, 8.0064f},
        // Parallel to the plane: nothing.
        {Ray(Vector3f(0, 0, 0), Vector3f(1, 0, 0)), kInfinity, {}, 0.0f},
    };
    for (const auto& c : cases)
    {
        std::vector<RaycastHit2D> hits;
        m_Manager->GetRayIntersectionAll(c.ray, c.distance, kDefaultMask, hits);
        EXPECT_EQ(Names(hits), c.names) << c.ray.origin.z << " " << c.ray.direction.x;
        if (!hits.empty())
        {
            EXPECT_NEAR(hits[0].fraction, c.firstFraction, 1e-3f);
        }
    }
}
