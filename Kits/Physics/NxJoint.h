#pragma once
// A joint between two actors (or an actor and the world) over a Bullet fixed constraint. Its
// break follows Bullet's impulse threshold, set before each step from the force limit and the
// step length, so the limit stays a force whatever the step.

#include <memory>

#include "Kits/Physics/PhysicsKit.h"

class btRigidBody;
class btTypedConstraint;

class NxJoint
{
public:
    NxJoint(NxScene& scene, const NxFixedJointDesc& desc);
    ~NxJoint();
    NxJoint(const NxJoint&) = delete;
    NxJoint& operator=(const NxJoint&) = delete;

    NxScene& getScene() const { return m_Scene; }
    NxActor* getActor(int index) const { return m_Actors[index & 1]; }
    // Limits at or below 0 or not a number are refused (false).
    bool setBreakable(float maxForce, float maxTorque);
    void getBreakable(float& maxForce, float& maxTorque) const;
    bool isBroken() const { return m_Broken; }
    void* userData() const { return m_UserData; }
    void setUserData(void* data) { m_UserData = data; }

    // Kit internals.
    bool attaches(const NxActor& actor) const { return m_Actors[0] == &actor || m_Actors[1] == &actor; }
    // Before a step of the given length.
    void prepareStep(float elapsedTime);
    // After the step: true once, when the joint broke in it; force is the limit it went past.
    bool takeBreak(float& force);

private:
    NxScene& m_Scene;
    NxActor* m_Actors[2];
    float m_MaxForce;
    float m_MaxTorque;
    float m_LastStep = 0.0f;
    bool m_Broken = false;
    void* m_UserData;
    // The world's end of a joint to the world: Bullet's shared fixed body would keep the
    // constraint references it collects for the life of the process.
    std::unique_ptr<btRigidBody> m_WorldBody;
    std::unique_ptr<btTypedConstraint> m_Constraint;
};
