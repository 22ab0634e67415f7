#pragma once
// The wheel collider: a collider whose shape is a kit wheel on the actor of its rigid body, a
// ray-cast wheel with a suspension, a wheel mass and forward and sideways tire curves. Motor
// torque, brake torque and steer angle live in the kit shape only: they are lost with it and
// dropped while there is none. It never exists without a body, never as a trigger, and takes no
// material. Main thread only.

#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/Joint.h"

class NxWheelShape;

// A tire force curve: rising to the extremum, then to the asymptote, scaled by the stiffness.
struct WheelFrictionCurve
{
    DECLARE_SERIALIZE(WheelFrictionCurve)
    float extremumSlip = 1.0f;
    float extremumValue = 0.02f;
    float asymptoteSlip = 2.0f;
    float asymptoteValue = 0.01f;
    float stiffnessFactor = 1000000.0f;

    bool Differs(const WheelFrictionCurve& other) const;
};

// The ground under a wheel after the last step.
struct WheelGroundHit
{
    Vector3f point;
    Vector3f normal;
    Vector3f forwardDir;
    Vector3f sidewaysDir;
    float force = 0.0f;
    float forwardSlip = 0.0f;
    float sidewaysSlip = 0.0f;
    Collider* collider = nullptr;
};

class WheelCollider : public Collider
{
public:
    typedef Collider Super;
    static constexpr int kClassID = ClassID::WheelCollider;

    explicit WheelCollider(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void ResetDefaults() override;
    // Fits the game object's local bounds (radius the height's half), else radius 1.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE(WheelCollider)
    bool SupportsMaterial() const override { return false; }

    const Vector3f& GetCenter() const { return m_Center; }
    void SetCenter(const Vector3f& center);
    float GetRadius() const { return m_Radius; }
    void SetRadius(float radius);
    float GetSuspensionDistance() const { return m_SuspensionDistance; }
    void SetSuspensionDistance(float distance);
    const JointSpring& GetSuspensionSpring() const { return m_SuspensionSpring; }
    void SetSuspensionSpring(const JointSpring& spring);
    float GetMass() const { return m_Mass; }
    // Never below 0.00001.
    void SetMass(float mass);
    const WheelFrictionCurve& GetForwardFriction() const { return m_ForwardFriction; }
    void SetForwardFriction(const WheelFrictionCurve& curve);
    const WheelFrictionCurve& GetSidewaysFriction() const { return m_SidewaysFriction; }
    void SetSidewaysFriction(const WheelFrictionCurve& curve);

    // Only with a shape; a value that is not finite is refused with the error.
    void SetMotorTorque(float torque);
    void SetBrakeTorque(float torque);
    // Degrees.
    void SetSteerAngle(float degrees);
    // 0 without a shape.
    float GetMotorTorque() const;
    float GetBrakeTorque() const;
    float GetSteerAngle() const;
    float GetRpm() const;
    bool IsGrounded() const;
    // False (hit untouched) without a shape or a contact.
    bool GetGroundHit(WheelGroundHit& hit) const;

    // World sizes by the lossy scale's y.
    float GetWorldRadius() const;
    float GetWorldSuspensionDistance() const;
    float GetInverseWheelMass() const;
    NxWheelShape* GetWheelShape() const;

    void OnTransformMoved(uint32_t mask) override;

protected:
    void BuildShape(PhysicsBody* ignore) override;
    void OnScaleChanged() override;
    bool GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const override;
    void UpdateStaticPose() override { SetGlobalPoseWithCenter(m_Center); }

private:
    void WakeBody() const;

    Vector3f m_Center;
    float m_Radius = 1.0f;
    float m_SuspensionDistance = 0.1f;
    JointSpring m_SuspensionSpring{1.0f, 0.0f, 0.0f};
    float m_Mass = 1.0f;
    WheelFrictionCurve m_ForwardFriction;
    WheelFrictionCurve m_SidewaysFriction;
};
