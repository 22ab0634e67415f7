/*
 * Checks how box, circle and edge colliders turn their settings and the transform into Box2D
 * shapes, and on which body those shapes end up. Most tests make a game object, add a collider,
 * change a setting or a transform and read the library's shape through GetShapes. Whether a change
 * rebuilt a shape is found by marking its friction and looking for the mark later. Colliders
 * without a rigid body sit on the ground body in world coordinates, the others in their body's own
 * space, so the expected numbers depend on the case.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include <box2d/b2_circle_shape.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_polygon_shape.h>

#include "Physics2DFixture.h"
#include "Runtime/Meshes/Mesh.h"
#include "Runtime/Rendering/MeshFilter.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();

class Collider2DTest : public Physics2DTest
{
protected:
    // The casts here and in Circle are unchecked, so the collider must be of the matching kind and
    // have a shape. The reference dies with the shape: fetch it again after anything that
    // rebuilds.
    static const b2PolygonShape& Polygon(const Collider2D& collider)
    {
        return *static_cast<const b2PolygonShape*>(collider.GetShapes().at(0)->GetShape());
    }
    static const b2CircleShape& Circle(const Collider2D& collider)
    {
        return *static_cast<const b2CircleShape*>(collider.GetShapes().at(0)->GetShape());
    }
    // Marks the collider's current shape; a rebuild makes a new one with the material's friction.
    static void Mark(const Collider2D& collider) { collider.GetShapes().at(0)->SetFriction(0.123f); }
    // An untouched shape gives back the very float Mark stored, so the exact comparison holds. It
    // relies on the material's friction not being 0.123; the default is 0.4.
    static bool Rebuilt(const Collider2D& collider) { return collider.GetShapes().at(0)->GetFriction() != 0.123f; }
};

TEST_F(Collider2DTest, ABoxIsAtLeastTheMinimumSizeAndScaledByTheTransform)
{
    Orvun::GameObject& gameObject = Make("Box", Vector3f(1, 2, 0));
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    // The width of 0 is raised to 0.0001, which puts the right side at 1 + 0.00005; the height of
    // 2 around y = 2 puts the top at 3.
    box->SetSize(Vector2f(0, 2));
    EXPECT_EQ(Vector2f(0.0001f, 2), box->GetSize());
    ASSERT_EQ(1u, box->GetShapes().size());
    EXPECT_TRUE(box->IsOnGround());
    const b2PolygonShape& thin = Polygon(*box);
    ASSERT_EQ(4, thin.m_count);
    // On the ground body, in world coordinates.
    EXPECT_NEAR(1.00005f, thin.m_vertices[2].x, 1e-6f);
    EXPECT_NEAR(3.0f, thin.m_vertices[2].y, 1e-6f);
    EXPECT_FLOAT_EQ(0.01f, thin.m_radius);

    gameObject.GetTransform()->SetLocalScale(Vector3f(2, -3, 1));
    box->SetSize(Vector2f(1, 1));
    box->SetCenter(Vector2f(0.5f, 0.5f));
    // Centre (0.5, 0.5) times scale (2, -3) is an offset of (1, -1.5) from the object at (1, 2),
    // and the unit size becomes 2 by 3. The negative scale mirrors the centre but must not turn
    // the box over: vertex 2 is still above and to the right of vertex 0.
    const b2PolygonShape& scaled = Polygon(*box);
    EXPECT_NEAR(1.0f, scaled.m_centroid.x - 1.0f, 1e-5f);
    EXPECT_NEAR(-1.5f, scaled.m_centroid.y - 2.0f, 1e-5f);
    EXPECT_NEAR(2.0f, scaled.m_vertices[2].x - scaled.m_vertices[0].x, 1e-5f);
    EXPECT_NEAR(3.0f, scaled.m_vertices[2].y - scaled.m_vertices[0].y, 1e-5f);
}

TEST_F(Collider2DTest, ACircleTakesTheLargerScaleAndIsClamped)
{
    Orvun::GameObject& gameObject = Make("Ball");
    gameObject.GetTransform()->SetLocalScale(Vector3f(2, -3, 1));
    CircleCollider2D* circle = Add<CircleCollider2D>(gameObject);
    circle->SetRadius(1.0f);
    // A circle cannot be stretched, so the larger of |2| and |-3| scales the radius.
    EXPECT_FLOAT_EQ(3.0f, Circle(*circle).m_radius);
    circle->SetRadius(0.0f);
    EXPECT_FLOAT_EQ(0.0001f, circle->GetRadius());
    // Not a number leads to the default of 0.5, not back to the 0.0001 stored before.
    circle->SetRadius(kNaN);
    EXPECT_FLOAT_EQ(0.5f, circle->GetRadius());
    // The limit holds twice: 5e7 is stored as 1000000, and that radius times the scale of 3 is cut
    // to 1000000 again for the shape.
    circle->SetRadius(5e7f);
    EXPECT_FLOAT_EQ(1000000.0f, circle->GetRadius());
    EXPECT_FLOAT_EQ(1000000.0f, Circle(*circle).m_radius);
}

TEST_F(Collider2DTest, StoredGeometryThatIsNotANumberTakesTheDefaults)
{
    BoxCollider2D* source = Add<BoxCollider2D>(Make("Source"));
    CircleCollider2D* round = Add<CircleCollider2D>(Make("Round"));
    // Straight into the stored form, as a damaged file would hold them.
    dynamic_array<UInt8> boxBytes(kMemSerialization);
    WriteObjectToMemory(*source, boxBytes, 0);
    const float damaged[] = {kNaN, 3.0f, INFINITY, 0.0f};
    // The stored box ends in its size and centre, two floats each. Both pairs get one value that
    // is not finite and one that is, so the checks show that a pair is replaced as a whole: the 3
    // does not survive either.
    std::memcpy(boxBytes.data() + boxBytes.size() - sizeof(damaged), damaged, sizeof(damaged));
    BoxCollider2D* box = Add<BoxCollider2D>(Make("Read"));
    ASSERT_TRUE(ReadObjectFromMemory(*box, boxBytes, 0));
    box->CheckConsistency();
    EXPECT_EQ(Vector2f(1, 1), box->GetSize());
    EXPECT_EQ(Vector2f(0, 0), box->GetCenter());

    dynamic_array<UInt8> circleBytes(kMemSerialization);
    WriteObjectToMemory(*round, circleBytes, 0);
    // Radius and centre are the last three floats; both get a value that is not finite.
    std::memcpy(circleBytes.data() + circleBytes.size() - 3 * sizeof(float), damaged, 3 * sizeof(float));
    CircleCollider2D* circle = Add<CircleCollider2D>(Make("ReadRound"));
    ASSERT_TRUE(ReadObjectFromMemory(*circle, circleBytes, 0));
    circle->CheckConsistency();
    EXPECT_FLOAT_EQ(0.5f, circle->GetRadius());
    EXPECT_EQ(Vector2f(0, 0), circle->GetCenter());
}

TEST_F(Collider2DTest, NonFiniteGeometryGivesNoShapeAndSaysWhichObject)
{
    LogCapture log;
    Orvun::GameObject& flat = Make("Flat");
    flat.GetTransform()->SetLocalScale(Vector3f(kNaN, 1, 1));
    EdgeCollider2D* edge = Add<EdgeCollider2D>(flat);
    EXPECT_TRUE(edge->GetShapes().empty());
    EXPECT_GE(log.Count("EdgeCollider2D on 'Flat' has no shape: the scale (nan, 1) is not finite."), 1);

    log.Clear();
    EdgeCollider2D* far = Add<EdgeCollider2D>(Make("Far"));
    const Vector2f points[] = {Vector2f(0, 0), Vector2f(INFINITY, 0)};
    // True means that the points were taken, not that they gave a shape.
    EXPECT_TRUE(far->SetPoints(points, 2));
    EXPECT_TRUE(far->GetShapes().empty());
    // Through the matrix the infinity spreads to both coordinates.
    EXPECT_EQ(1, log.Count("EdgeCollider2D on 'Far' has no shape: an edge point ("));
    EXPECT_EQ(1, log.Count("is not finite."));

    log.Clear();
    BoxCollider2D* box = Add<BoxCollider2D>(Make("Box"));
    // The setter refuses this centre before storing it, so the old one and its shape stay, whereas
    // the edge above kept its bad point and lost its shape.
    box->SetCenter(Vector2f(kNaN, 0));
    EXPECT_EQ(Vector2f(0, 0), box->GetCenter());
    EXPECT_EQ(1u, box->GetShapes().size());
    EXPECT_EQ(1, log.Count("BoxCollider2D on 'Box' has no shape: the centre (nan, 0) is not finite; it stays (0, 0)."));
}

TEST_F(Collider2DTest, AnEdgeDropsPointsTooCloseToTheLastOneKept)
{
    EdgeCollider2D* edge = Add<EdgeCollider2D>(Make("Edge"));
    EXPECT_EQ(2, edge->GetPointCount());
    EXPECT_EQ(1, edge->GetShapeCount());
    // The second point is 0.001 from the first and is dropped when shapes are built, which leaves
    // one segment from (0, 0) to (1, 0). The stored points are untouched, so the point count stays
    // 3 and the edge count 2.
    const Vector2f points[] = {Vector2f(0, 0), Vector2f(0.001f, 0), Vector2f(1, 0)};
    ASSERT_TRUE(edge->SetPoints(points, 3));
    EXPECT_EQ(3, edge->GetPointCount());
    EXPECT_EQ(2, edge->GetEdgeCount());
    ASSERT_EQ(1u, edge->GetShapes().size());
    EXPECT_EQ(1, edge->GetShapeCount());
    const b2EdgeShape& shape = *static_cast<const b2EdgeShape*>(edge->GetShapes()[0]->GetShape());
    EXPECT_EQ(b2Vec2(0, 0), shape.m_vertex1);
    EXPECT_EQ(b2Vec2(1, 0), shape.m_vertex2);

    const Vector2f one[] = {Vector2f(5, 5)};
    EXPECT_FALSE(edge->SetPoints(one, 1));
    EXPECT_EQ(3, edge->GetPointCount());
    // Two points are enough to be accepted, but 0.005 is too close as well, and the one point left
    // gives no segment.
    const Vector2f close[] = {Vector2f(0, 0), Vector2f(0.005f, 0)};
    ASSERT_TRUE(edge->SetPoints(close, 2));
    EXPECT_TRUE(edge->GetShapes().empty());
    EXPECT_EQ(0, edge->GetShapeCount());

    const Vector2f zigzag[] = {Vector2f(-2, 1), Vector2f(0, 0), Vector2f(2, 1), Vector2f(4, 0)};
    ASSERT_TRUE(edge->SetPoints(zigzag, 4));
    EXPECT_EQ(3u, edge->GetShapes().size());
    // GetShapeCount is not the length of GetShapes: it answers 1 for three segments and 0 for
    // none.
    EXPECT_EQ(1, edge->GetShapeCount());
}

// The player-visible outcome: a ball dropped on an edge drawn either way comes to rest on it.
TEST_F(Collider2DTest, ABallRestsOnAnEdgeDrawnEitherWay)
{
    // Box2D can make an edge collide from one side, chosen by the order of its points. One of the
    // two balls would then fall through, so both orders are tried, 20 units apart to keep the
    // pairs from meeting.
    const Vector2f leftToRight[] = {Vector2f(-5, 0), Vector2f(5, 0)};
    const Vector2f rightToLeft[] = {Vector2f(5, 0), Vector2f(-5, 0)};
    EdgeCollider2D* first = Add<EdgeCollider2D>(Make("First"));
    ASSERT_TRUE(first->SetPoints(leftToRight, 2));
    EdgeCollider2D* second = Add<EdgeCollider2D>(Make("Second", Vector3f(20, 0, 0)));
    ASSERT_TRUE(second->SetPoints(rightToLeft, 2));
    Orvun::GameObject& a = Make("A", Vector3f(0, 3, 0));
    Rigidbody2D* ballA = Add<Rigidbody2D>(a);
    Add<CircleCollider2D>(a)->SetRadius(0.25f);
    Orvun::GameObject& b = Make("B", Vector3f(20, 3, 0));
    Rigidbody2D* ballB = Add<Rigidbody2D>(b);
    Add<CircleCollider2D>(b)->SetRadius(0.25f);
    RunFrames(200);
    // The ball's radius of 0.25 plus the edge's own skin of 0.01.
    EXPECT_NEAR(0.26f, PositionOf(*ballA).y, 0.02f);
    EXPECT_NEAR(0.26f, PositionOf(*ballB).y, 0.02f);
}

TEST_F(Collider2DTest, AChildColliderJoinsItsParentsBodyAndRebuildsOnlyWhenMovedRelativeToIt)
{
    Orvun::GameObject& parent = Make("Parent", Vector3f(0, 5, 0));
    Rigidbody2D* body = Add<Rigidbody2D>(parent);
    Orvun::GameObject& child = Make("Child", Vector3f(2, 5, 0));
    child.GetTransform()->SetParent(parent.GetTransform());
    BoxCollider2D* box = Add<BoxCollider2D>(child);
    EXPECT_EQ(body, box->GetAttachedRigidbody());
    EXPECT_FALSE(box->IsOnGround());
    // In body space: two to the right of the body's origin.
    EXPECT_NEAR(2.0f, Polygon(*box).m_centroid.x, 1e-5f);
    Mark(*box);
    // The child is carried along and its offset from the body is unchanged, so its shape in body
    // space is still right and the mark must survive.
    parent.GetTransform()->SetPosition(Vector3f(3, 5, 0));
    EXPECT_FALSE(Rebuilt(*box));
    child.GetTransform()->SetLocalPosition(Vector3f(1, 0, 0));
    EXPECT_TRUE(Rebuilt(*box));
    EXPECT_NEAR(1.0f, Polygon(*box).m_centroid.x, 1e-5f);
    // The box now counts in the body's mass, off its origin.
    EXPECT_NEAR(1.0f, body->GetBody()->GetLocalCenter().x, 1e-5f);
}

TEST_F(Collider2DTest, AGroundColliderRebuildsOnEveryMoveAndAnOwnBodysColliderNever)
{
    BoxCollider2D* ground = Add<BoxCollider2D>(Make("Ground"));
    Rigidbody2D* crate = MakeCrate("Crate", Vector3f(5, 5, 0));
    BoxCollider2D* own = static_cast<BoxCollider2D*>(crate->GetGameObject()->GetComponent(BoxCollider2D::kClassID));
    Mark(*ground);
    Mark(*own);
    // The ground body does not move with the object, so the shape's world coordinates have to be
    // built again.
    ground->GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 1, 0));
    EXPECT_TRUE(Rebuilt(*ground));
    EXPECT_NEAR(1.0f, Polygon(*ground).m_centroid.y, 1e-5f);
    crate->GetGameObject()->GetTransform()->SetPosition(Vector3f(6, 6, 0));
    EXPECT_FALSE(Rebuilt(*own));
    EXPECT_EQ(b2Vec2(6, 6), crate->GetBody()->GetPosition());
    // The body's own write-back does not reach the colliders at all.
    Mark(*ground);
    RunFrames(3);
    // Shows that the crate really fell; without movement the two checks below would prove nothing.
    EXPECT_LT(PositionOf(*crate).y, 6.0f);
    EXPECT_FALSE(Rebuilt(*own));
    EXPECT_FALSE(Rebuilt(*ground));
}

TEST_F(Collider2DTest, ReparentingUnderABodyMovesTheShapesToIt)
{
    Rigidbody2D* body = Add<Rigidbody2D>(Make("Body", Vector3f(0, 0, 0)));
    CircleCollider2D* circle = Add<CircleCollider2D>(Make("Loose", Vector3f(1, 0, 0)));
    EXPECT_TRUE(circle->IsOnGround());
    EXPECT_EQ(nullptr, circle->GetAttachedRigidbody());
    circle->GetGameObject()->GetTransform()->SetParent(body->GetGameObject()->GetTransform());
    EXPECT_EQ(body, circle->GetAttachedRigidbody());
    // The library's own record must agree with the collider's answer, as a shape left behind on
    // the ground body would pass the check above.
    EXPECT_EQ(body->GetBody(), circle->GetShapes()[0]->GetBody());
    circle->GetGameObject()->GetTransform()->SetParent(nullptr);
    EXPECT_TRUE(circle->IsOnGround());
}

TEST_F(Collider2DTest, ABodyWithoutItsLibraryBodyIsPassedOverForTheNextAncestorOrTheGround)
{
    Orvun::GameObject& top = Make("Top", Vector3f(0, 0, 0));
    Rigidbody2D* topBody = Add<Rigidbody2D>(top);
    Orvun::GameObject& middle = Make("Middle");
    middle.GetTransform()->SetParent(top.GetTransform());
    Rigidbody2D* middleBody = Add<Rigidbody2D>(middle);
    // The component stays but has no body to carry shapes, so the search goes on to the next
    // ancestor.
    middleBody->DestroyBody();
    Orvun::GameObject& leaf = Make("Leaf", Vector3f(0, 1, 0));
    leaf.GetTransform()->SetParent(middle.GetTransform());
    CircleCollider2D* circle = Add<CircleCollider2D>(leaf);
    EXPECT_EQ(topBody, circle->GetAttachedRigidbody());
    topBody->DestroyBody();
    // The shapes go with the destroyed body and do not move elsewhere by themselves. It takes the
    // Refresh below to search again and, with both bodies gone, settle on the ground.
    EXPECT_TRUE(circle->GetShapes().empty());
    circle->Refresh(nullptr);
    EXPECT_TRUE(circle->IsOnGround());

    // A body made on demand on an inactive object is never chosen.
    Orvun::GameObject& sleeper = Make("Sleeper", Vector3f(8, 0, 0));
    Rigidbody2D* inactiveBody = Add<Rigidbody2D>(sleeper);
    sleeper.SetActive(false);
    // With a body present, the null below can come only from the object being inactive.
    ASSERT_NE(nullptr, inactiveBody->CreateBody());
    EXPECT_EQ(nullptr, FindAttachedRigidbody2D(sleeper));
}

TEST_F(Collider2DTest, AMaterialChangeWaitsForTheNextRebuild)
{
    PhysicsMaterial2D* ice = Create<PhysicsMaterial2D>();
    ice->ResetDefaults();
    ice->SetFriction(0.02f);
    BoxCollider2D* box = Add<BoxCollider2D>(Make("Box"));
    box->SetMaterial(ice);
    // Setting a material does not rebuild, so this is still the default friction. The new size
    // does rebuild and copies 0.02 into the shape, and the later change to 0.5 waits in the same
    // way.
    EXPECT_FLOAT_EQ(0.4f, box->GetShapes()[0]->GetFriction());
    box->SetSize(Vector2f(2, 1));
    EXPECT_FLOAT_EQ(0.02f, box->GetShapes()[0]->GetFriction());
    ice->SetFriction(0.5f);
    EXPECT_FLOAT_EQ(0.02f, box->GetShapes()[0]->GetFriction());
}

TEST_F(Collider2DTest, EnablingTriggersAndOverlapFollowTheShapes)
{
    CircleCollider2D* circle = Add<CircleCollider2D>(Make("Ball", Vector3f(3, 0, 0)));
    // The default radius of 0.5 around x = 3 takes in 3.2 but not 3.6.
    EXPECT_TRUE(circle->OverlapPoint(Vector2f(3.2f, 0)));
    EXPECT_FALSE(circle->OverlapPoint(Vector2f(3.6f, 0)));
    circle->SetIsTrigger(true);
    EXPECT_TRUE(circle->GetShapes()[0]->IsSensor());
    circle->SetEnabled(false);
    EXPECT_TRUE(circle->GetShapes().empty());
    EXPECT_FALSE(circle->OverlapPoint(Vector2f(3.2f, 0)));
    circle->SetEnabled(true);
    ASSERT_EQ(1u, circle->GetShapes().size());
    // The collider is still enabled here; the inactive object alone takes its shapes away.
    circle->GetGameObject()->SetActive(false);
    EXPECT_TRUE(circle->GetShapes().empty());
    EdgeCollider2D* edge = Add<EdgeCollider2D>(Make("Edge"));
    // An edge has no area, so not even a point lying on it overlaps.
    EXPECT_FALSE(edge->OverlapPoint(Vector2f(0, 0)));
}

TEST_F(Collider2DTest, ResetFitsTheLocalBounds)
{
    Orvun::GameObject& gameObject = Make("Quad");
    Mesh* mesh = Create<Mesh>();
    const Vector3f vertices[] = {Vector3f(-1, -0.5f, 0), Vector3f(3, -0.5f, 0), Vector3f(3, 1.5f, 0),
                                 Vector3f(-1, 1.5f, 0)};
    mesh->SetVertices(vertices, 4);
    // The mesh must be in place first, because colliders are fitted to it as they are added. Its
    // vertices span x from -1 to 3 and y from -0.5 to 1.5, which gives size (4, 2), centre (1,
    // 0.5) and, from half the longer side, a radius of 2.
    Add<MeshFilter>(gameObject)->SetSharedMeshObject(mesh);
    BoxCollider2D* box = Add<BoxCollider2D>(gameObject);
    EXPECT_EQ(Vector2f(4, 2), box->GetSize());
    EXPECT_EQ(Vector2f(1, 0.5f), box->GetCenter());
    CircleCollider2D* circle = Add<CircleCollider2D>(gameObject);
    EXPECT_FLOAT_EQ(2.0f, circle->GetRadius());
    EdgeCollider2D* edge = Add<EdgeCollider2D>(gameObject);
    ASSERT_EQ(2, edge->GetPointCount());
    // The edge crosses the full width of the bounds at the height of their centre.
    EXPECT_EQ(Vector2f(-1, 0.5f), edge->GetPoints()[0]);
    EXPECT_EQ(Vector2f(3, 0.5f), edge->GetPoints()[1]);

    BoxCollider2D* bare = Add<BoxCollider2D>(Make("Bare"));
    EXPECT_EQ(Vector2f(1, 1), bare->GetSize());
    EdgeCollider2D* bareEdge = Add<EdgeCollider2D>(Make("BareEdge"));
    EXPECT_EQ(Vector2f(-0.5f, 0), bareEdge->GetPoints()[0]);
}

// A crate falls onto a ground box and an edge ramp and comes to rest: the outcome the player shows.
TEST_F(Collider2DTest, CratesFallAndComeToRestOnGroundAndRamp)
{
    MakeGround();
    EdgeCollider2D* ramp = Add<EdgeCollider2D>(Make("Ramp"));
    // The ramp rises 2 over 4, so below the crate at x = 5.5 its surface is at 1 + 1.5 * 0.5 =
    // 1.75, well under the start at y = 6.
    const Vector2f slope[] = {Vector2f(8, 3), Vector2f(4, 1)};
    ASSERT_TRUE(ramp->SetPoints(slope, 2));
    Rigidbody2D* onGround = MakeCrate("OnGround", Vector3f(-3, 4, 0));
    Rigidbody2D* onRamp = MakeCrate("OnRamp", Vector3f(5.5f, 6, 0));
    RunFrames(300);
    EXPECT_NEAR(0.5f, PositionOf(*onGround).y, 0.03f);
    EXPECT_TRUE(onGround->IsSleeping());
    // It came down on the ramp or slid off it onto the ground: either way below its start, at rest.
    EXPECT_LT(PositionOf(*onRamp).y, 6.0f);
    EXPECT_GT(PositionOf(*onRamp).y, 0.4f);
    EXPECT_LT(onRamp->GetVelocity().y, 0.1f);
}
}  // namespace
