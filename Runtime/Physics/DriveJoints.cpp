/*
 * Implements two joints on top of the kit's six-degree-of-freedom joint. Stored settings, with
 * angles in degrees, are translated into a kit description by small helpers, and Create builds the
 * kit joint from it. Setters store their value first and then either reload the live joint through
 * a description or, for drive targets, call it directly; with no kit joint, the stored value waits
 * for Create. The character joint locks position and limits all three rotations, while the
 * configurable joint takes each motion, limit and drive from its fields.
 */
#include "Runtime/Physics/DriveJoints.h"

#include <algorithm>

#include "Kits/Physics/NxJoint.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Math/Matrix3x3f.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"

namespace
{
// The value is passed apart from the limit because its unit depends on the use: angles are
// converted to radians, a linear limit is a distance and goes through unchanged.
NxJointLimitSoftDesc KitLimit(const SoftJointLimit& limit, float value)
{
    return NxJointLimitSoftDesc{value, limit.bounciness, limit.spring, limit.damper};
}

NxJointLimitSoftDesc AngularLimit(const SoftJointLimit& limit) { return KitLimit(limit, JointRadians(limit.limit)); }

// The low and high limits in radians, exchanged whole when the low one is the greater.
NxJointLimitSoftPairDesc TwistPair(const SoftJointLimit& low, const SoftJointLimit& high)
{
    NxJointLimitSoftPairDesc pair{AngularLimit(low), AngularLimit(high)};
    // Spring, damper and bounciness travel with their value. A low limit of 70 and a high one of
    // -20 degrees reach the kit as low -20 and high 70, each with its own settings.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

NxJointDriveDesc KitDrive(const JointDrive& drive)
{
    return NxJointDriveDesc{drive.mode, drive.positionSpring, drive.positionDamper, drive.maximumForce};
}

// The test is on the squared length, so axes shorter than about 0.003 count as zero and become the
// X axis: (0.003, 0, 0) squares to 0.000009 and is replaced, (0.01, 0, 0) squares to 0.0001 and is
// kept.
Vector3f UsableAxis(const Vector3f& axis)
{
    return SqrMagnitude(axis) < 0.00001f ? Vector3f(1.0f, 0.0f, 0.0f) : axis;
}

// Normalizing a quaternion of almost no length would divide by nearly zero, so it becomes
// identity. Unlike UsableAxis, this compares the length itself.
Quaternionf NormalizedOrIdentity(const Quaternionf& q)
{
    return Magnitude(q) < 0.00001f ? Quaternionf::identity : Normalize(q);
}

void LimitAngularMotions(NxD6JointDesc& desc)
{
    desc.swing1Motion = desc.swing2Motion = desc.twistMotion = kNxD6MotionLimited;
}

// A plain cast, so the stored motion numbers must be the kit's own enum values.
NxD6JointMotion KitMotion(int32_t motion) { return static_cast<NxD6JointMotion>(motion); }
}  // namespace

template <class TransferFunction>
void SoftJointLimit::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(limit, "limit", kMetaFlagScriptField);
    transfer.Transfer(bounciness, "bounciness", kMetaFlagScriptField);
    transfer.Transfer(spring, "spring", kMetaFlagScriptField);
    transfer.Transfer(damper, "damper", kMetaFlagScriptField);
}

template <class TransferFunction>
void JointDrive::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(2);
    transfer.Transfer(mode, "mode", kMetaFlagScriptField);
    transfer.Transfer(positionSpring, "positionSpring", kMetaFlagScriptField);
    transfer.Transfer(positionDamper, "positionDamper", kMetaFlagScriptField);
    transfer.Transfer(maximumForce, "maximumForce", kMetaFlagScriptField);
}

// --- CharacterJoint

template <class TransferFunction>
void CharacterJoint::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    TransferHead(transfer, true);
    transfer.Transfer(m_SwingAxis, "m_SwingAxis", kMetaFlagVectorValueType);
    TRANSFER(m_LowTwistLimit);
    TRANSFER(m_HighTwistLimit);
    TRANSFER(m_Swing1Limit);
    TRANSFER(m_Swing2Limit);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(CharacterJoint)

void CharacterJoint::ResetDefaults()
{
    Super::ResetDefaults();
    m_RotationDrive.positionSpring = 50.0f;
    m_RotationDrive.positionDamper = 5.0f;
    m_RotationDrive.maximumForce = 20.0f;
    m_LowTwistLimit = SoftJointLimit{-20.0f};
    m_HighTwistLimit = SoftJointLimit{70.0f};
    m_Swing1Limit = SoftJointLimit{40.0f};
    m_Swing2Limit = SoftJointLimit{0.0f};
}

// Twist limits are signed and held to -180 to 180 degrees; swing limits have no sign, so a loaded
// -10 becomes 0. A low twist above the high one is left alone here, since TwistPair sorts them
// out.
void CharacterJoint::CheckConsistency()
{
    Super::CheckConsistency();
    m_LowTwistLimit.limit = std::clamp(m_LowTwistLimit.limit, -180.0f, 180.0f);
    m_HighTwistLimit.limit = std::clamp(m_HighTwistLimit.limit, -180.0f, 180.0f);
    m_Swing1Limit.limit = std::clamp(m_Swing1Limit.limit, 0.0f, 180.0f);
    m_Swing2Limit.limit = std::clamp(m_Swing2Limit.limit, 0.0f, 180.0f);
}

// Gives the anchor and two perpendicular axes in world space, and as a side effect records
// m_JointFrameRotation, which UpdateDriveOrientation needs. The frame must therefore be calculated
// before a drive target is sent.
void CharacterJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& own = *GetOwnTransform();
    Vector3f a = UsableAxis(m_Axis);
    Vector3f s = m_SwingAxis;
    // Keeps the direction of the main axis and bends the swing axis to fit: (2, 0, 0) with (1, 1,
    // 0) becomes (1, 0, 0) and (0, 1, 0).
    OrthoNormalize(&a, &s);
    anchor = own.TransformPoint(m_Anchor);
    axis = own.TransformDirection(a);
    normal = own.TransformDirection(s);
    Matrix3x3f frame;
    frame.SetBasisTransposed(axis, normal, Cross(axis, normal));
    // The world-space joint frame with the object's current rotation taken out, so it depends on
    // how the object stands when the frame is calculated.
    m_JointFrameRotation = MatrixToQuaternion(frame) * Conjugate(own.GetRotation());
}

void CharacterJoint::WriteTwist(NxD6JointDesc& desc) const
{
    desc.twistLimit = TwistPair(m_LowTwistLimit, m_HighTwistLimit);
}

void CharacterJoint::WriteDrives(NxD6JointDesc& desc) const
{
    // The drive type follows the drive's mode, as the configurable joint's drives do.
    desc.swingDrive = desc.twistDrive = desc.slerpDrive = KitDrive(m_RotationDrive);
}

void CharacterJoint::Create()
{
    Build<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) {
        // The two bodies can turn about the anchor within the limits but not slide apart.
        desc.xMotion = desc.yMotion = desc.zMotion = kNxD6MotionLocked;
        LimitAngularMotions(desc);
        WriteTwist(desc);
        desc.swing1Limit = AngularLimit(m_Swing1Limit);
        desc.swing2Limit = AngularLimit(m_Swing2Limit);
        desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
        desc.flags = kNxD6SlerpDrive;
        WriteDrives(desc);
    });
    // If no kit joint came about, the pending flag stays as it is, so a target set earlier still
    // counts at the next attempt.
    if (!m_Joint)
        return;
    // A target written before the kit joint existed is kept; otherwise the drive holds the pose.
    if (!m_TargetRotationPending)
        m_TargetRotation = GetOwnTransform()->GetRotation();
    m_TargetRotationPending = false;
    // Sent last, because it needs the kit joint, the final target and the frame rotation together.
    UpdateDriveOrientation();
}

void CharacterJoint::ApplyAxes(int flags) { ReloadAxes<NxD6Joint, NxD6JointDesc>(flags, LimitAngularMotions); }

void CharacterJoint::SetSwingAxis(const Vector3f& axis)
{
    m_SwingAxis = axis;
    ApplyAxes(kAxesFlag);
}

void CharacterJoint::SetLowTwistLimit(const SoftJointLimit& limit)
{
    // Both ends are written even though one changed, because their order depends on both. Setting
    // low to 80 with high at 70 sends the pair 70 to 80, while the stored fields keep 80 and 70.
    m_LowTwistLimit = limit;
    Reload<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) {
        LimitAngularMotions(desc);
        WriteTwist(desc);
    });
}

void CharacterJoint::SetHighTwistLimit(const SoftJointLimit& limit)
{
    m_HighTwistLimit = limit;
    Reload<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) {
        LimitAngularMotions(desc);
        WriteTwist(desc);
    });
}

void CharacterJoint::SetSwing1Limit(const SoftJointLimit& limit)
{
    // Swing limits are single values with no partner to be ordered against, so only this one is
    // converted and rewritten.
    m_Swing1Limit = limit;
    Reload<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) {
        LimitAngularMotions(desc);
        desc.swing1Limit = AngularLimit(limit);
    });
}

void CharacterJoint::SetSwing2Limit(const SoftJointLimit& limit)
{
    m_Swing2Limit = limit;
    Reload<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) {
        LimitAngularMotions(desc);
        desc.swing2Limit = AngularLimit(limit);
    });
}

void CharacterJoint::SetRotationDrive(const JointDrive& drive)
{
    m_RotationDrive = drive;
    Reload<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) {
        LimitAngularMotions(desc);
        WriteDrives(desc);
    });
}

void CharacterJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = NormalizedOrIdentity(rotation);
    // Remembers that the target came before the kit joint. Without this, Create would overwrite it
    // with the object's current rotation.
    m_TargetRotationPending = !m_Joint;
    UpdateDriveOrientation();
}

// Turns the inverse of the target into the joint's frame by multiplying with the frame rotation on
// one side and its conjugate on the other. An identity target stays identity whatever the frame
// is. Does nothing without a kit joint; Create calls it again.
void CharacterJoint::UpdateDriveOrientation()
{
    if (NxD6Joint* kit = Kit<NxD6Joint>())
        kit->setDriveOrientation(
            ToKit(m_JointFrameRotation * Conjugate(m_TargetRotation) * Conjugate(m_JointFrameRotation)));
}

void CharacterJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    // Stored in any case: Create puts it into the description when there is no kit joint yet.
    m_TargetAngularVelocity = velocity;
    if (NxD6Joint* kit = Kit<NxD6Joint>())
        kit->setDriveAngularVelocity(ToKit(velocity));
}

// --- ConfigurableJoint

template <class TransferFunction>
void ConfigurableJoint::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    TransferHead(transfer, true);
    transfer.Transfer(m_SecondaryAxis, "m_SecondaryAxis", kMetaFlagVectorValueType);
    TRANSFER(m_XMotion);
    TRANSFER(m_YMotion);
    TRANSFER(m_ZMotion);
    TRANSFER(m_AngularXMotion);
    TRANSFER(m_AngularYMotion);
    TRANSFER(m_AngularZMotion);
    TRANSFER(m_LinearLimit);
    TRANSFER(m_LowAngularXLimit);
    TRANSFER(m_HighAngularXLimit);
    TRANSFER(m_AngularYLimit);
    TRANSFER(m_AngularZLimit);
    transfer.Transfer(m_TargetPosition, "m_TargetPosition", kMetaFlagVectorValueType);
    transfer.Transfer(m_TargetVelocity, "m_TargetVelocity", kMetaFlagVectorValueType);
    TRANSFER(m_XDrive);
    TRANSFER(m_YDrive);
    TRANSFER(m_ZDrive);
    TRANSFER(m_TargetRotation);
    transfer.Transfer(m_TargetAngularVelocity, "m_TargetAngularVelocity", kMetaFlagVectorValueType);
    TRANSFER(m_RotationDriveMode);
    TRANSFER(m_AngularXDrive);
    TRANSFER(m_AngularYZDrive);
    TRANSFER(m_SlerpDrive);
    TRANSFER(m_ProjectionMode);
    TRANSFER(m_ProjectionDistance);
    TRANSFER(m_ProjectionAngle);
    TRANSFER(m_ConfiguredInWorldSpace);
    TRANSFER(m_SwapBodies);
    // Pads after the two flags above, so that the shared tail starts aligned.
    transfer.Align();
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(ConfigurableJoint)

void ConfigurableJoint::ResetDefaults()
{
    Super::ResetDefaults();
    // With all six motions free the joint holds nothing until a motion is changed.
    for (int32_t* motion : {&m_XMotion, &m_YMotion, &m_ZMotion, &m_AngularXMotion, &m_AngularYMotion, &m_AngularZMotion})
        *motion = kNxD6MotionFree;
    for (SoftJointLimit* limit : {&m_LinearLimit, &m_LowAngularXLimit, &m_HighAngularXLimit, &m_AngularYLimit, &m_AngularZLimit})
        *limit = SoftJointLimit();
    for (JointDrive* drive : {&m_XDrive, &m_YDrive, &m_ZDrive, &m_AngularYZDrive, &m_AngularXDrive, &m_SlerpDrive})
        *drive = JointDrive();
    m_ProjectionMode = 0;
    m_ProjectionDistance = 0.1f;
    m_ProjectionAngle = 5.0f;
    m_RotationDriveMode = 0;
    m_ConfiguredInWorldSpace = false;
    m_SwapBodies = false;
    m_TargetPosition = m_TargetVelocity = m_TargetAngularVelocity = Vector3f();
    m_TargetRotation = Quaternionf::identity;
    m_SecondaryAxis = Vector3f(0.0f, 1.0f, 0.0f);
}

// Maps the index taken by SetMotion to a field: 0 to 2 are linear X, Y and Z, 3 to 5 angular X, Y
// and Z. The index is used unchecked, so callers must stay within the table, and reordering an
// entry changes what their numbers mean.
int32_t ConfigurableJoint::*const ConfigurableJoint::kMotions[6] = {
    &ConfigurableJoint::m_XMotion,        &ConfigurableJoint::m_YMotion,        &ConfigurableJoint::m_ZMotion,
    &ConfigurableJoint::m_AngularXMotion, &ConfigurableJoint::m_AngularYMotion, &ConfigurableJoint::m_AngularZMotion};
// For SetLimit: 0 is the linear limit, 1 and 2 the low and high ends about X, 3 and 4 the limits
// about Y and Z.
SoftJointLimit ConfigurableJoint::*const ConfigurableJoint::kLimits[5] = {
    &ConfigurableJoint::m_LinearLimit, &ConfigurableJoint::m_LowAngularXLimit, &ConfigurableJoint::m_HighAngularXLimit,
    &ConfigurableJoint::m_AngularYLimit, &ConfigurableJoint::m_AngularZLimit};
// For SetDrive: 0 to 2 are the linear drives, 3 is angular X, 4 the drive shared by Y and Z, 5 the
// slerp drive. SetDrive(4, drive) thus ends up as the kit's swing drive.
JointDrive ConfigurableJoint::*const ConfigurableJoint::kDrives[6] = {
    &ConfigurableJoint::m_XDrive,        &ConfigurableJoint::m_YDrive,         &ConfigurableJoint::m_ZDrive,
    &ConfigurableJoint::m_AngularXDrive, &ConfigurableJoint::m_AngularYZDrive, &ConfigurableJoint::m_SlerpDrive};

void ConfigurableJoint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& own = *GetOwnTransform();
    Vector3f a = UsableAxis(m_Axis);
    Vector3f s = m_SecondaryAxis;
    OrthoNormalize(&a, &s);
    anchor = own.TransformPoint(m_Anchor);
    // In world-space configuration the axes are used as given and do not turn with the object. The
    // anchor is local in both cases.
    axis = m_ConfiguredInWorldSpace ? a : own.TransformDirection(a);
    normal = m_ConfiguredInWorldSpace ? s : own.TransformDirection(s);
}

// Writes every setting but not the joint frames, so it can be laid over a description read from a
// live joint without disturbing them.
void ConfigurableJoint::WriteSettings(NxD6JointDesc& desc) const
{
    desc.xMotion = KitMotion(m_XMotion);
    desc.yMotion = KitMotion(m_YMotion);
    desc.zMotion = KitMotion(m_ZMotion);
    // The kit names rotations by role: angular X is the twist, angular Y the first swing and
    // angular Z the second. Motions, limits and drives below must all follow this mapping.
    desc.twistMotion = KitMotion(m_AngularXMotion);
    desc.swing1Motion = KitMotion(m_AngularYMotion);
    desc.swing2Motion = KitMotion(m_AngularZMotion);
    desc.linearLimit = KitLimit(m_LinearLimit, m_LinearLimit.limit);
    desc.swing1Limit = AngularLimit(m_AngularYLimit);
    desc.swing2Limit = AngularLimit(m_AngularZLimit);
    desc.twistLimit = TwistPair(m_LowAngularXLimit, m_HighAngularXLimit);
    desc.xDrive = KitDrive(m_XDrive);
    desc.yDrive = KitDrive(m_YDrive);
    desc.zDrive = KitDrive(m_ZDrive);
    desc.swingDrive = KitDrive(m_AngularYZDrive);
    desc.twistDrive = KitDrive(m_AngularXDrive);
    desc.slerpDrive = KitDrive(m_SlerpDrive);
    desc.projectionMode = static_cast<NxJointProjectionMode>(m_ProjectionMode);
    desc.projectionDistance = m_ProjectionDistance;
    desc.projectionAngle = JointRadians(m_ProjectionAngle);
    // Assigns the whole flag word, so flags read back from a live joint are dropped. Any rotation
    // drive mode other than 0 selects the slerp drive; 0 leaves the swing and twist drives in use.
    desc.flags = m_RotationDriveMode != 0 ? kNxD6SlerpDrive : 0u;
    desc.driveAngularVelocity = ToKit(m_TargetAngularVelocity);
    desc.driveOrientation = ToKit(m_TargetRotation);
    desc.driveLinearVelocity = ToKit(m_TargetVelocity);
    desc.drivePosition = ToKit(m_TargetPosition);
}

void ConfigurableJoint::UpdateKitJoint()
{
    Reload<NxD6Joint, NxD6JointDesc>([&](NxD6JointDesc& desc) { WriteSettings(desc); });
}

void ConfigurableJoint::Create()
{
    NxD6JointDesc desc;
    // A simulating joint supplies the starting description, which keeps values that the settings
    // do not cover, such as its frames.
    if (NxD6Joint* kit = Kit<NxD6Joint>(); kit && kit->getState() == kNxJointSimulating)
        kit->saveToDesc(desc);
    // Comes after the read-back, so the stored settings win over what the live joint held.
    WriteSettings(desc);
    // Frames read back from a live swapped joint are already exchanged.
    const bool framesMade = FillJointDesc(desc, m_SwapBodies ? 1 : 0);
    // Swapping exchanges the two bodies' normals, axes and anchors. It may happen only for frames
    // made just now; doing it to frames that were read back would undo the earlier exchange.
    if (m_SwapBodies && framesMade)
    {
        std::swap(desc.localNormal[0], desc.localNormal[1]);
        std::swap(desc.localAxis[0], desc.localAxis[1]);
        std::swap(desc.localAnchor[0], desc.localAnchor[1]);
    }
    if (NxD6Joint* kit = Kit<NxD6Joint>())
    {
        // An existing kit joint is updated in place. If it is still broken after the load it
        // cannot be reused, so it is released and a new one is made from the same description.
        kit->loadFromDesc(desc);
        if (kit->getState() != kNxJointBroken)
            return;
        ReleaseJoint();
    }
    LoadOrCreate<NxD6Joint>(desc);
}

// Motions need no restoring here, so the callback is empty; the character joint passes
// LimitAngularMotions instead.
void ConfigurableJoint::ApplyAxes(int flags) { ReloadAxes<NxD6Joint, NxD6JointDesc>(flags, [](NxD6JointDesc&) {}); }

void ConfigurableJoint::SetSecondaryAxis(const Vector3f& axis)
{
    m_SecondaryAxis = axis;
    ApplyAxes(kAxesFlag);
}

void ConfigurableJoint::SetMotion(int index, int motion)
{
    // Stores through the member table, then resends all settings, so one path serves every index.
    this->*kMotions[index] = motion;
    UpdateKitJoint();
}

void ConfigurableJoint::SetLimit(int index, const SoftJointLimit& limit)
{
    this->*kLimits[index] = limit;
    UpdateKitJoint();
}

void ConfigurableJoint::SetDrive(int index, const JointDrive& drive)
{
    this->*kDrives[index] = drive;
    UpdateKitJoint();
}

void ConfigurableJoint::SetTargetPosition(const Vector3f& position)
{
    m_TargetPosition = position;
    // Drive targets go straight to the live joint without a reload, which suits values that change
    // often. With no kit joint, WriteSettings delivers the stored one at creation.
    if (NxD6Joint* kit = Kit<NxD6Joint>())
        kit->setDrivePosition(ToKit(position));
}

void ConfigurableJoint::SetTargetVelocity(const Vector3f& velocity)
{
    m_TargetVelocity = velocity;
    if (NxD6Joint* kit = Kit<NxD6Joint>())
        kit->setDriveLinearVelocity(ToKit(velocity));
}

void ConfigurableJoint::SetTargetRotation(const Quaternionf& rotation)
{
    m_TargetRotation = rotation;
    // Handed over as given, with no conversion into the joint's frame, unlike the character
    // joint's target.
    if (NxD6Joint* kit = Kit<NxD6Joint>())
        kit->setDriveOrientation(ToKit(rotation));
}

void ConfigurableJoint::SetTargetAngularVelocity(const Vector3f& velocity)
{
    m_TargetAngularVelocity = velocity;
    if (NxD6Joint* kit = Kit<NxD6Joint>())
        kit->setDriveAngularVelocity(ToKit(velocity));
}

void ConfigurableJoint::SetRotationDriveMode(int mode)
{
    m_RotationDriveMode = mode;
    UpdateKitJoint();
}

void ConfigurableJoint::SetProjectionMode(int mode)
{
    m_ProjectionMode = mode;
    UpdateKitJoint();
}

void ConfigurableJoint::SetProjectionDistance(float distance)
{
    m_ProjectionDistance = distance;
    UpdateKitJoint();
}

void ConfigurableJoint::SetProjectionAngle(float degrees)
{
    m_ProjectionAngle = degrees;
    UpdateKitJoint();
}

// Only while active: a rebuild on an inactive object would pull its bodies into the scene.
void ConfigurableJoint::Recreate()
{
    // Released first so that Create finds no live joint to read from and starts with an empty
    // description; the old frames belong to the previous setting of the flag.
    ReleaseJoint();
    if (IsOwnerActive())
        Create();
}

void ConfigurableJoint::SetConfiguredInWorldSpace(bool on)
{
    m_ConfiguredInWorldSpace = on;
    Recreate();
}

void ConfigurableJoint::SetSwapBodies(bool on)
{
    // Swapping changes which body comes first in the joint, which a reload of settings alone does
    // not do, hence the full rebuild.
    m_SwapBodies = on;
    Recreate();
}
