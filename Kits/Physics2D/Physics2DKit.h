#pragma once
// The 2D physics kit: the Box2D world, bodies, fixtures, contacts and shape tests the engine uses,
// in the shape the engine's 2D physics was written for. The library's own types pass through; the
// kit adds what 2.4 changed and the checks the library leaves to assertions.
//
// Debian's Box2D keeps its assertions, so a NaN pose, a degenerate polygon, chain points closer
// than the linear slop, a non-positive inertia or a change to a locked world ends the process.
// Every kit entry checks first what the library would assert on and refuses it: null or false,
// nothing half built, and `problem` says what was refused and its value.
//
// Mass: fixtures carry density 0 inside the library, so that the library never recomputes a
// body's mass on its own (and never asserts on an inertia it made itself). ComputeMassData gives
// what the library would compute at a density, in double; SetMassData hands a checked result back.
//
// Chains: 2.4's open chains collide on one side only. A kit chain is one two-sided edge fixture
// per segment, in point order, so each edge is reported as the chain's children were.
//
// Main thread only: the library is not thread-safe.

#include <string>
#include <vector>

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_edge_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <box2d/b2_world.h>

namespace Physics2DKit
{
// Closer chain points than this the library refuses.
constexpr float kMinimumChainSegment = b2_linearSlop;
// Coordinates, sizes and radii beyond this are refused too: the library squares them, and past
// about 1.8e19 the squares overflow and its distance routines assert.
constexpr float kMaximumCoordinate = 1e15f;

// Null while the world is locked (inside a step or a callback) or for a definition holding a
// non-finite position, angle, velocity or damping, a position beyond reach, or a negative damping.
b2Body* CreateBody(b2World& world, const b2BodyDef& def, std::string& problem);
bool DestroyBody(b2World& world, b2Body& body, std::string& problem);

// Checked body setters: non-finite values and a locked world are refused.
bool SetTransform(b2Body& body, const b2Vec2& position, float angle, std::string& problem);
bool SetLinearVelocity(b2Body& body, const b2Vec2& velocity, std::string& problem);
bool SetAngularVelocity(b2Body& body, float velocity, std::string& problem);
bool SetDamping(b2Body& body, float linear, float angular, std::string& problem);
bool SetGravityScale(b2Body& body, float scale, std::string& problem);
bool SetType(b2Body& body, b2BodyType type, std::string& problem);
bool SetFixedRotation(b2Body& body, bool fixed, std::string& problem);

// The mass, centre and origin inertia the body's fixtures give at the density, summed in double.
// A body without fixtures gives mass 0.
struct MassData
{
    double mass = 0.0;
    double centerX = 0.0, centerY = 0.0;
    double inertia = 0.0;  // about the body origin
};
MassData ComputeMassData(const b2Body& body, float density);
// Refuses a non-finite or non-positive mass and an inertia about the centre that is not positive
// (unless the rotation is fixed, where the library ignores it).
bool SetMassData(b2Body& body, const b2MassData& data, std::string& problem);

// Shapes. Each fills the shape or refuses: a non-finite or non-positive size, radius or point.
bool MakeBox(b2PolygonShape& shape, float halfWidth, float halfHeight, const b2Vec2& center, float angle,
             std::string& problem);
bool MakeCircle(b2CircleShape& shape, float radius, const b2Vec2& center, std::string& problem);
// At most b2_maxPolygonVertices points whose hull after the library's welding still has three
// corners and an area.
bool MakePolygon(b2PolygonShape& shape, const b2Vec2* points, int count, std::string& problem);
bool MakeEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, std::string& problem);

// A fixture of a shape made by the Make functions (its points, sizes and vertex count checked
// again); density as above.
b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, std::string& problem);
// The chain through the points: one edge fixture per segment, each from def with its own edge.
// Refused whole (nothing made) for fewer than 2 points, a non-finite point or two consecutive
// points closer than kMinimumChainSegment.
bool CreateChain(b2Body& body, const b2FixtureDef& def, const b2Vec2* points, int count,
                 std::vector<b2Fixture*>& fixtures, std::string& problem);
bool DestroyFixture(b2Body& body, b2Fixture& fixture, std::string& problem);

// Step with a finite, non-negative time and at least one iteration of each kind.
bool Step(b2World& world, float timeStep, int velocityIterations, int positionIterations, std::string& problem);

// The engine object a body or fixture belongs to (null when none).
inline void SetUserData(b2Body& body, void* data) { body.GetUserData().pointer = reinterpret_cast<uintptr_t>(data); }
inline void* GetUserData(const b2Body& body)
{
    return reinterpret_cast<void*>(const_cast<b2Body&>(body).GetUserData().pointer);
}
inline void SetUserData(b2Fixture& fixture, void* data)
{
    fixture.GetUserData().pointer = reinterpret_cast<uintptr_t>(data);
}
inline void* GetUserData(const b2Fixture& fixture)
{
    return reinterpret_cast<void*>(const_cast<b2Fixture&>(fixture).GetUserData().pointer);
}

// Whether the two fixtures' shapes overlap where their bodies are now.
bool TestOverlap(const b2Fixture& a, const b2Fixture& b);
// Whether the shape, at the identity pose, overlaps the fixture where its body is now.
bool TestOverlap(const b2Shape& shape, const b2Fixture& fixture);

// Queries over the broad phase. The segment's points must be finite and within reach and apart
// (the library asserts on a zero-length ray); the box's corners finite and ordered.
bool RayCast(const b2World& world, b2RayCastCallback& callback, const b2Vec2& from, const b2Vec2& to,
             std::string& problem);
bool QueryAABB(const b2World& world, b2QueryCallback& callback, const b2AABB& box, std::string& problem);
// The box from lower to upper with the polygon skin; a zero width or height is kept (a segment or a
// point), where the library's own polygon building would assert.
bool MakeArea(b2PolygonShape& shape, const b2Vec2& lower, const b2Vec2& upper, std::string& problem);
// The contact's points and normal in world space.
void GetWorldManifold(const b2Contact& contact, b2WorldManifold& manifold);
}  // namespace Physics2DKit
