#pragma once
// Joint components: each binds its game object's rigid body to a connected body, or to a point of
// the world when there is none, through one kit joint in the physics scene that exists only while
// the game object is active. The base keeps the anchors, the axis, the connected body and the
// break limits and turns them into the kit descriptor's actors and frames; each kind chooses its
// kit joint and adds its own settings. Values set without a kit joint are stored and reach the
// kit at the next creation. Main thread only.

#include <cstdint>

#include "Kits/Physics/NxJoint.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/Component.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/PhysicsReports.h"
#include "Runtime/Physics/Rigidbody.h"

class Transform;

// Angles: degrees on the component's side, radians in the kit.
float JointRadians(float degrees);
float JointDegrees(float radians);

class Joint : public Orvun::Component, public PhysicsJointLink
{
public:
    typedef Orvun::Component Super;
    static constexpr ClassKind kClassKind = kAbstractClass;
    static constexpr int kClassID = ClassID::Joint;
    static constexpr int kAxesFlag = 1;
    static constexpr int kAnchorsFlag = 2;

    explicit Joint(MemoryLabel label);
    ~Joint() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    void CheckConsistency() override;
    void ResetDefaults() override;
    void OnDeactivating(int mode) override;

    // PhysicsJointLink
    Orvun::Component& GetJointComponent() override { return *this; }
    void ForgetKitJoint() override { m_Joint = nullptr; }

    const Vector3f& GetAxis() const { return m_Axis; }
    virtual void SetAxis(const Vector3f& axis);
    const Vector3f& GetAnchor() const { return m_Anchor; }
    virtual void SetAnchor(const Vector3f& anchor);
    const Vector3f& GetConnectedAnchor() const { return m_ConnectedAnchor; }
    virtual void SetConnectedAnchor(const Vector3f& anchor);
    bool GetAutoConfigureConnectedAnchor() const { return m_AutoConfigureConnectedAnchor; }
    virtual void SetAutoConfigureConnectedAnchor(bool on);
    PPtr<Rigidbody> GetConnectedBody() const { return m_ConnectedBody; }
    void SetConnectedBody(PPtr<Rigidbody> body);
    float GetBreakForce() const { return m_BreakForce; }
    void SetBreakForce(float force);
    float GetBreakTorque() const { return m_BreakTorque; }
    void SetBreakTorque(float torque);

    NxJoint* GetKitJoint() const { return m_Joint; }
    void ReleaseJoint();

protected:
    // World anchor, axis and normal.
    virtual void CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal);
    virtual void Create() = 0;
    virtual void ApplyAxes(int flags) = 0;

    // True when the frames were computed afresh.
    bool FillJointDesc(NxJointDesc& desc, int ownSlot);
    void SetupAxes(NxJointDesc& desc, int flags);
    Vector3f CalculateConnectedAnchor(bool autoConfigure);
    bool IsOwnerActive() const;
    Transform* GetOwnTransform() const;

    template <class KitJoint>
    KitJoint* Kit() const
    {
        return static_cast<KitJoint*>(m_Joint);
    }
    // Creation's pattern: the live joint's settings when it simulates, the kind's own, the shared
    // part, then a reload or a new kit joint.
    template <class KitJoint, class Desc, class Settings>
    void Build(Settings&& writeSettings)
    {
        Desc desc;
        if (KitJoint* kit = Kit<KitJoint>(); kit && kit->getState() == kNxJointSimulating)
            kit->saveToDesc(desc);
        writeSettings(desc);
        FillJointDesc(desc, 0);
        LoadOrCreate<KitJoint>(desc);
    }
    template <class KitJoint, class Desc>
    void LoadOrCreate(const Desc& desc);
    // The live joint's settings, changed by adjust, loaded back; nothing without a live joint.
    template <class KitJoint, class Desc, class Adjust>
    void Reload(Adjust&& adjust)
    {
        KitJoint* kit = Kit<KitJoint>();
        if (!kit || kit->getState() == kNxJointBroken)
            return;
        Desc desc;
        kit->saveToDesc(desc);
        adjust(desc);
        kit->loadFromDesc(desc);
    }
    // The frames of a live joint on an active game object, recomputed for the flags.
    template <class KitJoint, class Desc, class Adjust>
    void ReloadAxes(int flags, Adjust&& adjust)
    {
        if (!IsOwnerActive())
            return;
        Reload<KitJoint, Desc>([&](Desc& desc) {
            adjust(desc);
            SetupAxes(desc, flags);
        });
    }

    template <class TransferFunction>
    void TransferHead(TransferFunction& transfer, bool withAxis);
    template <class TransferFunction>
    void TransferTail(TransferFunction& transfer);

    NxJoint* m_Joint = nullptr;
    bool m_AutoConfigureConnectedAnchor = true;
    Vector3f m_Anchor;
    Vector3f m_ConnectedAnchor;
    Vector3f m_Axis{1.0f, 0.0f, 0.0f};
    bool m_AxesConfigured = false;
    float m_BreakForce;
    float m_BreakTorque;
    PPtr<Rigidbody> m_ConnectedBody;
};

// The stored fields every kind shares, before and after its own.
template <class TransferFunction>
void Joint::TransferHead(TransferFunction& transfer, bool withAxis)
{
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaFlagScriptField);
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlagScriptField | kMetaFlagVectorValueType);
    if (withAxis)
        transfer.Transfer(m_Axis, "m_Axis", kMetaFlagScriptField | kMetaFlagVectorValueType);
    transfer.Transfer(m_AutoConfigureConnectedAnchor, "m_AutoConfigureConnectedAnchor", kMetaFlagScriptField);
    transfer.Align();
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kMetaFlagScriptField | kMetaFlagVectorValueType);
}

template <class TransferFunction>
void Joint::TransferTail(TransferFunction& transfer)
{
    transfer.Transfer(m_BreakForce, "m_BreakForce");
    transfer.Transfer(m_BreakTorque, "m_BreakTorque");
}

// Every motion locked: the two bodies keep their relative pose.
class FixedJoint : public Joint
{
public:
    typedef Joint Super;
    static constexpr int kClassID = ClassID::FixedJoint;

    explicit FixedJoint(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(FixedJoint)

protected:
    void Create() override;
    void ApplyAxes(int flags) override;
};

struct JointMotor
{
    DECLARE_SERIALIZE(JointMotor)
    float targetVelocity = 0.0f;
    float force = 0.0f;
    int32_t freeSpin = 0;
};

struct JointSpring
{
    DECLARE_SERIALIZE(JointSpring)
    float spring = 0.0f;
    float damper = 0.0f;
    float targetPosition = 0.0f;
};

// Here rather than with the joints: the wheel collider stores its suspension as one.
template <class TransferFunction>
void JointSpring::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(spring, "spring", kMetaFlagScriptField);
    transfer.Transfer(damper, "damper", kMetaFlagScriptField);
    transfer.Transfer(targetPosition, "targetPosition", kMetaFlagScriptField);
}

// The kit's limit-pair layout; the hardness values are handed to the kit but not stored.
struct JointLimits
{
    DECLARE_SERIALIZE(JointLimits)
    float min = 0.0f;
    float minBounce = 0.0f;
    float minHardness = 0.0f;
    float max = 0.0f;
    float maxBounce = 0.0f;
    float maxHardness = 0.0f;
};

// Turns about the axis through the anchor, with an optional spring, motor and angle limits.
class HingeJoint : public Joint
{
public:
    typedef Joint Super;
    static constexpr int kClassID = ClassID::HingeJoint;

    explicit HingeJoint(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE(HingeJoint)

    const JointLimits& GetLimits() const { return m_Limits; }
    void SetLimits(const JointLimits& limits);
    const JointMotor& GetMotor() const { return m_Motor; }
    void SetMotor(const JointMotor& motor);
    const JointSpring& GetSpring() const { return m_Spring; }
    void SetSpring(const JointSpring& spring);
    bool GetUseLimits() const { return m_UseLimits; }
    void SetUseLimits(bool use);
    bool GetUseMotor() const { return m_UseMotor; }
    void SetUseMotor(bool use);
    bool GetUseSpring() const { return m_UseSpring; }
    void SetUseSpring(bool use);
    // Degrees and degrees per second; 0 without a kit joint.
    float GetAngle() const;
    float GetVelocity() const;
    // Within [-360, 360] degrees (logged when not), in radians, low before high.
    static NxJointLimitPairDesc ClampLimits(const JointLimits& limits);

protected:
    void Create() override;
    void ApplyAxes(int flags) override;

private:
    void SetKitFlag(uint32_t flag, bool on);

    JointLimits m_Limits;
    JointSpring m_Spring;
    JointMotor m_Motor;
    bool m_UseLimits = false;
    bool m_UseMotor = false;
    bool m_UseSpring = false;
};

// Holds the anchors between a minimum and a maximum distance with a spring and a damper.
class SpringJoint : public Joint
{
public:
    typedef Joint Super;
    static constexpr int kClassID = ClassID::SpringJoint;

    explicit SpringJoint(MemoryLabel label) : Super(label) {}
    int GetClassID() const override { return kClassID; }
    void ResetDefaults() override;
    DECLARE_OBJECT_SERIALIZE(SpringJoint)

    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetSpring() const { return m_Spring; }
    void SetSpring(float spring);
    float GetDamper() const { return m_Damper; }
    void SetDamper(float damper);

protected:
    void Create() override;
    void ApplyAxes(int flags) override;

private:
    void SetDistances(NxDistanceJointDesc& desc) const;

    float m_MinDistance = 0.0f;
    float m_MaxDistance = 0.5f;
    float m_Spring = 2.0f;
    float m_Damper = 0.2f;
};
