#include "Kits/Physics/NxJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>

#include <algorithm>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"

using namespace PhysicsKit;

namespace
{
bool IsLimit(float value) { return value > 0.0f; }  // false for NaN too
}  // namespace

bool NxFixedJointDesc::isValid() const
{
    if (!IsLimit(maxForce) || !IsLimit(maxTorque))
        return false;
    if (actors[0] == actors[1])
        return false;
    const bool dynamic0 = actors[0] && actors[0]->isDynamic();
    const bool dynamic1 = actors[1] && actors[1]->isDynamic();
    if (!dynamic0 && !dynamic1)
        return false;
    return !actors[0] || !actors[1] || &actors[0]->getScene() == &actors[1]->getScene();
}

NxJoint::NxJoint(NxScene& scene, const NxFixedJointDesc& desc)
    : m_Scene(scene), m_Actors{desc.actors[0], desc.actors[1]}, m_MaxForce(desc.maxForce),
      m_MaxTorque(desc.maxTorque), m_UserData(desc.userData)
{
    if (!desc.actors[0] || !desc.actors[1])
        m_WorldBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
    btRigidBody& body0 = desc.actors[0] ? *desc.actors[0]->body() : *m_WorldBody;
    btRigidBody& body1 = desc.actors[1] ? *desc.actors[1]->body() : *m_WorldBody;
    // Frames that keep the present relative pose: the joint sits at body 0's origin.
    const btTransform frame0 = btTransform::getIdentity();
    const btTransform frame1 = body1.getWorldTransform().inverse() * body0.getWorldTransform();
    m_Constraint = std::make_unique<btFixedConstraint>(body0, body1, frame0, frame1);
    m_Scene.world().addConstraint(m_Constraint.get(), true);
}

NxJoint::~NxJoint()
{
    m_Scene.world().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

bool NxJoint::setBreakable(float maxForce, float maxTorque)
{
    if (!IsLimit(maxForce) || !IsLimit(maxTorque))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxJoint::setBreakable: the limits must be above 0");
        return false;
    }
    m_MaxForce = maxForce;
    m_MaxTorque = maxTorque;
    return true;
}

void NxJoint::getBreakable(float& maxForce, float& maxTorque) const
{
    maxForce = m_MaxForce;
    maxTorque = m_MaxTorque;
}

void NxJoint::prepareStep(float elapsedTime)
{
    m_LastStep = elapsedTime;
    // Bullet has one impulse threshold for all the constraint's rows: the smaller limit rules.
    const float limit = std::min(m_MaxForce, m_MaxTorque);
    const bool breakable = limit < 3.4e38f && elapsedTime > 0.0f;
    m_Constraint->setBreakingImpulseThreshold(breakable ? limit * elapsedTime : SIMD_INFINITY);
}

bool NxJoint::takeBreak(float& force)
{
    if (m_Broken || m_Constraint->isEnabled())
        return false;
    m_Broken = true;
    force = std::min(m_MaxForce, m_MaxTorque);
    return true;
}
