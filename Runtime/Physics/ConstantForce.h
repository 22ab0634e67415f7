#pragma once
// Pushes its game object's rigid body with four fixed vectors every fixed step: a force and a
// torque in world space, and a force and a torque in the body's own space.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/BehaviourManager.h"

class ConstantForce : public Behaviour
{
public:
    typedef Behaviour Super;
    static constexpr int kClassID = ClassID::ConstantForce;

    explicit ConstantForce(MemoryLabel label);
    ~ConstantForce() override;
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(ConstantForce)

    void FixedUpdate() override;
    void RegisterWithManager() override;
    void UnregisterFromManager() override;

    const Vector3f& GetForce() const { return m_Force; }
    void SetForce(const Vector3f& force) { m_Force = force; }
    const Vector3f& GetRelativeForce() const { return m_RelativeForce; }
    void SetRelativeForce(const Vector3f& force) { m_RelativeForce = force; }
    const Vector3f& GetTorque() const { return m_Torque; }
    void SetTorque(const Vector3f& torque) { m_Torque = torque; }
    const Vector3f& GetRelativeTorque() const { return m_RelativeTorque; }
    void SetRelativeTorque(const Vector3f& torque) { m_RelativeTorque = torque; }

private:
    Vector3f m_Force;
    Vector3f m_RelativeForce;
    Vector3f m_Torque;
    Vector3f m_RelativeTorque;
    BehaviourListNode m_FixedUpdateNode{this};
};
