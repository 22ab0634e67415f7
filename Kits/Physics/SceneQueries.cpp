// Scene queries run on any thread while the scene is not stepping: they walk the broadphase
// trees with a stack of their own (Bullet's own ray walk shares one per broadphase) and test
// shapes analytically.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <algorithm>
#include <vector>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"

using namespace PhysicsKit;

namespace
{
constexpr int kTriggerObject = 2;
// The tree walk needs a finite end; no scene reaches this far.
constexpr float kLongestRay = 1e8f;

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
    return (shapeKinds & (shape.getActor().isDynamic() ? kNxDynamicShapes : kNxStaticShapes)) != 0;
}

// The shapes a tree leaf stands for: a trigger's own shape, or an actor's solid shapes.
template <class Visit>
void ForEachShape(const btCollisionObject* object, Visit&& visit)
{
    if (object->getUserIndex() == kTriggerObject)
    {
        visit(*static_cast<NxShape*>(object->getUserPointer()));
        return;
    }
    const auto* actor = static_cast<const NxActor*>(object->getUserPointer());
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
        if (!actor->getShapes()[i]->isTrigger())
            visit(*actor->getShapes()[i]);
}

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
    const float length = std::min(maxDistance, kLongestRay);
    const btVector3 to = from + direction * length;
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i)
    {
        inverse[i] = direction[i] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[i];
        signs[i] = inverse[i] < 0.0f;
    }
    btAlignedObjectArray<const btDbvtNode*> stack;
    LeafCollector<Visit> collector(visit);
    for (const btDbvt& tree : m_Broadphase->m_sets)
        if (tree.m_root)
        {
            stack.resize(0);
            tree.rayTestInternal(tree.m_root, from, to, inverse, signs, length, btVector3(0, 0, 0),
                                 btVector3(0, 0, 0), stack, collector);
        }
}

template <class Visit>
void NxScene::forEachHit(const NxRay& ray, uint32_t shapeKinds, uint32_t groups, float maxDistance,
                         Visit&& visit) const
{
    if (!IsFinite(ray.origin) || !IsFinite(ray.direction) || !(maxDistance >= 0.0f))
        return;
    bool stopped = false;
    auto onObject = [&](const btCollisionObject* object) {
        if (stopped)
            return;
        ForEachShape(object, [&](NxShape& shape) {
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
    NxRaycastHit best;
    forEachHit(ray, shapeKinds, groups, maxDistance, [&](const NxRaycastHit& candidate) {
        if (!best.shape || Closer(candidate, best))
            best = candidate;
        return true;
    });
    if (best.shape)
        hit = best;
    return best.shape;
}

bool NxScene::raycastAnyShape(const NxRay& ray, uint32_t shapeKinds, uint32_t groups, float maxDistance) const
{
    bool found = false;
    forEachHit(ray, shapeKinds, groups, maxDistance, [&](const NxRaycastHit&) {
        found = true;
        return false;
    });
    return found;
}

uint32_t NxScene::raycastAllShapes(const NxRay& ray, NxUserRaycastReport& report, uint32_t shapeKinds,
                                   uint32_t groups, float maxDistance) const
{
    std::vector<NxRaycastHit> hits;
    forEachHit(ray, shapeKinds, groups, maxDistance, [&](const NxRaycastHit& hit) {
        hits.push_back(hit);
        return true;
    });
    std::sort(hits.begin(), hits.end(), Closer);
    uint32_t reported = 0;
    for (const NxRaycastHit& hit : hits)
    {
        ++reported;
        if (!report.onHit(hit))
            break;
    }
    return reported;
}

uint32_t NxScene::overlapAABBShapes(const NxBounds3& worldBounds, uint32_t shapeKinds, uint32_t bufferSize,
                                    NxShape** buffer, NxUserEntityReport<NxShape*>* callback, uint32_t groups) const
{
    if (!IsFinite(worldBounds.min) || !IsFinite(worldBounds.max) || (bufferSize > 0 && !buffer))
        return 0;
    std::vector<NxShape*> found;
    auto onObject = [&](const btCollisionObject* object) {
        ForEachShape(object, [&](NxShape& shape) {
            if (!KindMatches(shape, shapeKinds) || !((groups >> shape.getGroup()) & 1u))
                return;
            NxBounds3 bounds;
            shape.getWorldBounds(bounds);
            if (bounds.min.x <= worldBounds.max.x && bounds.max.x >= worldBounds.min.x &&
                bounds.min.y <= worldBounds.max.y && bounds.max.y >= worldBounds.min.y &&
                bounds.min.z <= worldBounds.max.z && bounds.max.z >= worldBounds.min.z)
                found.push_back(&shape);
        });
    };
    LeafCollector<decltype(onObject)> collector(onObject);
    const btDbvtVolume volume = btDbvtVolume::FromMM(ToBullet(worldBounds.min), ToBullet(worldBounds.max));
    for (const btDbvt& tree : m_Broadphase->m_sets)
        if (tree.m_root)
            tree.collideTV(tree.m_root, volume, collector);
    std::sort(found.begin(), found.end(),
              [](const NxShape* a, const NxShape* b) { return a->getCreationIndex() < b->getCreationIndex(); });

    uint32_t delivered = 0;
    uint32_t inBuffer = 0;
    for (NxShape* shape : found)
    {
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
    if (callback && inBuffer > 0)
        callback->onEvent(inBuffer, buffer);
    return delivered;
}
