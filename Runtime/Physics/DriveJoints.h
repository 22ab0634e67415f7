#pragma once
// The joints over the kit's six-degree joint with limits and drives: the character joint for
// ragdoll limbs (twist and two swings limited, a rotation drive) and the configurable joint that
// opens each of the six motions and drives to the script.

#include "Runtime/Physics/Joint.h"

// Four floats: the limit (degrees for angles), its restitution, and a spring and damper.
struct SoftJointLimit
{
    DECLARE_SERIALIZE(SoftJointLimit)
    float limit = 0.0f;
    float bounciness = 0.0f;
    float spring = 0.0f;
    float damper = 0.0f;
};

// mode: bit 0 follows the target position or rotation, bit 1 the target velocity.
struct JointDrive
{
    DECLARE_SERIALIZE(JointDrive)
    int32_t mode = 0;
    float positionSpring = 0.0f;
    float positionDamper = 0.0f;
    float maximumForce = 3.4028235e38f;
};

class CharacterJoint : public Joint
{
public:
    typedef Joint Super;
    static constexpr int kClassID = ClassID::CharacterJoint;

    explicit CharacterJoint(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE(CharacterJoint)

    const Vector3f& GetSwingAxis() const { return m_SwingAxis; }
    virtual void SetSwingAxis(const Vector3f& axis);
    const SoftJointLimit& GetLowTwistLimit() const { return m_LowTwistLimit; }
    void SetLowTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetHighTwistLimit() const { return m_HighTwistLimit; }
    void SetHighTwistLimit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing1Limit() const { return m_Swing1Limit; }
    void SetSwing1Limit(const SoftJointLimit& limit);
    const SoftJointLimit& GetSwing2Limit() const { return m_Swing2Limit; }
    void SetSwing2Limit(const SoftJointLimit& limit);
    const JointDrive& GetRotationDrive() const { return m_RotationDrive; }
    void SetRotationDrive(const JointDrive& drive);
    // World space, normalised; kept as written until the kit joint takes it.
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);

protected:
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyAxes(int flags) override;

private:
    void WriteTwist(NxD6JointDesc& desc) const;
    void WriteDrives(NxD6JointDesc& desc) const;
    void UpdateDriveOrientation();

    Quaternionf m_TargetRotation = Quaternionf::identity;
    bool m_TargetRotationPending = false;  // written before the kit joint existed
    Vector3f m_TargetAngularVelocity;
    Quaternionf m_JointFrameRotation = Quaternionf::identity;
    Vector3f m_SwingAxis{0.0f, 1.0f, 0.0f};
    JointDrive m_RotationDrive;
    SoftJointLimit m_LowTwistLimit;
    SoftJointLimit m_HighTwistLimit;
    SoftJointLimit m_Swing1Limit;
    SoftJointLimit m_Swing2Limit;
};

class ConfigurableJoint : public Joint
{
public:
    typedef Joint Super;
    static constexpr int kClassID = ClassID::ConfigurableJoint;

    explicit ConfigurableJoint(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(ConfigurableJoint)

    const Vector3f& GetSecondaryAxis() const { return m_SecondaryAxis; }
    virtual void SetSecondaryAxis(const Vector3f& axis);
    // The motions in the order x, y, z, angular x, angular y, angular z.
    int GetMotion(int index) const { return this->*kMotions[index]; }
    void SetMotion(int index, int motion);
    // The limits: linear, low angular x, high angular x, angular y, angular z.
    const SoftJointLimit& GetLimit(int index) const { return this->*kLimits[index]; }
    void SetLimit(int index, const SoftJointLimit& limit);
    // The drives: x, y, z, angular x, angular yz, slerp.
    const JointDrive& GetDrive(int index) const { return this->*kDrives[index]; }
    void SetDrive(int index, const JointDrive& drive);
    const Vector3f& GetTargetPosition() const { return m_TargetPosition; }
    void SetTargetPosition(const Vector3f& position);
    const Vector3f& GetTargetVelocity() const { return m_TargetVelocity; }
    void SetTargetVelocity(const Vector3f& velocity);
    const Quaternionf& GetTargetRotation() const { return m_TargetRotation; }
    void SetTargetRotation(const Quaternionf& rotation);
    const Vector3f& GetTargetAngularVelocity() const { return m_TargetAngularVelocity; }
    void SetTargetAngularVelocity(const Vector3f& velocity);
    int GetRotationDriveMode() const { return m_RotationDriveMode; }
    void SetRotationDriveMode(int mode);
    int GetProjectionMode() const { return m_ProjectionMode; }
    void SetProjectionMode(int mode);
    float GetProjectionDistance() const { return m_ProjectionDistance; }
    void SetProjectionDistance(float distance);
    float GetProjectionAngle() const { return m_ProjectionAngle; }
    void SetProjectionAngle(float degrees);
    bool GetConfiguredInWorldSpace() const { return m_ConfiguredInWorldSpace; }
    void SetConfiguredInWorldSpace(bool on);
    bool GetSwapBodies() const { return m_SwapBodies; }
    void SetSwapBodies(bool on);

    void UpdateKitJoint();

protected:
    void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal) override;
    void Create() override;
    void ApplyAxes(int flags) override;

private:
    void WriteSettings(NxD6JointDesc& desc) const;
    void Recreate();
    static int32_t ConfigurableJoint::*const kMotions[6];
    static SoftJointLimit ConfigurableJoint::*const kLimits[5];
    static JointDrive ConfigurableJoint::*const kDrives[6];

    int32_t m_XMotion = 2, m_YMotion = 2, m_ZMotion = 2;
    int32_t m_AngularXMotion = 2, m_AngularYMotion = 2, m_AngularZMotion = 2;
    SoftJointLimit m_LinearLimit;
    SoftJointLimit m_LowAngularXLimit, m_HighAngularXLimit, m_AngularYLimit, m_AngularZLimit;
    JointDrive m_XDrive, m_YDrive, m_ZDrive;
    JointDrive m_AngularYZDrive, m_AngularXDrive, m_SlerpDrive;
    int32_t m_ProjectionMode = 0;
    float m_ProjectionDistance = 0.1f;
    float m_ProjectionAngle = 5.0f;
    int32_t m_RotationDriveMode = 0;
    bool m_ConfiguredInWorldSpace = false;
    bool m_SwapBodies = false;
    Vector3f m_TargetPosition;
    Quaternionf m_TargetRotation = Quaternionf::identity;
    Vector3f m_TargetVelocity;
    Vector3f m_TargetAngularVelocity;
    Vector3f m_SecondaryAxis;
};
