#pragma once
// An actor: one Bullet rigid body over a compound of its solid shapes (mass 0 for a static
// actor), plus one collision object per trigger shape. The wake counter is Bullet's
// deactivation time seen from the other end: the body sleeps when it has been slow for the
// counter's seconds.

#include <memory>
#include <vector>

#include "Kits/Physics/PhysicsKit.h"

class NxVehicle;
class btCompoundShape;
class btRigidBody;
class btTransform;
class btVector3;

class alignas(64) NxActor
{
public:
    NxActor(NxScene& scene, const NxActorDesc& desc, uint32_t creationIndex);
    ~NxActor();
    NxActor(const NxActor&) = delete;
    NxActor& operator=(const NxActor&) = delete;

    NxScene& getScene() const { return m_Scene; }
    uint32_t getCreationIndex() const { return m_CreationIndex; }
    bool isDynamic() const { return m_Dynamic; }

    NxPose getGlobalPose() const;
    NxVec3 getGlobalPosition() const { return getGlobalPose().position; }
    NxQuat getGlobalOrientation() const { return getGlobalPose().rotation; }
    // False for a NaN pose or an unnormalisable rotation.
    bool setGlobalPose(const NxPose& pose);
    bool setGlobalPosition(const NxVec3& position);
    bool setGlobalOrientationQuat(const NxQuat& rotation);

    // Body operations; a static actor refuses them (false, or zero values).
    NxVec3 getLinearVelocity() const;
    // The linear velocity the last step began with (zero for a static actor).
    NxVec3 getAngularVelocity() const;
    bool setLinearVelocity(const NxVec3& velocity);
    bool setAngularVelocity(const NxVec3& velocity);
    float getMass() const;
    bool setMass(float mass);
    bool setMassSpaceInertiaTensor(const NxVec3& inertia);
    NxVec3 getMassSpaceInertiaTensor() const;
    // The mass, centre of mass and inertia of the solid shapes, either for the given total mass
    // (density 0) or for the density over their volume (total mass 0); a body without solid shapes
    // keeps its mass frame and inertia.
    bool updateMassFromShapes(float density, float totalMass);
    bool setLinearDamping(float damping);
    bool setAngularDamping(float damping);
    float getLinearDamping() const;
    float getAngularDamping() const;
    bool raiseBodyFlag(uint32_t flag);
    bool clearBodyFlag(uint32_t flag);
    bool readBodyFlag(uint32_t flag) const { return (m_BodyFlags & flag) != 0; }
    bool setSolverIterationCount(uint32_t count);
    uint32_t getSolverIterationCount() const { return m_SolverIterations; }
    // The body's state as a descriptor a new actor can be made from (mass, inertia, damping,
    // flags, solver iterations, velocities, wake counter); false for a static actor.
    bool saveBodyToDesc(NxBodyDesc& desc) const;
    // Kinematic targets: the body is carried there during the next step, so what it meets on the
    // way is pushed. Refused for an actor that is not kinematic.
    bool moveGlobalPose(const NxPose& pose);
    bool moveGlobalPosition(const NxVec3& position);
    bool moveGlobalOrientationQuat(const NxQuat& rotation);
    // Forces and torques by NxForceMode, in world space or the actor's own; they wake the body
    // when asked. A kinematic body takes none. False for a static actor, an unknown mode or a
    // vector that is not finite.
    bool addForce(const NxVec3& force, int mode, bool wakeUp);
    bool addLocalForce(const NxVec3& force, int mode, bool wakeUp);
    bool addTorque(const NxVec3& torque, int mode, bool wakeUp);
    bool addLocalTorque(const NxVec3& torque, int mode, bool wakeUp);
    bool addForceAtPos(const NxVec3& force, const NxVec3& position, int mode, bool wakeUp);
    // The velocity of a point fixed to the body, given in world space or in the actor's frame.
    NxVec3 getPointVelocity(const NxVec3& point) const;
    NxVec3 getLocalPointVelocity(const NxVec3& point) const;

    // The mass frame: the centre of mass and the axes of the diagonal inertia, relative to the
    // actor. Moving it leaves the actor where it is.
    bool setCMassOffsetLocalPosition(const NxVec3& position);
    bool setCMassOffsetLocalOrientation(const NxQuat& rotation);
    NxVec3 getCMassLocalPosition() const { return m_MassFrame.position; }
    NxQuat getCMassLocalOrientation() const { return m_MassFrame.rotation; }
    NxVec3 getCMassGlobalPosition() const;

    // Below these speeds the body may sleep; a negative value means the SDK's.
    bool setSleepLinearVelocity(float speed);
    bool setSleepAngularVelocity(float speed);
    float getSleepLinearVelocity() const;
    float getSleepAngularVelocity() const;
    // The body's own limit of angular speed; a negative value means the SDK's.
    bool setMaxAngularVelocity(float speed);
    float getMaxAngularVelocity() const;

    // kNxActorDisableCollision takes the actor out of contacts (queries still see it).
    void raiseActorFlag(uint32_t flag);
    void clearActorFlag(uint32_t flag);
    bool readActorFlag(uint32_t flag) const { return (m_ActorFlags & flag) != 0; }

    // Every solid shape of the actor moved by motion through the scene, the actor's own shapes
    // left out: flags as NxScene::linearCapsuleSweep. At most maxHits hits, nearest first, one per
    // shape met. → the number written.
    uint32_t linearSweep(const NxVec3& motion, uint32_t flags, uint32_t maxHits, NxSweepQueryHit* hits) const;
    bool isSleeping() const;
    void wakeUp(float wakeCounter = 0.4f);
    void putToSleep();

    uint32_t getNbShapes() const { return static_cast<uint32_t>(m_Shapes.size()); }
    NxShape* const* getShapes() const { return m_Shapes.empty() ? nullptr : m_ShapeList.data(); }
    NxShape* createShape(const NxShapeDesc& desc);
    bool releaseShape(NxShape& shape);

    // The group chooses the pair's contact reports, which the scene keeps with each touching pair.
    void setGroup(uint16_t group);
    uint16_t getGroup() const { return m_Group; }
    void* userData() const { return m_UserData; }
    void setUserData(void* data) { m_UserData = data; }

    // Kit internals.
    btRigidBody* body() const { return m_Body; }
    btCompoundShape* compound() const { return m_Compound; }
    bool hasSolidShapes() const;
    // Rebuilds the compound and the trigger objects after a shape changed what Bullet holds.
    void rebuildShapes();
    // Before a step (the scene keeps the velocity it begins with): the pending kinematic target
    // becomes the pose Bullet moves the body to, the friction scale follows the materials (when
    // asked: the scene asks while any of its materials is anisotropic, and once after) and the
    // wheels push. Wheels push before Bullet integrates, so a body resting on them reads no speed.
    void prepareStep(float elapsedTime, bool anisotropicFriction);
    // Wheel contacts on a shape about to go are dropped.
    void forgetContactsWith(const NxShape& ground);
    // Moves the trigger objects to the body's pose.
    void syncTriggerObjects();
    // Drops the angular speed to the body's limit, or the SDK's given one.
    void clampAngularVelocity(float sdkLimit);
    // Bullet's swept sphere from the largest continuous-collision hull of the shapes; none without.
    void applyContinuousCollision();
    float getContinuousSweepRadius() const { return m_SweepRadius; }
    // Gives Bullet the actor's mass and inertia again (none while static or kinematic).
    void updateMassProperties();

private:
    void applyKinematicTarget();
    void rebuildVehicle(const btTransform& toMassFrame);
    // Bullet's per-body friction scale from the first solid shape with an anisotropic material.
    void applyAnisotropicFriction();
    void addToWorld();
    void removeFromWorld();
    void refileIfNoLongerStatic(bool wasStatic);
    void applyBodyFlags();
    void distributeMassOverShapes();
    bool applyForce(const btVector3& force, const btVector3* position, int mode, bool wakeUp);
    bool applyTorque(const btVector3& torque, int mode, bool wakeUp);
    // The Bullet body's frame is the mass frame; these convert to and from the actor's.
    btTransform bodyTransformOf(const NxPose& actorPose) const;
    void setMassFrame(const NxPose& frame);

    // What a step reads of an awake body's actor (after the step, the contact tracking and the
    // write-back) comes first, in the one cache line the class is aligned to.
    NxScene& m_Scene;
    btRigidBody* m_Body = nullptr;
    void* m_UserData = nullptr;
    uint32_t m_CreationIndex;
    uint32_t m_BodyFlags = 0;
    uint32_t m_ActorFlags = 0;
    float m_MaxAngularVelocity = -1.0f;
    uint16_t m_Group = 0;
    bool m_Dynamic;
    bool m_HasTriggerObjects = false;  // the trigger shapes' own collision objects, to keep in step
    // Most bodies keep their mass frame at the actor's frame: their pose is the body's own.
    bool m_MassFrameAtOrigin = true;
    bool m_InWorld = false;
    NxPose m_MassFrame;
    uint32_t m_SolverIterations = 4;
    float m_Mass = 0.0f;
    float m_SweepRadius = 0.0f;
    NxVec3 m_Inertia;
    NxPose m_KinematicTarget;
    bool m_HasKinematicTarget = false;
    std::vector<std::unique_ptr<NxShape>> m_Shapes;
    std::vector<NxShape*> m_ShapeList;
    btCompoundShape* m_Compound = nullptr;
    // Over the wheel shapes of a dynamic actor, while it has any; stepped by prepareStep.
    std::unique_ptr<NxVehicle> m_Vehicle;
};
