#include "Runtime/Physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxShape.h"
#include "Kits/Physics/NxWheelShape.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
constexpr float kMinimumSize = 0.00001f;
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;
// Float bits 0x3ECCCCCC.
constexpr float kWakeCounter = 0.39999998f;
// The kit material the physics manager makes with the scene for wheels.
constexpr uint16_t kWheelMaterialIndex = 2;
const WheelFrictionCurve kResetCurve{1.0f, 20000.0f, 2.0f, 10000.0f, 1.0f};

float AtLeastMinimum(float value) { return std::max(kMinimumSize, value); }

NxTireFunctionDesc ToKit(const WheelFrictionCurve& curve)
{
    return NxTireFunctionDesc{curve.extremumSlip, curve.extremumValue, curve.asymptoteSlip, curve.asymptoteValue,
                              curve.stiffnessFactor};
}

NxSpringDesc ToKit(const JointSpring& spring) { return NxSpringDesc{spring.spring, spring.damper, spring.targetPosition}; }

bool Refused(float value, int instanceID)
{
    if (std::isfinite(value))
        return false;
    ErrorStringObject(kNotFinite, instanceID);
    return true;
}
}  // namespace

template <class TransferFunction>
void WheelFrictionCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(extremumSlip, "extremumSlip", kMetaFlagScriptField);
    transfer.Transfer(extremumValue, "extremumValue", kMetaFlagScriptField);
    transfer.Transfer(asymptoteSlip, "asymptoteSlip", kMetaFlagScriptField);
    transfer.Transfer(asymptoteValue, "asymptoteValue", kMetaFlagScriptField);
    transfer.Transfer(stiffnessFactor, "stiffnessFactor", kMetaFlagScriptField);
}

bool WheelFrictionCurve::Differs(const WheelFrictionCurve& other) const
{
    return extremumSlip != other.extremumSlip || extremumValue != other.extremumValue ||
           asymptoteSlip != other.asymptoteSlip || asymptoteValue != other.asymptoteValue ||
           stiffnessFactor != other.stiffnessFactor;
}

// The collider's material and trigger flag are not stored for a wheel.
template <class TransferFunction>
void WheelCollider::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    transfer.Transfer(m_Center, "m_Center", kMetaFlagVectorValueType);
    transfer.Transfer(m_Radius, "m_Radius", kMetaFlagScriptField);
    transfer.Transfer(m_SuspensionDistance, "m_SuspensionDistance", kMetaFlagScriptField);
    transfer.Transfer(m_SuspensionSpring, "m_SuspensionSpring", kMetaFlagScriptField);
    transfer.Transfer(m_Mass, "m_Mass", kMetaFlagScriptField);
    TRANSFER(m_ForwardFriction);
    TRANSFER(m_SidewaysFriction);
    transfer.Transfer(m_Enabled, "m_Enabled", kMetaFlagBoolean | kMetaFlagHidden);
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(WheelCollider)

void WheelCollider::ResetDefaults()
{
    Super::ResetDefaults();
    m_Center = Vector3f();
    m_Radius = 1.0f;
    m_SuspensionDistance = 0.1f;
    m_SuspensionSpring = JointSpring{1.0f, 0.0f, 0.0f};
    m_Mass = 1.0f;
    m_ForwardFriction = kResetCurve;
    m_SidewaysFriction = kResetCurve;
}

void WheelCollider::Reset()
{
    Super::Reset();
    AABB bounds;
    Orvun::GameObject* owner = GetGameObject();
    if (owner && CalculateLocalAABB(*owner, bounds))
    {
        SetCenter(bounds.m_Center);
        SetRadius(bounds.m_Extent.y);
        SetSuspensionDistance(0.1f * bounds.m_Extent.y);
    }
    else
    {
        SetCenter(Vector3f());
        SetRadius(1.0f);
        SetSuspensionDistance(0.1f);
    }
    SetForwardFriction(kResetCurve);
    SetSidewaysFriction(kResetCurve);
}

void WheelCollider::OnLoaded(int mode)
{
    if (m_Shape)
    {
        SetCenter(m_Center);
        SetRadius(m_Radius);
        SetSuspensionDistance(m_SuspensionDistance);
        SetSuspensionSpring(m_SuspensionSpring);
        SetForwardFriction(m_ForwardFriction);
        SetSidewaysFriction(m_SidewaysFriction);
        SetMass(m_Mass);
    }
    Super::OnLoaded(mode);
}

float WheelCollider::GetWorldRadius() const
{
    Transform* own = GetOwnTransform();
    const float scale = own ? own->GetWorldScaleLossy().y : 1.0f;
    return AtLeastMinimum(std::fabs(scale * m_Radius));
}

float WheelCollider::GetWorldSuspensionDistance() const
{
    Transform* own = GetOwnTransform();
    const float scale = own ? own->GetWorldScaleLossy().y : 1.0f;
    return AtLeastMinimum(std::fabs(scale * m_SuspensionDistance));
}

float WheelCollider::GetInverseWheelMass() const { return 1.0f / AtLeastMinimum(m_Mass); }

NxWheelShape* WheelCollider::GetWheelShape() const { return m_Shape ? m_Shape->isWheel() : nullptr; }

void WheelCollider::WakeBody() const
{
    if (m_Shape)
        m_Shape->getActor().wakeUp(kWakeCounter);
}

void WheelCollider::BuildShape(PhysicsBody* ignore)
{
    ReleaseShape();
    NxShapeDesc desc;
    desc.type = kNxShapeWheel;
    desc.radius = GetWorldRadius();
    desc.wheel.suspensionTravel = GetWorldSuspensionDistance();
    desc.wheel.suspension = ToKit(m_SuspensionSpring);
    desc.wheel.longitudalTireForceFunction = ToKit(m_ForwardFriction);
    desc.wheel.lateralTireForceFunction = ToKit(m_SidewaysFriction);
    desc.wheel.inverseWheelMass = GetInverseWheelMass();
    desc.wheel.wheelFlags = kNxWheelInputLateralSlipVelocity | kNxWheelInputLongitudinalSlipVelocity;
    desc.materialIndex = kWheelMaterialIndex;
    m_IsTrigger = false;
    if (!FindNewAttachedRigidbody(ignore))
    {
        ErrorStringObject("WheelCollider requires an attached Rigidbody to function.", GetInstanceID());
        return;
    }
    CreateShapeFromDesc(desc, false, ignore);
}

bool WheelCollider::GetRelativeToBodyPose(Transform& own, Transform& body, NxPose& pose) const
{
    return GetRelativeToBodyPoseWithCenter(own, body, m_Center, pose);
}

void WheelCollider::OnTransformMoved(uint32_t mask)
{
    Transform* own = GetOwnTransform();
    if (!m_Shape || !own)
        return;
    PhysicsBody* body = GetAttachedRigidbody();
    Orvun::GameObject* bodyObject = body ? body->GetBodyComponent().GetGameObject() : nullptr;
    if (bodyObject && bodyObject->GetTransform())
    {
        NxPose pose;
        if (GetRelativeToBodyPoseWithCenter(*own, *bodyObject->GetTransform(), m_Center, pose))
            m_Shape->setLocalPose(pose);
    }
    else
        SetGlobalPoseWithCenter(m_Center);
    if (mask & kScaleChanged)
        OnScaleChanged();
    WakeBody();
}

void WheelCollider::OnScaleChanged()
{
    m_Shape->setRadius(GetWorldRadius());
    m_Shape->isWheel()->setSuspensionTravel(GetWorldSuspensionDistance());
    WakeBody();
}

void WheelCollider::SetCenter(const Vector3f& center)
{
    m_Center = center;
    if (!m_Shape)
        return;
    OnTransformMoved(kPositionChanged | kRotationChanged);
}

void WheelCollider::SetRadius(float radius)
{
    m_Radius = radius;
    if (!m_Shape)
        return;
    m_Shape->setRadius(GetWorldRadius());
    WakeBody();
}

void WheelCollider::SetSuspensionDistance(float distance)
{
    m_SuspensionDistance = distance;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setSuspensionTravel(GetWorldSuspensionDistance());
        WakeBody();
    }
}

void WheelCollider::SetSuspensionSpring(const JointSpring& spring)
{
    m_SuspensionSpring = spring;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setSuspension(ToKit(spring));
        WakeBody();
    }
}

void WheelCollider::SetForwardFriction(const WheelFrictionCurve& curve)
{
    if (curve.Differs(m_ForwardFriction))
        m_ForwardFriction = curve;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setLongitudalTireForceFunction(ToKit(curve));
        WakeBody();
    }
}

void WheelCollider::SetSidewaysFriction(const WheelFrictionCurve& curve)
{
    if (curve.Differs(m_SidewaysFriction))
        m_SidewaysFriction = curve;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setLateralTireForceFunction(ToKit(curve));
        WakeBody();
    }
}

void WheelCollider::SetMass(float mass)
{
    if (mass != m_Mass)
        m_Mass = AtLeastMinimum(mass);
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setInverseWheelMass(1.0f / m_Mass);
        WakeBody();
    }
}

void WheelCollider::SetMotorTorque(float torque)
{
    if (Refused(torque, GetInstanceID()))
        return;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setMotorTorque(torque);
        WakeBody();
    }
}

void WheelCollider::SetBrakeTorque(float torque)
{
    if (Refused(torque, GetInstanceID()))
        return;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setBrakeTorque(torque);
        WakeBody();
    }
}

void WheelCollider::SetSteerAngle(float degrees)
{
    if (Refused(degrees, GetInstanceID()))
        return;
    if (NxWheelShape* wheel = GetWheelShape())
    {
        wheel->setSteerAngle(degrees / 360.0f * 2.0f * kPi);
        WakeBody();
    }
}

float WheelCollider::GetMotorTorque() const
{
    const NxWheelShape* wheel = GetWheelShape();
    return wheel ? wheel->getMotorTorque() : 0.0f;
}

float WheelCollider::GetBrakeTorque() const
{
    const NxWheelShape* wheel = GetWheelShape();
    return wheel ? wheel->getBrakeTorque() : 0.0f;
}

float WheelCollider::GetSteerAngle() const
{
    const NxWheelShape* wheel = GetWheelShape();
    return wheel ? wheel->getSteerAngle() * 0.5f / kPi * 360.0f : 0.0f;
}

float WheelCollider::GetRpm() const
{
    const NxWheelShape* wheel = GetWheelShape();
    return wheel ? static_cast<float>(static_cast<double>(wheel->getAxleSpeed()) / static_cast<double>(kTwoPi) * 60.0)
                 : 0.0f;
}

bool WheelCollider::IsGrounded() const
{
    const NxWheelShape* wheel = GetWheelShape();
    NxWheelContactData contact;
    return wheel && wheel->getContact(contact);
}

bool WheelCollider::GetGroundHit(WheelGroundHit& hit) const
{
    const NxWheelShape* wheel = GetWheelShape();
    NxWheelContactData contact;
    NxShape* ground = wheel ? wheel->getContact(contact) : nullptr;
    if (!ground)
        return false;
    hit.point = FromKit(contact.contactPoint);
    hit.normal = FromKit(contact.contactNormal);
    hit.forwardDir = FromKit(contact.longitudalDirection);
    hit.sidewaysDir = FromKit(contact.lateralDirection);
    hit.force = contact.contactForce;
    hit.forwardSlip = contact.longitudalSlip;
    hit.sidewaysSlip = contact.lateralSlip;
    hit.collider = static_cast<Collider*>(ground->userData());
    return true;
}
