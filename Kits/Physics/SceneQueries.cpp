// Scene queries run on any thread while the scene is not stepping: they walk the broadphase
// trees with a stack of their own (Bullet's own ray walk shares one per broadphase) and test
// shapes analytically.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btContinuousConvexCollision.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include <algorithm>
#include <vector>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"

using namespace PhysicsKit;

// One convex shape and its world pose at the start of a sweep. The shape is borrowed, either from
// the swept actor or from the caller's stack, and has to outlive the sweepCasts call.
struct NxScene::Cast
{
    const btConvexShape* shape;
    btTransform start;
};

namespace
{
// The tree walk needs a finite end; no scene reaches this far.
constexpr float kLongestRay = 1e8f;

// Adapts a callable to Bullet's tree walk: each leaf's data is a broadphase proxy, whose client
// object is passed on. It holds only a reference, so the callable must outlive the walk.
template <class Visit>
struct LeafCollector : btDbvt::ICollide
{
    explicit LeafCollector(Visit& visit) : visit(visit) {}
    void Process(const btDbvtNode* leaf) override
    {
        const auto* proxy = static_cast<const btDbvtProxy*>(leaf->data);
        visit(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }
    Visit& visit;
};

bool KindMatches(const NxShape& shape, uint32_t shapeKinds)
{
    // This bit only narrows the choice. A mask also needs the static or the dynamic bit, or the
    // last line matches nothing.
    if ((shapeKinds & kSolidShapesOnly) && shape.isTrigger())
        return false;
    return (shapeKinds & (shape.getActor().isDynamic() ? kNxDynamicShapes : kNxStaticShapes)) != 0;
}

// The shapes a tree leaf stands for: a trigger's own shape, or an actor's solid shapes (its
// wheels are rays, not shapes to meet).
template <class Visit>
void ForEachShape(const btCollisionObject* object, Visit&& visit)
{
    // Cloth has to be turned away first, because the code below takes the user pointer for an
    // NxShape or an NxActor.
    if (IsClothObject(object))
        return;
    // The user index tells which of the two types the user pointer has.
    if (object->getUserIndex() == kTriggerObject)
    {
        visit(*static_cast<NxShape*>(object->getUserPointer()));
        return;
    }
    const auto* actor = static_cast<const NxActor*>(object->getUserPointer());
    // One leaf stands for the whole actor, so shapes far from the query are visited too, and each
    // visitor has to test the shape itself.
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
        if (actor->getShapes()[i]->isSolid())
            visit(*actor->getShapes()[i]);
}

// Orders hits by distance, then by creation. Two shapes both hit at 2.0 with creation indices 3
// and 7 come out as 3, 7, whatever order the trees gave them in.
bool Closer(const NxRaycastHit& a, const NxRaycastHit& b)
{
    if (a.distance != b.distance)
        return a.distance < b.distance;
    return a.shape->getCreationIndex() < b.shape->getCreationIndex();
}
}  // namespace

template <class Visit>
void NxScene::collectCandidates(const NxRay& ray, float maxDistance, Visit&& visit) const
{
    const btVector3 from = ToBullet(ray.origin);
    const btVector3 direction = ToBullet(ray.direction);
    // The limit applies to the tree walk alone; forEachHit gives the shapes the caller's own
    // maxDistance. The length scales the direction, so it is a true distance only for a direction
    // of unit length.
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 to = from + direction * length;
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i)
    {
        // A zero component gets a huge finite number, since an infinity times zero in the box test
        // would give NaN. A component of -0.5 gives -2 and sign 1, which tells the walk which face
        // of a box the ray meets first.
        inverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
        signs[i] = inverse[i] < 0.0f;
    }
    // Queries on several threads may count at once. Relaxed order is enough because no other data
    // depends on the counter.
    m_QueryCount.fetch_add(1, std::memory_order_relaxed);
    btAlignedObjectArray<const btDbvtNode*> stack;
    LeafCollector<Visit> collector(visit);
    for (const btDbvt& tree : m_Broadphase->m_sets)
        if (tree.m_root)
        {
            // Emptying the array keeps its memory, so the next tree can use it again.
            stack.resize(0);
            // The two zero vectors give the ray no thickness.
            tree.rayTestInternal(tree.m_root, from, to, inverse, signs, length, btVector3(0, 0, 0),
                                 btVector3(0, 0, 0), stack, collector);
        }
}

template <class Visit>
void NxScene::forEachHit(const NxRay& ray, uint32_t shapeKinds, uint32_t groups, float maxDistance,
                         Visit&& visit) const
{
    // Written as a negated comparison so that a NaN distance is refused along with negative ones;
    // an infinite distance passes.
    if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || !(maxDistance >= 0.0f))
        return;
    // Bullet's walk can't be broken off from a leaf, so once the visitor returns false this flag
    // makes the remaining leaves and shapes return at once.
    bool stopped = false;
    auto onObject = [&](const btCollisionObject* object) {
        if (stopped)
            return;
        ForEachShape(object, [&](NxShape& shape) {
            // Each bit of the mask admits one group: a shape in group 3 needs bit 0x8.
            if (stopped || !KindMatches(shape, shapeKinds) || !((groups >> shape.getGroup()) & 1u) ||
                shape.getFlag(kNxShapeDisableRaycasting))
                return;
            NxRaycastHit hit;
            if (shape.raycast(ray, maxDistance, hit) && !visit(hit))
                stopped = true;
        });
    };
    collectCandidates(ray, maxDistance, onObject);
}

NxShape* NxScene::raycastClosestShape(const NxRay& ray, uint32_t shapeKinds, NxRaycastHit& hit, uint32_t groups,
                                      float maxDistance) const
{
    // A null shape in best means nothing has been hit yet. Every candidate is looked at, since the
    // trees don't deliver them by distance.
    NxRaycastHit best;
    forEachHit(ray, shapeKinds, groups, maxDistance, [&](const NxRaycastHit& candidate) {
        if (!best.shape || Closer(candidate, best))
            best = candidate;
        return true;
    });
    // The caller's hit is written only on success and keeps its old contents otherwise.
    if (best.shape)
        hit = best;
    return best.shape;
}

bool NxScene::raycastAnyShape(const NxRay& ray, uint32_t shapeKinds, uint32_t groups, float maxDistance) const
{
    bool found = false;
    forEachHit(ray, shapeKinds, groups, maxDistance, [&](const NxRaycastHit&) {
        found = true;
        // Returning false ends the search at the first hit, which need not be the nearest.
        return false;
    });
    return found;
}

uint32_t NxScene::raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, uint32_t shapeKinds,
                                   uint32_t groups, float maxDistance) const
{
    // Hits are gathered and sorted before the first report, so the callback sees them nearest
    // first and runs after the tree walk is over.
    std::vector<NxRaycastHit> hits;
    forEachHit(ray, shapeKinds, groups, maxDistance, [&](const NxRaycastHit& hit) {
        hits.push_back(hit);
        return true;
    });
    std::sort(hits.begin(), hits.end(), Closer);
    uint32_t reported = 0;
    for (const NxRaycastHit& hit : hits)
    {
        // Counted before the call, so the hit at which the report stops is included: with five
        // hits and a refusal at the second, the result is 2.
        ++reported;
        if (!report.onHit(hit))
            break;
    }
    return reported;
}

// Finds the shapes whose world bounds meet the box, touching included. It does not look at
// kNxShapeDisableRaycasting; sweepCasts checks that itself.
std::vector<NxShape*> NxScene::shapesInBox(const NxBounds3& box, uint32_t shapeKinds, uint32_t groups) const
{
    m_QueryCount.fetch_add(1, std::memory_order_relaxed);
    std::vector<NxShape*> found;
    auto onObject = [&](const btCollisionObject* object) {
        ForEachShape(object, [&](NxShape& shape) {
            if (!KindMatches(shape, shapeKinds) || !((groups >> shape.getGroup()) & 1u))
                return;
            NxBounds3 bounds;
            // A leaf's box covers the whole actor and Bullet may have enlarged it, so the shape's
            // own bounds are compared again.
            shape.getWorldBounds(bounds);
            if (bounds.min.x <= box.max.x && bounds.max.x >= box.min.x && bounds.min.y <= box.max.y &&
                bounds.max.y >= box.min.y && bounds.min.z <= box.max.z && bounds.max.z >= box.min.z)
                found.push_back(&shape);
        });
    };
    LeafCollector<decltype(onObject)> collector(onObject);
    const btDbvtVolume volume = btDbvtVolume::FromMM(ToBullet(box.min), ToBullet(box.max));
    for (const btDbvt& tree : m_Broadphase->m_sets)
        if (tree.m_root)
            tree.collideTV(tree.m_root, volume, collector);
    // The order in the trees depends on how they were built and balanced; sorting by creation
    // makes results repeatable, and sweepCasts relies on it for ties.
    std::sort(found.begin(), found.end(),
              [](const NxShape* a, const NxShape* b) { return a->getCreationIndex() < b->getCreationIndex(); });
    return found;
}

namespace
{
// Without a caller buffer the callback gets every shape at once from the kit's own storage.
uint32_t Deliver(std::vector<NxShape*>& found, uint32_t bufferSize, NxShape** buffer,
                 NxUserEntityReport<NxShape*>* callback)
{
    // Without a callback as well there is nowhere to put the shapes, so the answer is 0 even if
    // some were found.
    if (bufferSize == 0)
    {
        if (!callback || found.empty())
            return 0;
        callback->onEvent(static_cast<uint32_t>(found.size()), found.data());
        return static_cast<uint32_t>(found.size());
    }
    uint32_t delivered = 0;
    uint32_t inBuffer = 0;
    for (NxShape* shape : found)
    {
        // A full buffer is handed over only when another shape needs room. Five shapes with a
        // buffer of 2 give batches of 2, 2 and 1 and return 5; if the callback refuses the first
        // batch the result is 2, and without a callback the first 2 stay in the buffer.
        if (inBuffer == bufferSize)
        {
            if (!callback || bufferSize == 0)
                break;
            if (!callback->onEvent(inBuffer, buffer))
                return delivered;
            inBuffer = 0;
        }
        buffer[inBuffer++] = shape;
        ++delivered;
    }
    // Hands over the last batch, full or not; what the callback returns no longer matters here.
    if (callback && inBuffer > 0)
        callback->onEvent(inBuffer, buffer);
    return delivered;
}
}  // namespace

// Compares bounding boxes only, so a shape can be reported although its surface stays outside the
// box. Unusable input gives 0 and no callback.
uint32_t NxScene::overlapAABBShapes(const NxBounds3& worldBounds, uint32_t shapeKinds, uint32_t bufferSize,
                                    NxShape** buffer, NxUserEntityReport<NxShape*>* callback, uint32_t groups) const
{
    if (!IsFinite(worldBounds.min) || !IsFinite(worldBounds.max) || (bufferSize > 0 && !buffer))
        return 0;
    std::vector<NxShape*> found = shapesInBox(worldBounds, shapeKinds, groups);
    return Deliver(found, bufferSize, buffer, callback);
}

namespace
{
// Equal end points are allowed and make a sphere; a radius of 0 is allowed too.
bool UsableCapsule(const NxCapsule& capsule)
{
    return IsFinite(capsule.p0) && IsFinite(capsule.p1) && IsFinite(capsule.radius) && capsule.radius >= 0.0f;
}

// The ends may come in either order. From (0, 0, 0) to (0, 2, 0) with radius 0.5 the box runs from
// (-0.5, -0.5, -0.5) to (0.5, 2.5, 0.5).
NxBounds3 CapsuleBox(const NxCapsule& capsule)
{
    const float r = capsule.radius;
    return NxBounds3{{std::min(capsule.p0.x, capsule.p1.x) - r, std::min(capsule.p0.y, capsule.p1.y) - r,
                      std::min(capsule.p0.z, capsule.p1.z) - r},
                     {std::max(capsule.p0.x, capsule.p1.x) + r, std::max(capsule.p0.y, capsule.p1.y) + r,
                      std::max(capsule.p0.z, capsule.p1.z) + r}};
}

NxVec3 Plus(const NxVec3& a, const NxVec3& b) { return NxVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }
}  // namespace

uint32_t NxScene::overlapSphereShapes(const NxSphere& sphere, uint32_t shapeKinds, uint32_t bufferSize,
                                      NxShape** buffer, NxUserEntityReport<NxShape*>* callback, uint32_t groups,
                                      bool accurate) const
{
    // A sphere is treated as a capsule of no length, which lets it share the check and the box.
    const NxCapsule asCapsule{sphere.center, sphere.center, sphere.radius};
    if (!UsableCapsule(asCapsule) || (bufferSize > 0 && !buffer))
        return 0;
    std::vector<NxShape*> found = shapesInBox(CapsuleBox(asCapsule), shapeKinds, groups);
    // The box has corners the sphere doesn't reach: for radius 1 at the origin, a tiny shape at
    // (0.9, 0.9, 0.9) is in the box but about 1.56 away. Filtering comes before delivery so that
    // batches and the count hold only real overlaps.
    if (accurate)
        found.erase(std::remove_if(found.begin(), found.end(),
                                   [&](const NxShape* shape) { return !shape->checkOverlapSphere(sphere); }),
                    found.end());
    return Deliver(found, bufferSize, buffer, callback);
}

bool NxScene::checkOverlapSphere(const NxSphere& sphere, uint32_t shapeKinds, uint32_t groups) const
{
    return checkOverlapCapsule(NxCapsule{sphere.center, sphere.center, sphere.radius}, shapeKinds, groups);
}

bool NxScene::checkOverlapCapsule(const NxCapsule& capsule, uint32_t shapeKinds, uint32_t groups) const
{
    if (!UsableCapsule(capsule))
        return false;
    // The box narrows the choice and the exact test decides, ending at the first overlap.
    for (const NxShape* shape : shapesInBox(CapsuleBox(capsule), shapeKinds, groups))
        if (shape->checkOverlapCapsule(capsule))
            return true;
    return false;
}

uint32_t NxScene::linearCapsuleSweep(const NxCapsule& capsule, const NxVec3& motion, uint32_t flags, uint32_t maxHits,
                                     NxSweepQueryHit* hits, uint32_t groups) const
{
    return sweepCapsuleExcluding(capsule, motion, flags, maxHits, hits, groups, nullptr);
}

uint32_t NxScene::sweepCapsuleExcluding(const NxCapsule& capsule, const NxVec3& motion, uint32_t flags,
                                        uint32_t maxHits, NxSweepQueryHit* hits, uint32_t groups,
                                        const NxActor* exclude) const
{
    if (!UsableCapsule(capsule) || !IsFinite(motion) || maxHits == 0 || !hits)
        return 0;
    const NxBounds3 from = CapsuleBox(capsule);
    const NxBounds3 to = CapsuleBox(NxCapsule{Plus(capsule.p0, motion), Plus(capsule.p1, motion), capsule.radius});
    // The motion is a straight line, so the box around its first and last positions covers
    // everything in between.
    const NxBounds3 swept{{std::min(from.min.x, to.min.x), std::min(from.min.y, to.min.y), std::min(from.min.z, to.min.z)},
                          {std::max(from.max.x, to.max.x), std::max(from.max.y, to.max.y), std::max(from.max.z, to.max.z)}};
    const btVector3 p0 = ToBullet(capsule.p0);
    const btVector3 p1 = ToBullet(capsule.p1);
    const btVector3 axis = p1 - p0;
    // Bullet's capsule lies along Y and its height is the distance between the two end centres,
    // without the caps.
    btCapsuleShape castCapsule(capsule.radius, axis.length());
    btSphereShape castSphere(capsule.radius);
    // With equal end points there is no axis to turn to, so a sphere is cast instead and keeps the
    // identity rotation.
    const btConvexShape& cast = axis.length2() > 0.0f ? static_cast<const btConvexShape&>(castCapsule)
                                                      : static_cast<const btConvexShape&>(castSphere);
    btTransform start(btQuaternion::getIdentity(), (p0 + p1) * 0.5f);
    if (axis.length2() > 0.0f)
    {
        // Turns Y onto the capsule's axis. From (0, 0, 0) to (4, 0, 0) the height is 4, the centre
        // (2, 0, 0), and Y turns to X. Both vectors are named variables because the Bullet
        // function takes them by non-const reference.
        btVector3 up(0, 1, 0);
        btVector3 along = axis.normalized();
        start.setRotation(shortestArcQuatNormalize2(up, along));
    }
    const Cast casts[] = {{&cast, start}};
    return sweepCasts(casts, 1, swept, motion, flags, maxHits, hits, groups, exclude);
}

uint32_t NxScene::sweepActor(const NxActor& actor, const NxVec3& motion, uint32_t flags, uint32_t maxHits,
                             NxSweepQueryHit* hits) const
{
    if (!IsFinite(motion) || maxHits == 0 || !hits)
        return 0;
    std::vector<Cast> casts;
    // Starts inside out, so the first shape's bounds replace it entirely.
    NxBounds3 swept{{SIMD_INFINITY, SIMD_INFINITY, SIMD_INFINITY}, {-SIMD_INFINITY, -SIMD_INFINITY, -SIMD_INFINITY}};
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
    {
        const NxShape& shape = *actor.getShapes()[i];
        // A triangle mesh or height field has no inside to sweep; triggers and wheels push nothing.
        if (!shape.isSolid() || shape.isConcave())
            continue;
        casts.push_back(Cast{static_cast<const btConvexShape*>(shape.bulletShape()), ToBullet(shape.getGlobalPose())});
        NxBounds3 bounds;
        shape.getWorldBounds(bounds);
        // Each shape widens the box by its bounds where it stands and where the motion would take
        // it.
        for (const NxBounds3& at : {bounds, NxBounds3{Plus(bounds.min, motion), Plus(bounds.max, motion)}})
        {
            swept.min = NxVec3{std::min(swept.min.x, at.min.x), std::min(swept.min.y, at.min.y), std::min(swept.min.z, at.min.z)};
            swept.max = NxVec3{std::max(swept.max.x, at.max.x), std::max(swept.max.y, at.max.y), std::max(swept.max.z, at.max.z)};
        }
    }
    if (casts.empty())
        return 0;
    // All groups are admitted, and the actor itself is excluded because its shapes would otherwise
    // be hit at the start.
    return sweepCasts(casts.data(), casts.size(), swept, motion, flags, maxHits, hits, 0xffffffffu, &actor);
}

namespace
{
// The earliest time the cast moving from start to end touches the convex target at pose.
bool CastAgainst(const btConvexShape& cast, const btTransform& start, const btTransform& end,
                 const btConvexShape& target, const btTransform& pose, btConvexCast::CastResult& result)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver penetration;
    btContinuousConvexCollision caster(&cast, &target, &simplex, &penetration);
    // The target's pose is passed as both its start and its end, so it stands still while the cast
    // moves.
    return caster.calcTimeOfImpact(start, end, pose, pose, result);
}
}  // namespace

// Each target shape gives its earliest hit over all casts; a mesh or height field, that of its
// nearest triangle.
uint32_t NxScene::sweepCasts(const Cast* casts, size_t castCount, const NxBounds3& swept, const NxVec3& motion,
                             uint32_t flags, uint32_t maxHits, NxSweepQueryHit* hits, uint32_t groups,
                             const NxActor* exclude) const
{
    std::vector<NxSweepQueryHit> found;
    // Only the bits that choose shapes are passed on; the sweep's own flags mean nothing to
    // shapesInBox.
    for (NxShape* shape : shapesInBox(swept, flags & (kNxAllShapes | kSolidShapesOnly), groups))
    {
        if (shape->getFlag(kNxShapeDisableRaycasting) || &shape->getActor() == exclude)
            continue;
        const btTransform pose = ToBullet(shape->getGlobalPose());
        NxSweepQueryHit best;
        // Infinity lets the first result in. Times are fractions of the motion: a touch after 2.5
        // units of a 10-unit motion gives 0.25.
        best.t = SIMD_INFINITY;
        auto consider = [&](const btConvexCast::CastResult& result, uint32_t faceID) {
            // On equal times the earlier result stays, so the lower cast or the triangle tried
            // first wins.
            if (result.m_fraction >= best.t)
                return;
            best.t = static_cast<float>(result.m_fraction);
            best.hitShape = shape;
            best.point = FromBullet(result.m_hitPoint);
            // A zero normal is kept as it is, since normalizing it would divide by zero.
            best.normal =
                FromBullet(result.m_normal.length2() > 0.0f ? result.m_normal.normalized() : result.m_normal);
            best.faceID = faceID;
        };
        for (size_t c = 0; c < castCount; ++c)
        {
            btTransform end = casts[c].start;
            // Only the origin moves; the rotation stays that of the start.
            end.setOrigin(end.getOrigin() + ToBullet(motion));
            btConvexCast::CastResult result;
            if (!shape->isConcave())
            {
                if (CastAgainst(*casts[c].shape, casts[c].start, end,
                                *static_cast<const btConvexShape*>(shape->bulletShape()), pose, result))
                    consider(result, 0);
                continue;
            }
            // The swept box in the shape's frame picks the triangles to try.
            const btTransform inverse = pose.inverse();
            btVector3 low(SIMD_INFINITY, SIMD_INFINITY, SIMD_INFINITY), high = -low;
            // The bits of the number pick the sides: corner 5 is max x, min y, max z. All eight
            // are needed because, once turned into the shape's frame, any of them may be the
            // outermost.
            for (int corner = 0; corner < 8; ++corner)
            {
                const btVector3 world((corner & 1) ? swept.max.x : swept.min.x, (corner & 2) ? swept.max.y : swept.min.y,
                                      (corner & 4) ? swept.max.z : swept.min.z);
                const btVector3 local = inverse * world;
                low.setMin(local);
                high.setMax(local);
            }
            ForEachTriangleIn(*static_cast<const btConcaveShape*>(shape->bulletShape()), low, high,
                              [&](const btVector3* corners, int index) {
                btTriangleShape triangle(corners[0], corners[1], corners[2]);
                // Bullet's default margin would thicken the triangle and report the touch too
                // early.
                triangle.setMargin(0.0f);
                btConvexCast::CastResult triangleResult;
                // The triangle's index becomes the faceID of the hit; convex shapes report 0.
                if (CastAgainst(*casts[c].shape, casts[c].start, end, triangle, pose, triangleResult))
                    consider(triangleResult, static_cast<uint32_t>(index));
            });
        }
        if (best.hitShape)
            found.push_back(best);
    }
    // Being stable, the sort leaves shapes touched at the same time in order of creation.
    std::stable_sort(found.begin(), found.end(), [](const NxSweepQueryHit& a, const NxSweepQueryHit& b) {
        return a.t < b.t;
    });
    // Without kNxSweepAllHits only the nearest hit is returned, however large maxHits is. With it,
    // three hits and a maxHits of 2 give the two nearest, and entries past the returned count are
    // left untouched.
    const uint32_t wanted = (flags & kNxSweepAllHits) ? maxHits : 1;
    const uint32_t count = std::min<uint32_t>(wanted, static_cast<uint32_t>(found.size()));
    std::copy(found.begin(), found.begin() + count, hits);
    return count;
}
