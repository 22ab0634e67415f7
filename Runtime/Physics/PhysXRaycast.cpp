/*
 * Answers raycasts against the physics scene, singly through the physics manager or in batches
 * straight from the kit's shapes. A batch gathers the shapes around all its segments with one
 * overlap query, then narrows them by bounding boxes before casting exact rays, and reports the
 * nearest solid hit of each segment. Its working arrays belong to the caller's scratch, so the
 * service itself shares only the lock around the kit's raycasts. Both paths name the collider hit
 * and the receiver of its events.
 */
#include "Runtime/Physics/PhysXRaycast.h"

#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/RaycastHit.h"

namespace
{
// Segments along an axis and flat shapes have boxes without thickness; the margin keeps rounding
// from parting boxes that touch.
constexpr float kBoxGrowth = 1e-5f;
constexpr float kShortestSegment = 1e-6f;

// The body's component stands for all colliders attached to it; a collider without a body receives
// for itself.
int ReceiverInstanceID(const Collider& collider)
{
    PhysicsBody* body = collider.GetAttachedRigidbody();
    return body ? body->GetBodyComponent().GetInstanceID() : collider.GetInstanceID();
}
}  // namespace

// On false, hit is left as the caller passed it.
bool PhysXRaycast::Raycast(const Ray& ray, float distance, uint32_t layerMask, RaycastServiceHit& hit)
{
    PhysicsManager* manager = GetPhysicsManagerIfExists();
    RaycastHit found;
    if (!manager || !manager->Raycast(ray, distance, found, layerMask) || !found.collider)
        return false;
    hit.point = found.point;
    hit.normal = found.normal;
    hit.colliderInstanceID = found.collider->GetInstanceID();
    hit.receiverInstanceID = ReceiverInstanceID(*found.collider);
    return true;
}

size_t PhysXRaycast::BatchIntersect(const dynamic_array<RaycastBatchSegment>& segments,
                                    dynamic_array<RaycastBatchHit>& hits, uint32_t layerMask, bool staticOnly,
                                    RaycastBatchScratch& scratch)
{
    NxScene* scene = GetPhysicsScene();
    if (!scene || segments.empty() || hits.empty())
        return 0;
    const AABBMinMax batch = ComputeSegmentBatchBounds(segments.data(), segments.size());
    const Vector3f growth(kBoxGrowth, kBoxGrowth, kBoxGrowth);
    const NxBounds3 query{ToKit(batch.m_Min - growth), ToKit(batch.m_Max + growth)};

    constexpr uint32_t kMaxCandidates = RaycastBatchScratch::kMaxCandidates;
    dynamic_array<NxShape*>& shapes = scratch.shapes;
    // Given its full size before the query, which writes through the raw pointer and is told this
    // limit.
    shapes.resize_uninitialized(kMaxCandidates);
    const uint32_t found = scene->overlapAABBShapes(query, staticOnly ? kNxStaticShapes : kNxAllShapes,
                                                    kMaxCandidates, shapes.data(), nullptr, layerMask);
    // Kept parallel to shapes: boxes[i] bounds shapes[i].
    dynamic_array<AABB>& boxes = scratch.boxes;
    boxes.resize_uninitialized(found);
    for (uint32_t i = 0; i < found; ++i)
    {
        NxBounds3 bounds;
        shapes[i]->getWorldBounds(bounds);
        const AABB box(AABBMinMax(FromKit(bounds.min), FromKit(bounds.max)));
        boxes[i] = AABB(box.m_Center, box.m_Extent + growth);
    }

    size_t written = 0;
    // Segments that hit nothing write no entry, so hits is packed and segmentIndex leads back to
    // the segment. The walk ends early once hits is full.
    for (size_t s = 0; s < segments.size() && written < hits.size(); ++s)
    {
        const RaycastBatchSegment& segment = segments[s];
        const Vector3f delta = segment.b - segment.a;
        const float length = Magnitude(delta);
        // Written as a negated comparison so that a NaN length is skipped too; it also guards the
        // division below.
        if (!(length > kShortestSegment) || !SegmentBoxOverlapsAny(segment, boxes.data(), found))
            continue;
        const Vector3f direction = delta / length;
        const Vector3f half = direction * (length * 0.5f);
        // From y 0.05 to -0.05, half is -0.05 in y, which gives a centre at y 0 and an extent of
        // 0.05 plus the margin.
        const AABB segmentBox(segment.a + half, Abs(half) + growth);
        const NxRay ray{ToKit(segment.a), ToKit(direction)};

        const Collider* nearest = nullptr;
        NxRaycastHit nearestHit;
        float nearestDistance = 0.0f;
        for (uint32_t i = 0; i < found; ++i)
        {
            if (!IntersectAABBAABBInclusive(segmentBox, boxes[i]))
                continue;
            NxRaycastHit kitHit;
            // Held for one shape's cast at a time, since particle jobs on several threads may be
            // in here together.
            m_Lock.Lock();
            const bool hit = shapes[i]->raycast(ray, length, kitHit);
            m_Lock.Unlock();
            const Collider* collider = static_cast<const Collider*>(shapes[i]->userData());
            // Triggers are dropped before the distance comparison, so one in front can't hide a
            // solid collider behind it.
            if (!hit || !collider || collider->GetIsTrigger())
                continue;
            // Squared distances suffice for ordering. On a tie the earlier candidate stays.
            const float distance = SqrMagnitude(FromKit(kitHit.worldImpact) - segment.a);
            if (!nearest || distance < nearestDistance)
            {
                nearest = collider;
                nearestHit = kitHit;
                nearestDistance = distance;
            }
        }
        if (!nearest)
            continue;
        RaycastBatchHit& out = hits[written++];
        out.segmentIndex = static_cast<int>(s);
        out.point = FromKit(nearestHit.worldImpact);
        out.normal = FromKit(nearestHit.worldNormal);
        out.colliderInstanceID = nearest->GetInstanceID();
        out.receiverInstanceID = ReceiverInstanceID(*nearest);
    }
    return written;
}
