/*
 * Moves upright capsules through the scene by sweeping them, outside the simulation. A move first
 * pushes the capsule out of what it overlaps, then sweeps up, sideways and down from m_Position,
 * and only at the end places the kinematic actor there. The step offset raises the up sweep; if
 * the landing is then refused, the move starts over without it. Touches gather in a Pass and reach
 * the callback after the actor is placed, so an abandoned attempt reports nothing. The manager
 * owns the controllers, with memory from the user's allocator.
 */
#include "Kits/Physics/NxController.h"

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>

#include <algorithm>
#include <new>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"

using namespace PhysicsKit;

namespace
{
// Slides of the side pass; the up and down passes stop at their first touch.
constexpr int kSideSlides = 4;
// A pass undoes only the deepest penetration, so a corner needs several. The bound ends the loop
// where two walls push the capsule back and forth.
constexpr int kRecoveryPasses = 4;
// Shorter motions are no motion at all.
constexpr float kNegligibleMotion = 1e-6f;
// How far a move stays off the surface a sweep stopped it at: beyond the sweep's own tolerance
// (a thousandth), so that sliding along the surface next is not taken for a touch again.
constexpr float kContactOffset = 0.002f;
// Penetrations of the skin shallower than this are left alone.
constexpr float kPenetrationTolerance = 1e-5f;
// The probe that tells an edge from a slope under a contact: it starts this far past the contact
// and this far above it.
constexpr float kProbeAhead = 0.01f;
// The probe ray is twice this long, so it covers 0.05 above the contact to 0.05 below it.
constexpr float kProbeAbove = 0.05f;
constexpr uint32_t kSolidShapeKinds = kNxSweepStatics | kNxSweepDynamics | kSolidShapesOnly;
// No scene reaches this far along an axis in one move.
constexpr float kLongestMove = 1e8f;

float Length(const NxVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
NxVec3 Scaled(const NxVec3& v, float s) { return NxVec3{v.x * s, v.y * s, v.z * s}; }
float Dot(const NxVec3& a, const NxVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
bool IsFinite(const NxExtendedVec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void Add(NxExtendedVec3& position, const NxVec3& motion)
{
    position.x += motion.x;
    position.y += motion.y;
    position.z += motion.z;
}

// The shape a contact wrapper stands for: the compound child under the actor's body.
NxShape* ShapeOf(const btCollisionObjectWrapper* wrapper)
{
    // Climbs until the parent is the outermost wrapper. A triangle of a mesh inside the compound
    // climbs once, to the mesh, which is what the actor's shape list can be matched against.
    while (wrapper->m_parent && wrapper->m_parent->m_parent)
        wrapper = wrapper->m_parent;
    const btCollisionObject* object = wrapper->getCollisionObject();
    if (IsTriggerObject(object))
        return nullptr;
    const NxActor* actor = ActorOf(object);
    for (uint32_t i = 0; i < actor->getNbShapes(); ++i)
        if (actor->getShapes()[i]->bulletShape() == wrapper->getCollisionShape())
            return actor->getShapes()[i];
    return nullptr;
}

// The deepest penetration of the controller's skin by a shape of the active groups.
struct PenetrationCallback : btCollisionWorld::ContactResultCallback
{
    PenetrationCallback(const btCollisionObject& query, const NxActor& own, uint32_t groups)
        : query(query), own(own), groups(groups)
    {
    }

    // Decides for whole objects, in place of Bullet's group and mask test. Triggers and cloth must
    // be ruled out before ActorOf is asked. The active groups wait for addSingleResult, because
    // they are looked up per shape.
    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (IsTriggerObject(object) || IsClothObject(object))
            return false;
        const NxActor* actor = ActorOf(object);
        return actor != &own && !actor->readActorFlag(kNxActorDisableCollision);
    }

    // Distances are negative inside a shape, so a smaller one is deeper: after -0.02, a point at
    // -0.05 replaces it and one at -0.01 is dropped.
    btScalar addSingleResult(btManifoldPoint& point, const btCollisionObjectWrapper* wrapper0, int, int,
                             const btCollisionObjectWrapper* wrapper1, int, int) override
    {
        const bool queryFirst = wrapper0->getCollisionObject() == &query;
        const NxShape* shape = ShapeOf(queryFirst ? wrapper1 : wrapper0);
        if (!shape || !(groups & (1u << shape->getGroup())) || point.getDistance() >= deepest)
            return 0;
        deepest = point.getDistance();
        // The normal points from the second object towards the first.
        push = queryFirst ? point.m_normalWorldOnB : -point.m_normalWorldOnB;
        return 0;
    }

    const btCollisionObject& query;
    const NxActor& own;
    uint32_t groups;
    // Starting at the tolerance filters shallow contacts, and an unchanged value tells
    // recoverFromPenetration that nothing was found.
    btScalar deepest = -kPenetrationTolerance;
    btVector3 push{0, 0, 0};
};
}  // namespace

// Only the y axis may be up, as the sweeps assume. Skin, step offset and slope limit may be zero;
// radius and height may not. The slope limit is compared with the y of a unit normal, so it is a
// cosine: 0.707 allows about 45 degrees.
bool NxCapsuleControllerDesc::isValid() const
{
    return upDirection == 1 && std::isfinite(slopeLimit) && slopeLimit >= 0.0f && std::isfinite(skinWidth) &&
           skinWidth >= 0.0f && std::isfinite(stepOffset) && stepOffset >= 0.0f && std::isfinite(radius) &&
           radius > 0.0f && std::isfinite(height) && height > 0.0f && IsFinite(position);
}

// What one attempt at a move touched, reported once the attempt stands.
struct NxController::Pass
{
    std::vector<NxControllerShapeHit> hits;
    // The latest touch, also when its shape is already in hits. attemptMove reads it right after
    // the down sweep to judge the landing.
    NxSweepQueryHit last;

    // Reports a shape once, with its first touch, however often the slides meet it again. The
    // length is that of the motion tried, not of the way covered, and must not be zero; sweepPass
    // ends before it gets that short.
    void record(NxController& controller, const NxSweepQueryHit& hit, const NxVec3& motion, float length)
    {
        last = hit;
        for (const NxControllerShapeHit& seen : hits)
            if (seen.shape == hit.hitShape)
                return;
        NxControllerShapeHit report;
        report.controller = &controller;
        report.shape = hit.hitShape;
        report.worldPos = NxExtendedVec3{hit.point.x, hit.point.y, hit.point.z};
        report.worldNormal = hit.normal;
        report.dir = Scaled(motion, 1.0f / length);
        report.length = length;
        hits.push_back(report);
    }
};

NxController::NxController(NxScene& scene, NxActor& actor, const NxCapsuleControllerDesc& desc,
                           const std::vector<NxController*>& controllers)
    : m_Scene(scene), m_Actor(actor), m_Desc(desc), m_Controllers(controllers), m_Position(desc.position)
{
}

// The actor stays where it was while a move is tried out; the sweeps start from m_Position and
// leave the actor out.
void NxController::placeActor()
{
    m_Actor.setGlobalPosition(NxVec3{float(m_Position.x), float(m_Position.y), float(m_Position.z)});
}

// The actor's only shape carries the bare radius. The skin is added just for the sweeps and the
// recovery.
void NxController::refreshShape()
{
    NxShape& shape = *m_Actor.getShapes()[0];
    shape.setRadius(m_Desc.radius);
    shape.setHeight(m_Desc.height);
}

// A jump without a sweep: overlaps at the new place are resolved by the next move.
bool NxController::setPosition(const NxExtendedVec3& position)
{
    if (!IsFinite(position))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "Controller position is not finite.");
        return false;
    }
    m_Position = position;
    placeActor();
    return true;
}

// When off, sweepPass goes straight through everything and move skips the recovery. The actor flag
// also makes other controllers' recovery ignore this one.
void NxController::setCollision(bool enabled)
{
    m_Collision = enabled;
    if (enabled)
        m_Actor.clearActorFlag(kNxActorDisableCollision);
    else
        m_Actor.raiseActorFlag(kNxActorDisableCollision);
}

// Does not look for room: a capsule grown into a wall is pushed out by the next move.
bool NxController::setRadius(float radius)
{
    if (!std::isfinite(radius) || radius <= 0.0f)
        return false;
    m_Desc.radius = radius;
    refreshShape();
    return true;
}

// The height lies between the centres of the two caps, and the position is the middle. Going from
// 1.0 to 1.4 therefore lowers the foot by 0.2 as well as raising the head.
bool NxController::setHeight(float height)
{
    if (!std::isfinite(height) || height <= 0.0f)
        return false;
    m_Desc.height = height;
    refreshShape();
    return true;
}

// Zero is allowed and turns stepping off. The actor's shape does not depend on it.
bool NxController::setStepOffset(float offset)
{
    if (!std::isfinite(offset) || offset < 0.0f)
        return false;
    m_Desc.stepOffset = offset;
    return true;
}

// Advances m_Position along the motion and returns whether anything was touched. A vertical pass
// of 0.5 that hits at t 0.4 covers 0.2 less the contact offset, 0.198. The vertical passes run the
// loop once, so the slide worked out at its end matters only to the side pass.
bool NxController::sweepPass(const NxVec3& requested, uint32_t groups, float minDistance, bool horizontalNormals,
                             Pass& pass)
{
    const int slides = horizontalNormals ? kSideSlides : 1;
    const float halfHeight = m_Desc.height * 0.5f;
    const float radius = m_Desc.radius + m_Desc.skinWidth;
    NxVec3 motion = requested;
    bool touched = false;
    for (int slide = 0; slide < slides; ++slide)
    {
        const float length = Length(motion);
        // Applies to what is left after a slide too: with a minDistance of 0.01, a remainder of
        // 0.005 is dropped.
        if (length <= std::max(minDistance, kNegligibleMotion))
            break;
        const NxVec3 centre{float(m_Position.x), float(m_Position.y), float(m_Position.z)};
        const NxCapsule capsule{NxVec3{centre.x, centre.y - halfHeight, centre.z},
                                NxVec3{centre.x, centre.y + halfHeight, centre.z}, radius};
        NxSweepQueryHit hit;
        if (!m_Collision ||
            m_Scene.sweepCapsuleExcluding(capsule, motion, kSolidShapeKinds, 1, &hit, groups, &m_Actor) == 0)
        {
            Add(m_Position, motion);
            break;
        }
        touched = true;
        pass.record(*this, hit, motion, length);
        // The side pass steps off the surface it slides along next; the vertical passes stop short
        // instead, so that standing on a slope does not creep down it.
        if (horizontalNormals)
        {
            Add(m_Position, Scaled(motion, hit.t));
            Add(m_Position, Scaled(hit.normal, kContactOffset));
        }
        else
            Add(m_Position, Scaled(motion, std::max(0.0f, hit.t * length - kContactOffset) / length));
        // Slide along what was touched; the side pass treats every surface as an upright wall, so
        // only the step offset lifts the capsule onto what it walks against.
        NxVec3 normal = hit.normal;
        if (horizontalNormals)
            normal.y = 0.0f;
        const float normalLength = Length(normal);
        // Flattening a straight up or down normal leaves no wall to slide along, so the side pass
        // ends here.
        if (normalLength <= kNegligibleMotion)
            break;
        normal = Scaled(normal, 1.0f / normalLength);
        // For motion (1, 0, 0), t 0.25 and normal (-0.6, 0, 0.8), the rest is (0.75, 0, 0) and
        // into is -0.45. Taking that part out leaves (0.48, 0, 0.36), which runs along the wall.
        NxVec3 rest = Scaled(motion, 1.0f - hit.t);
        const float into = Dot(rest, normal);
        if (into < 0.0f)
            rest = NxVec3{rest.x - normal.x * into, rest.y - normal.y * into, rest.z - normal.z * into};
        // Ends the slide when it no longer gains ground in the requested direction, as head-on
        // against a wall or in a corner that would turn it back.
        if (Dot(rest, requested) <= 0.0f)
            break;
        motion = rest;
    }
    return touched;
}

// A contact normal steeper than the limit may come from an edge of walkable ground; the surface
// just past the contact tells.
bool NxController::isSteepGround(const NxVec3& point, const NxVec3& normal, uint32_t groups) const
{
    // Gentle normals pass without a probe. Otherwise, a stair edge may give a normal with y 0.5
    // while the tread just beyond has y 1, and the probe below finds it walkable.
    if (normal.y >= m_Desc.slopeLimit)
        return false;
    NxVec3 ahead{point.x - float(m_Position.x), 0.0f, point.z - float(m_Position.z)};
    const float aheadLength = Length(ahead);
    // A contact right under the axis gives no direction to probe in, so its own normal decides. A
    // probe that finds no surface counts as steep too.
    if (aheadLength <= kNegligibleMotion)
        return true;
    ahead = Scaled(ahead, kProbeAhead / aheadLength);
    NxRay ray;
    ray.origin = NxVec3{point.x + ahead.x, point.y + kProbeAbove, point.z + ahead.z};
    ray.direction = NxVec3{0.0f, -1.0f, 0.0f};
    NxRaycastHit surface;
    if (!m_Scene.raycastClosestShape(ray, kNxAllShapes | kSolidShapesOnly, surface, groups, 2.0f * kProbeAbove))
        return true;
    return surface.worldNormal.y < m_Desc.slopeLimit;
}

// Returns false only when a raised attempt lands where it may not. Position, flags and pass are
// then left as the attempt made them, and the caller must reset all three.
bool NxController::attemptMove(const NxVec3& disp, uint32_t groups, float minDistance, bool useStep,
                               uint32_t& flags, Pass& pass)
{
    const NxVec3 side{disp.x, 0.0f, disp.z};
    const bool sideways = Length(side) > kNegligibleMotion;
    const float up = std::max(disp.y, 0.0f);
    const float step = (useStep && sideways) ? m_Desc.stepOffset : 0.0f;
    const double before = m_Position.y;
    // The up flag is set only if the caller asked to go up. A ceiling met by the step lift alone
    // is still recorded in the pass, but not flagged.
    if (up + step > 0.0f && sweepPass(NxVec3{0.0f, up + step, 0.0f}, groups, minDistance, false, pass) && up > 0.0f)
        flags |= kNxControllerCollisionUp;
    // The part of the lift owed to the step, which the down sweep must take back. With an up of
    // 0.2 and a rise of 0.5 it is 0.3; under a low ceiling it is less than the step offset.
    const float stepped = std::max(0.0f, float(m_Position.y - before) - up);
    if (sideways && sweepPass(side, groups, minDistance, true, pass))
        flags |= kNxControllerCollisionSides;
    const float down = stepped - std::min(disp.y, 0.0f);
    if (down > 0.0f && sweepPass(NxVec3{0.0f, -down, 0.0f}, groups, minDistance, false, pass))
    {
        flags |= kNxControllerCollisionDown;
        // Landing higher than the step offset lifted the capsule's lowest point, or on a slope too
        // steep to walk, is no step at all.
        const double foot = before - m_Desc.height * 0.5 - (m_Desc.radius + m_Desc.skinWidth) + up;
        // The round bottom can rest on an edge above its lowest point. With the foot at 0 and a
        // step offset of 0.3, a contact at 0.35 is refused even though the lift was only 0.3.
        if (step > 0.0f && (pass.last.point.y - foot > m_Desc.stepOffset ||
                            isSteepGround(pass.last.point, pass.last.normal, groups)))
            return false;
    }
    return true;
}

// Tests the same capsule with skin that sweepPass uses. It changes m_Position only; neither flags
// nor hits tell of it.
void NxController::recoverFromPenetration(uint32_t groups)
{
    btCapsuleShape skin(m_Desc.radius + m_Desc.skinWidth, m_Desc.height);
    btCollisionObject query;
    query.setCollisionShape(&skin);
    for (int pass = 0; pass < kRecoveryPasses; ++pass)
    {
        query.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(float(m_Position.x),
                                                                                   float(m_Position.y),
                                                                                   float(m_Position.z))));
        PenetrationCallback callback(query, m_Actor, groups);
        m_Scene.world().contactTest(&query, callback);
        if (callback.deepest >= -kPenetrationTolerance)
            return;
        // With deepest at -0.03 and a push of (0, 1, 0), the capsule rises by 0.03. That may press
        // it into another shape, which the next pass then finds.
        Add(m_Position, FromBullet(callback.push * -callback.deepest));
    }
}

// A refused displacement changes neither the position nor the actor and leaves the flags zero. The
// last argument is not used.
void NxController::move(const NxVec3& disp, uint32_t activeGroups, float minDistance, uint32_t& collisionFlags, float)
{
    collisionFlags = 0;
    if (!IsFinite(disp))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "Controller displacement is not finite.");
        return;
    }
    // Bullet's sweeps square lengths in floats: a longer move would turn the position into NaN.
    if (std::fabs(disp.x) > kLongestMove || std::fabs(disp.y) > kLongestMove || std::fabs(disp.z) > kLongestMove)
    {
        NX_REFUSE(kNxErrorInvalidParameter, "Controller displacement is too large.");
        return;
    }
    if (m_Collision)
        recoverFromPenetration(activeGroups);
    // Taken after the recovery, so that a second attempt does not begin inside a shape the first
    // was freed from.
    const NxExtendedVec3 start = m_Position;
    Pass pass;
    if (!attemptMove(disp, activeGroups, minDistance, true, collisionFlags, pass))
    {
        m_Position = start;
        collisionFlags = 0;
        pass = Pass();
        // The result needs no check: without a step, attemptMove returns true.
        attemptMove(disp, activeGroups, minDistance, false, collisionFlags, pass);
    }
    // Comes before the callbacks, so they find the actor at its new place.
    placeActor();
    if (!m_Desc.callback)
        return;
    for (const NxControllerShapeHit& hit : pass.hits)
    {
        // A touched shape belongs to another controller if its actor is that controller's; such a
        // hit goes to onControllerHit instead of onShapeHit.
        const auto other = std::find_if(m_Controllers.begin(), m_Controllers.end(), [&](const NxController* c) {
            return c->getActor() == &hit.shape->getActor();
        });
        if (other != m_Controllers.end())
            m_Desc.callback->onControllerHit(NxControllersHit{this, *other});
        else
            m_Desc.callback->onShapeHit(hit);
    }
}

NxControllerManager::~NxControllerManager() { purgeControllers(); }

// Returns null for a bad descriptor or when the scene refuses the actor. The actor is made first,
// so that a refusal leaves no memory to give back.
NxController* NxControllerManager::createController(NxScene* scene, const NxCapsuleControllerDesc& desc)
{
    if (!scene || !desc.isValid())
    {
        NX_REFUSE(kNxErrorInvalidParameter, "Invalid character controller descriptor.");
        return nullptr;
    }
    NxShapeDesc shape;
    shape.type = kNxShapeCapsule;
    shape.radius = desc.radius;
    shape.height = desc.height;
    shape.axis = 1;
    NxBodyDesc body;
    // Kinematic, so that contacts and gravity do not move it; placeActor does.
    body.flags = kNxBodyKinematic | kNxBodyDisableGravity;
    NxActorDesc actorDesc;
    actorDesc.globalPose.position = NxVec3{float(desc.position.x), float(desc.position.y), float(desc.position.z)};
    actorDesc.shapes.push_back(shape);
    // Points at a local, which must live until createActor returns.
    actorDesc.body = &body;
    NxActor* actor = scene->createActor(actorDesc);
    if (!actor)
        return nullptr;
    void* memory = m_Allocator.malloc(sizeof(NxController));
    NxController* controller = new (memory) NxController(*scene, *actor, desc, m_Controllers);
    m_Controllers.push_back(controller);
    return controller;
}

// Controllers this manager does not list are ignored. Having been built with placement new, the
// controller needs its destructor called by hand before its memory is freed.
void NxControllerManager::releaseController(NxController& controller)
{
    const auto found = std::find(m_Controllers.begin(), m_Controllers.end(), &controller);
    if (found == m_Controllers.end())
        return;
    m_Controllers.erase(found);
    // Fetched and released while the controller still exists to name it.
    NxActor& actor = *controller.getActor();
    actor.getScene().releaseActor(actor);
    controller.~NxController();
    m_Allocator.free(&controller);
}

// Ends because releaseController takes the controller out of the list.
void NxControllerManager::purgeControllers()
{
    while (!m_Controllers.empty())
        releaseController(*m_Controllers.back());
}

// The manager itself lives in the allocator's memory, so it must go through
// NxReleaseControllerManager, not delete.
NxControllerManager* NxCreateControllerManager(NxUserAllocator* allocator)
{
    if (!allocator)
        return nullptr;
    return new (allocator->malloc(sizeof(NxControllerManager))) NxControllerManager(*allocator);
}

void NxReleaseControllerManager(NxControllerManager* manager)
{
    if (!manager)
        return;
    // Taken before the destructor runs, because the manager can no longer be asked for it
    // afterwards.
    NxUserAllocator& allocator = manager->getAllocator();
    manager->~NxControllerManager();
    allocator.free(manager);
}
