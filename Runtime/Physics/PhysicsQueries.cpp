// The physics manager's scene queries.
#include <cfloat>
#include <cmath>

#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"

namespace
{
// Stands in for an infinite sweep length. A motion vector has to be finite: infinity times a zero
// component of the direction would give NaN.
constexpr float kLongestSweep = 1000000.0f;
constexpr uint32_t kSweepShapes = kNxSweepStatics | kNxSweepDynamics;
// The most hits one CapsuleCastAll can return; it also sizes an array on the stack, so raising it
// costs stack space.
constexpr uint32_t kMaxSweepHits = 128;

// The kit ray of a cast, or false when it cannot be cast: nothing is asked of the kit then.
bool KitRay(const Ray& ray, float& distance, NxRay& kitRay)
{
    // Refuses a direction no longer than 1e-5, which points nowhere usable, and a NaN distance. On
    // false neither distance nor kitRay has been changed.
    if (!IsFiniteVector(ray.origin) || !IsFiniteVector(ray.direction) || !(Magnitude(ray.direction) > 1e-5f) ||
        std::isnan(distance))
        return false;
    // distance is a reference, so the caller goes on to hand the kit this finite value instead of
    // infinity.
    if (distance == kInfinity)
        distance = FLT_MAX;
    kitRay = NxRay{ToKit(ray.origin), ToKit(ray.direction)};
    return true;
}

// Like KitRay, but distance is a copy: the caller's own value stays infinite, and ConvertSweepHit
// has to make the same replacement to get the right hit distance.
bool KitSweep(const Vector3f& point1, const Vector3f& point2, float radius, const Vector3f& direction,
              float distance, NxCapsule& capsule, NxVec3& motion)
{
    if (!IsFiniteVector(point1) || !IsFiniteVector(point2) || !std::isfinite(radius) ||
        !IsFiniteVector(direction) || !(Magnitude(direction) > 1e-5f) || std::isnan(distance))
        return false;
    if (distance == kInfinity)
        distance = kLongestSweep;
    capsule = NxCapsule{ToKit(point1), ToKit(point2), radius};
    // The sweep's length lies in the vector itself: direction (0, 0, 1) with distance 5 gives (0,
    // 0, 5).
    motion = ToKit(direction * distance);
    return true;
}

void ConvertSweepHit(const NxSweepQueryHit& kitHit, float distance, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.point);
    hit.normal = FromKit(kitHit.normal);
    hit.faceID = static_cast<int32_t>(kitHit.faceID);
    // t is the fraction of the motion covered before the hit. With distance 8 a t of 0.25 gives 2;
    // with an infinite distance it gives 250000, a quarter of the length KitSweep really used.
    hit.distance = kitHit.t * (distance == kInfinity ? kLongestSweep : distance);
    hit.barycentric = Vector2f();
    hit.collider = static_cast<Collider*>(kitHit.hitShape->userData());
}

// Every hit the kit reports becomes a record; the collector always asks for more.
class RaycastCollector : public NxUserRaycastReport
{
public:
    // The list is held by reference and must outlive the query.
    explicit RaycastCollector(std::vector<RaycastHit>& hits) : m_Hits(hits) {}
    bool onHit(const NxRaycastHit& kitHit) override
    {
        // The record is added first and then filled in place, which spares a copy.
        m_Hits.emplace_back();
        ConvertKitHit(kitHit, m_Hits.back());
        return true;
    }

private:
    std::vector<RaycastHit>& m_Hits;
};

// The kit hands over shapes whose bounds meet the sphere; only those it really touches are kept.
class CollideShapesReport : public NxUserEntityReport<NxShape*>
{
public:
    // Keeps its own copy of the sphere but only a reference to the list, which therefore has to
    // outlive the report.
    CollideShapesReport(const NxSphere& sphere, std::vector<Collider*>& colliders)
        : m_Sphere(sphere), m_Colliders(colliders)
    {
    }
    bool onEvent(uint32_t count, NxShape** shapes) override
    {
        // An upper limit for this batch on top of what is already collected; shapes that fail the
        // exact test below leave some of the room unused.
        m_Colliders.reserve(m_Colliders.size() + count);
        for (uint32_t i = 0; i < count; ++i)
            if (shapes[i]->checkOverlapSphere(m_Sphere))
                m_Colliders.push_back(static_cast<Collider*>(shapes[i]->userData()));
        return true;
    }

private:
    NxSphere m_Sphere;
    std::vector<Collider*>& m_Colliders;
};

// Guards the queries that fill the manager's shared buffers, where two threads would overwrite
// each other's results. With NDEBUG defined it checks nothing.
void AssertMainThread()
{
#ifndef NDEBUG
    OrvunAssert(Thread::CurrentThreadIsMainThread());
#endif
}
}  // namespace

// Shared by Raycast and the collector behind RaycastAll. A hit without a shape gives a null
// collider, so users of the record have to allow for that.
void ConvertKitHit(const NxRaycastHit& kitHit, RaycastHit& hit)
{
    hit.point = FromKit(kitHit.worldImpact);
    hit.normal = FromKit(kitHit.worldNormal);
    hit.faceID = static_cast<int32_t>(kitHit.faceID);
    hit.distance = kitHit.distance;
    hit.barycentric = Vector2f(kitHit.u, kitHit.v);
    hit.collider = kitHit.shape ? static_cast<Collider*>(kitHit.shape->userData()) : nullptr;
}

// hit is written only when the result is true; after a miss or a refused ray it keeps its old
// contents.
bool PhysicsManager::Raycast(const Ray& ray, float distance, RaycastHit& hit, uint32_t layerMask) const
{
    NxScene* scene = GetPhysicsScene();
    NxRay kitRay;
    if (!scene || !KitRay(ray, distance, kitRay))
        return false;
    NxRaycastHit kitHit;
    if (!scene->raycastClosestShape(kitRay, kNxAllShapes, kitHit, layerMask, distance))
        return false;
    ConvertKitHit(kitHit, hit);
    return true;
}

bool PhysicsManager::RaycastTest(const Ray& ray, float distance, uint32_t layerMask) const
{
    NxScene* scene = GetPhysicsScene();
    NxRay kitRay;
    // The order matters: KitRay has to fill kitRay and replace an infinite distance before both
    // are passed to the kit.
    return scene && KitRay(ray, distance, kitRay) && scene->raycastAnyShape(kitRay, kNxAllShapes, layerMask, distance);
}

// The returned list is the manager's own buffer, shared with CapsuleCastAll. The next call of
// either one overwrites it, so a caller that runs another query while reading must copy it first.
const std::vector<RaycastHit>& PhysicsManager::RaycastAll(const Ray& ray, float distance, uint32_t layerMask)
{
    AssertMainThread();
    // Cleared before any check, so that a missing scene or a refused ray gives an empty list and
    // not the previous query's hits.
    m_HitBuffer.clear();
    NxScene* scene = GetPhysicsScene();
    NxRay kitRay;
    if (scene && KitRay(ray, distance, kitRay))
    {
        RaycastCollector collector(m_HitBuffer);
        scene->raycastAllShapes(kitRay, collector, kNxAllShapes, layerMask, distance);
    }
    return m_HitBuffer;
}

bool PhysicsManager::CapsuleCast(const Vector3f& point1, const Vector3f& point2, float radius,
                                 const Vector3f& direction, float distance, RaycastHit& hit, uint32_t layerMask) const
{
    NxScene* scene = GetPhysicsScene();
    NxCapsule capsule;
    NxVec3 motion;
    if (!scene || !KitSweep(point1, point2, radius, direction, distance, capsule, motion))
        return false;
    NxSweepQueryHit kitHit;
    // Room for one hit and no all-hits flag: the sweep reports a single hit, and a count of 0
    // means nothing was in the way.
    if (scene->linearCapsuleSweep(capsule, motion, kSweepShapes, 1, &kitHit, layerMask) == 0)
        return false;
    ConvertSweepHit(kitHit, distance, hit);
    return true;
}

const std::vector<RaycastHit>& PhysicsManager::CapsuleCastAll(const Vector3f& point1, const Vector3f& point2,
                                                              float radius, const Vector3f& direction, float distance,
                                                              uint32_t layerMask)
{
    AssertMainThread();
    m_HitBuffer.clear();
    NxScene* scene = GetPhysicsScene();
    NxCapsule capsule;
    NxVec3 motion;
    if (!scene || !KitSweep(point1, point2, radius, direction, distance, capsule, motion))
        return m_HitBuffer;
    NxSweepQueryHit kitHits[kMaxSweepHits];
    // The capacity passed must match the array, as the kit writes the hits directly into it.
    const uint32_t count =
        scene->linearCapsuleSweep(capsule, motion, kSweepShapes | kNxSweepAllHits, kMaxSweepHits, kitHits, layerMask);
    // The buffer was cleared above, so each record starts out fresh before it is filled.
    m_HitBuffer.resize(count);
    for (uint32_t i = 0; i < count; ++i)
        ConvertSweepHit(kitHits[i], distance, m_HitBuffer[i]);
    return m_HitBuffer;
}

// Returns the manager's overlap buffer, which the next OverlapSphere call clears. It is separate
// from the hit buffer, so raycasts leave it alone.
const std::vector<Collider*>& PhysicsManager::OverlapSphere(const Vector3f& center, float radius, uint32_t layerMask)
{
    AssertMainThread();
    m_OverlapBuffer.clear();
    NxScene* scene = GetPhysicsScene();
    if (!scene || !IsFiniteVector(center) || !std::isfinite(radius))
        return m_OverlapBuffer;
    const NxSphere sphere{ToKit(center), radius};
    CollideShapesReport report(sphere, m_OverlapBuffer);
    // No result array is given (size 0, null): the shapes arrive through the report, which makes
    // the exact test and appends the colliders.
    scene->overlapSphereShapes(sphere, kNxAllShapes, 0, nullptr, &report, layerMask, false);
    return m_OverlapBuffer;
}

// Answers without touching the overlap buffer, so a list returned by OverlapSphere stays valid.
// Without a scene nothing overlaps.
bool PhysicsManager::CheckSphere(const Vector3f& center, float radius, uint32_t layerMask) const
{
    NxScene* scene = GetPhysicsScene();
    return scene && scene->checkOverlapSphere(NxSphere{ToKit(center), radius}, kNxAllShapes, layerMask);
}

bool PhysicsManager::CheckCapsule(const Vector3f& start, const Vector3f& end, float radius, uint32_t layerMask) const
{
    NxScene* scene = GetPhysicsScene();
    return scene && scene->checkOverlapCapsule(NxCapsule{ToKit(start), ToKit(end), radius}, kNxAllShapes, layerMask);
}
