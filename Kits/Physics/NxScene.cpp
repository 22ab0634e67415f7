/*
 * Owns a Bullet soft-rigid world and lays a scene of actors, joints, cloths and materials over it.
 * simulate prepares the objects, takes one Bullet step and leaves its results pending;
 * fetchResults then writes the cloth results and calls the contact, trigger and joint listeners,
 * and must run before simulate is accepted again. Between steps the scene remembers which pairs
 * touched, so that it can tell a start, a continuation and an end apart. Per-manifold memos let
 * resting pairs be passed over, and each change to groups, pair flags or shapes must go through
 * touchFiltersChanged so those memos are not trusted for too long.
 */
#include "Kits/Physics/NxScene.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletSoftBody/btSoftBodyRigidBodyCollisionConfiguration.h>
#include <BulletSoftBody/btSoftBodySolvers.h>
#include <BulletSoftBody/btSoftRigidDynamicsWorld.h>

#include <algorithm>

#include "Kits/Physics/HeightFieldClothCollision.h"
#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxCloth.h"
#include "Kits/Physics/NxJoint.h"
#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxShape.h"

using namespace PhysicsKit;

// The user pointer has two meanings: a trigger object carries its shape, a body carries its actor.
// Cloth objects fit neither cast, so callers sort them out with IsClothObject first.
NxActor* PhysicsKit::ActorOf(const btCollisionObject* object)
{
    if (IsTriggerObject(object))
        return &static_cast<NxShape*>(object->getUserPointer())->getActor();
    return static_cast<NxActor*>(object->getUserPointer());
}

namespace
{
// A body's own collision object when the body has no solid shape: it meets nothing.
bool IsEmptyBody(const btCollisionObject* object)
{
    // The trigger test must come first, because a trigger's user pointer is a shape and the cast
    // to an actor would be wrong for it.
    return !IsTriggerObject(object) && !static_cast<const NxActor*>(object->getUserPointer())->hasSolidShapes();
}

// Cloth meets the solid bodies, never triggers or other cloth.
bool ClothMayMeet(const btCollisionObject* other)
{
    // IsClothObject stands first because the last test and ActorOf below read the user pointer as
    // a shape or an actor.
    if (IsClothObject(other) || IsTriggerObject(other) || IsEmptyBody(other))
        return false;
    return !ActorOf(other)->readActorFlag(kNxActorDisableCollision);
}

// Pairs Bullet need never look at, whatever the groups say later: parts of one actor, two
// triggers, two static actors, a body without solid shapes. Group filtering is per shape, in the
// compound callbacks.
struct KitOverlapFilter : btOverlapFilterCallback
{
    // With this callback set, Bullet asks it instead of comparing its own group and mask bits.
    // Cloth is settled before the rest, since the later tests need objects whose actor can be
    // looked up.
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override
    {
        const auto* object0 = static_cast<const btCollisionObject*>(proxy0->m_clientObject);
        const auto* object1 = static_cast<const btCollisionObject*>(proxy1->m_clientObject);
        if (IsClothObject(object0))
            return ClothMayMeet(object1);
        if (IsClothObject(object1))
            return ClothMayMeet(object0);
        if (IsEmptyBody(object0) || IsEmptyBody(object1))
            return false;
        const NxActor* actor0 = ActorOf(object0);
        const NxActor* actor1 = ActorOf(object1);
        if (actor0 == actor1 || (IsTriggerObject(object0) && IsTriggerObject(object1)) ||
            actor0->readActorFlag(kNxActorDisableCollision) || actor1->readActorFlag(kNxActorDisableCollision))
            return false;
        // One moving side is enough. Two static actors cannot come to touch by simulation, so
        // their pair is left out here.
        return actor0->isDynamic() || actor1->isDynamic();
    }
};

// The shape of a contact point's side: the trigger shape itself, or the compound child.
NxShape* ShapeAt(const btCollisionObject* object, int childIndex)
{
    // A trigger object stands for exactly one shape, so the child index is ignored for it.
    if (IsTriggerObject(object))
        return static_cast<NxShape*>(object->getUserPointer());
    const NxActor* actor = static_cast<const NxActor*>(object->getUserPointer());
    const btCompoundShape* compound = actor->compound();
    // An index that names no child, such as -1, gives null, and the callers treat that as no
    // contact.
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
        return nullptr;
    return static_cast<NxShape*>(compound->getChildShape(childIndex)->getUserPointer());
}

// The soft-rigid world with its moving bodies in view, for what follows a step.
class KitWorld : public btSoftRigidDynamicsWorld
{
public:
    using btSoftRigidDynamicsWorld::btSoftRigidDynamicsWorld;
    // Bullet keeps this list protected; the subclass opens it read-only. The casts to KitWorld
    // further down hold because the constructor makes m_World as exactly this type.
    const btAlignedObjectArray<btRigidBody*>& movingBodies() const { return m_nonStaticRigidBodies; }
};

// A trigger shape's object against a solid one: what the trigger reports look at.
bool IsTriggerManifold(const btCollisionObject* object0, const btCollisionObject* object1)
{
    // The inequality asks for exactly one trigger: two triggers or two solid bodies both give
    // false.
    return IsTriggerObject(object0) != IsTriggerObject(object1) && !IsClothObject(object0) && !IsClothObject(object1);
}

NxVec3 Scaled(const btVector3& v, float factor) { return FromBullet(v * factor); }
NxVec3 Sum(const NxVec3& a, const NxVec3& b) { return NxVec3{a.x + b.x, a.y + b.y, a.z + b.z}; }

// Orders the two addresses so that (a, b) and (b, a) find the same entry in m_ShapePairFlags.
std::pair<const NxShape*, const NxShape*> PairKey(const NxShape* a, const NxShape* b)
{
    return a < b ? std::make_pair(a, b) : std::make_pair(b, a);
}
}  // namespace

// Builds the Bullet parts in the order they need each other: the world takes plain pointers to the
// dispatcher, broadphase, solvers and configuration, which therefore have to outlive it. It ends
// by making the material at index 0, which releaseMaterial refuses to remove.
NxScene::NxScene(NxPhysicsSDK& sdk, const NxSceneDesc& desc)
    : m_SDK(sdk), m_Desc(desc), m_MaxTimestep(desc.maxTimestep), m_MaxIterations(desc.maxSubSteps)
{
    m_Configuration = std::make_unique<btSoftBodyRigidBodyCollisionConfiguration>();
    m_Dispatcher = std::make_unique<btCollisionDispatcher>(m_Configuration.get());
    RegisterHeightFieldClothCollision(*m_Dispatcher);
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_ClothSolver = MakeClothSolver();
    m_World = std::make_unique<KitWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Configuration.get(),
                                         m_ClothSolver.get());
    ConnectClothSolver(*m_ClothSolver, *m_World);
    m_Filter = std::make_unique<KitOverlapFilter>();
    // The pair cache keeps a plain pointer, so m_Filter has to live as long as the world may look
    // for pairs.
    m_World->getPairCache()->setOverlapFilterCallback(m_Filter.get());
    // Same scene, same steps, same results: pairs are processed in a sorted order.
    m_World->getDispatchInfo().m_deterministicOverlappingPairs = true;
    m_World->setGravity(ToBullet(desc.gravity));
    // Soft bodies read gravity from the world info and rigid bodies get it from the world, so both
    // are set, here and in setGravity.
    m_World->getWorldInfo().m_gravity = ToBullet(desc.gravity);
    // Bullet's distances to a shape, which cloth contacts use, are interpolated in voxels of 0.25
    // by default: a box of a few tenths gets rounded corners that cloth sinks into by centimetres.
    m_World->getWorldInfo().m_sparsesdf.setDefaultVoxelsz(0.025f);
    // The new voxel size is only a default until Reset, which empties the distance cache and takes
    // the default over.
    m_World->getWorldInfo().m_sparsesdf.Reset();
    // All bits set means every group collides with every other until setGroupCollisionFlag clears
    // a pair.
    for (uint32_t& row : m_GroupCollision)
        row = 0xffffffffu;
    NxMaterialDesc standard;
    standard.dynamicFriction = 0.5f;
    standard.staticFriction = 0.5f;
    m_Materials.push_back(std::make_unique<NxMaterial>(*this, 0, standard));
}

// Cloths, joints and actors go while the Bullet world still stands, since the members holding it
// are destroyed only after this body. Joints go before actors because Bullet's constraints refer
// to the bodies.
NxScene::~NxScene()
{
    m_ClothList.clear();
    m_Cloths.clear();
    releaseAllJoints();
    m_ActorList.clear();
    // Actors are destroyed one at a time from the newest to the oldest, an order that clear() does
    // not promise.
    while (!m_Actors.empty())
        m_Actors.pop_back();
}

// Refuses a gravity that is not finite before it can reach a body, where it would spread into
// velocities and positions.
void NxScene::setGravity(const NxVec3& gravity)
{
    if (!IsFinite(gravity))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxScene::setGravity: the gravity is not finite");
        return;
    }
    m_World->setGravity(ToBullet(gravity));
    m_World->getWorldInfo().m_gravity = ToBullet(gravity);
    // Bullet hands a new gravity to awake bodies only; a sleeping one would wake to the old one.
    for (NxActor* actor : m_ActorList)
        if (actor->isDynamic() && !actor->readBodyFlag(kNxBodyDisableGravity))
            actor->body()->setGravity(ToBullet(gravity));
}

NxVec3 NxScene::getGravity() const { return FromBullet(m_World->getGravity()); }

btDiscreteDynamicsWorld& NxScene::world() const { return *m_World; }

NxCloth* NxScene::createCloth(const NxClothDesc& desc)
{
    if (!desc.isValid())
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxScene::createCloth: invalid cloth descriptor");
        return nullptr;
    }
    // m_Cloths owns the cloth and m_ClothList holds its plain pointer at the same index. The two
    // are always changed together, because releaseCloth finds the owner by that index.
    m_Cloths.push_back(std::make_unique<NxCloth>(*this, desc));
    m_ClothList.push_back(m_Cloths.back().get());
    return m_ClothList.back();
}

void NxScene::releaseCloth(NxCloth& cloth)
{
    auto found = std::find(m_ClothList.begin(), m_ClothList.end(), &cloth);
    if (found == m_ClothList.end())
    {
        NX_REFUSE(kNxErrorInvalidOperation, "NxScene::releaseCloth: the cloth is not this scene's");
        return;
    }
    // The index is taken before the erase, which makes the iterator invalid.
    const auto index = found - m_ClothList.begin();
    m_ClothList.erase(found);
    m_Cloths.erase(m_Cloths.begin() + index);
}

// The distance cache that cloth contacts use identifies shapes by address. Cells left behind by a
// freed shape could be taken for those of a new shape at the same address.
void NxScene::forgetBulletShape(btCollisionShape* shape)
{
    m_World->getWorldInfo().m_sparsesdf.RemoveReferences(shape);
}

// The three values are kept for getTiming. simulate takes one step of the whole elapsed time and
// does not read them.
void NxScene::setTiming(float maxTimestep, uint32_t maxIterations, int method)
{
    m_MaxTimestep = maxTimestep;
    m_MaxIterations = maxIterations;
    m_TimingMethod = method;
}

void NxScene::getTiming(float& maxTimestep, uint32_t& maxIterations, int& method) const
{
    maxTimestep = m_MaxTimestep;
    maxIterations = m_MaxIterations;
    method = m_TimingMethod;
}

bool NxScene::simulate(float elapsedTime)
{
    // Written as a negated comparison so that NaN is refused too: NaN >= 0 is false, and the
    // negation makes it true. A time of 0 passes, and the pending check keeps one step's results
    // from being overwritten by the next.
    if (!(elapsedTime >= 0.0f) || !std::isfinite(elapsedTime) || m_Pending)
    {
        NX_REFUSE(kNxErrorInvalidOperation,
                  "NxScene::simulate: a negative or NaN time, or the last step's results are not fetched");
        return false;
    }
    // Without an anisotropic material every body's friction is plain: the bodies are set once
    // more after the last one goes, then left alone.
    const bool anisotropic = std::any_of(m_Materials.begin(), m_Materials.end(), [](const auto& material) {
        // Released materials leave a null slot in the list, hence the test before the descriptor
        // is read.
        return material && (material->getDesc().flags & kNxMaterialAnisotropic);
    });
    // The step after the last anisotropic material goes still counts as anisotropic, so the actors
    // get one more prepareStep. If the material is present at step 1 and gone at step 2, the flag
    // is true, true, then false at step 3.
    const bool anisotropicFriction = anisotropic || m_HadAnisotropicMaterial;
    m_HadAnisotropicMaterial = anisotropic;
    // Must come before the step, which changes the velocities that contact reports give as those
    // before the impact.
    keepVelocitiesBeforeStep();
    // The walk over all actors is skipped unless a kinematic target, a vehicle or anisotropic
    // friction calls for it, which spares large scenes the cost on ordinary steps.
    if (m_KinematicTargetGiven || m_VehicleCount > 0 || anisotropicFriction)
        for (NxActor* actor : m_ActorList)
            actor->prepareStep(elapsedTime, anisotropicFriction);
    m_KinematicTargetGiven = false;
    for (const auto& joint : m_Joints)
        joint->prepareStep(elapsedTime);
    for (NxCloth* cloth : m_ClothList)
        cloth->prepareStep(elapsedTime);
    // No sub-steps: exactly one Bullet step of the given length (none for 0).
    t_SteppingScene = this;
    m_World->stepSimulation(elapsedTime, 0);
    // The pointer names this scene only for the duration of Bullet's step and is null again
    // afterwards.
    t_SteppingScene = nullptr;
    for (NxCloth* cloth : m_ClothList)
        cloth->constrainToSkin();
    // Drops distance cells that have not been queried for a while; without this the cache would
    // keep growing as cloth moves over shapes.
    if (!m_ClothList.empty())
        m_World->getWorldInfo().m_sparsesdf.GarbageCollect();
    const float angularLimit = m_SDK.getParameter(kNxMaxAngularVelocity);
    // The list describes the last step alone: it is rebuilt here from the bodies awake after it,
    // and releaseActor takes out an actor that goes before the next one.
    m_ActiveTransforms.clear();
    // The dynamic actors through their bodies: a body asleep after the step did not move in it and
    // Bullet stilled it, so its actor is not even looked at. A kinematic one may have been placed.
    const btAlignedObjectArray<btRigidBody*>& bodies = static_cast<KitWorld&>(*m_World).movingBodies();
    for (int i = 0; i < bodies.size(); ++i)
    {
        const btRigidBody& body = *bodies[i];
        const bool sleeping = body.getActivationState() == ISLAND_SLEEPING;
        if (sleeping && !body.isKinematicObject())
            continue;
        NxActor* actor = static_cast<NxActor*>(body.getUserPointer());
        // The clamp and the trigger sync come after Bullet has moved the body, so the triggers
        // follow its new pose. A sleeping kinematic body gets this far too, but is not listed as
        // active.
        actor->clampAngularVelocity(angularLimit);
        actor->syncTriggerObjects();
        if (!sleeping)
            m_ActiveTransforms.push_back(NxActiveTransform{actor, actor->userData(), actor->getGlobalPose(),
                                                           actor->readBodyFlag(kNxBodyKinematic)});
    }
    // collectTouch divides impulses by this length to get forces, so it has to be the length of
    // the step that produced them.
    m_LastStep = elapsedTime;
    m_Pending = true;
    ++m_SimulationCount;
    return true;
}

// Records each moving body's velocity in a slot and writes the slot's number into the body's
// second user index, so velocityBeforeStep finds it without a search.
void NxScene::keepVelocitiesBeforeStep()
{
    const btAlignedObjectArray<btRigidBody*>& bodies = static_cast<KitWorld&>(*m_World).movingBodies();
    m_BodiesBeforeStep.resize(size_t(bodies.size()));
    m_VelocitiesBeforeStep.resize(size_t(bodies.size()));
    for (int i = 0; i < bodies.size(); ++i)
    {
        btRigidBody& body = *bodies[i];
        // The index is written only when it differs; as long as the world's list keeps its order,
        // the bodies are not written to at all.
        if (body.getUserIndex2() != i)
            body.setUserIndex2(i);
        m_BodiesBeforeStep[size_t(i)] = &body;
        m_VelocitiesBeforeStep[size_t(i)] = FromBullet(body.getLinearVelocity());
    }
}

// An actor out of the world at the step was not moved by it.
NxVec3 NxScene::velocityBeforeStep(const NxActor& actor) const
{
    // A negative index turns into a huge size_t and fails the range test. The pointer comparison
    // catches an index left over from an earlier step, when the slot now belongs to another body;
    // the stored pointer is only compared, not followed.
    const size_t i = size_t(actor.body()->getUserIndex2());
    if (i < m_BodiesBeforeStep.size() && m_BodiesBeforeStep[i] == actor.body())
        return m_VelocitiesBeforeStep[i];
    return actor.getLinearVelocity();
}

// Both arguments are ignored, as simulate has already finished the step and there is nothing to
// wait for. It returns false when no step is pending, so each step's results are delivered once.
bool NxScene::fetchResults(uint32_t, bool)
{
    if (!m_Pending)
        return false;
    // Cleared before the listeners run, so a callback already sees the scene without a pending
    // step.
    m_Pending = false;
    for (NxCloth* cloth : m_ClothList)
        cloth->writeResults();
    // Contacts come before triggers because deliverContacts fills m_TriggerManifolds, which
    // deliverTriggers reads.
    deliverContacts();
    deliverTriggers();
    deliverJointBreaks();
    return true;
}

void NxScene::deliverJointBreaks()
{
    // Breaks are collected first and reported afterwards, because releaseJoint erases from
    // m_Joints and would upset a loop over it.
    std::vector<std::pair<NxJoint*, float>> broken;
    for (const auto& joint : m_Joints)
    {
        float force = 0.0f;
        // takeBreak is asked of every joint even when there is no listener; the listener is
        // checked only after this loop.
        if (joint->takeBreak(force))
            broken.emplace_back(joint.get(), force);
    }
    if (!m_UserNotify)
        return;
    // A true answer from the listener asks for the joint to be released; after false the broken
    // joint stays in the scene.
    for (const auto& entry : broken)
        if (m_UserNotify->onJointBreak(entry.second, *entry.first))
            releaseJoint(*entry.first);
}

// Null passes, so a joint descriptor may leave a side without an actor. Anything else must be in
// this scene's list, which is searched from the start.
bool NxScene::ownsActor(const NxActor* actor) const
{
    return !actor || std::find(m_ActorList.begin(), m_ActorList.end(), actor) != m_ActorList.end();
}

NxJoint* NxScene::createFixedJoint(const NxFixedJointDesc& desc)
{
    if (!desc.isValid() || !ownsActor(desc.actors[0]) || !ownsActor(desc.actors[1]))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxScene::createFixedJoint: invalid joint descriptor");
        return nullptr;
    }
    m_Joints.push_back(std::make_unique<NxJoint>(*this, desc));
    return m_Joints.back().get();
}

// Shared by the createJoint overloads. The joint is made first and loaded last: the conditions run
// from left to right, so loadFromDesc sees only a valid descriptor with actors of this scene. On
// refusal the unique_ptr destroys the joint and m_Joints is untouched.
template <class Joint, class Desc>
Joint* NxScene::addJoint(const Desc& desc, const char* refusal)
{
    auto joint = std::make_unique<Joint>(*this);
    if (!desc.isValid() || !ownsActor(desc.actor[0]) || !ownsActor(desc.actor[1]) || !joint->loadFromDesc(desc))
    {
        NX_REFUSE(kNxErrorInvalidParameter, refusal);
        return nullptr;
    }
    // The plain pointer is taken before the move, which leaves the local unique_ptr empty.
    Joint* made = joint.get();
    m_Joints.push_back(std::move(joint));
    return made;
}

NxRevoluteJoint* NxScene::createJoint(const NxRevoluteJointDesc& desc)
{
    return addJoint<NxRevoluteJoint>(desc, "NxScene::createJoint: invalid revolute joint descriptor");
}

NxDistanceJoint* NxScene::createJoint(const NxDistanceJointDesc& desc)
{
    return addJoint<NxDistanceJoint>(desc, "NxScene::createJoint: invalid distance joint descriptor");
}

NxSphericalJoint* NxScene::createJoint(const NxSphericalJointDesc& desc)
{
    return addJoint<NxSphericalJoint>(desc, "NxScene::createJoint: invalid spherical joint descriptor");
}

NxD6Joint* NxScene::createJoint(const NxD6JointDesc& desc)
{
    return addJoint<NxD6Joint>(desc, "NxScene::createJoint: invalid D6 joint descriptor");
}

// The listener hears of each joint while all of them still exist; only then are they destroyed
// together.
void NxScene::releaseAllJoints()
{
    if (m_UserNotify)
        for (const auto& joint : m_Joints)
            m_UserNotify->onJointRelease(*joint);
    m_Joints.clear();
}

// Destroys the joint without calling onJointRelease, unlike releaseAllJoints and releaseActor. The
// reference is dead once this returns.
void NxScene::releaseJoint(NxJoint& joint)
{
    auto found = std::find_if(m_Joints.begin(), m_Joints.end(), [&](const auto& own) { return own.get() == &joint; });
    if (found == m_Joints.end())
    {
        NX_REFUSE(kNxErrorInvalidOperation, "NxScene::releaseJoint: the joint is not this scene's");
        return;
    }
    m_Joints.erase(found);
}

// Whether the manifold has a point that touches: within the skin width, between shapes that may
// collide. The check of the last children met is kept: a body's points mostly join the same pair
// of children, whose shapes are then not looked up again.
bool NxScene::manifoldTouches(const btPersistentManifold& manifold, float touchDistance, ChildPairCheck& check) const
{
    for (int j = 0; j < manifold.getNumContacts(); ++j)
    {
        const btManifoldPoint& point = manifold.getContactPoint(j);
        // Distances are negative when shapes overlap. With a skin width of 0.01, points at -0.002
        // and 0.01 touch and one at 0.011 does not.
        if (point.getDistance() > touchDistance)
            continue;
        if (!check.known || check.children[0] != point.m_index0 || check.children[1] != point.m_index1)
        {
            const NxShape* shape0 = ShapeAt(manifold.getBody0(), point.m_index0);
            const NxShape* shape1 = ShapeAt(manifold.getBody1(), point.m_index1);
            const bool collide = shape0 && shape1 && shapesMayCollide(*shape0, *shape1);
            // The result lives in the manifold's ManifoldTouch and so survives from step to step.
            // That holds only while the filters stand still: a new filter stamp makes
            // deliverContacts reset it.
            check = ChildPairCheck{{point.m_index0, point.m_index1}, collide, true};
        }
        // One touching point settles the question, so the remaining points are not read.
        if (check.collide)
            return true;
    }
    return false;
}

// The pair's touching points, patches and forces from its manifolds: one patch per shape pair of
// a manifold, shape pairs in creation order so the stream does not depend on Bullet's manifold
// order.
void NxScene::collectTouch(const TouchingManifold* begin, const TouchingManifold* end, NxContactPair& pair) const
{
    const float touchDistance = m_SDK.getParameter(kNxSkinWidth);
    // Bullet gives impulses, and a force is an impulse over the step's length: with a step of
    // 0.02, an impulse of 0.5 becomes a force of 25. A step of length 0 gives forces of 0 rather
    // than a division by zero.
    const float toForce = m_LastStep > 0.0f ? 1.0f / m_LastStep : 0.0f;
    pair.actors[0] = begin->actor0;
    pair.actors[1] = begin->actor1;
    pair.velocitiesBeforeStep[0] = velocityBeforeStep(*begin->actor0);
    pair.velocitiesBeforeStep[1] = velocityBeforeStep(*begin->actor1);
    // Maps the creation indices of two shapes to their slot in pair.stream, so several manifolds
    // of the same actors add to one entry per shape pair.
    std::map<std::pair<uint32_t, uint32_t>, size_t> shapePairIndex;
    for (const TouchingManifold* touching = begin; touching != end; ++touching)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(touching->manifold);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        const bool swapped = touching->swapped;
        // Bullet's normal points from its second body to its first. When the actors were swapped
        // the sign turns it round, so that in the report it always points from actors[1] to
        // actors[0].
        const float side = swapped ? -1.0f : 1.0f;
        std::map<size_t, size_t> patchOfShapePair;  // one patch per shape pair of this manifold
        for (int j = 0; j < manifold->getNumContacts(); ++j)
        {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            NxShape* shape0 = ShapeAt(object0, point.m_index0);
            NxShape* shape1 = ShapeAt(object1, point.m_index1);
            if (point.getDistance() > touchDistance || !shape0 || !shape1 || !shapesMayCollide(*shape0, *shape1))
                continue;
            // The shapes are swapped like the actors, so shapes[0] belongs to actors[0] in every
            // entry.
            if (swapped)
                std::swap(shape0, shape1);
            const auto shapeKey = std::make_pair(shape0->getCreationIndex(), shape1->getCreationIndex());
            auto found = shapePairIndex.find(shapeKey);
            if (found == shapePairIndex.end())
            {
                found = shapePairIndex.emplace(shapeKey, pair.stream.size()).first;
                NxContactShapePair shapes;
                shapes.shapes[0] = shape0;
                shapes.shapes[1] = shape1;
                pair.stream.push_back(shapes);
            }
            // The reference is taken after the push_back above, which may move the stream's
            // elements.
            NxContactShapePair& shapes = pair.stream[found->second];
            auto patchIndex = patchOfShapePair.find(found->second);
            if (patchIndex == patchOfShapePair.end())
            {
                patchIndex = patchOfShapePair.emplace(found->second, shapes.patches.size()).first;
                shapes.patches.push_back(NxContactPatch{Scaled(point.m_normalWorldOnB, side), {}});
            }
            NxContactPatch* patch = &shapes.patches[patchIndex->second];
            // Whichever order Bullet used, the position reported is the one on the surface of
            // actors[0].
            const btVector3& position = swapped ? point.m_positionWorldOnB : point.m_positionWorldOnA;
            patch->points.push_back(NxContactPoint{FromBullet(position), point.getDistance()});
            pair.sumNormalForce =
                Sum(pair.sumNormalForce, Scaled(point.m_normalWorldOnB, side * point.getAppliedImpulse() * toForce));
            // The friction impulse is the sum of its parts along the two lateral directions, and
            // gets the same sign and scale as the normal force.
            const btVector3 friction = point.m_lateralFrictionDir1 * point.m_appliedImpulseLateral1 +
                                       point.m_lateralFrictionDir2 * point.m_appliedImpulseLateral2;
            pair.sumFrictionForce = Sum(pair.sumFrictionForce, Scaled(friction, side * toForce));
        }
    }
    // The map iterates by creation indices, so entries found as (7, 2) and then (3, 9) leave as
    // (3, 9), (7, 2). Each slot is moved out exactly once.
    std::vector<NxContactShapePair> ordered;
    ordered.reserve(shapePairIndex.size());
    for (const auto& index : shapePairIndex)
        ordered.push_back(std::move(pair.stream[index.second]));
    pair.stream = std::move(ordered);
}

// Every step tracks which actor pairs touch, so that starts and ends are known whatever reports
// are asked for later; the points, patches and forces are gathered only for the pairs reported.
// The reports go out once all are gathered, in the order of the pairs' keys.
void NxScene::deliverContacts()
{
    const float touchDistance = m_SDK.getParameter(kNxSkinWidth);
    // Remembered touches were judged by the old skin width, so a new one has to discard them just
    // as a changed filter does.
    if (touchDistance != m_MemoTouchDistance)
    {
        m_MemoTouchDistance = touchDistance;
        touchFiltersChanged();
    }
    m_TriggerManifolds.clear();
    const int manifolds = m_Dispatcher->getNumManifolds();
    // Whether the touching manifolds differ from the last step's. Only then can a pair start or
    // end its touch; otherwise the pairs are the last step's, and a memo left alone is unchanged.
    bool changed = m_PreviousTouchesEdited || size_t(manifolds) != m_ManifoldMemos.size();
    m_PreviousTouchesEdited = false;
    m_ManifoldMemos.resize(size_t(manifolds));
    m_ManifoldTouches.resize(size_t(manifolds));
    // Compares what the sorted list and the reports are made from. If a new pair in a slot gives
    // an equal entry, the list from the last step still holds.
    const auto sameEntry = [](const TouchingManifold& a, const TouchingManifold& b) {
        return a.manifold == b.manifold && a.key.actor0 == b.key.actor0 && a.key.actor1 == b.key.actor1 &&
               a.reports == b.reports && a.swapped == b.swapped && a.actor0 == b.actor0 && a.actor1 == b.actor1;
    };
    for (int i = 0; i < manifolds; ++i)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        // As Bullet's narrow phase tells a pair it passes over. A pile at rest is most of a big
        // scene's pairs, and this saves walking their points, shapes and actors every step.
        const bool resting = !object0->isActive() && !object1->isActive();
        ManifoldMemo& memo = m_ManifoldMemos[size_t(i)];
        // A memo belongs to a place in the dispatcher's list, and Bullet may put another manifold
        // there. It is believed only if the manifold, both objects and the filter stamp are the
        // same.
        const bool samePair = memo.manifold == manifold && memo.objects[0] == object0 && memo.objects[1] == object1 &&
                              memo.filterStamp == m_TouchFilterStamp;
        const bool wasResting = memo.resting;
        memo.resting = resting;
        if (!samePair)
        {
            memo.manifold = manifold;
            memo.objects[0] = object0;
            memo.objects[1] = object1;
            memo.filterStamp = m_TouchFilterStamp;
            memo.trigger = IsTriggerManifold(object0, object1);
            memo.solid = !IsTriggerObject(object0) && !IsTriggerObject(object1) && !IsClothObject(object0) &&
                         !IsClothObject(object1);
        }
        // The trigger reports read only these, rather than walk every manifold again.
        if (memo.trigger)
            m_TriggerManifolds.push_back(i);
        // The manifold must have been at rest last time as well: the step in which the bodies fell
        // asleep could still change its points, so they are read once more after it.
        if (samePair && resting && wasResting)
            continue;
        ManifoldTouch& touch = m_ManifoldTouches[size_t(i)];
        const bool wasTouching = memo.touching;
        TouchingManifold before{};
        if (!samePair)
        {
            // The old entry is saved for the comparison below before the slot is cleared for the
            // new pair.
            before = touch.entry;
            touch = ManifoldTouch{};
        }
        memo.touching = memo.solid && manifoldTouches(*manifold, touchDistance, touch.check);
        // A null actor0 marks an entry not yet built. It is made at the first touch and then kept,
        // even through steps in which the pair does not touch.
        if (memo.touching && !touch.entry.actor0)
        {
            NxActor* actor0 = ActorOf(object0);
            NxActor* actor1 = ActorOf(object1);
            // The actor created first always comes first in the key. If Bullet's bodies have
            // creation indices 9 and 4, the key is (4, 9) and swapped is true, which collectTouch
            // needs to turn the normals.
            const bool swapped = actor0->getCreationIndex() > actor1->getCreationIndex();
            if (swapped)
                std::swap(actor0, actor1);
            touch.entry = TouchingManifold{ContactKey{actor0->getCreationIndex(), actor1->getCreationIndex(), 0, 0}, i,
                                           getActorGroupPairFlags(actor0->getGroup(), actor1->getGroup()), actor0,
                                           actor1, swapped};
        }
        // The same pair keeps its entry; a new pair in the manifold's place may make the same one.
        if (memo.touching != wasTouching || (memo.touching && !samePair && !sameEntry(before, touch.entry)))
            changed = true;
    }

    // One report to send. Its events field holds a single flag, as report is called with one flag
    // at a time.
    struct Event
    {
        ContactKey key;
        NxActor* actors[2];
        uint32_t events;
        size_t firstManifold;  // touching pairs only
    };
    std::vector<Event> reported;
    // Keeps an event only if the group pair asked for it and a listener is set. The touch tracking
    // around it goes on in either case.
    const auto report = [&](const ContactKey& key, NxActor* actor0, NxActor* actor1, uint32_t events,
                            uint32_t reports, size_t firstManifold) {
        events &= reports;
        if (events && m_ContactReport)
            reported.push_back(Event{key, {actor0, actor1}, events, firstManifold});
    };
    // A pair at rest is not simulated, so it has no continued touch to report until a body wakes.
    const auto atRest = [&](const TouchingManifold& touching) {
        return m_ManifoldMemos[size_t(touching.manifold)].resting;
    };
    // With the same touching manifolds there are no starts or ends. The indices kept from the last
    // rebuild still fit m_TouchingManifolds, so only continued touches remain to be reported.
    if (!changed)
    {
        for (const size_t first : m_ContinuedTouchReports)
        {
            const TouchingManifold& touching = m_TouchingManifolds[first];
            if (!atRest(touching))
                report(touching.key, touching.actor0, touching.actor1, kNxNotifyOnTouch, touching.reports, first);
        }
    }
    else
    {
        // A pair's manifolds stay in Bullet's order, as its points were always gathered. Contact
        // keys have no shapes, so the actor pair packed in one word orders them.
        m_TouchingManifolds.clear();
        for (int i = 0; i < manifolds; ++i)
            if (m_ManifoldMemos[size_t(i)].touching)
                m_TouchingManifolds.push_back(m_ManifoldTouches[size_t(i)].entry);
        // Actors 2 and 7 become 2 in the upper 32 bits and 7 in the lower, so plain integer
        // comparison orders by the first actor and then by the second.
        const auto pairOf = [](const TouchingManifold& touching) {
            return uint64_t(touching.key.actor0) << 32 | touching.key.actor1;
        };
        std::sort(m_TouchingManifolds.begin(), m_TouchingManifolds.end(),
                  [&](const TouchingManifold& a, const TouchingManifold& b) {
                      const uint64_t pairA = pairOf(a), pairB = pairOf(b);
                      return pairA < pairB || (pairA == pairB && a.manifold < b.manifold);
                  });

        // The pairs touching now (each with its first manifold) merged with those touching before.
        m_ContinuedTouchReports.clear();
        std::vector<TouchingPair> now;
        now.reserve(m_PreviousTouches.size());
        auto previous = m_PreviousTouches.cbegin();
        const auto previousEnd = m_PreviousTouches.cend();
        // An ended pair may have no manifold left to read its flags from, so they are looked up by
        // the actors' present groups. The manifold index of 0 is a filler that end events do not
        // use.
        const auto ended = [&](const TouchingPair& pair) {
            NxActor* actor0 = pair.second.first;
            NxActor* actor1 = pair.second.second;
            report(pair.first, actor0, actor1, kNxNotifyOnEndTouch,
                   getActorGroupPairFlags(actor0->getGroup(), actor1->getGroup()), 0);
        };
        // Both lists are sorted by key, so one pass is enough. With 1-2 and 1-5 touching before
        // and 1-2 and 3-4 now, 1-2 continues, 1-5 ends when the pass reaches 3-4, and 3-4 starts.
        for (size_t i = 0; i < m_TouchingManifolds.size(); ++i)
        {
            const TouchingManifold& touching = m_TouchingManifolds[i];
            // The sort puts a pair's manifolds side by side; only the first of them stands for the
            // pair.
            if (i > 0 && !(m_TouchingManifolds[i - 1].key < touching.key))
                continue;
            for (; previous != previousEnd && previous->first < touching.key; ++previous)
                ended(*previous);
            // The loop above has passed all smaller keys, so the previous key is equal if the
            // current one is not smaller than it.
            const bool wasTouching = previous != previousEnd && !(touching.key < previous->first);
            if (wasTouching)
                ++previous;
            // Remembered even when the pair rests or has only just started: later steps without
            // changes report from this list and test for rest themselves.
            if (touching.reports & kNxNotifyOnTouch)
                m_ContinuedTouchReports.push_back(i);
            if (!wasTouching)
                report(touching.key, touching.actor0, touching.actor1, kNxNotifyOnStartTouch, touching.reports, i);
            else if (!atRest(touching))
                report(touching.key, touching.actor0, touching.actor1, kNxNotifyOnTouch, touching.reports, i);
            now.emplace_back(touching.key, std::make_pair(touching.actor0, touching.actor1));
        }
        for (; previous != previousEnd; ++previous)
            ended(*previous);
        // The new list was built in key order, which the next merge relies on. The erase in
        // releaseActor keeps that order.
        m_PreviousTouches = std::move(now);
    }
    if (reported.empty())
        return;

    // Runs parallel to reported. All pairs are filled before the first callback, since a callback
    // may release things that the gathering reads.
    std::vector<NxContactPair> pairs(reported.size());
    for (size_t i = 0; i < reported.size(); ++i)
    {
        const Event& event = reported[i];
        // An ended pair has no touching points, so it carries just the actors and their
        // velocities, with an empty stream and no forces.
        if (event.events & kNxNotifyOnEndTouch)
        {
            pairs[i].actors[0] = event.actors[0];
            pairs[i].actors[1] = event.actors[1];
            pairs[i].velocitiesBeforeStep[0] = velocityBeforeStep(*event.actors[0]);
            pairs[i].velocitiesBeforeStep[1] = velocityBeforeStep(*event.actors[1]);
            continue;
        }
        const TouchingManifold* begin = m_TouchingManifolds.data() + event.firstManifold;
        const TouchingManifold* end = begin;
        const TouchingManifold* last = m_TouchingManifolds.data() + m_TouchingManifolds.size();
        // Equal keys are adjacent, so the pair's manifolds run from its first one up to the first
        // larger key.
        while (end != last && !(event.key < end->key))
            ++end;
        collectTouch(begin, end, pairs[i]);
    }
    for (size_t i = 0; i < reported.size(); ++i)
        m_ContactReport->onContactNotify(pairs[i], reported[i].events);
}

void NxScene::deliverTriggers()
{
    const float touchDistance = m_SDK.getParameter(kNxSkinWidth);
    // Holds the shape pairs that overlap now, in key order. A pair with several touching points
    // enters once, because emplace leaves an existing key alone.
    std::map<ContactKey, std::pair<NxShape*, NxShape*>> now;
    // A contact report that released an actor took its manifolds: then look at all again.
    const int manifolds = m_Dispatcher->getNumManifolds();
    if (size_t(manifolds) != m_ManifoldMemos.size())
    {
        m_TriggerManifolds.clear();
        for (int i = 0; i < manifolds; ++i)
        {
            const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
            if (IsTriggerManifold(manifold->getBody0(), manifold->getBody1()))
                m_TriggerManifolds.push_back(i);
        }
    }
    // Pairs at rest are in this list as well, so a body asleep inside a trigger still counts as
    // inside and gets no false leave.
    for (const int i : m_TriggerManifolds)
    {
        const btPersistentManifold* manifold = m_Dispatcher->getManifoldByIndexInternal(i);
        const btCollisionObject* object0 = manifold->getBody0();
        const btCollisionObject* object1 = manifold->getBody1();
        const bool triggerFirst = IsTriggerObject(object0);
        for (int j = 0; j < manifold->getNumContacts(); ++j)
        {
            const btManifoldPoint& point = manifold->getContactPoint(j);
            if (point.getDistance() > touchDistance)
                continue;
            NxShape* trigger = ShapeAt(triggerFirst ? object0 : object1, 0);
            NxShape* other = triggerFirst ? ShapeAt(object1, point.m_index1) : ShapeAt(object0, point.m_index0);
            if (!other || !shapesMayCollide(*trigger, *other))
                continue;
            // The trigger always comes first in the key, whichever side Bullet had it on. The
            // shape indices keep apart several shapes of the same two actors.
            const ContactKey key{trigger->getActor().getCreationIndex(), other->getActor().getCreationIndex(),
                                 trigger->getCreationIndex(), other->getCreationIndex()};
            now.emplace(key, std::make_pair(trigger, other));
        }
    }
    // Takes the pairs inside now and adds those that were inside before and are not any more, then
    // sorts them so that enters, stays and leaves go out in one key order.
    std::vector<std::pair<ContactKey, std::pair<NxShape*, NxShape*>>> all(now.begin(), now.end());
    for (const auto& entry : m_PreviousTriggerPairs)
        if (!now.count(entry.first))
            all.push_back(entry);
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto previous = std::move(m_PreviousTriggerPairs);
    // Updated before the listener is checked, so a listener set later does not get an enter for
    // shapes that were already inside.
    m_PreviousTriggerPairs = now;
    if (!m_TriggerReport)
        return;
    for (const auto& entry : all)
    {
        // Now and before is a stay, now only is an enter, before only is a leave. A pair in
        // neither map cannot be in the list.
        const bool inside = now.count(entry.first) != 0;
        const bool wasInside = previous.count(entry.first) != 0;
        const uint32_t status = inside ? (wasInside ? kNxTriggerStatusStay : kNxTriggerStatusEnter) : kNxTriggerStatusLeave;
        NxShape& trigger = *entry.second.first;
        const uint32_t wanted = status == kNxTriggerStatusEnter   ? kNxTriggerOnEnter
                                : status == kNxTriggerStatusLeave ? kNxTriggerOnLeave
                                                                  : kNxTriggerOnStay;
        // The listener is called only for the events that the trigger shape's own flags ask for.
        if (trigger.getFlag(wanted))
            m_TriggerReport->onTrigger(trigger, *entry.second.second, status);
    }
}

NxActor* NxScene::createActor(const NxActorDesc& desc)
{
    if (!desc.isValid())
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxScene::createActor: invalid actor descriptor");
        return nullptr;
    }
    if (PhysicsKit::ActorCreationFails())
    {
        NX_REFUSE(kNxErrorOutOfMemory, "NxScene::createActor: no room for another actor");
        return nullptr;
    }
    // The index comes from a counter that only goes up, so the index of a released actor is not
    // handed to a new one, and contact keys and report order follow creation.
    m_Actors.push_back(std::make_unique<NxActor>(*this, desc, m_NextActorIndex++));
    m_ActorList.push_back(m_Actors.back().get());
    return m_ActorList.back();
}

// Clears what the scene remembers of the actor before destroying it: joints, shapes, cloth
// contacts, touches and active transforms. The actor stays in m_ActorList until that is done, so
// forgetShape visits it too.
void NxScene::releaseActor(NxActor& actor)
{
    auto found = std::find(m_ActorList.begin(), m_ActorList.end(), &actor);
    if (found == m_ActorList.end())
    {
        NX_REFUSE(kNxErrorInvalidOperation, "NxScene::releaseActor: the actor is not this scene's");
        return;
    }
    // Bullet's constraints point at the body: the actor's joints go with it, told first.
    if (m_UserNotify)
        for (const auto& joint : m_Joints)
            if (joint->attaches(actor))
                m_UserNotify->onJointRelease(*joint);
    m_Joints.erase(std::remove_if(m_Joints.begin(), m_Joints.end(),
                                  [&](const auto& joint) { return joint->attaches(actor); }),
                   m_Joints.end());
    for (uint32_t i = 0; i < actor.getNbShapes(); ++i)
        forgetShape(*actor.getShapes()[i]);
    for (NxCloth* cloth : m_ClothList)
        cloth->forgetActor(actor);
    // With its pairs gone from the memory, no end of touch is reported for a released actor.
    m_PreviousTouches.erase(std::remove_if(m_PreviousTouches.begin(), m_PreviousTouches.end(),
                                           [&](const TouchingPair& pair) {
                                               return pair.second.first == &actor || pair.second.second == &actor;
                                           }),
                            m_PreviousTouches.end());
    // Forces the next deliverContacts to rebuild m_TouchingManifolds, whose entries may still hold
    // this actor's pointer.
    m_PreviousTouchesEdited = true;
    m_ActiveTransforms.erase(std::remove_if(m_ActiveTransforms.begin(), m_ActiveTransforms.end(),
                                            [&](const NxActiveTransform& active) { return active.actor == &actor; }),
                             m_ActiveTransforms.end());
    // Both lists share their indices, and the position is taken before the erase makes the
    // iterator invalid. The last erase destroys the actor.
    const size_t index = static_cast<size_t>(found - m_ActorList.begin());
    m_ActorList.erase(found);
    m_Actors.erase(m_Actors.begin() + static_cast<std::ptrdiff_t>(index));
}

// Takes the shape out of everything that refers to it by pointer. The pair flags matter most,
// being keyed by address: a new shape at the same address would inherit them.
void NxScene::forgetShape(const NxShape& shape)
{
    touchFiltersChanged();
    for (NxCloth* cloth : m_ClothList)
        cloth->forgetShape(shape);
    for (NxActor* actor : m_ActorList)
        actor->forgetContactsWith(shape);
    for (auto it = m_ShapePairFlags.begin(); it != m_ShapePairFlags.end();)
        it = (it->first.first == &shape || it->first.second == &shape) ? m_ShapePairFlags.erase(it) : std::next(it);
    // Dropping the remembered pairs means that no leave is reported for a shape that goes away.
    for (auto it = m_PreviousTriggerPairs.begin(); it != m_PreviousTriggerPairs.end();)
        it = (it->second.first == &shape || it->second.second == &shape) ? m_PreviousTriggerPairs.erase(it)
                                                                           : std::next(it);
}

uint32_t NxScene::getNbStaticShapes() const
{
    uint32_t count = 0;
    for (const NxActor* actor : m_ActorList)
        if (!actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

uint32_t NxScene::getNbDynamicShapes() const
{
    uint32_t count = 0;
    for (const NxActor* actor : m_ActorList)
        if (actor->isDynamic())
            count += actor->getNbShapes();
    return count;
}

NxMaterial* NxScene::createMaterial(const NxMaterialDesc& desc)
{
    // Indices are 16 bits wide, so the list stops at 65535 slots. New materials are always
    // appended, so released slots count towards that limit.
    if (!desc.isValid() || m_Materials.size() >= 0xffff)
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxScene::createMaterial: invalid material descriptor");
        return nullptr;
    }
    const auto index = static_cast<uint16_t>(m_Materials.size());
    m_Materials.push_back(std::make_unique<NxMaterial>(*this, index, desc));
    return m_Materials.back().get();
}

void NxScene::releaseMaterial(NxMaterial& material)
{
    const uint16_t index = material.getMaterialIndex();
    if (index == 0 || index >= m_Materials.size() || m_Materials[index].get() != &material)
    {
        NX_REFUSE(kNxErrorInvalidOperation, "NxScene::releaseMaterial: the default material, or not this scene's");
        return;
    }
    // Only the slot is emptied. Erasing it would shift the later materials away from the indices
    // they are known by.
    m_Materials[index].reset();
}

// Null means either an index past the end or a material that was released.
NxMaterial* NxScene::getMaterialFromIndex(uint16_t index) const
{
    return index < m_Materials.size() ? m_Materials[index].get() : nullptr;
}

uint32_t NxScene::getNbMaterials() const
{
    return static_cast<uint32_t>(std::count_if(m_Materials.begin(), m_Materials.end(),
                                               [](const std::unique_ptr<NxMaterial>& m) { return m != nullptr; }));
}

void NxScene::setActorGroupPairFlags(uint16_t group0, uint16_t group1, uint32_t flags)
{
    // The smaller group goes first, so (5, 2) and (2, 5) share the entry (2, 5).
    m_ActorGroupPairFlags[std::minmax(group0, group1)] = flags;
    // The flags are copied into the remembered touch entries, which have to be rebuilt to see the
    // new value.
    touchFiltersChanged();
}

uint32_t NxScene::getActorGroupPairFlags(uint16_t group0, uint16_t group1) const
{
    auto found = m_ActorGroupPairFlags.find(std::minmax(group0, group1));
    return found == m_ActorGroupPairFlags.end() ? 0 : found->second;
}

void NxScene::setGroupCollisionFlag(uint16_t group0, uint16_t group1, bool collide)
{
    if (group0 >= kNxGroupCount || group1 >= kNxGroupCount)
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxScene::setGroupCollisionFlag: groups must be below 32");
        return;
    }
    // Each group has a row of 32 bits, one per other group, and both rows are changed to keep the
    // table symmetric. For groups 3 and 5 that is bit 5 of row 3 and bit 3 of row 5.
    if (collide)
    {
        m_GroupCollision[group0] |= 1u << group1;
        m_GroupCollision[group1] |= 1u << group0;
    }
    else
    {
        m_GroupCollision[group0] &= ~(1u << group1);
        m_GroupCollision[group1] &= ~(1u << group0);
    }
    touchFiltersChanged();
}

bool NxScene::getGroupCollisionFlag(uint16_t group0, uint16_t group1) const
{
    // Groups outside the table collide with nothing, and the test keeps both the index and the
    // shift in range.
    if (group0 >= kNxGroupCount || group1 >= kNxGroupCount)
        return false;
    return (m_GroupCollision[group0] >> group1) & 1u;
}

void NxScene::setShapePairFlags(NxShape& shape0, NxShape& shape1, uint32_t flags)
{
    const auto key = PairKey(&shape0, &shape1);
    // Flags of 0 are the same as no entry, so the entry is erased. This lets the map become empty
    // again, which shapesMayCollide uses as a shortcut.
    if (flags)
        m_ShapePairFlags[key] = flags;
    else
        m_ShapePairFlags.erase(key);
    touchFiltersChanged();
}

uint32_t NxScene::getShapePairFlags(NxShape& shape0, NxShape& shape1) const
{
    auto found = m_ShapePairFlags.find(PairKey(&shape0, &shape1));
    return found == m_ShapePairFlags.end() ? 0 : found->second;
}

// The per-shape rule behind contacts and triggers: shapes of one actor do not collide, then both
// groups must allow it, and last the pair must not be marked to be ignored. Contact results are
// remembered from it, so whatever changes its inputs has to call touchFiltersChanged.
bool NxScene::shapesMayCollide(const NxShape& a, const NxShape& b) const
{
    if (&a.getActor() == &b.getActor() || !getGroupCollisionFlag(a.getGroup(), b.getGroup()))
        return false;
    // Saves building the key and searching the map in scenes where no shape pair has flags.
    if (m_ShapePairFlags.empty())
        return true;
    auto found = m_ShapePairFlags.find(PairKey(&a, &b));
    return found == m_ShapePairFlags.end() || !(found->second & kNxShapePairIgnore);
}
