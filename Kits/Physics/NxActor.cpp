/*
 * Wraps one Bullet rigid body so that callers see an actor pose while Bullet sees the mass frame.
 * Shape, mass frame and collision flag changes funnel into rebuildShapes, which takes the body out
 * of the world, builds a new compound, and refreshes mass, sweep radius and vehicle before adding
 * it back. Setters check their input first and return false through Refuse, leaving the state as
 * it was. Kinematic targets are only stored when given; prepareStep applies them, then friction,
 * then wheel forces, before Bullet steps.
 */
#include "Kits/Physics/NxActor.h"

#include <algorithm>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxMaterial.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Kits/Physics/NxVehicle.h"

using namespace PhysicsKit;

namespace
{
// Stored as the body's user index to tell what its user pointer holds: an NxActor here, an NxShape
// on the objects marked kTriggerObject.
constexpr int kActorObject = 1;

// Returns false in every case, so a setter can report and leave in one statement.
bool Refuse(const char* message)
{
    NX_REFUSE(kNxErrorInvalidOperation, message);
    return false;
}
}  // namespace

// A descriptor without a body makes a static actor: m_Mass stays 0, and Bullet treats a body of
// mass 0 as static.
NxActor::NxActor(NxScene& scene, const NxActorDesc& desc, uint32_t creationIndex)
    : m_Scene(scene), m_UserData(desc.userData), m_CreationIndex(creationIndex), m_Group(desc.group),
      m_Dynamic(desc.body != nullptr)
{
    // m_Shapes owns the shapes and m_ShapeList holds the same pointers in the same order.
    // releaseShape relies on this when it erases one index from both.
    for (const NxShapeDesc& shapeDesc : desc.shapes)
    {
        m_Shapes.push_back(std::make_unique<NxShape>(*this, shapeDesc, scene.nextShapeIndex()));
        m_ShapeList.push_back(m_Shapes.back().get());
    }
    // A placeholder that lets the body be constructed with a shape; rebuildShapes below replaces
    // it with the filled compound.
    m_Compound = new btCompoundShape();
    if (desc.body)
    {
        m_Mass = desc.body->mass;
        m_Inertia = desc.body->massSpaceInertia;
        m_BodyFlags = desc.body->flags;
        m_SolverIterations = desc.body->solverIterationCount;
    }
    btRigidBody::btRigidBodyConstructionInfo info(m_Mass, nullptr, m_Compound, ToBullet(m_Inertia));
    m_Body = new btRigidBody(info);
    m_Body->setUserPointer(this);
    m_Body->setUserIndex(kActorObject);
    // This flag makes Bullet call its global contact-added callback for contacts of this body.
    m_Body->setCollisionFlags(m_Body->getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    NxPose pose = desc.globalPose;
    pose.rotation = Normalized(pose.rotation);
    m_Body->setWorldTransform(bodyTransformOf(pose));
    // Bullet derives a kinematic body's velocity from the interpolation transform to the world
    // transform, so both must start equal or the first step would see a jump.
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    if (desc.body)
    {
        const NxPhysicsSDK& sdk = scene.getPhysicsSDK();
        m_Body->setDamping(desc.body->linearDamping, desc.body->angularDamping);
        // The SDK parameters are squared speeds while Bullet wants plain ones, hence the roots: a
        // parameter of 0.04 gives a threshold of 0.2.
        m_Body->setSleepingThresholds(std::sqrt(sdk.getParameter(kNxSleepLinearVelocitySquared)),
                                      std::sqrt(sdk.getParameter(kNxSleepAngularVelocitySquared)));
        m_Body->setLinearVelocity(ToBullet(desc.body->linearVelocity));
        m_Body->setAngularVelocity(ToBullet(desc.body->angularVelocity));
    }
    rebuildShapes();
    // Comes after rebuildShapes has added the body and applied its flags. For a kinematic body
    // wakeUp returns early, so the activation state set by applyBodyFlags stands.
    if (desc.body)
        wakeUp(desc.body->wakeUpCounter);
}

// The world must let go of the body and trigger objects before they are deleted. The shapes, being
// members, are destroyed after this code has run and so outlive the compound that points at them.
NxActor::~NxActor()
{
    removeFromWorld();
    if (m_Vehicle)
        m_Scene.vehiclesChanged(-1);
    m_Vehicle.reset();
    delete m_Body;
    delete m_Compound;
}

// Can be called when nothing is in the world: m_InWorld guards the body, and a shape without a
// trigger object is passed over. Trigger objects are deleted here, not kept, and addToWorld makes
// new ones.
void NxActor::removeFromWorld()
{
    btDiscreteDynamicsWorld& world = m_Scene.world();
    if (m_InWorld)
        world.removeRigidBody(m_Body);
    m_InWorld = false;
    for (NxShape* shape : m_ShapeList)
        if (btCollisionObject* object = shape->triggerObject())
        {
            world.removeCollisionObject(object);
            delete object;
            shape->setTriggerObject(nullptr);
        }
    m_HasTriggerObjects = false;
}

// A body without solid shapes is still simulated (it falls and takes forces); the scene's pair
// filter keeps its empty compound out of every contact. A static actor without one has nothing to do.
void NxActor::addToWorld()
{
    btDiscreteDynamicsWorld& world = m_Scene.world();
    // hasSolidShapes counts the compound's children, so the compound must be filled before this
    // runs.
    if (m_Dynamic || hasSolidShapes())
    {
        world.addRigidBody(m_Body);
        m_InWorld = true;
    }
    for (NxShape* shape : m_ShapeList)
    {
        if (!shape->isTrigger())
            continue;
        btCollisionObject* object = new btCollisionObject();
        object->setCollisionShape(shape->bulletShape());
        object->setUserPointer(shape);
        object->setUserIndex(kTriggerObject);
        // Without contact response a trigger still yields overlaps but pushes nothing.
        object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                  (m_Dynamic ? 0 : btCollisionObject::CF_STATIC_OBJECT));
        // Trigger objects stand alone in the world, so they are placed from the actor's pose, not
        // relative to the mass frame as compound children are.
        object->setWorldTransform(ToBullet(getGlobalPose()) * ToBullet(shape->getLocalPose()));
        shape->setTriggerObject(object);
        world.addCollisionObject(object);
        m_HasTriggerObjects = true;
    }
    // Must follow addRigidBody, which can give the body the world's gravity and puts a
    // static-flagged body, such as a kinematic one, to sleep. This call then sets the gravity and
    // activation state the flags ask for.
    applyBodyFlags();
}

// The order matters: the body leaves the world before its compound is deleted, the new compound is
// in place before anything reads it, and the body returns last so that the broadphase takes its
// new bounds. Mass and inertia are sent again but not recomputed from the shapes.
void NxActor::rebuildShapes()
{
    // New compound children: what the scene knows of this actor's children is void.
    m_Scene.touchFiltersChanged();
    removeFromWorld();
    delete m_Compound;
    m_Compound = new btCompoundShape();
    // Children are placed relative to the mass frame because that is the Bullet body's frame. With
    // the mass frame at (0, 1, 0) and no rotation, a shape at (0, 1.5, 0) in the actor becomes a
    // child at (0, 0.5, 0).
    const btTransform toMassFrame = ToBullet(m_MassFrame).inverse();
    for (NxShape* shape : m_ShapeList)
        if (shape->isSolid())
            m_Compound->addChildShape(toMassFrame * ToBullet(shape->getLocalPose()), shape->bulletShape());
    m_Body->setCollisionShape(m_Compound);
    updateMassProperties();
    applyContinuousCollision();
    rebuildVehicle(toMassFrame);
    addToWorld();
}

// The vehicle is made afresh from the wheels' shapes: what a wheel keeps between steps is its own.
void NxActor::rebuildVehicle(const btTransform& toMassFrame)
{
    // The scene keeps a count of vehicles, so each one dropped is reported with -1 and each one
    // made with +1; a rebuild with wheels before and after nets zero.
    if (m_Vehicle)
        m_Scene.vehiclesChanged(-1);
    m_Vehicle.reset();
    std::vector<NxWheelShape*> wheels;
    for (NxShape* shape : m_ShapeList)
        if (NxWheelShape* wheel = shape->isWheel())
            wheels.push_back(wheel);
    if (m_Dynamic && !wheels.empty())
    {
        m_Vehicle = std::make_unique<NxVehicle>(*this, wheels, toMassFrame);
        m_Scene.vehiclesChanged(1);
    }
}

// Clears the contact of each wheel that stands on the given shape, so that no wheel keeps a
// pointer to a shape that is going away.
void NxActor::forgetContactsWith(const NxShape& ground)
{
    for (NxShape* shape : m_ShapeList)
        if (NxWheelShape* wheel = shape->isWheel(); wheel && wheel->getContactShape() == &ground)
            wheel->setContact(nullptr, NxWheelContactData());
}

bool NxActor::hasSolidShapes() const { return m_Compound->getNumChildShapes() > 0; }

// Takes the largest bounding radius among the shapes' skeletons: radii of 0.2 and 0.5 give 0.5.
// With no skeleton, or a static actor, it stays 0, and a motion threshold of 0 turns Bullet's
// continuous collision off.
void NxActor::applyContinuousCollision()
{
    float radius = 0.0f;
    if (m_Dynamic)
        for (NxShape* shape : m_ShapeList)
            if (const NxCCDSkeleton* skeleton = shape->getCCDSkeleton())
                radius = std::max(radius, skeleton->getBoundingRadius());
    m_SweepRadius = radius;
    m_Body->setCcdSweptSphereRadius(radius);
    m_Body->setCcdMotionThreshold(radius);
}

void NxActor::updateMassProperties()
{
    if (!m_Dynamic || readBodyFlag(kNxBodyKinematic))
    {
        // Mass 0 also sets Bullet's static flag on the body, which raiseBodyFlag and clearBodyFlag
        // compare before and after a change. m_Mass and m_Inertia keep their values for when the
        // body stops being kinematic.
        m_Body->setMassProps(0.0f, btVector3(0, 0, 0));
        return;
    }
    m_Body->setMassProps(m_Mass, ToBullet(m_Inertia));
    // setMassProps only stores the inverse inertia in the body's own axes; this brings the
    // world-space tensor up to date with it.
    m_Body->updateInertiaTensor();
}

// Brings Bullet's flags, gravity and axis factors in line with m_BodyFlags. Call it after
// updateMassProperties, because setGravity turns the acceleration into a force using the body's
// current mass.
void NxActor::applyBodyFlags()
{
    if (!m_Dynamic)
        return;
    int collisionFlags = m_Body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (readBodyFlag(kNxBodyKinematic))
    {
        collisionFlags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A kinematic body moves by given targets and must never be left asleep by Bullet's timer.
        m_Body->setActivationState(DISABLE_DEACTIVATION);
    }
    else if (m_Body->getActivationState() == DISABLE_DEACTIVATION)
        m_Body->forceActivationState(ACTIVE_TAG);
    // Reached with the kinematic bit cleared first and set again only if wanted. Leaving the
    // kinematic state needs forceActivationState above, since setActivationState does not change a
    // body marked DISABLE_DEACTIVATION.
    m_Body->setCollisionFlags(collisionFlags);
    if (readBodyFlag(kNxBodyDisableGravity))
    {
        // The flag keeps addRigidBody and the world's setGravity from giving gravity back later;
        // the zero below removes what the body already has.
        m_Body->setFlags(m_Body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(btVector3(0, 0, 0));
    }
    else
    {
        m_Body->setFlags(m_Body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        m_Body->setGravity(m_Scene.world().getGravity());
    }
    // A factor of 0 blocks an axis and 1 leaves it free: with only kNxBodyFrozenPosY raised the
    // factor is (1, 0, 1), and a velocity of (3, 4, 5) becomes (3, 0, 5) below.
    m_Body->setLinearFactor(btVector3(readBodyFlag(kNxBodyFrozenPosX) ? 0 : 1, readBodyFlag(kNxBodyFrozenPosY) ? 0 : 1,
                                      readBodyFlag(kNxBodyFrozenPosZ) ? 0 : 1));
    m_Body->setAngularFactor(btVector3(readBodyFlag(kNxBodyFrozenRotX) ? 0 : 1,
                                       readBodyFlag(kNxBodyFrozenRotY) ? 0 : 1,
                                       readBodyFlag(kNxBodyFrozenRotZ) ? 0 : 1));
    // Bullet's factors scale what forces add, not the speed a body already has: a frozen axis
    // stops at once.
    m_Body->setLinearVelocity(m_Body->getLinearVelocity() * m_Body->getLinearFactor());
    m_Body->setAngularVelocity(m_Body->getAngularVelocity() * m_Body->getAngularFactor());
}

// Undoes bodyTransformOf. With a mass frame at (0, 1, 0) and no rotation, a body at (5, 3, 0)
// gives an actor at (5, 2, 0).
NxPose NxActor::getGlobalPose() const
{
    // Skips an inverse and a product when the mass frame is the identity; setMassFrame keeps the
    // flag true to the frame.
    if (m_MassFrameAtOrigin)
        return FromBullet(m_Body->getWorldTransform());
    return FromBullet(m_Body->getWorldTransform() * ToBullet(m_MassFrame).inverse());
}

btTransform NxActor::bodyTransformOf(const NxPose& actorPose) const
{
    return ToBullet(actorPose) * ToBullet(m_MassFrame);
}

// Places the actor at once, without pushing what lies between. Velocities and sleep state are left
// alone.
bool NxActor::setGlobalPose(const NxPose& pose)
{
    if (!IsUsablePose(pose))
        return Refuse("NxActor::setGlobalPose: the pose is not finite");
    // The interpolation transform is written along with the world transform so that Bullet reads
    // no velocity from the jump. applyKinematicTarget leaves it out for the opposite reason.
    const btTransform transform = bodyTransformOf(NxPose{pose.position, Normalized(pose.rotation)});
    m_Body->setWorldTransform(transform);
    m_Body->setInterpolationWorldTransform(transform);
    // Outside the world the body has no broadphase proxy to update.
    if (m_InWorld)
        m_Scene.world().updateSingleAabb(m_Body);
    syncTriggerObjects();
    return true;
}

bool NxActor::setGlobalPosition(const NxVec3& position)
{
    return setGlobalPose(NxPose{position, getGlobalOrientation()});
}

bool NxActor::setGlobalOrientationQuat(const NxQuat& rotation)
{
    return setGlobalPose(NxPose{getGlobalPosition(), rotation});
}

// Trigger objects are separate from the body and do not follow it by themselves, so this must run
// whenever the body's pose has changed.
void NxActor::syncTriggerObjects()
{
    if (!m_HasTriggerObjects)
        return;
    for (NxShape* shape : m_ShapeList)
        if (btCollisionObject* object = shape->triggerObject())
        {
            object->setWorldTransform(ToBullet(getGlobalPose()) * ToBullet(shape->getLocalPose()));
            m_Scene.world().updateSingleAabb(object);
        }
}

NxVec3 NxActor::getLinearVelocity() const { return m_Dynamic ? FromBullet(m_Body->getLinearVelocity()) : NxVec3{}; }
NxVec3 NxActor::getAngularVelocity() const { return m_Dynamic ? FromBullet(m_Body->getAngularVelocity()) : NxVec3{}; }

bool NxActor::setLinearVelocity(const NxVec3& velocity)
{
    if (!m_Dynamic || !IsFinite(velocity))
        return Refuse("NxActor::setLinearVelocity: a static actor, or a velocity that is not finite");
    // The linear factor is applied here too, so a frozen axis cannot gain speed through this
    // setter. A sleeping body is not woken.
    m_Body->setLinearVelocity(ToBullet(velocity) * m_Body->getLinearFactor());
    return true;
}

bool NxActor::setAngularVelocity(const NxVec3& velocity)
{
    if (!m_Dynamic || !IsFinite(velocity))
        return Refuse("NxActor::setAngularVelocity: a static actor, or a velocity that is not finite");
    m_Body->setAngularVelocity(ToBullet(velocity) * m_Body->getAngularFactor());
    return true;
}

float NxActor::getMass() const { return m_Dynamic ? m_Mass : 0.0f; }

bool NxActor::setMass(float mass)
{
    // Written as a negated comparison so that NaN, which fails every comparison, is refused as
    // well.
    if (!m_Dynamic || !(mass > 0.0f) || !std::isfinite(mass))
        return Refuse("NxActor::setMass: a static actor, or a mass not above 0");
    // The inertia is not rescaled with the mass; updateMassFromShapes is the call that sets both.
    m_Mass = mass;
    updateMassProperties();
    return true;
}

// A component of 0 is accepted, and Bullet takes it as no rotation about that axis from torques.
bool NxActor::setMassSpaceInertiaTensor(const NxVec3& inertia)
{
    if (!m_Dynamic || !IsFinite(inertia) || inertia.x < 0.0f || inertia.y < 0.0f || inertia.z < 0.0f)
        return Refuse("NxActor::setMassSpaceInertiaTensor: a static actor, or a negative inertia");
    m_Inertia = inertia;
    updateMassProperties();
    return true;
}

NxVec3 NxActor::getMassSpaceInertiaTensor() const { return m_Dynamic ? m_Inertia : NxVec3{}; }

// With density 2 and solid shapes of volume 1 and 3 the mass becomes 8. With a total mass, the
// volumes only decide how it is shared out.
bool NxActor::updateMassFromShapes(float density, float totalMass)
{
    // One of the two decides: a total mass, or a density over the solid shapes' volume.
    if (!m_Dynamic || !(density >= 0.0f) || !(totalMass >= 0.0f) || !std::isfinite(density) ||
        !std::isfinite(totalMass) || (density > 0.0f) == (totalMass > 0.0f))
        return Refuse("NxActor::updateMassFromShapes: a static actor, or not exactly one of density and mass above 0");
    float mass = totalMass;
    if (density > 0.0f)
    {
        float volume = 0.0f;
        for (NxShape* shape : m_ShapeList)
            if (shape->isSolid())
                volume += shape->getVolume();
        mass = density * volume;
        // Checked before m_Mass is written, so a refusal leaves the actor unchanged. Trigger
        // shapes add no volume and cannot supply the mass by themselves.
        if (!(mass > 0.0f) || !std::isfinite(mass))
            return Refuse("NxActor::updateMassFromShapes: the solid shapes hold no volume for a density");
    }
    // Must be set before distributeMassOverShapes, which splits m_Mass.
    m_Mass = mass;
    if (hasSolidShapes())
        distributeMassOverShapes();
    // Needed for a body without solid shapes, where no rebuild has handed the new mass to Bullet.
    updateMassProperties();
    return true;
}

// Each solid shape takes a share of the mass by its volume (equal shares when none has one); the
// mass frame moves to their common centre and the principal axes of their inertia.
void NxActor::distributeMassOverShapes()
{
    // Shares are collected in the order in which rebuildShapes added the children, because Bullet
    // pairs them with the children by index.
    std::vector<btScalar> shares;
    float volume = 0.0f;
    for (NxShape* shape : m_ShapeList)
        if (shape->isSolid())
        {
            shares.push_back(shape->getVolume());
            volume += shares.back();
        }
    // A mass of 8 over volumes 1 and 3 gives shares of 2 and 6; two shapes without volume would
    // get 4 each.
    for (btScalar& share : shares)
        share = volume > 0.0f ? m_Mass * share / volume : m_Mass / static_cast<float>(shares.size());
    btTransform principal;
    btVector3 inertia;
    m_Compound->calculatePrincipalAxisTransform(shares.data(), principal, inertia);
    // Stored before setMassFrame, whose rebuild passes m_Inertia on to Bullet.
    m_Inertia = FromBullet(inertia);
    // The principal transform is relative to the compound, and so to the present mass frame; the
    // product expresses it in the actor's frame.
    setMassFrame(FromBullet(ToBullet(m_MassFrame) * principal));
}

bool NxActor::setLinearDamping(float damping)
{
    if (!m_Dynamic || !(damping >= 0.0f) || !std::isfinite(damping))
        return Refuse("NxActor::setLinearDamping: a static actor, or a negative damping");
    // Bullet sets both dampings together, so the other one is read back and passed through.
    m_Body->setDamping(damping, m_Body->getAngularDamping());
    return true;
}

bool NxActor::setAngularDamping(float damping)
{
    if (!m_Dynamic || !(damping >= 0.0f) || !std::isfinite(damping))
        return Refuse("NxActor::setAngularDamping: a static actor, or a negative damping");
    m_Body->setDamping(m_Body->getLinearDamping(), damping);
    return true;
}

float NxActor::getLinearDamping() const { return m_Dynamic ? m_Body->getLinearDamping() : 0.0f; }
float NxActor::getAngularDamping() const { return m_Dynamic ? m_Body->getAngularDamping() : 0.0f; }

// Bullet files a body without mass (a kinematic one here) among its static objects when it is
// added and never simulates it after; one that has mass again is added anew to be simulated.
void NxActor::refileIfNoLongerStatic(bool wasStatic)
{
    // Relies on the static flag from before the change. Only a body that was static and no longer
    // is gets filed anew; the opposite change needs no move.
    if (!m_InWorld || !wasStatic || m_Body->isStaticObject())
        return;
    btDiscreteDynamicsWorld& world = m_Scene.world();
    world.removeRigidBody(m_Body);
    world.addRigidBody(m_Body);
}

// Mass goes first, then the flags, then the refiling, which looks at the static flag that the mass
// update has just written. clearBodyFlag keeps the same order.
bool NxActor::raiseBodyFlag(uint32_t flag)
{
    if (!m_Dynamic)
        return Refuse("NxActor::raiseBodyFlag: a static actor has no body");
    const bool wasStatic = m_Body->isStaticObject();
    m_BodyFlags |= flag;
    updateMassProperties();
    applyBodyFlags();
    refileIfNoLongerStatic(wasStatic);
    return true;
}

bool NxActor::clearBodyFlag(uint32_t flag)
{
    if (!m_Dynamic)
        return Refuse("NxActor::clearBodyFlag: a static actor has no body");
    const bool wasStatic = m_Body->isStaticObject();
    m_BodyFlags &= ~flag;
    updateMassProperties();
    applyBodyFlags();
    refileIfNoLongerStatic(wasStatic);
    return true;
}

bool NxActor::setSolverIterationCount(uint32_t count)
{
    if (!m_Dynamic || count < 1 || count > 255)
        return Refuse("NxActor::setSolverIterationCount: a static actor, or a count outside 1..255");
    m_SolverIterations = count;
    return true;
}

bool NxActor::saveBodyToDesc(NxBodyDesc& desc) const
{
    if (!m_Dynamic)
        return Refuse("NxActor::saveBodyToDesc: a static actor has no body");
    desc.mass = m_Mass;
    desc.massSpaceInertia = m_Inertia;
    desc.linearDamping = getLinearDamping();
    desc.angularDamping = getAngularDamping();
    desc.flags = m_BodyFlags;
    desc.solverIterationCount = m_SolverIterations;
    desc.linearVelocity = getLinearVelocity();
    desc.angularVelocity = getAngularVelocity();
    // The inverse of wakeUp: if gDeactivationTime is 2 and the body has been slow for 1.6 seconds,
    // the counter is 0.4. It is 0 for a sleeping body and never negative.
    desc.wakeUpCounter = isSleeping() ? 0.0f : std::max(0.0f, gDeactivationTime - m_Body->getDeactivationTime());
    return true;
}

// Only stores the target. A second call before the step replaces the first.
bool NxActor::moveGlobalPose(const NxPose& pose)
{
    if (!m_Dynamic || !readBodyFlag(kNxBodyKinematic))
        return Refuse("NxActor::moveGlobalPose: the actor is not kinematic");
    if (!IsUsablePose(pose))
        return Refuse("NxActor::moveGlobalPose: the pose is not finite");
    m_KinematicTarget = NxPose{pose.position, Normalized(pose.rotation)};
    m_HasKinematicTarget = true;
    m_Scene.kinematicTargetGiven();
    return true;
}

bool NxActor::moveGlobalPosition(const NxVec3& position)
{
    // Starts from a pending target's rotation when there is one, so a position and an orientation
    // given before the same step combine instead of undoing each other.
    return moveGlobalPose(NxPose{position, m_HasKinematicTarget ? m_KinematicTarget.rotation : getGlobalOrientation()});
}

bool NxActor::moveGlobalOrientationQuat(const NxQuat& rotation)
{
    return moveGlobalPose(NxPose{m_HasKinematicTarget ? m_KinematicTarget.position : getGlobalPosition(), rotation});
}

// The target comes first so that what follows works with the new pose. With an elapsed time of 0
// the wheels are left out, but the target and friction are still applied.
void NxActor::prepareStep(float elapsedTime, bool anisotropicFriction)
{
    applyKinematicTarget();
    if (anisotropicFriction)
        applyAnisotropicFriction();
    if (m_Vehicle && elapsedTime > 0.0f)
        m_Vehicle->updateVehicle(elapsedTime);
}

// Bullet derives a kinematic body's velocity from its last pose to this one, which is what lets it
// push the bodies in its way.
void NxActor::applyKinematicTarget()
{
    if (!m_HasKinematicTarget)
        return;
    // Cleared before the kinematic check, so a target given before the actor stopped being
    // kinematic is dropped and not kept for later.
    m_HasKinematicTarget = false;
    if (!readBodyFlag(kNxBodyKinematic))
        return;
    // Only the world transform moves; the interpolation transform still holds the last pose, and
    // the distance between them is what gives the body its velocity.
    m_Body->setWorldTransform(bodyTransformOf(m_KinematicTarget));
    if (m_InWorld)
        m_Scene.world().updateSingleAabb(m_Body);
}

namespace
{
bool KnownMode(int mode)
{
    return mode == kNxForce || mode == kNxImpulse || mode == kNxVelocityChange || mode == kNxAcceleration;
}
}  // namespace

// Bullet knows forces and impulses; the other two modes are those scaled by the mass (linear) or
// the inertia (angular).
bool NxActor::applyForce(const btVector3& force, const btVector3* position, int mode, bool wake)
{
    if (!m_Dynamic || !KnownMode(mode) || !IsFinite(FromBullet(force)) || (position && !IsFinite(FromBullet(*position))))
        return Refuse("NxActor::addForce: a static actor, an unknown mode, or a vector that is not finite");
    // Counts as success although nothing is applied, and it comes before the wake so that a
    // kinematic body keeps its activation state.
    if (readBodyFlag(kNxBodyKinematic))
        return true;
    if (wake)
        wakeUp();
    const bool scaled = mode == kNxAcceleration || mode == kNxVelocityChange;
    // With mass 2, a velocity change of 3 becomes an impulse of 6, which Bullet divides by the
    // mass to give 3 again.
    const btVector3 applied = scaled ? force * m_Mass : force;
    // Impulses change the velocity now; forces gather on the body until the next step uses them.
    const bool atOnce = mode == kNxImpulse || mode == kNxVelocityChange;
    // Bullet takes the point as a world-space offset from the centre of mass. A zero offset gives
    // no torque.
    const btVector3 arm = position ? *position - m_Body->getCenterOfMassPosition() : btVector3(0, 0, 0);
    if (atOnce)
        m_Body->applyImpulse(applied, arm);
    else
        m_Body->applyForce(applied, arm);
    return true;
}

bool NxActor::applyTorque(const btVector3& torque, int mode, bool wake)
{
    if (!m_Dynamic || !KnownMode(mode) || !IsFinite(FromBullet(torque)))
        return Refuse("NxActor::addTorque: a static actor, an unknown mode, or a torque that is not finite");
    if (readBodyFlag(kNxBodyKinematic))
        return true;
    if (wake)
        wakeUp();
    btVector3 applied = torque;
    if (mode == kNxAcceleration || mode == kNxVelocityChange)
    {
        const btMatrix3x3& basis = m_Body->getWorldTransform().getBasis();
        // Turns the torque into the mass frame, scales it by the diagonal inertia and turns it
        // back. With inertia (2, 3, 4) and an unrotated body, (1, 0, 0) becomes (2, 0, 0), which
        // yields an angular change of 1 about x.
        applied = basis.scaled(ToBullet(m_Inertia)) * basis.transpose() * torque;
    }
    if (mode == kNxImpulse || mode == kNxVelocityChange)
        m_Body->applyTorqueImpulse(applied);
    else
        m_Body->applyTorque(applied);
    return true;
}

bool NxActor::addForce(const NxVec3& force, int mode, bool wake) { return applyForce(ToBullet(force), nullptr, mode, wake); }

bool NxActor::addLocalForce(const NxVec3& force, int mode, bool wake)
{
    // Local means the actor's axes, not those of the mass frame, which may be turned against them.
    return applyForce(quatRotate(ToBullet(getGlobalOrientation()), ToBullet(force)), nullptr, mode, wake);
}

bool NxActor::addTorque(const NxVec3& torque, int mode, bool wake) { return applyTorque(ToBullet(torque), mode, wake); }

bool NxActor::addLocalTorque(const NxVec3& torque, int mode, bool wake)
{
    return applyTorque(quatRotate(ToBullet(getGlobalOrientation()), ToBullet(torque)), mode, wake);
}

bool NxActor::addForceAtPos(const NxVec3& force, const NxVec3& position, int mode, bool wake)
{
    const btVector3 at = ToBullet(position);
    return applyForce(ToBullet(force), &at, mode, wake);
}

NxVec3 NxActor::getPointVelocity(const NxVec3& point) const
{
    if (!m_Dynamic)
        return NxVec3{};
    // Adds the spin's share to the linear velocity: turning at 2 about z, a point 1 along x from
    // the centre of mass gains 2 along y.
    return FromBullet(m_Body->getVelocityInLocalPoint(ToBullet(point) - m_Body->getCenterOfMassPosition()));
}

NxVec3 NxActor::getLocalPointVelocity(const NxVec3& point) const
{
    return getPointVelocity(FromBullet(ToBullet(getGlobalPose()) * ToBullet(point)));
}

void NxActor::setMassFrame(const NxPose& frame)
{
    // Must be read before m_MassFrame changes, as it is computed from the old frame; it is used
    // below to keep the actor in place.
    const NxPose pose = getGlobalPose();
    m_MassFrame = frame;
    const NxQuat& q = frame.rotation;
    // Both signs of w are taken because q and -q are the same rotation.
    m_MassFrameAtOrigin = frame.position.x == 0.0f && frame.position.y == 0.0f && frame.position.z == 0.0f &&
                          q.x == 0.0f && q.y == 0.0f && q.z == 0.0f && std::fabs(q.w) == 1.0f;
    // Done before rebuildShapes, which places the trigger objects from the actor's pose and adds
    // the body with the bounds of its transform.
    m_Body->setWorldTransform(bodyTransformOf(pose));
    m_Body->setInterpolationWorldTransform(m_Body->getWorldTransform());
    rebuildShapes();
}

bool NxActor::setCMassOffsetLocalPosition(const NxVec3& position)
{
    if (!m_Dynamic || !IsFinite(position))
        return Refuse("NxActor::setCMassOffsetLocalPosition: a static actor, or a position that is not finite");
    setMassFrame(NxPose{position, m_MassFrame.rotation});
    return true;
}

bool NxActor::setCMassOffsetLocalOrientation(const NxQuat& rotation)
{
    if (!m_Dynamic || !IsUsablePose(NxPose{NxVec3{}, rotation}))
        return Refuse("NxActor::setCMassOffsetLocalOrientation: a static actor, or a rotation that is not finite");
    setMassFrame(NxPose{m_MassFrame.position, Normalized(rotation)});
    return true;
}

NxVec3 NxActor::getCMassGlobalPosition() const { return FromBullet(m_Body->getCenterOfMassPosition()); }

bool NxActor::setSleepLinearVelocity(float speed)
{
    if (!m_Dynamic || !std::isfinite(speed))
        return Refuse("NxActor::setSleepLinearVelocity: a static actor, or a speed that is not finite");
    // The SDK's value is read now and copied into the body, so a later change of the parameter
    // does not reach it.
    if (speed < 0.0f)
        speed = std::sqrt(m_Scene.getPhysicsSDK().getParameter(kNxSleepLinearVelocitySquared));
    m_Body->setSleepingThresholds(speed, m_Body->getAngularSleepingThreshold());
    return true;
}

bool NxActor::setSleepAngularVelocity(float speed)
{
    if (!m_Dynamic || !std::isfinite(speed))
        return Refuse("NxActor::setSleepAngularVelocity: a static actor, or a speed that is not finite");
    if (speed < 0.0f)
        speed = std::sqrt(m_Scene.getPhysicsSDK().getParameter(kNxSleepAngularVelocitySquared));
    m_Body->setSleepingThresholds(m_Body->getLinearSleepingThreshold(), speed);
    return true;
}

float NxActor::getSleepLinearVelocity() const { return m_Dynamic ? m_Body->getLinearSleepingThreshold() : 0.0f; }
float NxActor::getSleepAngularVelocity() const { return m_Dynamic ? m_Body->getAngularSleepingThreshold() : 0.0f; }

bool NxActor::setMaxAngularVelocity(float speed)
{
    if (!m_Dynamic || !std::isfinite(speed))
        return Refuse("NxActor::setMaxAngularVelocity: a static actor, or a speed that is not finite");
    // A negative value is kept as it is and looked up each time it is needed, so the body follows
    // later changes of the SDK's parameter.
    m_MaxAngularVelocity = speed;
    return true;
}

float NxActor::getMaxAngularVelocity() const
{
    return m_MaxAngularVelocity >= 0.0f ? m_MaxAngularVelocity
                                        : m_Scene.getPhysicsSDK().getParameter(kNxMaxAngularVelocity);
}

void NxActor::raiseActorFlag(uint32_t flag)
{
    // True only when the bit really changes, so raising a flag twice does not cost a second
    // rebuild.
    const bool collisionChanges = (flag & kNxActorDisableCollision) && !readActorFlag(kNxActorDisableCollision);
    m_ActorFlags |= flag;
    if (collisionChanges)
        rebuildShapes();
}

void NxActor::clearActorFlag(uint32_t flag)
{
    const bool collisionChanges = (flag & kNxActorDisableCollision) && readActorFlag(kNxActorDisableCollision);
    m_ActorFlags &= ~flag;
    if (collisionChanges)
        rebuildShapes();
}

uint32_t NxActor::linearSweep(const NxVec3& motion, uint32_t flags, uint32_t maxHits, NxSweepQueryHit* hits) const
{
    return m_Scene.sweepActor(*this, motion, flags, maxHits, hits);
}

void NxActor::setGroup(uint16_t group)
{
    if (group == m_Group)
        return;
    m_Group = group;
    m_Scene.touchFiltersChanged();
}

// A body that Bullet has only marked as wanting to sleep still counts as awake.
bool NxActor::isSleeping() const { return m_Dynamic && m_Body->getActivationState() == ISLAND_SLEEPING; }

void NxActor::wakeUp(float wakeCounter)
{
    if (!m_Dynamic || readBodyFlag(kNxBodyKinematic))
        return;
    m_Body->forceActivationState(ACTIVE_TAG);
    // Sets the timer so that wakeCounter seconds remain until it reaches gDeactivationTime: with 2
    // and 0.4 it starts at 1.6.
    m_Body->setDeactivationTime(gDeactivationTime - wakeCounter);
}

void NxActor::putToSleep()
{
    if (!m_Dynamic || readBodyFlag(kNxBodyKinematic))
        return;
    // Speeds are cleared so that the body does not move on with its old velocity when it is woken.
    m_Body->setLinearVelocity(btVector3(0, 0, 0));
    m_Body->setAngularVelocity(btVector3(0, 0, 0));
    m_Body->forceActivationState(ISLAND_SLEEPING);
}

// The actor owns the shape it returns, so the pointer is good until releaseShape or the actor's
// end. Mass and inertia stay as they were.
NxShape* NxActor::createShape(const NxShapeDesc& desc)
{
    if (!desc.isValid())
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxActor::createShape: invalid shape descriptor");
        return nullptr;
    }
    m_Shapes.push_back(std::make_unique<NxShape>(*this, desc, m_Scene.nextShapeIndex()));
    m_ShapeList.push_back(m_Shapes.back().get());
    rebuildShapes();
    return m_ShapeList.back();
}

bool NxActor::releaseShape(NxShape& shape)
{
    auto found = std::find(m_ShapeList.begin(), m_ShapeList.end(), &shape);
    if (found == m_ShapeList.end())
        return Refuse("NxActor::releaseShape: the shape is not this actor's");
    // A dynamic actor may lose its last shape, since its body is simulated without any.
    if (!m_Dynamic && m_ShapeList.size() == 1)
        return Refuse("NxActor::releaseShape: a static actor keeps its last shape");
    // The shape's trigger object and the scene's references must go while the shape still exists;
    // the erase from m_Shapes destroys it.
    removeFromWorld();
    m_Scene.forgetShape(shape);
    // Taken before the erase, which invalidates the iterator.
    const size_t index = static_cast<size_t>(found - m_ShapeList.begin());
    m_ShapeList.erase(found);
    m_Shapes.erase(m_Shapes.begin() + static_cast<std::ptrdiff_t>(index));
    rebuildShapes();
    return true;
}

void NxActor::clampAngularVelocity(float sdkLimit)
{
    const float limit = m_MaxAngularVelocity >= 0.0f ? m_MaxAngularVelocity : sdkLimit;
    // A limit of 0, or a negative SDK limit, means no clamping.
    if (!m_Dynamic || !(limit > 0.0f))
        return;
    const btVector3 omega = m_Body->getAngularVelocity();
    const float length = omega.length();
    // Scales the whole vector, so the axis of rotation is kept: a speed of 10 under a limit of 7
    // is multiplied by 0.7.
    if (length > limit)
        m_Body->setAngularVelocity(omega * (limit / length));
}

// Bullet scales a contact's friction directions by the body's per-axis factors in the body's own
// frame. Each axis gets the material's friction, moved towards the second friction by the squared
// share of the direction along it: exact for a direction along an axis, between the two otherwise.
void NxActor::applyAnisotropicFriction()
{
    // Stays at one when no shape sets it, and Bullet then switches anisotropic friction off for
    // the body, which clears an earlier scale.
    btVector3 scale(1.0f, 1.0f, 1.0f);
    for (const auto& shape : m_Shapes)
    {
        if (!shape->isSolid())
            continue;
        const NxMaterial* material = m_Scene.getMaterialFromIndex(shape->getMaterial());
        if (!material)
            material = m_Scene.getMaterialFromIndex(0);
        const NxMaterialDesc& desc = material->getDesc();
        if (!(desc.flags & kNxMaterialAnisotropic))
            continue;
        const btVector3 direction = btMatrix3x3(ToBullet(shape->getLocalPose().rotation)) * ToBullet(desc.dirOfAnisotropy);
        // A direction of almost no length cannot be normalised; the search goes on with the next
        // shape.
        if (direction.length2() < 1e-12f)
            continue;
        const float basis = FrictionBasis(desc);
        if (basis > 0.0f && std::isfinite(basis))
        {
            // The squared components of a unit vector add up to 1 and so serve as weights: (1, 1,
            // 0) gives (0.5, 0.5, 0). If basis and dynamicFriction are 0.5 and dynamicFrictionV is
            // 0.1, the scale is then (0.6, 0.6, 1).
            const btVector3 along = direction.normalized() * direction.normalized();
            scale = (btVector3(1.0f, 1.0f, 1.0f) - along) * (desc.dynamicFriction / basis) +
                    along * (desc.dynamicFrictionV / basis);
        }
        // The first shape with a usable direction decides for the whole body, even if its basis
        // leaves the scale at one, because Bullet holds one scale per body.
        break;
    }
    m_Body->setAnisotropicFriction(scale, btCollisionObject::CF_ANISOTROPIC_FRICTION);
}
