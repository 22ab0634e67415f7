/*
 * Turns each 2D query into a Box2D callback query and filters what the library reports. One filter
 * judges a shape by trigger setting, layer mask and depth, and the query objects write accepted
 * results straight into the caller's list, which must therefore be empty at the start. Colliders
 * are then sorted by depth, and line hits by fraction. Raycasts run as line casts, which begin
 * with a point query at their start; a 3D ray runs as a flat line cast whose candidates are tested
 * again at their own depth. The forms with a capacity run the full query into a local list and
 * copy its front.
 */
#include "Runtime/Physics2D/Physics2DQueries.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"

namespace
{
// An infinite ray is cast this far.
constexpr float kInfiniteRayLength = 100000.0f;
// Segments shorter than this (squared) only report what contains their start.
constexpr float kMinimumSegmentSquared = 1.4210855e-14f;
// Serves two tests in the ray intersection: the least depth the ray must span, and the least size
// of its direction's z, which is a divisor there.
constexpr float kParallelToPlane = 0.000001f;
constexpr float kPointRadius = 0.00001f;

void QueryRefused(const std::string& problem) { ErrorString(FormatString("A 2D query was refused: %s.", problem.c_str())); }

// Falls back to 0 without a transform. A collider that passed the filter has one, because Accept
// checks for it before asking for the depth.
float DepthOf(const Collider2D& collider)
{
    Orvun::GameObject* gameObject = collider.GetGameObject();
    const Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    return transform ? transform->GetPosition().z : 0.0f;
}

b2Vec2 ToB2(const Vector2f& v) { return b2Vec2(v.x, v.y); }
Vector2f FromB2(const b2Vec2& v) { return Vector2f(v.x, v.y); }

// The filter every query applies to a reported shape, without the duplicate check.
class QueryFilter
{
public:
    // The mask is held unsigned so that shifting it right brings in zeros; -1 becomes 32 set bits
    // and selects every layer.
    QueryFilter(int mask, float minDepth, float maxDepth) : m_Mask(static_cast<uint32_t>(mask))
    {
        // Open-ended bounds become the largest finite floats. The swap then puts reversed bounds
        // in order: 5 and -5 become -5..5, which the 3D ray relies on when it points towards lower
        // depths.
        const float largest = std::numeric_limits<float>::max();
        m_MinDepth = minDepth == -std::numeric_limits<float>::infinity() ? -largest : minDepth;
        m_MaxDepth = maxDepth == std::numeric_limits<float>::infinity() ? largest : maxDepth;
        if (!(m_MinDepth < m_MaxDepth))
            std::swap(m_MinDepth, m_MaxDepth);
        // Without a settings object triggers answer. The setting is read once here, so it cannot
        // differ between two shapes judged by the same filter.
        const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
        m_HitTriggers = !settings || settings->GetRaycastsHitTriggers();
    }
    float GetMinDepth() const { return m_MinDepth; }
    float GetMaxDepth() const { return m_MaxDepth; }

    // The shape's collider when the shape may answer, else null.
    Collider2D* Accept(const b2Fixture& fixture) const
    {
        if (fixture.IsSensor() && !m_HitTriggers)
            return nullptr;
        Collider2D* collider = static_cast<Collider2D*>(Physics2DKit::GetUserData(fixture));
        if (!collider)
            return nullptr;
        Orvun::GameObject* gameObject = collider->GetGameObject();
        // The shift binds tighter than the AND, so this tests the bit of the object's layer: mask
        // 5 (binary 101) lets layers 0 and 2 through. Masking the layer with 31 keeps the shift
        // below the width of the word.
        if (!gameObject || !gameObject->GetTransform() || !(m_Mask >> (gameObject->GetLayer() & 31) & 1u))
            return nullptr;
        // Both bounds are inclusive, so a range with equal ends still finds colliders at exactly
        // that depth.
        const float depth = DepthOf(*collider);
        return depth >= m_MinDepth && depth <= m_MaxDepth ? collider : nullptr;
    }

private:
    uint32_t m_Mask;
    float m_MinDepth, m_MaxDepth;
    bool m_HitTriggers;
};

// Collects each accepted collider once whose shape passes the geometry's own test.
class OverlapQuery2D : public b2QueryCallback
{
public:
    OverlapQuery2D(int mask, float minDepth, float maxDepth, std::vector<Collider2D*>& colliders)
        : m_Filter(mask, minDepth, maxDepth), m_Colliders(colliders)
    {
    }
    bool ReportFixture(b2Fixture* fixture) override
    {
        Collider2D* collider = m_Filter.Accept(*fixture);
        // The duplicate check comes first, so the geometry test is not run for a collider already
        // in the list. A shape that fails the test leaves no trace, so another shape of the same
        // collider can still bring it in.
        if (collider && std::find(m_Colliders.begin(), m_Colliders.end(), collider) == m_Colliders.end() &&
            Touches(*fixture))
            m_Colliders.push_back(collider);
        // True tells the library to go on; false would end the query at this shape.
        return true;
    }
    // Runs over the box, then orders the colliders by depth; false (logged) when refused.
    bool RunQuery(const b2AABB& box)
    {
        std::string problem;
        if (!Physics2DKit::QueryAABB(*GetPhysics2DWorld(), *this, box, problem))
        {
            QueryRefused(problem);
            return false;
        }
        // Each depth read once: a transform's world position is not free.
        std::vector<std::pair<float, Collider2D*>> byDepth;
        byDepth.reserve(m_Colliders.size());
        for (Collider2D* collider : m_Colliders)
            byDepth.emplace_back(DepthOf(*collider), collider);
        // Compares the depth alone, so colliders at equal depth keep the order in which the
        // library reported them; comparing whole pairs would order them by address.
        std::stable_sort(byDepth.begin(), byDepth.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < byDepth.size(); ++i)
            m_Colliders[i] = byDepth[i].second;
        return true;
    }

protected:
    // The exact geometry test. The library selects shapes by their bounding boxes, so a reported
    // shape may still miss the queried point or area.
    virtual bool Touches(const b2Fixture& fixture) const = 0;

private:
    QueryFilter m_Filter;
    std::vector<Collider2D*>& m_Colliders;
};

class OverlapPointQuery2D : public OverlapQuery2D
{
public:
    OverlapPointQuery2D(const b2Vec2& point, int mask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& colliders)
        : OverlapQuery2D(mask, minDepth, maxDepth, colliders), m_Point(point)
    {
    }
    bool Run()
    {
        // A box of no size at the point is enough to find the candidates, which TestPoint then
        // settles.
        b2AABB box;
        box.lowerBound = box.upperBound = m_Point;
        return RunQuery(box);
    }

private:
    bool Touches(const b2Fixture& fixture) const override { return fixture.TestPoint(m_Point); }
    b2Vec2 m_Point;
};

// A circle or an area: the library's shape-overlap test of each shape (every edge of an edge
// collider is a shape of its own).
class OverlapShapeQuery2D : public OverlapQuery2D
{
public:
    // The shape is kept by reference, so it must outlive the query; the callers hold both within
    // one function.
    OverlapShapeQuery2D(const b2Shape& shape, int mask, float minDepth, float maxDepth,
                        std::vector<Collider2D*>& colliders)
        : OverlapQuery2D(mask, minDepth, maxDepth, colliders), m_Shape(shape)
    {
    }

private:
    bool Touches(const b2Fixture& fixture) const override { return Physics2DKit::TestOverlap(m_Shape, fixture); }
    const b2Shape& m_Shape;
};

// Casts a segment and keeps one hit for each collider, the nearest. The hit list doubles as the
// record of colliders already met.
class Raycast2DQuery : public b2RayCastCallback
{
public:
    Raycast2DQuery(int mask, float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits)
        : m_Mask(mask), m_Filter(mask, minDepth, maxDepth), m_Hits(hits)
    {
    }

    // Starts with the colliders that contain the start point, then adds those the segment enters.
    // A segment too short to have a direction does the first part only.
    int RunQuery(const Vector2f& start, const Vector2f& end)
    {
        std::vector<Collider2D*> inside;
        // The filter's bounds are already in order here, so both parts use the same depth range.
        // If this query is refused, the segment is not cast.
        OverlapPointQuery2D containing(ToB2(start), m_Mask, m_Filter.GetMinDepth(), m_Filter.GetMaxDepth(), inside);
        if (!containing.Run())
            return 0;
        // Points from the end back to the start, so colliders around the start get a normal facing
        // against the cast: from (0, 0) to (4, 0) it is (-1, 0). Their fraction keeps its default
        // of 0, which puts them first.
        const Vector2f along = start - end;
        const float lengthSquared = along.x * along.x + along.y * along.y;
        const bool segment = lengthSquared > kMinimumSegmentSquared;
        const float length = std::sqrt(lengthSquared);
        for (Collider2D* collider : inside)
        {
            RaycastHit2D hit;
            hit.point = start;
            hit.normal = segment ? Vector2f(along.x / length, along.y / length) : Vector2f(0, 0);
            hit.collider = collider;
            m_Hits.push_back(hit);
        }
        std::string problem;
        if (segment && !Physics2DKit::RayCast(*GetPhysics2DWorld(), *this, ToB2(start), ToB2(end), problem))
            QueryRefused(problem);
        // The library reports shapes in no set order along the segment, so the order is made here.
        // The stable sort keeps hits of equal fraction as they were found.
        std::stable_sort(m_Hits.begin(), m_Hits.end(),
                         [](const RaycastHit2D& a, const RaycastHit2D& b) { return a.fraction < b.fraction; });
        return static_cast<int>(m_Hits.size());
    }

    // The return value steers the library: -1 passes over this shape, and 1 goes on with the
    // segment at full length. Returning the fraction would clip the segment and lose the colliders
    // further along.
    float ReportFixture(b2Fixture* fixture, const b2Vec2& point, const b2Vec2& normal, float fraction) override
    {
        Collider2D* collider = m_Filter.Accept(*fixture);
        if (!collider)
            return -1.0f;
        auto known = std::find_if(m_Hits.begin(), m_Hits.end(),
                                  [collider](const RaycastHit2D& hit) { return hit.collider == collider; });
        // A collider of several shapes can be reported more than once, and the nearest hit stays:
        // 0.6 followed by 0.3 leaves 0.3. A collider around the start already has fraction 0, so
        // no later hit replaces it.
        if (known == m_Hits.end())
            known = m_Hits.insert(m_Hits.end(), RaycastHit2D{FromB2(point), FromB2(normal), fraction, collider});
        else if (fraction < known->fraction)
            *known = RaycastHit2D{FromB2(point), FromB2(normal), fraction, collider};
        return 1.0f;
    }

private:
    int m_Mask;
    QueryFilter m_Filter;
    std::vector<RaycastHit2D>& m_Hits;
};

// The capacity must not be negative, which callers ensure by returning early at 0 or below. With 5
// results and room for 3, the first 3 are copied; with 2 results, the rest of the output is left
// untouched.
template <class T>
int CopyFirst(const std::vector<T>& all, T* out, int capacity)
{
    const int count = std::min(static_cast<int>(all.size()), capacity);
    std::copy(all.begin(), all.begin() + count, out);
    return count;
}
}  // namespace

int Physics2DManager::LinecastAll(const Vector2f& start, const Vector2f& end, int mask, float minDepth,
                                  float maxDepth, std::vector<RaycastHit2D>& hits) const
{
    // Old entries would count as colliders already met, so the list is emptied first.
    hits.clear();
    return Raycast2DQuery(mask, minDepth, maxDepth, hits).RunQuery(start, end);
}

int Physics2DManager::Linecast(const Vector2f& start, const Vector2f& end, int mask, float minDepth, float maxDepth,
                               RaycastHit2D* hits, int capacity) const
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    LinecastAll(start, end, mask, minDepth, maxDepth, all);
    return CopyFirst(all, hits, capacity);
}

int Physics2DManager::RaycastAll(const Vector2f& origin, const Vector2f& direction, float distance, int mask,
                                 float minDepth, float maxDepth, std::vector<RaycastHit2D>& hits) const
{
    const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
    // Direction (3, 4) with distance 10 gives the unit (0.6, 0.8) and an end 6 right of and 8
    // above the origin. A zero direction gives a segment of no length, which reports only what
    // contains the origin.
    const Vector2f unit = length > 0.0f ? Vector2f(direction.x / length, direction.y / length) : Vector2f(0, 0);
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float reach = infinite ? kInfiniteRayLength : distance;
    const int count = LinecastAll(origin, origin + unit * reach, mask, minDepth, maxDepth, hits);
    // Turns fractions of the substitute length back into distances: 0.00025 becomes 25. Hits of a
    // finite ray stay fractions.
    if (infinite)
        for (RaycastHit2D& hit : hits)
            hit.fraction *= kInfiniteRayLength;
    return count;
}

int Physics2DManager::Raycast(const Vector2f& origin, const Vector2f& direction, float distance, int mask,
                              float minDepth, float maxDepth, RaycastHit2D* hits, int capacity) const
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    RaycastAll(origin, direction, distance, mask, minDepth, maxDepth, all);
    return CopyFirst(all, hits, capacity);
}

// Gathers candidates with a flat line cast along the ray's x and y, then finds where the ray
// crosses each candidate's depth and keeps those that contain that point.
int Physics2DManager::GetRayIntersectionAll(const Ray& ray, float distance, int mask,
                                            std::vector<RaycastHit2D>& hits) const
{
    hits.clear();
    const bool infinite = distance == std::numeric_limits<float>::infinity();
    const float reach = infinite ? kInfiniteRayLength : distance;
    const Vector3f& o = ray.origin;
    const Vector3f& u = ray.direction;
    const float endDepth = o.z + u.z * reach;
    // Written as a negated comparison so that an undefined depth also ends here, with an empty
    // list.
    if (!(std::fabs(o.z - endDepth) >= kParallelToPlane))
        return 0;
    std::vector<RaycastHit2D> flat;
    // The ray's own depth span serves as the depth range, so colliders before its origin or beyond
    // its reach drop out. A ray straight along z gives a flat segment of no length, and the point
    // query at its start finds the candidates.
    LinecastAll(Vector2f(o.x, o.y), Vector2f(o.x + u.x * reach, o.y + u.y * reach), mask, o.z, endDepth, flat);
    const bool forwards = u.z > 0.0f;
    // The flat cast ordered by fraction in the plane, but the ray meets colliders by depth: rising
    // for a positive z, falling for a negative one.
    std::stable_sort(flat.begin(), flat.end(), [forwards](const RaycastHit2D& a, const RaycastHit2D& b) {
        return forwards ? DepthOf(*a.collider) < DepthOf(*b.collider) : DepthOf(*a.collider) > DepthOf(*b.collider);
    });
    for (const RaycastHit2D& hit : flat)
    {
        // Guards the division below. A long ray can span enough depth to pass the earlier test
        // although its z is this small.
        if (std::fabs(u.z) < kParallelToPlane)
            continue;
        // The ray parameter at which it reaches the collider's depth. From z = -10 with direction
        // z = 1, a collider at depth 0 gives t = 10, and a distance of 20 makes the fraction 0.5.
        // A collider at the origin's own depth gives 0 and is left out.
        const float t = (DepthOf(*hit.collider) - o.z) / u.z;
        if (!(t > 0.0f))
            continue;
        const Vector2f crossing(o.x + t * u.x, o.y + t * u.y);
        // The flat line may cross a collider somewhere other than where the ray passes its depth,
        // so the crossing point itself must lie inside.
        if (!hit.collider->OverlapPoint(crossing))
            continue;
        hits.push_back(RaycastHit2D{crossing, hit.normal, infinite ? t : t / distance, hit.collider});
    }
    return static_cast<int>(hits.size());
}

int Physics2DManager::GetRayIntersection(const Ray& ray, float distance, int mask, RaycastHit2D* hits,
                                         int capacity) const
{
    if (capacity <= 0)
        return 0;
    std::vector<RaycastHit2D> all;
    GetRayIntersectionAll(ray, distance, mask, all);
    return CopyFirst(all, hits, capacity);
}

int Physics2DManager::OverlapPointAll(const Vector2f& point, int mask, float minDepth, float maxDepth,
                                      std::vector<Collider2D*>& colliders) const
{
    colliders.clear();
    OverlapPointQuery2D(ToB2(point), mask, minDepth, maxDepth, colliders).Run();
    return static_cast<int>(colliders.size());
}

int Physics2DManager::OverlapPoint(const Vector2f& point, int mask, float minDepth, float maxDepth,
                                   Collider2D** colliders, int capacity) const
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapPointAll(point, mask, minDepth, maxDepth, all);
    return CopyFirst(all, colliders, capacity);
}

int Physics2DManager::OverlapCircleAll(const Vector2f& centre, float radius, int mask, float minDepth, float maxDepth,
                                       std::vector<Collider2D*>& colliders) const
{
    // The point query empties the list itself. Zero and negative radii also go this way, so no
    // circle is built from them.
    if (radius < kPointRadius)
        return OverlapPointAll(centre, mask, minDepth, maxDepth, colliders);
    colliders.clear();
    b2CircleShape circle;
    std::string problem;
    if (!Physics2DKit::MakeCircle(circle, radius, ToB2(centre), problem))
    {
        QueryRefused(problem);
        return 0;
    }
    // The bounds only preselect shapes: centre (2, 3) with radius 1 gives (1, 2) to (3, 4), and a
    // shape in a corner of that box is then rejected by the overlap test with the circle.
    b2AABB box;
    box.lowerBound = b2Vec2(centre.x - radius, centre.y - radius);
    box.upperBound = b2Vec2(centre.x + radius, centre.y + radius);
    OverlapShapeQuery2D(circle, mask, minDepth, maxDepth, colliders).RunQuery(box);
    return static_cast<int>(colliders.size());
}

int Physics2DManager::OverlapCircle(const Vector2f& centre, float radius, int mask, float minDepth, float maxDepth,
                                    Collider2D** colliders, int capacity) const
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapCircleAll(centre, radius, mask, minDepth, maxDepth, all);
    return CopyFirst(all, colliders, capacity);
}

int Physics2DManager::OverlapAreaAll(const Vector2f& pointA, const Vector2f& pointB, int mask, float minDepth,
                                     float maxDepth, std::vector<Collider2D*>& colliders) const
{
    colliders.clear();
    // Sorts each axis by itself, so any two opposite corners do: (4, 0) and (1, 5) give (1, 0) to
    // (4, 5).
    const b2Vec2 lower(std::min(pointA.x, pointB.x), std::min(pointA.y, pointB.y));
    const b2Vec2 upper(std::max(pointA.x, pointB.x), std::max(pointA.y, pointB.y));
    // An infinite or undefined corner is no area.
    if (!std::isfinite(lower.x) || !std::isfinite(lower.y) || !std::isfinite(upper.x) || !std::isfinite(upper.y))
        return 0;
    b2PolygonShape area;
    std::string problem;
    if (!Physics2DKit::MakeArea(area, lower, upper, problem))
    {
        QueryRefused(problem);
        return 0;
    }
    b2AABB box;
    box.lowerBound = lower;
    box.upperBound = upper;
    OverlapShapeQuery2D(area, mask, minDepth, maxDepth, colliders).RunQuery(box);
    return static_cast<int>(colliders.size());
}

int Physics2DManager::OverlapArea(const Vector2f& pointA, const Vector2f& pointB, int mask, float minDepth,
                                  float maxDepth, Collider2D** colliders, int capacity) const
{
    if (capacity <= 0)
        return 0;
    std::vector<Collider2D*> all;
    OverlapAreaAll(pointA, pointB, mask, minDepth, maxDepth, all);
    return CopyFirst(all, colliders, capacity);
}
