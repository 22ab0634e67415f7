/*
 * Ties the stored settings of fixed, hinge and spring joints to a kit joint held in m_Joint. The
 * joint kinds fill a kit desc of their own type, while the base supplies the actors, the break
 * limits and the local frames. FillJointDesc readies the bodies and drops a kit joint whose actors
 * changed, SetupAxes writes the frames, and LoadOrCreate updates the live joint or makes a new
 * one. Setters store their value before touching the kit, so a value set while no kit joint exists
 * is used by the next Create. Angles are degrees on this side and radians in the kit.
 */
#include "Runtime/Physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kits/Physics/NxJoint.h"
#include "Kits/Physics/NxScene.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Rendering/Renderer.h"

namespace
{
constexpr float kPi = 3.1415927f;
constexpr float kKitUnbreakable = 3.4028235e38f;
constexpr float kUnboundedLimit = std::numeric_limits<float>::infinity();

// Infinity means unbreakable on this side; the kit gets the largest finite float in its place.
// Other values pass unchanged.
float KitLimit(float value) { return value == kUnboundedLimit ? kKitUnbreakable : value; }

// Null when the joint has no game object or the object has no rigid body; FillJointDesc then
// leaves the own slot without an actor.
Rigidbody* OwnBody(const Joint& joint)
{
    Orvun::GameObject* gameObject = joint.GetGameObject();
    return gameObject ? static_cast<Rigidbody*>(gameObject->GetComponent(ClassID::Rigidbody)) : nullptr;
}

// The connected body when it resolves and its game object is active; none means the world.
Rigidbody* ActiveConnectedBody(const PPtr<Rigidbody>& reference)
{
    Rigidbody* body = reference.Get();
    Orvun::GameObject* gameObject = body ? body->GetGameObject() : nullptr;
    return gameObject && gameObject->IsActive() ? body : nullptr;
}

Transform* TransformOf(Orvun::Component* component)
{
    Orvun::GameObject* gameObject = component ? component->GetGameObject() : nullptr;
    return gameObject ? gameObject->GetTransform() : nullptr;
}
}  // namespace

// 90 degrees gives 90 / 360 * 2 * pi, about 1.571 radians, and JointDegrees turns that back into
// 90. The hinge uses the pair for angular velocities as well.
float JointRadians(float degrees) { return degrees / 360.0f * 2.0f * kPi; }
float JointDegrees(float radians) { return radians * 0.5f / kPi * 360.0f; }

Joint::Joint(MemoryLabel label) : Super(label), m_BreakForce(kUnboundedLimit), m_BreakTorque(kUnboundedLimit) {}

Joint::~Joint() { ReleaseJoint(); }

// Runs after the members were read, so a live joint is brought up to date by Create, and a joint
// on an inactive or missing game object is dropped.
void Joint::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    if (IsOwnerActive())
        Create();
    else
        ReleaseJoint();
}

void Joint::CheckConsistency()
{
    Super::CheckConsistency();
    Rigidbody* own = OwnBody(*this);
    // A joint to its own body would put the same actor in both slots, which LoadOrCreate refuses.
    // Clearing the reference ties the joint to the world instead.
    if (own && m_ConnectedBody.GetInstanceID() == own->GetInstanceID())
        m_ConnectedBody = PPtr<Rigidbody>();
}

void Joint::ResetDefaults()
{
    Super::ResetDefaults();
    m_Anchor = Vector3f();
    AABB bounds;
    // Puts the anchor at the top of the object's local bounds: a centre y of 0.5 and an extent of
    // 1 give y = 1.5. x and z stay 0 even when the bounds are off centre, and without bounds the
    // anchor is the origin.
    if (Orvun::GameObject* gameObject = GetGameObject(); gameObject && CalculateLocalAABB(*gameObject, bounds))
        m_Anchor = Vector3f(0.0f, bounds.m_Center.y + bounds.m_Extent.y, 0.0f);
    m_ConnectedAnchor = Vector3f();
    m_AutoConfigureConnectedAnchor = true;
    m_Axis = Vector3f(1.0f, 0.0f, 0.0f);
}

void Joint::OnDeactivating(int) { ReleaseJoint(); }

bool Joint::IsOwnerActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

Transform* Joint::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

// The pointer is cleared after the release, so a second call does nothing. That matters because
// deactivation, a change of actors and the destructor all come through here.
void Joint::ReleaseJoint()
{
    if (!m_Joint)
        return;
    m_Joint->getScene().releaseJoint(*m_Joint);
    m_Joint = nullptr;
}

// The axis and anchor setters store first and then call the virtual ApplyAxes with flags for what
// changed, so each joint kind can reload its own desc type.
void Joint::SetAxis(const Vector3f& axis)
{
    m_Axis = axis;
    ApplyAxes(kAxesFlag);
}

void Joint::SetAnchor(const Vector3f& anchor)
{
    m_Anchor = anchor;
    ApplyAxes(kAnchorsFlag);
}

// While auto configuration is on, the value written here is replaced as soon as
// CalculateConnectedAnchor runs again.
void Joint::SetConnectedAnchor(const Vector3f& anchor)
{
    m_ConnectedAnchor = anchor;
    ApplyAxes(kAnchorsFlag);
}

void Joint::SetAutoConfigureConnectedAnchor(bool on)
{
    m_AutoConfigureConnectedAnchor = on;
    ApplyAxes(kAxesFlag | kAnchorsFlag);
}

// Another body means another actor pair, so changing the frames is not enough: Create runs, and
// FillJointDesc releases the old kit joint when it sees the new actor.
void Joint::SetConnectedBody(PPtr<Rigidbody> body)
{
    m_ConnectedBody = body;
    if (IsOwnerActive())
        Create();
}

void Joint::SetBreakForce(float force)
{
    m_BreakForce = force;
    if (m_Joint)
        m_Joint->setBreakable(KitLimit(force), m_BreakTorque);
}

void Joint::SetBreakTorque(float torque)
{
    m_BreakTorque = torque;
    if (m_Joint)
        m_Joint->setBreakable(m_BreakForce, KitLimit(torque));
}

// Gives the joint's anchor, axis and normal in world space. The game object must exist, since its
// transform is used without a test.
void Joint::CalculateGlobalFrame(Vector3f& anchor, Vector3f& axis, Vector3f& normal)
{
    Transform& own = *GetOwnTransform();
    Vector3f a = m_Axis;
    // An axis of almost no length has no direction to normalise, so x stands in for it. m_Axis
    // itself keeps what was written.
    if (SqrMagnitude(a) < 0.00001f)
        a = Vector3f(1.0f, 0.0f, 0.0f);
    anchor = own.TransformPoint(m_Anchor);
    // The normal is taken at right angles to both the axis and the anchor offset: axis (1, 0, 0)
    // with anchor (0, 1, 0) gives (0, 0, 1).
    Vector3f n = Cross(a, m_Anchor);
    OrthoNormalize(&a, &n);
    axis = own.TransformDirection(a);
    normal = own.TransformDirection(n);
}

// Returns the connected anchor in world space. With autoConfigure it also overwrites
// m_ConnectedAnchor so that both anchors meet. With unrotated, unscaled objects, own position (0,
// 5, 0) and anchor (0, 1, 0) meet at (0, 6, 0); a connected body at (0, 10, 0) then stores (0, -4,
// 0). Without a connected body the stored anchor is a world position.
Vector3f Joint::CalculateConnectedAnchor(bool autoConfigure)
{
    Transform* connected = TransformOf(m_ConnectedBody.Get());
    if (autoConfigure)
    {
        const Vector3f world = GetOwnTransform()->TransformPoint(m_Anchor);
        if (!connected)
            return m_ConnectedAnchor = world;
        m_ConnectedAnchor = connected->InverseTransformPoint(world);
        return connected->TransformPoint(m_ConnectedAnchor);
    }
    return connected ? connected->TransformPoint(m_ConnectedAnchor) : m_ConnectedAnchor;
}

// Writes the frame into the desc, slot 0 relative to the own transform and slot 1 relative to the
// connected one. The flags choose which parts are written, but the connected anchor is
// recalculated in either case.
void Joint::SetupAxes(NxJointDesc& desc, int flags)
{
    Vector3f anchor, axis, normal;
    CalculateGlobalFrame(anchor, axis, normal);
    const Vector3f connectedAnchor = CalculateConnectedAnchor(m_AutoConfigureConnectedAnchor);
    Transform& own = *GetOwnTransform();
    // An inactive connected body counts as the world here, while CalculateConnectedAnchor still
    // uses its transform. The joint is then pinned to the world at the point where that body's
    // anchor lies.
    Transform* connected = TransformOf(ActiveConnectedBody(m_ConnectedBody));
    // The kit anchor is the world offset from the object's position turned into its local
    // directions, not m_Anchor copied over.
    if (flags & kAnchorsFlag)
        desc.localAnchor[0] = ToKit(own.InverseTransformDirection(anchor - own.GetPosition()));
    if (flags & kAxesFlag)
    {
        desc.localNormal[0] = ToKit(own.InverseTransformDirection(normal));
        desc.localAxis[0] = ToKit(own.InverseTransformDirection(axis));
    }
    if (connected)
    {
        if (flags & kAnchorsFlag)
            desc.localAnchor[1] = ToKit(connected->InverseTransformDirection(connectedAnchor - connected->GetPosition()));
        if (flags & kAxesFlag)
        {
            desc.localAxis[1] = ToKit(connected->InverseTransformDirection(axis));
            desc.localNormal[1] = ToKit(connected->InverseTransformDirection(normal));
        }
        return;
    }
    // With the world on the other side there is no local space to convert to, so slot 1 takes the
    // world values directly.
    if (flags & kAnchorsFlag)
        desc.localAnchor[1] = ToKit(connectedAnchor);
    if (flags & kAxesFlag)
    {
        desc.localAxis[1] = ToKit(axis);
        desc.localNormal[1] = ToKit(normal);
    }
}

// Fills the shared part of the desc and returns true when the frames were written, false when the
// live joint keeps its own. ownSlot is 0 or 1 and the other body takes 1 - ownSlot.
bool Joint::FillJointDesc(NxJointDesc& desc, int ownSlot)
{
    desc.maxForce = KitLimit(m_BreakForce);
    desc.maxTorque = KitLimit(m_BreakTorque);
    // The cast fixes which base pointer is stored; code that reads userData back has to treat it
    // as that same type.
    desc.userData = static_cast<PhysicsJointLink*>(this);
    bool changed = false;
    NxActor* ownActor = nullptr;
    if (Rigidbody* own = OwnBody(*this))
    {
        // The actor must exist before it can be fetched. The pose is synced first so that the kit
        // agrees with the transforms from which SetupAxes works out the frames.
        own->Create(true);
        own->SyncPoseFromTransform();
        ownActor = own->GetActor();
    }
    // Compared with the actors the caller already has in desc, so an unchanged pair does not cost
    // the live joint.
    if (desc.actor[ownSlot] != ownActor)
    {
        desc.actor[ownSlot] = ownActor;
        changed = true;
    }
    NxActor* other = nullptr;
    if (Rigidbody* connected = ActiveConnectedBody(m_ConnectedBody))
    {
        connected->Create(true);
        connected->SyncPoseFromTransform();
        other = connected->GetActor();
    }
    if (desc.actor[1 - ownSlot] != other)
    {
        desc.actor[1 - ownSlot] = other;
        changed = true;
    }
    // A live joint is not moved to other actors. Releasing it clears m_Joint, which makes the test
    // below fail and the frames get written for the new pair.
    if (changed)
        ReleaseJoint();
    // Frames are taken from the current poses. Writing them again for a live hinge that has swung
    // 30 degrees would make that swung pose its new zero.
    if (m_AxesConfigured && m_Joint)
        return false;
    SetupAxes(desc, kAxesFlag | kAnchorsFlag);
    m_AxesConfigured = true;
    return true;
}

template <class KitJoint, class Desc>
void Joint::LoadOrCreate(const Desc& desc)
{
    // Loading into the existing joint keeps the m_Joint pointer valid and avoids a second kit
    // joint for the same component.
    if (KitJoint* kit = Kit<KitJoint>())
    {
        kit->loadFromDesc(desc);
        return;
    }
    // Without its own body's actor there is nothing to hold.
    NxScene* scene = GetPhysicsScene();
    // The actors are equal when both are null, that is, the world on both sides, or when one body
    // fills both slots. m_Joint then stays null.
    if (scene && desc.actor[0] != desc.actor[1])
        m_Joint = scene->createJoint(desc);
}

// --- FixedJoint

template <class TransferFunction>
void FixedJoint::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    transfer.Transfer(m_ConnectedBody, "m_ConnectedBody", kMetaFlagScriptField);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(FixedJoint)

void FixedJoint::Create()
{
    // With the three linear and three angular motions locked, the six-degree joint holds the
    // bodies rigidly together.
    Build<NxD6Joint, NxD6JointDesc>([](NxD6JointDesc& desc) {
        desc.xMotion = desc.yMotion = desc.zMotion = kNxD6MotionLocked;
        desc.swing1Motion = desc.swing2Motion = desc.twistMotion = kNxD6MotionLocked;
    });
}

void FixedJoint::ApplyAxes(int flags) { ReloadAxes<NxD6Joint, NxD6JointDesc>(flags, [](NxD6JointDesc&) {}); }

// --- HingeJoint

template <class TransferFunction>
void JointMotor::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(targetVelocity, "targetVelocity", kMetaFlagScriptField);
    transfer.Transfer(force, "force");
    transfer.Transfer(freeSpin, "freeSpin", kMetaFlagBoolean);
}

template <class TransferFunction>
void JointLimits::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(min, "min", kMetaFlagScriptField);
    transfer.Transfer(max, "max", kMetaFlagScriptField);
    transfer.Transfer(minBounce, "minBounce", kMetaFlagScriptField);
    transfer.Transfer(maxBounce, "maxBounce", kMetaFlagScriptField);
}

template <class TransferFunction>
void HingeJoint::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    TransferHead(transfer, true);
    // The order of the fields and the Align after each bool shape the stored layout, so moving one
    // can change how saved data is read.
    TRANSFER(m_UseSpring);
    transfer.Align();
    TRANSFER(m_Spring);
    TRANSFER(m_UseMotor);
    transfer.Align();
    TRANSFER(m_Motor);
    TRANSFER(m_UseLimits);
    transfer.Align();
    TRANSFER(m_Limits);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint)

namespace
{
// The target velocity goes from degrees to radians per second, so 180 becomes about 3.14; the
// force is passed unconverted.
NxMotorDesc KitMotor(const JointMotor& motor)
{
    NxMotorDesc kit;
    kit.velTarget = JointRadians(motor.targetVelocity);
    kit.maxForce = motor.force;
    kit.freeSpin = motor.freeSpin;
    return kit;
}

NxSpringDesc KitSpring(const JointSpring& spring)
{
    NxSpringDesc kit;
    kit.spring = spring.spring;
    kit.damper = spring.damper;
    kit.targetValue = JointRadians(spring.targetPosition);
    return kit;
}

// 400 is reported and becomes 360, and -400 becomes -360. The bounds themselves are accepted.
float ClampHingeAngle(float degrees)
{
    if (degrees < -360.0f || degrees > 360.0f)
    {
        ErrorString("Joint limits for hinge joint out of bounds. Limits need to be between -360 and 360 degrees.");
        return degrees < -360.0f ? -360.0f : 360.0f;
    }
    return degrees;
}
}  // namespace

NxJointLimitPairDesc HingeJoint::ClampLimits(const JointLimits& limits)
{
    NxJointLimitPairDesc pair;
    pair.low = NxJointLimitDesc{JointRadians(ClampHingeAngle(limits.min)), limits.minBounce, limits.minHardness};
    pair.high = NxJointLimitDesc{JointRadians(ClampHingeAngle(limits.max)), limits.maxBounce, limits.maxHardness};
    // Swaps the whole limit descs, so bounce and hardness stay with their angle: min 30 and max
    // -45 give low -45 with the max's bounce. The stored m_Limits keeps the order the script
    // wrote.
    if (pair.low.value > pair.high.value)
        std::swap(pair.low, pair.high);
    return pair;
}

void HingeJoint::Create()
{
    // Motor, limits and spring are filled in even when switched off. The flags alone decide which
    // act, so SetKitFlag can turn one on later without a rebuild.
    Build<NxRevoluteJoint, NxRevoluteJointDesc>([&](NxRevoluteJointDesc& desc) {
        desc.motor = KitMotor(m_Motor);
        desc.limit = ClampLimits(m_Limits);
        desc.spring = KitSpring(m_Spring);
        desc.flags = (m_UseMotor ? kNxRevoluteMotorEnabled : 0u) | (m_UseLimits ? kNxRevoluteLimitEnabled : 0u) |
                     (m_UseSpring ? kNxRevoluteSpringEnabled : 0u);
    });
}

void HingeJoint::ApplyAxes(int flags)
{
    ReloadAxes<NxRevoluteJoint, NxRevoluteJointDesc>(flags, [](NxRevoluteJointDesc&) {});
}

void HingeJoint::SetLimits(const JointLimits& limits)
{
    m_Limits = limits;
    if (NxRevoluteJoint* kit = Kit<NxRevoluteJoint>())
    {
        kit->setLimits(ClampLimits(limits));
        kit->setMotor(KitMotor(m_Motor));
    }
}

void HingeJoint::SetMotor(const JointMotor& motor)
{
    m_Motor = motor;
    if (NxRevoluteJoint* kit = Kit<NxRevoluteJoint>())
        kit->setMotor(KitMotor(motor));
}

void HingeJoint::SetSpring(const JointSpring& spring)
{
    m_Spring = spring;
    if (NxRevoluteJoint* kit = Kit<NxRevoluteJoint>())
        kit->setSpring(KitSpring(spring));
}

// Changes one bit and keeps the rest, so switching the motor does not disturb the limits or the
// spring. Without a kit joint the stored bool is enough, as Create builds the flags from it.
void HingeJoint::SetKitFlag(uint32_t flag, bool on)
{
    if (NxRevoluteJoint* kit = Kit<NxRevoluteJoint>())
        kit->setFlags(on ? kit->getFlags() | flag : kit->getFlags() & ~flag);
}

void HingeJoint::SetUseLimits(bool use)
{
    m_UseLimits = use;
    SetKitFlag(kNxRevoluteLimitEnabled, use);
}

void HingeJoint::SetUseMotor(bool use)
{
    m_UseMotor = use;
    SetKitFlag(kNxRevoluteMotorEnabled, use);
}

void HingeJoint::SetUseSpring(bool use)
{
    m_UseSpring = use;
    SetKitFlag(kNxRevoluteSpringEnabled, use);
}

// Reads the live kit joint, so the result is 0 both at the zero angle and when no kit joint
// exists.
float HingeJoint::GetAngle() const
{
    const NxRevoluteJoint* kit = Kit<NxRevoluteJoint>();
    return kit ? JointDegrees(kit->getAngle()) : 0.0f;
}

float HingeJoint::GetVelocity() const
{
    const NxRevoluteJoint* kit = Kit<NxRevoluteJoint>();
    return kit ? JointDegrees(kit->getVelocity()) : 0.0f;
}

// --- SpringJoint

template <class TransferFunction>
void SpringJoint::Transfer(TransferFunction& transfer)
{
    Orvun::Component::Transfer(transfer);
    TransferHead(transfer, false);
    transfer.Transfer(m_Spring, "m_Spring", kMetaFlagScriptField);
    transfer.Transfer(m_Damper, "m_Damper", kMetaFlagScriptField);
    transfer.Transfer(m_MinDistance, "m_MinDistance", kMetaFlagScriptField);
    transfer.Transfer(m_MaxDistance, "m_MaxDistance", kMetaFlagScriptField);
    TransferTail(transfer);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint)

void SpringJoint::ResetDefaults()
{
    Super::ResetDefaults();
    m_MinDistance = 0.0f;
    m_MaxDistance = 0.5f;
    m_Spring = 2.0f;
    m_Damper = 0.2f;
}

// Sorts the pair for the kit: a minimum of 3 and a maximum of 1 are sent as 1 and 3. The members
// keep what was written, so a script may set the two in either order.
void SpringJoint::SetDistances(NxDistanceJointDesc& desc) const
{
    desc.minDistance = std::min(m_MinDistance, m_MaxDistance);
    desc.maxDistance = std::max(m_MinDistance, m_MaxDistance);
}

void SpringJoint::Create()
{
    Build<NxDistanceJoint, NxDistanceJointDesc>([&](NxDistanceJointDesc& desc) {
        desc.spring.spring = m_Spring;
        desc.spring.damper = m_Damper;
        SetDistances(desc);
        desc.flags |= kNxDistanceMaxEnabled | kNxDistanceMinEnabled | kNxDistanceSpringEnabled;
    });
}

void SpringJoint::ApplyAxes(int flags)
{
    ReloadAxes<NxDistanceJoint, NxDistanceJointDesc>(flags, [](NxDistanceJointDesc&) {});
}

void SpringJoint::SetSpring(float spring)
{
    m_Spring = spring;
    Reload<NxDistanceJoint, NxDistanceJointDesc>([&](NxDistanceJointDesc& desc) { desc.spring.spring = spring; });
}

void SpringJoint::SetDamper(float damper)
{
    m_Damper = damper;
    Reload<NxDistanceJoint, NxDistanceJointDesc>([&](NxDistanceJointDesc& desc) { desc.spring.damper = damper; });
}

void SpringJoint::SetMinDistance(float distance)
{
    m_MinDistance = distance;
    // Both distances are sent again, because changing one can swap which of them is the smaller.
    Reload<NxDistanceJoint, NxDistanceJointDesc>([&](NxDistanceJointDesc& desc) { SetDistances(desc); });
}

void SpringJoint::SetMaxDistance(float distance)
{
    m_MaxDistance = distance;
    Reload<NxDistanceJoint, NxDistanceJointDesc>([&](NxDistanceJointDesc& desc) { SetDistances(desc); });
}

// LoadOrCreate's body is in this source file, so another source file that calls it with the
// six-degree types links against this explicit instantiation. A further kit joint type used from
// outside needs a line of its own.
template void Joint::LoadOrCreate<NxD6Joint, NxD6JointDesc>(const NxD6JointDesc&);
