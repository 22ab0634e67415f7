#pragma once
// Joints between two actors (or an actor and the world) over Bullet constraints: the fixed joint
// over a fixed constraint, the revolute, spherical and six-degree joints over a generic
// six-degree spring constraint, the distance joint over a constraint of the kit's own along the
// anchor line. A joint breaks after a step in which the force or torque the solver applied through
// it passed its limit.
//
// The joint's first actor is Bullet's first body: angles, limits and drives are the first
// actor's turn against the second about the first actor's axis.

#include <memory>

#include "Kits/Physics/PhysicsKit.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;
struct btJointFeedback;
class btGeneric6DofSpring2Constraint;

enum NxJointType
{
    kNxJointFixed,
    kNxJointRevolute,
    kNxJointDistance,
    kNxJointSpherical,
    kNxJointD6,
};

class NxJoint
{
public:
    NxJoint(NxScene& scene, const NxFixedJointDesc& desc);
    virtual ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

    NxJointType getType() const { return m_Type; }
    NxScene& getScene() const { return m_Scene; }
    NxActor* getActor(int index) const { return m_Actors[index & 1]; }
    NxJointState getState() const { return m_Broken ? kNxJointBroken : kNxJointSimulating; }
    // Limits at or below 0 or not a number are refused (false).
    bool setBreakable(float maxForce, float maxTorque);
    void getBreakable(float& maxForce, float& maxTorque) const;
    bool isBroken() const { return m_Broken; }
    void* userData() const { return m_UserData; }
    void setUserData(void* data) { m_UserData = data; }

    // Kit internals.
    bool attaches(const NxActor& actor) const { return m_Actors[0] == &actor || m_Actors[1] == &actor; }
    // Before a step of the given length.
    virtual void prepareStep(float elapsedTime);
    // After the step: true once, when the joint carried more than a limit in it; force is the
    // force it carried, or the torque when only the torque limit was passed.
    bool takeBreak(float& force);

protected:
    NxJoint(NxScene& scene, NxJointType type);
    // Takes the descriptor's actors, limits and user data and puts the constraint in place of the
    // old one.
    void bind(const NxJointDesc& desc, std::unique_ptr<btTypedConstraint> constraint);
    void setActors(NxActor* first, NxActor* second)
    {
        m_Actors[0] = first;
        m_Actors[1] = second;
    }
    // Bullet's body of the actor (the world's body for none): the second actor is Bullet's first.
    btRigidBody& bulletBody(int actor);
    // The actor's joint frame in its Bullet body's frame.
    btTransform bodyFrame(const NxJointDesc& desc, int actor) const;
    btTypedConstraint* constraint() const { return m_Constraint.get(); }
    // A changed joint must act on bodies that sleep.
    void wakeActors();

private:
    void addConstraint();
    float carriedTorque() const;

    NxJointType m_Type;
    NxScene& m_Scene;
    NxActor* m_Actors[2] = {nullptr, nullptr};
    float m_MaxForce = 3.4e38f;
    float m_MaxTorque = 3.4e38f;
    float m_LastStep = 0.0f;
    bool m_Broken = false;
    void* m_UserData = nullptr;
    // The world's end of a joint to the world: Bullet's shared fixed body would keep the
    // constraint references it collects for the life of the process.
    std::unique_ptr<btRigidBody> m_WorldBody;
    std::unique_ptr<btTypedConstraint> m_Constraint;
    std::unique_ptr<btJointFeedback> m_Feedback;
};

// A joint kind with a descriptor it can be reloaded from and read back into. A refused
// descriptor (invalid, another scene's actor, a broken joint) leaves the joint as it was.
template <class Desc>
class NxDescribedJoint : public NxJoint
{
public:
    bool loadFromDesc(const Desc& desc);
    void saveToDesc(Desc& desc) const { desc = m_Desc; }

protected:
    NxDescribedJoint(NxScene& scene, NxJointType type) : NxJoint(scene, type) {}
    virtual std::unique_ptr<btTypedConstraint> build() = 0;
    Desc m_Desc;
};

// The kinds over the six-degree spring constraint, which re-take the actors' mass frames (moved by
// shape changes) before every step.
template <class Desc>
class NxSixDofJoint : public NxDescribedJoint<Desc>
{
public:
    void prepareStep(float elapsedTime) override;

protected:
    using NxDescribedJoint<Desc>::NxDescribedJoint;
    std::unique_ptr<btTypedConstraint> build() override;
    // Writes the descriptor's motions, limits and drives into the constraint.
    virtual void configure(btGeneric6DofSpring2Constraint& constraint) const = 0;
    btGeneric6DofSpring2Constraint& sixDof() const;
};

class NxRevoluteJoint : public NxSixDofJoint<NxRevoluteJointDesc>
{
public:
    explicit NxRevoluteJoint(NxScene& scene) : NxSixDofJoint(scene, kNxJointRevolute) {}
    void setLimits(const NxJointLimitPairDesc& limits);
    void setMotor(const NxMotorDesc& motor);
    void setSpring(const NxSpringDesc& spring);
    void setFlags(uint32_t flags);
    uint32_t getFlags() const { return m_Desc.flags; }
    // The first actor's turn about the axis, radians, and its rate, radians per second.
    float getAngle() const;
    float getVelocity() const;
    void prepareStep(float elapsedTime) override;

private:
    void configure(btGeneric6DofSpring2Constraint& constraint) const override;
    void reconfigure();
    bool m_MotorHeld = false;  // a free-spinning motor above its target lets go for the step
};

class NxSphericalJoint : public NxSixDofJoint<NxSphericalJointDesc>
{
public:
    explicit NxSphericalJoint(NxScene& scene) : NxSixDofJoint(scene, kNxJointSpherical) {}

private:
    void configure(btGeneric6DofSpring2Constraint& constraint) const override;
};

class NxD6Joint : public NxSixDofJoint<NxD6JointDesc>
{
public:
    explicit NxD6Joint(NxScene& scene) : NxSixDofJoint(scene, kNxJointD6) {}
    void setDrivePosition(const NxVec3& position);
    void setDriveOrientation(const NxQuat& orientation);
    void setDriveLinearVelocity(const NxVec3& velocity);
    void setDriveAngularVelocity(const NxVec3& velocity);

private:
    void configure(btGeneric6DofSpring2Constraint& constraint) const override;
    void reconfigure();
    // A target that is not finite is refused with the message.
    template <class Value>
    void setTarget(Value NxD6JointDesc::*target, const Value& value, const char* refusal);
};

class NxDistanceJoint : public NxDescribedJoint<NxDistanceJointDesc>
{
public:
    explicit NxDistanceJoint(NxScene& scene) : NxDescribedJoint(scene, kNxJointDistance) {}
    // The anchors' present distance.
    float getDistance() const;
    void prepareStep(float elapsedTime) override;

private:
    std::unique_ptr<btTypedConstraint> build() override;
};
