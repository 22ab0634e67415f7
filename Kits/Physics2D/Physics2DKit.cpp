/*
 * Checks values on their way into Box2D's bodies, shapes, fixtures, steps and queries, then hands
 * them on; a refusal returns false or nullptr and puts the reason in `problem`. Changes to the
 * world's structure are also refused while it is locked, as it is inside the callbacks of a step.
 * Shapes are made first, then attached as fixtures with no density, so a body's mass does not come
 * from its fixtures. It is set separately: ComputeMassData sums the fixtures at a given density,
 * and SetMassData applies a result to the body.
 */
#include "Kits/Physics2D/Physics2DKit.h"

#include <cmath>
#include <cstdio>

namespace Physics2DKit
{
namespace
{
bool Finite(float value) { return std::isfinite(value); }
bool Finite(const b2Vec2& v) { return Finite(v.x) && Finite(v.y); }

// Integers arrive as doubles, so formats use %g for counts too, and 5 still prints as 5. A format
// with a single %g ignores the second argument.
std::string Text(const char* format, double a, double b = 0.0)
{
    char buffer[160];
    std::snprintf(buffer, sizeof(buffer), format, a, b);
    return buffer;
}

bool Refuse(std::string& problem, std::string text)
{
    problem = std::move(text);
    return false;
}

bool Unlocked(const b2World& world, std::string& problem)
{
    if (!world.IsLocked())
        return true;
    return Refuse(problem, "the 2D physics world is stepping or reporting and cannot change now");
}

// Finite is enough for velocities and normals, which are not places in the world; CheckPoint adds
// the bound for those that are.
bool CheckVector(const b2Vec2& v, const char* what, std::string& problem)
{
    if (Finite(v))
        return true;
    return Refuse(problem, std::string(what) + Text(" (%g, %g) is not finite", v.x, v.y));
}

bool CheckPoint(const b2Vec2& v, const char* what, std::string& problem)
{
    if (!CheckVector(v, what, problem))
        return false;
    if (std::fabs(v.x) <= kMaximumCoordinate && std::fabs(v.y) <= kMaximumCoordinate)
        return true;
    return Refuse(problem, std::string(what) + Text(" (%g, %g) is beyond the world's reach", v.x, v.y));
}

// The sign and size are left to the caller, so a negative gravity scale or friction passes.
bool CheckScalar(float value, const char* what, std::string& problem)
{
    if (Finite(value))
        return true;
    return Refuse(problem, std::string(what) + Text(" %g is not finite", value));
}

bool CheckDamping(float value, const char* what, std::string& problem)
{
    if (!CheckScalar(value, what, problem))
        return false;
    if (value >= 0.0f)
        return true;
    return Refuse(problem, std::string(what) + Text(" %g is negative", value));
}

// The library's own welding and gift-wrapping hull, as b2PolygonShape::Set runs them, to count
// the corners it would keep: the library asserts on fewer than three.
int HullOfWelded(const b2Vec2* points, int count, b2Vec2* hull)
{
    // The caller must have limited count to b2_maxPolygonVertices, and hull needs room for as
    // many.
    b2Vec2 welded[b2_maxPolygonVertices];
    int n = 0;
    const float weld = 0.5f * b2_linearSlop;
    for (int i = 0; i < count; ++i)
    {
        bool unique = true;
        // A point is compared with the kept points, not with dropped ones. With a weld of 0.0025,
        // points at 0, 0.002 and 0.004 on a line keep the first and the third.
        for (int j = 0; j < n; ++j)
            if (b2DistanceSquared(points[i], welded[j]) < weld * weld)
            {
                unique = false;
                break;
            }
        if (unique)
            welded[n++] = points[i];
    }
    // Too few distinct points for a wrap; the number goes back for the caller's message.
    if (n < 3)
        return n;
    // The rightmost point, and the lowest of several equally far right, is certain to be a hull
    // corner, so the wrap can start and end there.
    int i0 = 0;
    float x0 = welded[0].x;
    for (int i = 1; i < n; ++i)
    {
        const float x = welded[i].x;
        if (x > x0 || (x == x0 && welded[i].y < welded[i0].y))
        {
            i0 = i;
            x0 = x;
        }
    }
    int indices[b2_maxPolygonVertices];
    int m = 0;
    int ih = i0;
    for (;;)
    {
        // Tested before the write, so indices cannot overrun. The 0 makes CheckPolygon refuse the
        // points.
        if (m == b2_maxPolygonVertices)
            return 0;  // a wrap that does not close; the library would assert
        indices[m] = ih;
        // Looks for the point that leaves the others on the left of the line from corner ih. The
        // corners therefore come out counterclockwise: (0,0), (1,0), (1,1), (0,1) gives (1,0),
        // (1,1), (0,1), (0,0).
        int ie = 0;
        for (int j = 1; j < n; ++j)
        {
            // The candidate is the corner itself, which gives no direction to compare with, so the
            // next point replaces it.
            if (ie == ih)
            {
                ie = j;
                continue;
            }
            // A negative cross product puts j to the right of the line to the candidate, so j
            // takes over. On the same line the farther point wins, which drops points in the
            // middle of an edge.
            const b2Vec2 r = welded[ie] - welded[indices[m]];
            const b2Vec2 v = welded[j] - welded[indices[m]];
            const float c = b2Cross(r, v);
            if (c < 0.0f)
                ie = j;
            if (c == 0.0f && v.LengthSquared() > r.LengthSquared())
                ie = j;
        }
        ++m;
        ih = ie;
        if (ie == i0)
            break;
    }
    for (int i = 0; i < m; ++i)
        hull[i] = welded[indices[i]];
    return m;
}

bool CheckPolygon(const b2Vec2* points, int count, std::string& problem)
{
    // Comes first because the hull buffers have exactly b2_maxPolygonVertices places.
    if (count < 3 || count > b2_maxPolygonVertices)
        return Refuse(problem, Text("a polygon of %g points is not 3 to %g", count, b2_maxPolygonVertices));
    for (int i = 0; i < count; ++i)
        if (!CheckPoint(points[i], "a polygon point", problem))
            return false;
    b2Vec2 hull[b2_maxPolygonVertices];
    const int m = HullOfWelded(points, count, hull);
    if (m < 3)
        return Refuse(problem, Text("the polygon's points are collinear or closer than %g (%g corners kept)",
                                    0.5f * b2_linearSlop, m));
    // The library divides by the area and by each edge's length.
    double area = 0.0;
    // Sums the shoelace formula over the hull, with % m closing the last edge. For the unit square
    // (1,0), (1,1), (0,1), (0,0) the terms are 0.5, 0.5, 0 and 0, an area of 1. The sum is
    // positive because the hull runs counterclockwise.
    for (int i = 0; i < m; ++i)
    {
        const b2Vec2& a = hull[i];
        const b2Vec2& b = hull[(i + 1) % m];
        if (!((b - a).LengthSquared() > b2_epsilon * b2_epsilon))
            return Refuse(problem, Text("the polygon has an edge of length %g", (b - a).Length()));
        area += 0.5 * (double(a.x) * b.y - double(a.y) * b.x);
    }
    if (!(area > b2_epsilon))
        return Refuse(problem, Text("the polygon's area %g is too small", area));
    return true;
}

// The type tag decides each cast below, so a case must match its shape class.
bool CheckShape(const b2Shape& shape, std::string& problem)
{
    switch (shape.GetType())
    {
    case b2Shape::e_circle:
    {
        const b2CircleShape& circle = static_cast<const b2CircleShape&>(shape);
        if (!CheckPoint(circle.m_p, "the circle's centre", problem))
            return false;
        // Written as a negated condition so that a NaN radius, for which both comparisons are
        // false, is refused too.
        if (!(circle.m_radius > 0.0f && circle.m_radius <= kMaximumCoordinate))
            return Refuse(problem, Text("the circle's radius %g is not a positive number within reach",
                                        circle.m_radius));
        return true;
    }
    case b2Shape::e_polygon:
    {
        // Corners are checked where they are made (MakeBox, MakePolygon); a fixture takes them as
        // they are.
        const b2PolygonShape& polygon = static_cast<const b2PolygonShape&>(shape);
        // The count is tested before it is used to index the shape's fixed arrays.
        if (polygon.m_count < 3 || polygon.m_count > b2_maxPolygonVertices)
            return Refuse(problem, Text("a polygon of %g points is not 3 to %g", polygon.m_count,
                                        b2_maxPolygonVertices));
        for (int i = 0; i < polygon.m_count; ++i)
            if (!CheckPoint(polygon.m_vertices[i], "a polygon point", problem) ||
                !CheckVector(polygon.m_normals[i], "a polygon normal", problem))
                return false;
        return true;
    }
    case b2Shape::e_edge:
    {
        const b2EdgeShape& edge = static_cast<const b2EdgeShape&>(shape);
        if (!CheckPoint(edge.m_vertex1, "an edge point", problem) ||
            !CheckPoint(edge.m_vertex2, "an edge point", problem))
            return false;
        // Compares squares to avoid a root. The finite checks above have to come first: a NaN
        // distance is not less than anything and would pass here.
        if (b2DistanceSquared(edge.m_vertex1, edge.m_vertex2) < kMinimumChainSegment * kMinimumChainSegment)
            return Refuse(problem, Text("an edge of length %g is shorter than %g",
                                        b2Distance(edge.m_vertex1, edge.m_vertex2), kMinimumChainSegment));
        return true;
    }
    default:
        // Chain shapes end up here; CreateChain builds a run of separate edges instead.
        return Refuse(problem, "the kit makes circles, polygons and edges only");
    }
}
}  // namespace

// The definition is read during the call and can be reused. The new body belongs to the world and
// ends with DestroyBody.
b2Body* CreateBody(b2World& world, const b2BodyDef& def, std::string& problem)
{
    if (!Unlocked(world, problem) || !CheckPoint(def.position, "the position", problem) ||
        !CheckScalar(def.angle, "the angle", problem) ||
        !CheckVector(def.linearVelocity, "the velocity", problem) ||
        !CheckScalar(def.angularVelocity, "the angular velocity", problem) ||
        !CheckDamping(def.linearDamping, "the linear damping", problem) ||
        !CheckDamping(def.angularDamping, "the angular damping", problem) ||
        !CheckScalar(def.gravityScale, "the gravity scale", problem))
        return nullptr;
    return world.CreateBody(&def);
}

// The library also destroys the body's fixtures and the joints attached to it, so pointers to
// those die together with the body.
bool DestroyBody(b2World& world, b2Body& body, std::string& problem)
{
    if (!Unlocked(world, problem))
        return false;
    world.DestroyBody(&body);
    return true;
}

// Moves the body outright, without sweeping through what lies between. The angle is in radians and
// is not wrapped.
bool SetTransform(b2Body& body, const b2Vec2& position, float angle, std::string& problem)
{
    if (!Unlocked(*body.GetWorld(), problem) || !CheckPoint(position, "the position", problem) ||
        !CheckScalar(angle, "the angle", problem))
        return false;
    body.SetTransform(position, angle);
    return true;
}

// Does not ask for an unlocked world: the library allows velocities to change inside its
// callbacks.
bool SetLinearVelocity(b2Body& body, const b2Vec2& velocity, std::string& problem)
{
    if (!CheckVector(velocity, "the velocity", problem))
        return false;
    body.SetLinearVelocity(velocity);
    return true;
}

bool SetAngularVelocity(b2Body& body, float velocity, std::string& problem)
{
    if (!CheckScalar(velocity, "the angular velocity", problem))
        return false;
    body.SetAngularVelocity(velocity);
    return true;
}

bool SetDamping(b2Body& body, float linear, float angular, std::string& problem)
{
    // Both values are tested before either is set, so a refusal never leaves one new and one old.
    if (!CheckDamping(linear, "the linear damping", problem) || !CheckDamping(angular, "the angular damping", problem))
        return false;
    body.SetLinearDamping(linear);
    body.SetAngularDamping(angular);
    return true;
}

bool SetGravityScale(b2Body& body, float scale, std::string& problem)
{
    if (!CheckScalar(scale, "the gravity scale", problem))
        return false;
    body.SetGravityScale(scale);
    return true;
}

bool SetType(b2Body& body, b2BodyType type, std::string& problem)
{
    if (!Unlocked(*body.GetWorld(), problem))
        return false;
    // A change of type makes the library work out the mass again from the fixtures' densities,
    // which CreateFixture sets to 0. A mass given through SetMassData has to be given again
    // afterwards.
    body.SetType(type);
    return true;
}

bool SetFixedRotation(b2Body& body, bool fixed, std::string& problem)
{
    if (!Unlocked(*body.GetWorld(), problem))
        return false;
    // A change here also resets the mass, as with SetType. Set this flag before SetMassData, which
    // reads it to decide whether the inertia counts.
    body.SetFixedRotation(fixed);
    return true;
}

namespace
{
// b2PolygonShape::ComputeMass in double, without its assertion on areas below the float epsilon
// (a box of the smallest size has one).
MassData PolygonMass(const b2PolygonShape& polygon, double density)
{
    MassData result;
    const b2Vec2& s = polygon.m_vertices[0];
    double area = 0.0, cx = 0.0, cy = 0.0, inertia = 0.0;
    for (int i = 0; i < polygon.m_count; ++i)
    {
        const b2Vec2& a = polygon.m_vertices[i];
        // Wraps to the first corner at the end. The first and last triangles touch the reference
        // corner twice and so add 0.
        const b2Vec2& b = polygon.m_vertices[i + 1 < polygon.m_count ? i + 1 : 0];
        const double ex1 = double(a.x) - s.x, ey1 = double(a.y) - s.y;
        const double ex2 = double(b.x) - s.x, ey2 = double(b.y) - s.y;
        // Twice the triangle's signed area, positive for counterclockwise corners. The unit square
        // from (0,0) has two triangles with d = 1, which give an area of 1, a centre of (0.5, 0.5)
        // and an inertia of 1/3 + 1/3 = 2/3.
        const double d = ex1 * ey2 - ey1 * ex2;
        const double triangleArea = 0.5 * d;
        area += triangleArea;
        cx += triangleArea * (ex1 + ex2) / 3.0;
        cy += triangleArea * (ey1 + ey2) / 3.0;
        const double intx2 = ex1 * ex1 + ex2 * ex1 + ex2 * ex2;
        const double inty2 = ey1 * ey1 + ey2 * ey1 + ey2 * ey2;
        inertia += (0.25 / 3.0 * d) * (intx2 + inty2);
    }
    // Guards the divisions below; a polygon without area adds nothing to the body's mass.
    if (!(area > 0.0))
        return result;
    cx /= area;
    cy /= area;
    // Take the unit square with its first corner at (1, 0) and a density of 1: mass 1, centre
    // (1.5, 0.5). The inertia is 2/3 about the corner, and the shift adds 2.5 - 0.5 = 2, so about
    // 2.67 about the origin.
    result.mass = density * area;
    result.centerX = cx + s.x;
    result.centerY = cy + s.y;
    // About the reference corner, then shifted to the body origin through the centre.
    result.inertia = density * inertia + result.mass * (result.centerX * result.centerX +
                                                        result.centerY * result.centerY - (cx * cx + cy * cy));
    return result;
}

// Polygons take the double path above and other shapes the library's own float one. Both give the
// inertia about the body's origin, which is what lets the parts be added. Edges have no mass.
MassData ShapeMass(const b2Shape& shape, float density)
{
    if (shape.GetType() == b2Shape::e_polygon)
        return PolygonMass(static_cast<const b2PolygonShape&>(shape), density);
    MassData result;
    b2MassData part;
    shape.ComputeMass(&part, density);
    result.mass = part.mass;
    result.centerX = part.center.x;
    result.centerY = part.center.y;
    result.inertia = part.I;
    return result;
}
}  // namespace

// Applies the one density given to the whole list of fixtures and ignores the density each one
// stores. Overlapping fixtures count in full, so shared area is counted twice.
MassData ComputeMassData(const b2Body& body, float density)
{
    MassData sum;
    double momentX = 0.0, momentY = 0.0;
    for (const b2Fixture* fixture = body.GetFixtureList(); fixture; fixture = fixture->GetNext())
    {
        const MassData part = ShapeMass(*fixture->GetShape(), density);
        sum.mass += part.mass;
        // Centres are weighted by mass and divided once at the end: a mass of 1 at x = 0 and one
        // of 3 at x = 4 give 12 / 4 = 3.
        momentX += part.mass * part.centerX;
        momentY += part.mass * part.centerY;
        sum.inertia += part.inertia;
    }
    // A body without fixtures, or with edges alone, has no mass to divide by and keeps the default
    // centre.
    if (sum.mass > 0.0)
    {
        sum.centerX = momentX / sum.mass;
        sum.centerY = momentY / sum.mass;
    }
    return sum;
}

// The inertia is about the body's origin, as ComputeMassData gives it, and not about the centre of
// mass. The library applies mass data to dynamic bodies only.
bool SetMassData(b2Body& body, const b2MassData& data, std::string& problem)
{
    if (!Unlocked(*body.GetWorld(), problem) || !CheckPoint(data.center, "the centre of mass", problem) ||
        !CheckScalar(data.I, "the inertia", problem))
        return false;
    if (!(data.mass > 0.0f) || !Finite(data.mass))
        return Refuse(problem, Text("the mass %g is not a positive number", data.mass));
    // The same float arithmetic as the library's own check.
    const float centreInertia = data.I - data.mass * b2Dot(data.center, data.center);
    // With a mass of 2 centred at (1, 0), an inertia of 3 leaves 1 about the centre and passes,
    // while 2 leaves 0 and is refused. An inertia of 0 skips the test: the library then gives the
    // body no rotational inertia.
    if (data.I > 0.0f && !body.IsFixedRotation() && !(centreInertia > 0.0f))
        return Refuse(problem, Text("the inertia about the centre of mass %g is not positive", centreInertia));
    body.SetMassData(&data);
    return true;
}

bool MakeBox(b2PolygonShape& shape, float halfWidth, float halfHeight, const b2Vec2& center, float angle,
             std::string& problem)
{
    // The negated comparison catches NaN along with zero and negative extents; infinity is greater
    // than 0 and needs the finite tests.
    if (!(halfWidth > 0.0f && halfHeight > 0.0f) || !Finite(halfWidth) || !Finite(halfHeight))
        return Refuse(problem, Text("the box's half extents (%g, %g) are not positive numbers", halfWidth, halfHeight));
    if (!CheckPoint(b2Vec2(halfWidth, halfHeight), "the box's half extents", problem) ||
        !CheckPoint(center, "the box's centre", problem) || !CheckScalar(angle, "the box's angle", problem))
        return false;
    // The library builds a box without welding, so even the thinnest one keeps its four corners.
    shape.SetAsBox(halfWidth, halfHeight, center, angle);
    return true;
}

bool MakeCircle(b2CircleShape& shape, float radius, const b2Vec2& center, std::string& problem)
{
    // Built and checked as a local, so a refusal leaves the caller's shape as it was.
    b2CircleShape circle;
    circle.m_radius = radius;
    circle.m_p = center;
    if (!CheckShape(circle, problem))
        return false;
    shape = circle;
    return true;
}

bool MakePolygon(b2PolygonShape& shape, const b2Vec2* points, int count, std::string& problem)
{
    if (!CheckPolygon(points, count, problem))
        return false;
    // Set builds the hull again from the raw points. They may come in any order, and the shape can
    // end up with fewer corners than count when some are welded, inside or on an edge.
    shape.Set(points, count);
    return true;
}

bool MakeEdge(b2EdgeShape& shape, const b2Vec2& a, const b2Vec2& b, std::string& problem)
{
    b2EdgeShape edge;
    // Two-sided edges collide from either side and know nothing of their neighbours.
    edge.SetTwoSided(a, b);
    if (!CheckShape(edge, problem))
        return false;
    shape = edge;
    return true;
}

b2Fixture* CreateFixture(b2Body& body, const b2FixtureDef& def, std::string& problem)
{
    if (!Unlocked(*body.GetWorld(), problem))
        return nullptr;
    // Has to come before CheckShape, which takes the shape by reference.
    if (!def.shape)
    {
        Refuse(problem, "a fixture needs a shape");
        return nullptr;
    }
    if (!CheckShape(*def.shape, problem) || !CheckScalar(def.friction, "the friction", problem) ||
        !CheckScalar(def.restitution, "the restitution", problem))
        return nullptr;
    // With a density of 0 the library does not recompute the body's mass when the fixture is
    // added, so a mass already set survives. The change is made on a copy, and the library clones
    // the shape, so the caller keeps both.
    b2FixtureDef massless = def;
    massless.density = 0.0f;
    return body.CreateFixture(&massless);
}

bool CreateChain(b2Body& body, const b2FixtureDef& def, const b2Vec2* points, int count,
                 std::vector<b2Fixture*>& fixtures, std::string& problem)
{
    // Cleared before any check, so after a refusal the list is empty and holds no fixtures from an
    // earlier call.
    fixtures.clear();
    if (!Unlocked(*body.GetWorld(), problem))
        return false;
    // Also protects the size below: a count of 0 would turn -1 into an enormous size_t.
    if (count < 2)
        return Refuse(problem, Text("a chain of %g points needs at least 2", count));
    // Four points make three edges. The chain is left open; to close it, repeat the first point at
    // the end. Every edge is made and checked before the first fixture exists, so a bad segment
    // leaves the body unchanged.
    std::vector<b2EdgeShape> edges(static_cast<size_t>(count - 1));
    for (int i = 0; i + 1 < count; ++i)
        if (!MakeEdge(edges[static_cast<size_t>(i)], points[i], points[i + 1], problem))
            return false;
    b2FixtureDef edgeDef = def;
    edgeDef.density = 0.0f;
    fixtures.reserve(edges.size());
    for (const b2EdgeShape& edge : edges)
    {
        // Replaces whatever shape def carried. Pointing at a local edge works because the library
        // clones it during CreateFixture.
        edgeDef.shape = &edge;
        fixtures.push_back(body.CreateFixture(&edgeDef));
    }
    return true;
}

bool DestroyFixture(b2Body& body, b2Fixture& fixture, std::string& problem)
{
    if (!Unlocked(*body.GetWorld(), problem))
        return false;
    // The library asserts that the fixture is this body's own. On success the reference is dead.
    if (fixture.GetBody() != &body)
        return Refuse(problem, "the fixture belongs to another body");
    body.DestroyFixture(&fixture);
    return true;
}

// The world is locked while this runs, so contact callbacks that want to create or destroy
// something must put it off until Step returns.
bool Step(b2World& world, float timeStep, int velocityIterations, int positionIterations, std::string& problem)
{
    if (!Unlocked(world, problem))
        return false;
    // A step of 0 is accepted: the library updates contacts but does not move the bodies.
    if (!(timeStep >= 0.0f) || !Finite(timeStep))
        return Refuse(problem, Text("the time step %g is not a finite, non-negative number", timeStep));
    if (velocityIterations < 1 || positionIterations < 1)
        return Refuse(problem, Text("iterations (%g, %g) must be at least 1", velocityIterations, positionIterations));
    world.Step(timeStep, velocityIterations, positionIterations);
    return true;
}

bool TestOverlap(const b2Fixture& a, const b2Fixture& b)
{
    // Child index 0 is the whole shape for circles, polygons and edges, the kinds that CheckShape
    // admits.
    return b2TestOverlap(a.GetShape(), 0, b.GetShape(), 0, a.GetBody()->GetTransform(), b.GetBody()->GetTransform());
}

// The shape has no body, so the identity transform makes its coordinates world coordinates. An
// area from MakeArea can be tested this way.
bool TestOverlap(const b2Shape& shape, const b2Fixture& fixture)
{
    b2Transform identity;
    identity.SetIdentity();
    return b2TestOverlap(&shape, 0, fixture.GetShape(), 0, identity, fixture.GetBody()->GetTransform());
}

// Hits reach the callback in no particular order of distance; its return value tells the library
// whether to go on, clip the ray or stop.
bool RayCast(const b2World& world, b2RayCastCallback& callback, const b2Vec2& from, const b2Vec2& to,
             std::string& problem)
{
    if (!CheckPoint(from, "the ray's start", problem) || !CheckPoint(to, "the ray's end", problem))
        return false;
    // The library asserts on a ray without length, so equal ends are refused.
    if (!((to - from).LengthSquared() > 0.0f))
        return Refuse(problem, Text("the ray from (%g, %g) has no length", from.x, from.y));
    world.RayCast(&callback, from, to);
    return true;
}

// Reports fixtures whose bounding boxes overlap the box, so these are candidates; TestOverlap
// gives the exact answer.
bool QueryAABB(const b2World& world, b2QueryCallback& callback, const b2AABB& box, std::string& problem)
{
    if (!CheckVector(box.lowerBound, "the box's lower corner", problem) ||
        !CheckVector(box.upperBound, "the box's upper corner", problem))
        return false;
    // Relies on the finite checks above, since NaN would make both comparisons false. Equal
    // corners pass, so the box may be a single point.
    if (box.lowerBound.x > box.upperBound.x || box.lowerBound.y > box.upperBound.y)
        return Refuse(problem, Text("the box's corners (%g, %g) are not ordered", box.lowerBound.x, box.lowerBound.y));
    world.QueryAABB(&callback, box);
    return true;
}

bool MakeArea(b2PolygonShape& shape, const b2Vec2& lower, const b2Vec2& upper, std::string& problem)
{
    if (!CheckPoint(lower, "the area's lower corner", problem) || !CheckPoint(upper, "the area's upper corner", problem))
        return false;
    if (lower.x > upper.x || lower.y > upper.y)
        return Refuse(problem, Text("the area's corners (%g, %g) are not ordered", lower.x, lower.y));
    // Corners (1, 2) and (5, 4) give half extents of 2 and 1 about (3, 3). Unlike MakeBox, an area
    // of no width or height is accepted.
    shape.SetAsBox(0.5f * (upper.x - lower.x), 0.5f * (upper.y - lower.y), 0.5f * (lower + upper), 0.0f);
    // Set outright because the caller's shape may have carried another radius, which SetAsBox does
    // not reset.
    shape.m_radius = b2_polygonRadius;
    return true;
}

// A contact without touching points leaves the manifold as it was passed in, so look at the
// contact's point count before reading it.
void GetWorldManifold(const b2Contact& contact, b2WorldManifold& manifold)
{
    contact.GetWorldManifold(&manifold);
}
}  // namespace Physics2DKit
