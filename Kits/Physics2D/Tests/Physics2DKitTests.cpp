/*
 * Runs the kit against a real Box2D world. The fixture's helpers build bodies and shapes through
 * the kit and keep its last refusal in m_Problem, which failed checks print. Most tests compare
 * the outcome with geometry worked out by hand or with the library called directly. Two tests pass
 * in what must be refused and check the result, the message and that nothing was added to the
 * world. Kit fixtures bring no mass of their own, so a body that needs a proper one gets it from
 * GiveMass after its fixtures are made.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <box2d/b2_chain_shape.h>
#include <box2d/b2_world_callbacks.h>

#include "Kits/Physics2D/Physics2DKit.h"

namespace
{
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kStep = 1.0f / 60.0f;

class Physics2DKitTest : public testing::Test
{
protected:
    b2Body* Body(b2BodyType type, b2Vec2 position)
    {
        b2BodyDef def;
        def.type = type;
        def.position = position;
        b2Body* body = Physics2DKit::CreateBody(m_World, def, m_Problem);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and does not compile
        // in a function that returns one. A caller may therefore receive null after a failure.
        EXPECT_NE(nullptr, body) << m_Problem;
        return body;
    }
    b2Fixture* Box(b2Body& body, float hx, float hy)
    {
        // The shape may live on the stack, because the library clones it when it makes the
        // fixture.
        b2PolygonShape shape;
        EXPECT_TRUE(Physics2DKit::MakeBox(shape, hx, hy, b2Vec2(0, 0), 0.0f, m_Problem)) << m_Problem;
        b2FixtureDef def;
        def.shape = &shape;
        return Physics2DKit::CreateFixture(body, def, m_Problem);
    }
    b2Fixture* Circle(b2Body& body, float radius)
    {
        b2CircleShape shape;
        EXPECT_TRUE(Physics2DKit::MakeCircle(shape, radius, b2Vec2(0, 0), m_Problem)) << m_Problem;
        b2FixtureDef def;
        def.shape = &shape;
        return Physics2DKit::CreateFixture(body, def, m_Problem);
    }
    // The mass the library itself gives the fixtures at density 1.
    void GiveMass(b2Body& body)
    {
        // Must follow the creation of the fixtures, since the sum runs over those the body has
        // now. The inertia is about the body origin, which is also what b2MassData holds, so only
        // the narrowing to float remains.
        const Physics2DKit::MassData mass = Physics2DKit::ComputeMassData(body, 1.0f);
        b2MassData data;
        data.mass = float(mass.mass);
        data.center.Set(float(mass.centerX), float(mass.centerY));
        data.I = float(mass.inertia);
        ASSERT_TRUE(Physics2DKit::SetMassData(body, data, m_Problem)) << m_Problem;
    }
    void Run(int steps)
    {
        // A failed ASSERT leaves only Run; the calling test goes on with the failure recorded.
        for (int i = 0; i < steps; ++i)
            ASSERT_TRUE(Physics2DKit::Step(m_World, kStep, 8, 3, m_Problem)) << m_Problem;
    }

    b2World m_World{b2Vec2(0.0f, -9.81f)};
    std::string m_Problem;
};

TEST_F(Physics2DKitTest, ABoxRestsOnAGroundBoxAndSleeps)
{
    b2Body* ground = Body(b2_staticBody, b2Vec2(0, 0));
    ASSERT_NE(nullptr, Box(*ground, 10.0f, 0.5f));
    b2Body* crate = Body(b2_dynamicBody, b2Vec2(0, 3));
    ASSERT_NE(nullptr, Box(*crate, 0.5f, 0.5f));
    GiveMass(*crate);

    // 300 steps are 5 s. The crate falls 2 units in about 0.64 s, and the library puts a body to
    // sleep after half a second at rest, so there is time for both.
    Run(300);
    EXPECT_FALSE(crate->IsAwake());
    // Ground top at 0.5, half height 0.5, both shapes with the polygon skin.
    EXPECT_NEAR(1.0f, crate->GetPosition().y, 0.03f);
    EXPECT_NEAR(0.0f, crate->GetAngle(), 1e-3f);
}

TEST_F(Physics2DKitTest, MassFollowsTheLibrarysOwnAtTheDensity)
{
    b2BodyDef def;
    def.type = b2_dynamicBody;
    // Made without the kit, so the density of 3 stays in the fixture and the library computes the
    // mass itself.
    b2Body* reference = m_World.CreateBody(&def);
    b2PolygonShape shape;
    shape.SetAsBox(1.0f, 0.5f, b2Vec2(2.0f, 1.0f), 0.3f);
    reference->CreateFixture(&shape, 3.0f);

    b2Body* body = Body(b2_dynamicBody, b2Vec2(0, 0));
    // Read before the fixture is made, for the last check of this test.
    const float massBefore = body->GetMass();
    b2PolygonShape same;
    ASSERT_TRUE(Physics2DKit::MakeBox(same, 1.0f, 0.5f, b2Vec2(2.0f, 1.0f), 0.3f, m_Problem));
    b2FixtureDef fixture;
    fixture.shape = &same;
    ASSERT_NE(nullptr, Physics2DKit::CreateFixture(*body, fixture, m_Problem));
    const Physics2DKit::MassData mass = Physics2DKit::ComputeMassData(*body, 3.0f);

    // By hand: mass 2 x 1 x 3 = 6, centre (2, 1), and inertia 6 x (4 + 1) / 12 + 6 x (4 + 1) =
    // 32.5 about the origin. The turn of 0.3 changes none of these.
    EXPECT_NEAR(reference->GetMass(), mass.mass, 1e-4);
    EXPECT_NEAR(reference->GetLocalCenter().x, mass.centerX, 1e-5);
    EXPECT_NEAR(reference->GetLocalCenter().y, mass.centerY, 1e-5);
    // The library reports the inertia about the origin, as the kit does.
    EXPECT_NEAR(reference->GetInertia(), mass.inertia, 1e-3);
    // The fixture itself adds nothing until the kit's mass is set.
    EXPECT_FLOAT_EQ(massBefore, body->GetMass());
}

// The library's own open chain is one-sided in 2.4: a ball dropped on the side its normal does not
// face falls through. The kit's chain holds it from either drawing direction.
TEST_F(Physics2DKitTest, ABallStopsOnAKitChainDrawnEitherWay)
{
    const b2Vec2 leftToRight[] = {b2Vec2(-5, 0), b2Vec2(0, 0), b2Vec2(5, 0)};
    const b2Vec2 rightToLeft[] = {b2Vec2(5, 0), b2Vec2(0, 0), b2Vec2(-5, 0)};
    struct Case
    {
        const char* name;
        const b2Vec2* points;
        bool kitChain;
        bool holds;
    };
    // The library's normal lies to the right of an edge's direction: from (-5, 0) to (0, 0) it
    // points down, while the ball comes from above.
    const Case cases[] = {
        {"library chain, left to right", leftToRight, false, false},
        {"kit chain, left to right", leftToRight, true, true},
        {"kit chain, right to left", rightToLeft, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A world per case, so that no ball meets a chain left by an earlier one.
        b2World world(b2Vec2(0.0f, -9.81f));
        b2BodyDef groundDef;
        b2Body* ground = world.CreateBody(&groundDef);
        b2FixtureDef def;
        std::vector<b2Fixture*> edges;
        b2ChainShape libraryChain;
        if (c.kitChain)
        {
            ASSERT_TRUE(Physics2DKit::CreateChain(*ground, def, c.points, 3, edges, m_Problem)) << m_Problem;
            EXPECT_EQ(2u, edges.size());
        }
        else
        {
            // 2.4 asks for a point before and one after the chain; its own first and last points
            // are passed for these.
            libraryChain.CreateChain(c.points, 3, c.points[0], c.points[2]);
            def.shape = &libraryChain;
            ground->CreateFixture(&def);
        }
        b2BodyDef ballDef;
        ballDef.type = b2_dynamicBody;
        // x = 0.5 puts the ball over the inside of a segment, away from the shared point at 0.
        ballDef.position.Set(0.5f, 2.0f);
        b2Body* ball = world.CreateBody(&ballDef);
        b2CircleShape circle;
        circle.m_radius = 0.25f;
        ball->CreateFixture(&circle, 1.0f);
        // Four seconds. A ball that falls through drops some 78 units, far below -5, while a held
        // one rests at its radius of 0.25 plus the edge's thin skin.
        for (int i = 0; i < 240; ++i)
            world.Step(kStep, 8, 3);
        if (c.holds)
            EXPECT_NEAR(0.25f, ball->GetPosition().y, 0.02f);
        else
            EXPECT_LT(ball->GetPosition().y, -5.0f);
    }
}

TEST_F(Physics2DKitTest, ChainEdgesAreFixturesInPointOrderOnTheBody)
{
    b2Body* ground = Body(b2_staticBody, b2Vec2(0, 0));
    // The segments go right, up and right again, so a wrong order or a reversed edge would show in
    // the end points.
    const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1, 1), b2Vec2(2, 1)};
    b2FixtureDef def;
    def.friction = 0.7f;
    def.isSensor = true;
    std::vector<b2Fixture*> edges;
    ASSERT_TRUE(Physics2DKit::CreateChain(*ground, def, points, 4, edges, m_Problem)) << m_Problem;
    ASSERT_EQ(3u, edges.size());
    for (size_t i = 0; i < edges.size(); ++i)
    {
        SCOPED_TRACE(i);
        // The cast that follows is valid only for an edge, so any other type ends the test here.
        ASSERT_EQ(b2Shape::e_edge, edges[i]->GetType());
        const b2EdgeShape* edge = static_cast<const b2EdgeShape*>(edges[i]->GetShape());
        EXPECT_FALSE(edge->m_oneSided);
        EXPECT_EQ(points[i], edge->m_vertex1);
        EXPECT_EQ(points[i + 1], edge->m_vertex2);
        EXPECT_FLOAT_EQ(0.7f, edges[i]->GetFriction());
        EXPECT_TRUE(edges[i]->IsSensor());
    }
}

TEST_F(Physics2DKitTest, OverlapAndManifoldFollowThePoses)
{
    b2Body* a = Body(b2_dynamicBody, b2Vec2(0, 0));
    // The radii sum to 1, so centres 0.8 or 0.9 apart overlap and centres 1.2 apart do not.
    b2Body* b = Body(b2_dynamicBody, b2Vec2(0.8f, 0));
    b2Fixture* fa = Circle(*a, 0.5f);
    b2Fixture* fb = Circle(*b, 0.5f);
    ASSERT_TRUE(fa && fb);
    EXPECT_TRUE(Physics2DKit::TestOverlap(*fa, *fb));
    // No step is needed before the next check: TestOverlap works from the bodies' current poses,
    // not from the world's contacts.
    ASSERT_TRUE(Physics2DKit::SetTransform(*b, b2Vec2(1.2f, 0), 0.0f, m_Problem));
    EXPECT_FALSE(Physics2DKit::TestOverlap(*fa, *fb));

    ASSERT_TRUE(Physics2DKit::SetTransform(*b, b2Vec2(0.9f, 0), 0.0f, m_Problem));
    // Contacts are made during a step, so one has to run before a manifold can be read. Without
    // gravity the circles stay level and the normal horizontal.
    m_World.SetGravity(b2Vec2(0, 0));
    Run(1);
    ASSERT_NE(nullptr, m_World.GetContactList());
    b2WorldManifold manifold;
    Physics2DKit::GetWorldManifold(*m_World.GetContactList(), manifold);
    // The normal points from fixture A to fixture B, and which circle is A is left to the library,
    // so only its size is checked.
    EXPECT_NEAR(1.0f, std::fabs(manifold.normal.x), 1e-5f);
    EXPECT_NEAR(0.0f, manifold.normal.y, 1e-5f);
}

// Each of these would end the process inside the library.
TEST_F(Physics2DKitTest, RefusesWhatTheLibraryAssertsOn)
{
    b2Body* body = Body(b2_dynamicBody, b2Vec2(0, 0));
    ASSERT_NE(nullptr, body);
    const float massBefore = body->GetMass();
    struct Case
    {
        const char* name;
        // Lambdas without captures convert to this plain pointer, so all they use comes in as
        // arguments. True means that the kit accepted the input.
        bool (*attempt)(b2World& world, b2Body& body, std::string& problem);
        const char* says;
    };
    const Case cases[] = {
        {"NaN body position",
         [](b2World& world, b2Body&, std::string& problem) {
             b2BodyDef def;
             def.position.Set(kNaN, 0.0f);
             return Physics2DKit::CreateBody(world, def, problem) != nullptr;
         },
         "position (nan, 0)"},
        {"negative damping",
         [](b2World& world, b2Body&, std::string& problem) {
             b2BodyDef def;
             def.linearDamping = -1.0f;
             return Physics2DKit::CreateBody(world, def, problem) != nullptr;
         },
         "linear damping -1"},
        {"infinite teleport",
         [](b2World&, b2Body& body, std::string& problem) {
             return Physics2DKit::SetTransform(body, b2Vec2(0.0f, INFINITY), 0.0f, problem);
         },
         "position (0, inf)"},
        {"NaN velocity",
         [](b2World&, b2Body& body, std::string& problem) {
             return Physics2DKit::SetLinearVelocity(body, b2Vec2(kNaN, 1.0f), problem);
         },
         "velocity (nan, 1)"},
        {"box beyond reach",
         [](b2World&, b2Body&, std::string& problem) {
             b2PolygonShape shape;
             // Finite, but above kMaximumCoordinate (1e15); its square, 1e48, does not fit a
             // float.
             return Physics2DKit::MakeBox(shape, 0.5f, 1e24f, b2Vec2(0, 0), 0.0f, problem);
         },
         "half extents (0.5, 1e+24) is beyond the world's reach"},
        {"collinear polygon",
         [](b2World&, b2Body&, std::string& problem) {
             // Three distinct points whose hull has no area.
             const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(2, 0)};
             b2PolygonShape shape;
             return Physics2DKit::MakePolygon(shape, points, 3, problem);
         },
         "collinear"},
        {"polygon welded to two points",
         [](b2World&, b2Body&, std::string& problem) {
             // The last two points are about 0.0014 apart, under half the linear slop (0.0025),
             // within which the library welds points into one.
             const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1.001f, 0.001f)};
             b2PolygonShape shape;
             return Physics2DKit::MakePolygon(shape, points, 3, problem);
         },
         "2 corners kept"},
        {"chain points closer than the slop",
         [](b2World&, b2Body& body, std::string& problem) {
             // The first segment is good and the second only 0.004 long, so a chain built before
             // all its points were checked would leave a fixture for the checks after the loop to
             // find.
             const b2Vec2 points[] = {b2Vec2(0, 0), b2Vec2(1, 0), b2Vec2(1.004f, 0)};
             std::vector<b2Fixture*> edges;
             return Physics2DKit::CreateChain(body, b2FixtureDef(), points, 3, edges, problem);
         },
         "shorter than 0.005"},
        {"inertia not positive after the centre shift",
         [](b2World&, b2Body& body, std::string& problem) {
             b2MassData data;
             data.mass = 2.0f;
             data.center.Set(3.0f, 0.0f);
             // Moved to the centre of mass this leaves 18 - 2 x 3 x 3 = 0, which has no inverse.
             data.I = 18.0f;  // exactly mass x |centre|^2
             return Physics2DKit::SetMassData(body, data, problem);
         },
         "inertia about the centre of mass 0"},
        {"NaN time step",
         [](b2World& world, b2Body&, std::string& problem) { return Physics2DKit::Step(world, kNaN, 8, 3, problem); },
         "time step nan"},
    };
    // The cases share one world and one body, so a change let through by any of them shows in the
    // checks after the loop.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::string problem;
        EXPECT_FALSE(c.attempt(m_World, *body, problem));
        EXPECT_NE(std::string::npos, problem.find(c.says)) << problem;
    }
    // Nothing was half made: the one body, no fixtures, its mass untouched.
    EXPECT_EQ(1, m_World.GetBodyCount());
    EXPECT_EQ(nullptr, body->GetFixtureList());
    EXPECT_FLOAT_EQ(massBefore, body->GetMass());
    EXPECT_EQ(b2Vec2(0, 0), body->GetPosition());
}

// A body made from a contact callback would abort inside the locked world.
TEST_F(Physics2DKitTest, RefusesChangesWhileTheWorldIsLocked)
{
    struct Listener : b2ContactListener
    {
        void BeginContact(b2Contact* contact) override
        {
            b2World& world = *contact->GetFixtureA()->GetBody()->GetWorld();
            b2BodyDef def;
            made = Physics2DKit::CreateBody(world, def, problem) != nullptr;
            moved = Physics2DKit::SetTransform(*contact->GetFixtureB()->GetBody(), b2Vec2(5, 5), 0.0f, problem);
            ++calls;
        }
        // These start as true, so that a callback that never ran cannot pass for a refusal.
        bool made = true, moved = true;
        int calls = 0;
        std::string problem;
    } listener;
    m_World.SetContactListener(&listener);
    b2Body* a = Body(b2_dynamicBody, b2Vec2(0, 0));
    // Centres 0.5 apart with radii summing to 1 touch in the first step, which calls BeginContact
    // while the world is locked.
    b2Body* b = Body(b2_dynamicBody, b2Vec2(0.5f, 0));
    ASSERT_TRUE(Circle(*a, 0.5f) && Circle(*b, 0.5f));
    Run(1);
    ASSERT_GE(listener.calls, 1);
    EXPECT_FALSE(listener.made);
    EXPECT_FALSE(listener.moved);
    EXPECT_NE(std::string::npos, listener.problem.find("cannot change now"));
    EXPECT_EQ(2, m_World.GetBodyCount());
    // The listener is a local and ends before m_World, which would otherwise keep a pointer to it.
    m_World.SetContactListener(nullptr);
}
}  // namespace
