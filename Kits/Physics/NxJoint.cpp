#include "Kits/Physics/NxJoint.h"

#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>

#include <algorithm>

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"

using namespace PhysicsKit;

namespace
{
constexpr float kPi = 3.1415927f;
// Bullet's second Euler angle turns singular at a quarter turn.
constexpr float kSwingReach = kPi / 2.0f - 0.001f;
// Drive forces past this overflow Bullet's impulse sums.
constexpr float kForceCap = 1e20f;

bool IsLimit(float value) { return value > 0.0f; }  // false for NaN too

bool ActorsCanJoin(NxActor* first, NxActor* second)
{
    if (first == second)
        return false;
    const bool dynamic0 = first && first->isDynamic();
    const bool dynamic1 = second && second->isDynamic();
    if (!dynamic0 && !dynamic1)
        return false;
    return !first || !second || &first->getScene() == &second->getScene();
}

bool IsUnit(const NxVec3& v)
{
    const float length = v.x * v.x + v.y * v.y + v.z * v.z;
    return IsFinite(v) && std::fabs(length - 1.0f) < 0.01f;
}

bool IsValidCommon(const NxJointDesc& desc)
{
    if (!IsLimit(desc.maxForce) || !IsLimit(desc.maxTorque) || !ActorsCanJoin(desc.actor[0], desc.actor[1]))
        return false;
    for (int i = 0; i < 2; ++i)
    {
        if (!IsFinite(desc.localAnchor[i]) || !IsUnit(desc.localAxis[i]) || !IsUnit(desc.localNormal[i]))
            return false;
        const NxVec3& a = desc.localAxis[i];
        const NxVec3& n = desc.localNormal[i];
        if (std::fabs(a.x * n.x + a.y * n.y + a.z * n.z) > 0.01f)
            return false;
    }
    return true;
}

bool IsFiniteLimit(const NxJointLimitDesc& limit)
{
    return IsFinite(limit.value) && IsFinite(limit.restitution) && IsFinite(limit.hardness);
}

bool IsFiniteLimit(const NxJointLimitSoftDesc& limit)
{
    return IsFinite(limit.value) && IsFinite(limit.restitution) && IsFinite(limit.spring) && IsFinite(limit.damping);
}

bool IsUsableDrive(const NxJointDriveDesc& drive)
{
    return drive.spring >= 0.0f && drive.damping >= 0.0f && drive.forceLimit >= 0.0f;  // false for NaN
}

bool IsMotion(NxD6JointMotion motion) { return motion >= kNxD6MotionLocked && motion <= kNxD6MotionFree; }

float Capped(float force) { return std::min(force, kForceCap); }

bool AllFinite(const NxVec3& v) { return IsFinite(v); }
bool AllFinite(const NxQuat& q) { return IsFinite(q.x) && IsFinite(q.y) && IsFinite(q.z) && IsFinite(q.w); }

void SetMotion(btGeneric6DofSpring2Constraint& constraint, int axis, NxD6JointMotion motion, float low, float high)
{
    if (motion == kNxD6MotionLocked)
        constraint.setLimit(axis, 0.0f, 0.0f);
    else if (motion == kNxD6MotionLimited)
        constraint.setLimit(axis, low, high);
    else
        constraint.setLimit(axis, 1.0f, -1.0f);  // low above high: free
}

void ClearDrive(btGeneric6DofSpring2Constraint& constraint, int axis)
{
    constraint.enableSpring(axis, false);
    constraint.enableMotor(axis, false);
}

// Bit 0 pulls towards target, bit 1 drives at velocity.
void SetDrive(btGeneric6DofSpring2Constraint& constraint, int axis, const NxJointDriveDesc& drive, float target,
              float velocity)
{
    const bool position = (drive.driveType & kNxD6DrivePosition) != 0;
    const bool speed = (drive.driveType & kNxD6DriveVelocity) != 0;
    constraint.enableSpring(axis, position);
    if (position)
    {
        constraint.setStiffness(axis, drive.spring);
        constraint.setDamping(axis, drive.damping);
        constraint.setEquilibriumPoint(axis, target);
    }
    constraint.enableMotor(axis, speed);
    if (speed)
    {
        constraint.setTargetVelocity(axis, velocity);
        constraint.setMaxMotorForce(axis, Capped(drive.forceLimit));
    }
}

// The rotation's angles about x, y and z as a constraint of that rotation order measures them.
btVector3 EulerAngles(const NxQuat& rotation, RotateOrder order)
{
    const btMatrix3x3 m(ToBullet(Normalized(rotation)));
    if (order == RO_XZY)
    {
        const float z = std::asin(std::clamp(static_cast<float>(-m[0][1]), -1.0f, 1.0f));
        return btVector3(std::atan2(m[2][1], m[1][1]), std::atan2(m[0][2], m[0][0]), z);
    }
    const float y = std::asin(std::clamp(static_cast<float>(m[0][2]), -1.0f, 1.0f));
    return btVector3(std::atan2(-m[1][2], m[2][2]), y, std::atan2(-m[0][1], m[0][0]));
}

// The middle Euler angle turns singular at a quarter turn. It is swing 1 (about Y) unless swing 1
// must reach past a quarter turn while swing 2 (about Z) need not reach as far; then swing 2 is.
template <class Desc>
RotateOrder RotationOrderOf(const Desc&)
{
    return RO_XYZ;
}

template <>
RotateOrder RotationOrderOf(const NxD6JointDesc& d)
{
    const bool swing1Far = d.swing1Motion == kNxD6MotionLimited && d.swing1Limit.value > kSwingReach;
    const bool swing2Nearer = d.swing2Motion == kNxD6MotionLocked ||
                              (d.swing2Motion == kNxD6MotionLimited && d.swing2Limit.value < d.swing1Limit.value);
    return swing1Far && swing2Nearer ? RO_XZY : RO_XYZ;
}

float Distance(const btVector3& a, const btVector3& b) { return (b - a).length(); }

// Keeps the distance between two body points within [min, max] with one row while outside.
class DistanceConstraint : public btTypedConstraint
{
public:
    DistanceConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB)
        : btTypedConstraint(CONTACT_CONSTRAINT_TYPE, a, b), m_PivotA(pivotA), m_PivotB(pivotB)
    {
    }

    void setRange(float minDistance, float maxDistance, bool useMin, bool useMax)
    {
        m_Min = minDistance;
        m_Max = maxDistance;
        m_UseMin = useMin;
        m_UseMax = useMax;
    }
    btVector3 worldA() const { return m_rbA.getCenterOfMassTransform() * m_PivotA; }
    btVector3 worldB() const { return m_rbB.getCenterOfMassTransform() * m_PivotB; }

    void getInfo1(btConstraintInfo1* info) override
    {
        const float d = Distance(worldA(), worldB());
        m_Active = (m_UseMax && d > m_Max) || (m_UseMin && d < m_Min);
        info->m_numConstraintRows = m_Active ? 1 : 0;
        info->nub = m_Active ? 5 : 6;
    }

    void getInfo2(btConstraintInfo2* info) override
    {
        if (!m_Active)
            return;
        const btVector3 a = worldA();
        const btVector3 b = worldB();
        btVector3 n = b - a;
        const float d = n.length();
        n = d > 1e-6f ? n / d : btVector3(1, 0, 0);
        const btVector3 ra = a - m_rbA.getCenterOfMassPosition();
        const btVector3 rb = b - m_rbB.getCenterOfMassPosition();
        // Rows of J v: the anchors' separation speed along the line.
        for (int i = 0; i < 3; ++i)
        {
            info->m_J1linearAxis[i] = -n[i];
            info->m_J1angularAxis[i] = -ra.cross(n)[i];
            info->m_J2linearAxis[i] = n[i];
            info->m_J2angularAxis[i] = rb.cross(n)[i];
        }
        const float k = info->fps * info->erp;
        if (m_UseMax && d > m_Max)
        {
            info->m_constraintError[0] = k * (m_Max - d);
            info->m_lowerLimit[0] = -SIMD_INFINITY;
            info->m_upperLimit[0] = 0.0f;
        }
        else
        {
            info->m_constraintError[0] = k * (m_Min - d);
            info->m_lowerLimit[0] = 0.0f;
            info->m_upperLimit[0] = SIMD_INFINITY;
        }
    }

    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0.0f; }

private:
    btVector3 m_PivotA, m_PivotB;
    float m_Min = 0.0f, m_Max = 0.0f;
    bool m_UseMin = false, m_UseMax = false, m_Active = false;
};
}  // namespace

bool NxFixedJointDesc::isValid() const
{
    return IsLimit(maxForce) && IsLimit(maxTorque) && ActorsCanJoin(actors[0], actors[1]);
}

bool NxRevoluteJointDesc::isValid() const
{
    if (!IsValidCommon(*this) || !IsFiniteLimit(limit.low) || !IsFiniteLimit(limit.high))
        return false;
    // Up to a whole turn either way; what lies past half a turn acts as the half turn.
    if ((flags & kNxRevoluteLimitEnabled) && !(limit.low.value >= -2.0f * kPi && limit.high.value <= 2.0f * kPi &&
                                               limit.low.value <= limit.high.value))
        return false;
    return IsFinite(motor.velTarget) && motor.maxForce >= 0.0f && IsFinite(spring.targetValue) &&
           spring.spring >= 0.0f && spring.damper >= 0.0f;
}

bool NxDistanceJointDesc::isValid() const
{
    return IsValidCommon(*this) && minDistance >= 0.0f && maxDistance >= 0.0f && IsFinite(maxDistance) &&
           spring.spring >= 0.0f && spring.damper >= 0.0f && IsFinite(spring.spring) && IsFinite(spring.damper);
}

bool NxSphericalJointDesc::isValid() const
{
    if (!IsValidCommon(*this) || !IsFiniteLimit(twistLimit.low) || !IsFiniteLimit(twistLimit.high) ||
        !IsFiniteLimit(swingLimit))
        return false;
    if ((flags & kNxSphericalTwistLimitEnabled) &&
        !(twistLimit.low.value >= -kPi && twistLimit.high.value <= kPi && twistLimit.low.value <= twistLimit.high.value))
        return false;
    return !(flags & kNxSphericalSwingLimitEnabled) || (swingLimit.value >= 0.0f && swingLimit.value <= kPi);
}

bool NxD6JointDesc::isValid() const
{
    if (!IsValidCommon(*this))
        return false;
    for (NxD6JointMotion motion : {xMotion, yMotion, zMotion, swing1Motion, swing2Motion, twistMotion})
        if (!IsMotion(motion))
            return false;
    for (const NxJointLimitSoftDesc* limit : {&linearLimit, &swing1Limit, &swing2Limit, &twistLimit.low, &twistLimit.high})
        if (!IsFiniteLimit(*limit))
            return false;
    for (const NxJointDriveDesc* drive : {&xDrive, &yDrive, &zDrive, &swingDrive, &twistDrive, &slerpDrive})
        if (!IsUsableDrive(*drive))
            return false;
    if (!IsFinite(drivePosition) || !IsFinite(driveLinearVelocity) || !IsFinite(driveAngularVelocity) ||
        !AllFinite(driveOrientation))
        return false;
    auto swingOutOfRange = [](NxD6JointMotion motion, float value) {
        return motion == kNxD6MotionLimited && !(value >= 0.0f && value <= kPi);
    };
    if (swingOutOfRange(swing1Motion, swing1Limit.value) || swingOutOfRange(swing2Motion, swing2Limit.value))
        return false;
    if (twistMotion == kNxD6MotionLimited && !(twistLimit.low.value >= -kPi && twistLimit.high.value <= kPi))
        return false;
    if ((swing1Motion == kNxD6MotionLimited && swing1Limit.value > kPi / 2.0f && swing2Motion == kNxD6MotionFree) ||
        (swing2Motion == kNxD6MotionLimited && swing2Limit.value > kPi / 2.0f && swing1Motion == kNxD6MotionFree))
        return false;
    const bool angularLocked = swing1Motion == kNxD6MotionLocked || swing2Motion == kNxD6MotionLocked ||
                               twistMotion == kNxD6MotionLocked;
    return !((flags & kNxD6SlerpDrive) && angularLocked);
}

NxJoint::NxJoint(NxScene& scene, NxJointType type) : m_Type(type), m_Scene(scene) {}

NxJoint::NxJoint(NxScene& scene, const NxFixedJointDesc& desc)
    : m_Type(kNxJointFixed), m_Scene(scene), m_Actors{desc.actors[0], desc.actors[1]}, m_MaxForce(desc.maxForce),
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
    addConstraint();
}

NxJoint::~NxJoint()
{
    if (m_Constraint)
        m_Scene.world().removeConstraint(m_Constraint.get());
    m_Constraint.reset();
}

// Bullet sums what the solver applied into the feedback each step, which gives the force a
// breaking joint carried.
void NxJoint::addConstraint()
{
    if (!m_Feedback)
        m_Feedback = std::make_unique<btJointFeedback>();
    m_Constraint->setJointFeedback(m_Feedback.get());
    m_Scene.world().addConstraint(m_Constraint.get(), true);
}

void NxJoint::bind(const NxJointDesc& desc, std::unique_ptr<btTypedConstraint> constraint)
{
    if (m_Constraint)
        m_Scene.world().removeConstraint(m_Constraint.get());
    m_Constraint = std::move(constraint);
    addConstraint();
    m_MaxForce = desc.maxForce;
    m_MaxTorque = desc.maxTorque;
    m_UserData = desc.userData;
    wakeActors();
}

void NxJoint::wakeActors()
{
    for (NxActor* actor : m_Actors)
        if (actor && actor->isDynamic())
            actor->wakeUp();
}

btRigidBody& NxJoint::bulletBody(int actor)
{
    NxActor* own = m_Actors[actor];
    if (own)
        return *own->body();
    if (!m_WorldBody)
        m_WorldBody = std::make_unique<btRigidBody>(0.0f, nullptr, nullptr);
    return *m_WorldBody;
}

btTransform NxJoint::bodyFrame(const NxJointDesc& desc, int actor) const
{
    const btVector3 axis = ToBullet(desc.localAxis[actor]);
    const btVector3 normal = ToBullet(desc.localNormal[actor]);
    const btVector3 third = axis.cross(normal);
    const btMatrix3x3 basis(axis.x(), normal.x(), third.x(), axis.y(), normal.y(), third.y(), axis.z(), normal.z(),
                            third.z());
    const btTransform frame(basis, ToBullet(desc.localAnchor[actor]));
    const NxActor* own = m_Actors[actor];
    if (!own)
        return frame;
    const btTransform mass(ToBullet(own->getCMassLocalOrientation()), ToBullet(own->getCMassLocalPosition()));
    return mass.inverse() * frame;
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

void NxJoint::prepareStep(float elapsedTime) { m_LastStep = elapsedTime; }

// The torque the joint's angular rows carried: what the first body took, less the lever of the
// linear force about its centre. A joint without angular rows carries none.
float NxJoint::carriedTorque() const
{
    const auto* generic = dynamic_cast<const btGeneric6DofSpring2Constraint*>(m_Constraint.get());
    if (!generic)
        return 0.0f;
    const btVector3 lever =
        generic->getCalculatedTransformA().getOrigin() - generic->getRigidBodyA().getCenterOfMassPosition();
    return (m_Feedback->m_appliedTorqueBodyA - lever.cross(m_Feedback->m_appliedForceBodyA)).length();
}

// Decided after the step from what the solver applied, so the joint holds fully in the step it
// breaks in and the report tells the whole force it carried, not a value clipped to the limit.
bool NxJoint::takeBreak(float& force)
{
    if (m_Broken || !(m_LastStep > 0.0f))
        return false;
    const float carriedForce = m_Feedback->m_appliedForceBodyA.length();
    const float torque = carriedTorque();
    if (!(carriedForce > m_MaxForce) && !(torque > m_MaxTorque))
        return false;
    m_Broken = true;
    m_Constraint->setEnabled(false);
    force = carriedForce > m_MaxForce ? carriedForce : torque;
    return true;
}

template <class Desc>
bool NxDescribedJoint<Desc>::loadFromDesc(const Desc& desc)
{
    if (isBroken())
    {
        NX_REFUSE(kNxErrorInvalidOperation, "NxJoint::loadFromDesc: the joint is broken");
        return false;
    }
    if (!desc.isValid() || !getScene().ownsActor(desc.actor[0]) || !getScene().ownsActor(desc.actor[1]))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxJoint::loadFromDesc: invalid joint descriptor");
        return false;
    }
    const Desc previous = m_Desc;
    NxActor* const previousActors[2] = {getActor(0), getActor(1)};
    m_Desc = desc;
    setActors(desc.actor[0], desc.actor[1]);
    std::unique_ptr<btTypedConstraint> made = build();
    if (!made)
    {
        m_Desc = previous;
        setActors(previousActors[0], previousActors[1]);
        return false;
    }
    bind(desc, std::move(made));
    return true;
}

template <class Desc>
btGeneric6DofSpring2Constraint& NxSixDofJoint<Desc>::sixDof() const
{
    return *static_cast<btGeneric6DofSpring2Constraint*>(this->constraint());
}

template <class Desc>
std::unique_ptr<btTypedConstraint> NxSixDofJoint<Desc>::build()
{
    auto made = std::make_unique<btGeneric6DofSpring2Constraint>(
        this->bulletBody(0), this->bulletBody(1), this->bodyFrame(this->m_Desc, 0), this->bodyFrame(this->m_Desc, 1),
        RotationOrderOf(this->m_Desc));
    configure(*made);
    return made;
}

template <class Desc>
void NxSixDofJoint<Desc>::prepareStep(float elapsedTime)
{
    NxJoint::prepareStep(elapsedTime);
    sixDof().setFrames(this->bodyFrame(this->m_Desc, 0), this->bodyFrame(this->m_Desc, 1));
}

template class NxDescribedJoint<NxRevoluteJointDesc>;
template class NxDescribedJoint<NxSphericalJointDesc>;
template class NxDescribedJoint<NxD6JointDesc>;
template class NxDescribedJoint<NxDistanceJointDesc>;
template class NxSixDofJoint<NxRevoluteJointDesc>;
template class NxSixDofJoint<NxSphericalJointDesc>;
template class NxSixDofJoint<NxD6JointDesc>;

void NxRevoluteJoint::configure(btGeneric6DofSpring2Constraint& constraint) const
{
    for (int axis = 0; axis < 3; ++axis)
        constraint.setLimit(axis, 0.0f, 0.0f);
    constraint.setLimit(4, 0.0f, 0.0f);
    constraint.setLimit(5, 0.0f, 0.0f);
    const bool limited = (m_Desc.flags & kNxRevoluteLimitEnabled) != 0;
    // A pair covering the whole turn leaves the hinge free: Bullet folds angles into [-pi, pi].
    const bool wholeTurn = m_Desc.limit.low.value <= -kPi && m_Desc.limit.high.value >= kPi;
    SetMotion(constraint, 3, limited && !wholeTurn ? kNxD6MotionLimited : kNxD6MotionFree,
              std::max(m_Desc.limit.low.value, -kPi), std::min(m_Desc.limit.high.value, kPi));
    constraint.setBounce(3, std::max(m_Desc.limit.low.restitution, m_Desc.limit.high.restitution));
    const bool spring = (m_Desc.flags & kNxRevoluteSpringEnabled) != 0;
    constraint.enableSpring(3, spring);
    if (spring)
    {
        constraint.setStiffness(3, m_Desc.spring.spring);
        constraint.setDamping(3, m_Desc.spring.damper);
        constraint.setEquilibriumPoint(3, m_Desc.spring.targetValue);
    }
    const bool motor = (m_Desc.flags & kNxRevoluteMotorEnabled) != 0 && !m_MotorHeld;
    constraint.enableMotor(3, motor);
    if (motor)
    {
        constraint.setTargetVelocity(3, m_Desc.motor.velTarget);
        constraint.setMaxMotorForce(3, Capped(m_Desc.motor.maxForce));
    }
}

void NxRevoluteJoint::reconfigure()
{
    configure(sixDof());
    wakeActors();
}

void NxRevoluteJoint::setLimits(const NxJointLimitPairDesc& limits)
{
    NxJointLimitPairDesc ordered = limits;
    if (ordered.low.value > ordered.high.value)
        std::swap(ordered.low, ordered.high);
    if (!IsFiniteLimit(ordered.low) || !IsFiniteLimit(ordered.high))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxRevoluteJoint::setLimits: the limits must be finite");
        return;
    }
    m_Desc.limit = ordered;
    reconfigure();
}

void NxRevoluteJoint::setMotor(const NxMotorDesc& motor)
{
    if (!IsFinite(motor.velTarget) || !(motor.maxForce >= 0.0f))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxRevoluteJoint::setMotor: invalid motor");
        return;
    }
    m_Desc.motor = motor;
    reconfigure();
}

void NxRevoluteJoint::setSpring(const NxSpringDesc& spring)
{
    if (!(spring.spring >= 0.0f) || !(spring.damper >= 0.0f) || !IsFinite(spring.targetValue))
    {
        NX_REFUSE(kNxErrorInvalidParameter, "NxRevoluteJoint::setSpring: invalid spring");
        return;
    }
    m_Desc.spring = spring;
    reconfigure();
}

void NxRevoluteJoint::setFlags(uint32_t flags)
{
    m_Desc.flags = flags;
    reconfigure();
}

float NxRevoluteJoint::getAngle() const
{
    btGeneric6DofSpring2Constraint& constraint = sixDof();
    constraint.calculateTransforms();
    return constraint.getAngle(0);
}

float NxRevoluteJoint::getVelocity() const
{
    btGeneric6DofSpring2Constraint& constraint = sixDof();
    constraint.calculateTransforms();
    const btVector3 axis = constraint.getAxis(0);
    const btVector3 relative =
        constraint.getRigidBodyA().getAngularVelocity() - constraint.getRigidBodyB().getAngularVelocity();
    return relative.dot(axis);
}

void NxRevoluteJoint::prepareStep(float elapsedTime)
{
    NxSixDofJoint::prepareStep(elapsedTime);
    // A free-spinning motor never brakes a hinge already turning faster than its target.
    const bool held = (m_Desc.flags & kNxRevoluteMotorEnabled) && m_Desc.motor.freeSpin &&
                      [&] {
                          const float velocity = getVelocity();
                          const float target = m_Desc.motor.velTarget;
                          return target >= 0.0f ? velocity > target : velocity < target;
                      }();
    if (held != m_MotorHeld)
    {
        m_MotorHeld = held;
        reconfigure();
    }
}

void NxSphericalJoint::configure(btGeneric6DofSpring2Constraint& constraint) const
{
    for (int axis = 0; axis < 3; ++axis)
        constraint.setLimit(axis, 0.0f, 0.0f);
    const bool twist = (m_Desc.flags & kNxSphericalTwistLimitEnabled) != 0;
    SetMotion(constraint, 3, twist ? kNxD6MotionLimited : kNxD6MotionFree, m_Desc.twistLimit.low.value,
              m_Desc.twistLimit.high.value);
    constraint.setBounce(3, std::max(m_Desc.twistLimit.low.restitution, m_Desc.twistLimit.high.restitution));
    const bool swing = (m_Desc.flags & kNxSphericalSwingLimitEnabled) != 0;
    const float reach = std::min(m_Desc.swingLimit.value, kSwingReach);
    for (int axis = 4; axis < 6; ++axis)
    {
        SetMotion(constraint, axis, swing ? kNxD6MotionLimited : kNxD6MotionFree, -reach, reach);
        constraint.setBounce(axis, m_Desc.swingLimit.restitution);
    }
}

void NxD6Joint::configure(btGeneric6DofSpring2Constraint& constraint) const
{
    const NxD6JointDesc& d = m_Desc;
    const float reach = d.linearLimit.value;
    const NxD6JointMotion linear[3] = {d.xMotion, d.yMotion, d.zMotion};
    const NxJointDriveDesc* linearDrives[3] = {&d.xDrive, &d.yDrive, &d.zDrive};
    const float position[3] = {d.drivePosition.x, d.drivePosition.y, d.drivePosition.z};
    const float velocity[3] = {d.driveLinearVelocity.x, d.driveLinearVelocity.y, d.driveLinearVelocity.z};
    for (int axis = 0; axis < 3; ++axis)
    {
        SetMotion(constraint, axis, linear[axis], -reach, reach);
        constraint.setBounce(axis, d.linearLimit.restitution);
        if (linear[axis] == kNxD6MotionLocked)
            ClearDrive(constraint, axis);
        else
            SetDrive(constraint, axis, *linearDrives[axis], position[axis], velocity[axis]);
    }
    // A pair covering the whole turn leaves the twist free: Bullet folds angles into [-pi, pi].
    const bool wholeTurn = d.twistLimit.low.value <= -kPi && d.twistLimit.high.value >= kPi;
    const NxD6JointMotion twist = d.twistMotion == kNxD6MotionLimited && wholeTurn ? kNxD6MotionFree : d.twistMotion;
    SetMotion(constraint, 3, twist, d.twistLimit.low.value, d.twistLimit.high.value);
    constraint.setBounce(3, std::max(d.twistLimit.low.restitution, d.twistLimit.high.restitution));
    const RotateOrder order = RotationOrderOf(d);
    const float swing1 = order == RO_XYZ ? std::min(d.swing1Limit.value, kSwingReach) : d.swing1Limit.value;
    const float swing2 = order == RO_XZY ? std::min(d.swing2Limit.value, kSwingReach) : d.swing2Limit.value;
    SetMotion(constraint, 4, d.swing1Motion, -swing1, swing1);
    constraint.setBounce(4, d.swing1Limit.restitution);
    SetMotion(constraint, 5, d.swing2Motion, -swing2, swing2);
    constraint.setBounce(5, d.swing2Limit.restitution);

    const btVector3 angles = EulerAngles(d.driveOrientation, order);
    const float spin[3] = {d.driveAngularVelocity.x, d.driveAngularVelocity.y, d.driveAngularVelocity.z};
    const bool slerp = (d.flags & kNxD6SlerpDrive) != 0;
    const NxD6JointMotion angular[3] = {d.twistMotion, d.swing1Motion, d.swing2Motion};
    for (int i = 0; i < 3; ++i)
    {
        const int axis = 3 + i;
        if (angular[i] == kNxD6MotionLocked)
        {
            ClearDrive(constraint, axis);
            continue;
        }
        const NxJointDriveDesc& drive = slerp ? d.slerpDrive : (i == 0 ? d.twistDrive : d.swingDrive);
        SetDrive(constraint, axis, drive, angles[i], spin[i]);
    }
}

void NxD6Joint::reconfigure()
{
    configure(sixDof());
    wakeActors();
}

template <class Value>
void NxD6Joint::setTarget(Value NxD6JointDesc::*target, const Value& value, const char* refusal)
{
    if (!AllFinite(value))
        return NX_REFUSE(kNxErrorInvalidParameter, refusal);
    m_Desc.*target = value;
    reconfigure();
}

void NxD6Joint::setDrivePosition(const NxVec3& position)
{
    setTarget(&NxD6JointDesc::drivePosition, position, "NxD6Joint::setDrivePosition: not finite");
}

void NxD6Joint::setDriveOrientation(const NxQuat& orientation)
{
    setTarget(&NxD6JointDesc::driveOrientation, orientation, "NxD6Joint::setDriveOrientation: not finite");
}

void NxD6Joint::setDriveLinearVelocity(const NxVec3& velocity)
{
    setTarget(&NxD6JointDesc::driveLinearVelocity, velocity, "NxD6Joint::setDriveLinearVelocity: not finite");
}

void NxD6Joint::setDriveAngularVelocity(const NxVec3& velocity)
{
    setTarget(&NxD6JointDesc::driveAngularVelocity, velocity, "NxD6Joint::setDriveAngularVelocity: not finite");
}

std::unique_ptr<btTypedConstraint> NxDistanceJoint::build()
{
    // Only the anchors matter along a line: the frames' origins.
    const btVector3 pivotA = bodyFrame(m_Desc, 1).getOrigin();
    const btVector3 pivotB = bodyFrame(m_Desc, 0).getOrigin();
    auto made = std::make_unique<DistanceConstraint>(bulletBody(1), bulletBody(0), pivotA, pivotB);
    return made;
}

float NxDistanceJoint::getDistance() const
{
    const auto& line = *static_cast<const DistanceConstraint*>(constraint());
    return Distance(line.worldA(), line.worldB());
}

void NxDistanceJoint::prepareStep(float elapsedTime)
{
    NxJoint::prepareStep(elapsedTime);
    auto& line = *static_cast<DistanceConstraint*>(constraint());
    const bool useMax = (m_Desc.flags & kNxDistanceMaxEnabled) != 0;
    const bool useMin = (m_Desc.flags & kNxDistanceMinEnabled) != 0;
    const bool spring = (m_Desc.flags & kNxDistanceSpringEnabled) != 0 && m_Desc.spring.spring > 0.0f;
    // With the spring on, the range's ends pull back softly instead of stopping.
    line.setRange(m_Desc.minDistance, m_Desc.maxDistance, useMin && !spring, useMax && !spring);
    if (!spring)
        return;
    btRigidBody& a = const_cast<btRigidBody&>(line.getRigidBodyA());
    btRigidBody& b = const_cast<btRigidBody&>(line.getRigidBodyB());
    const btVector3 pa = line.worldA();
    const btVector3 pb = line.worldB();
    btVector3 n = pb - pa;
    const float d = n.length();
    if (d < 1e-6f)
        return;
    n /= d;
    float excess = 0.0f;
    if (useMax && d > m_Desc.maxDistance)
        excess = d - m_Desc.maxDistance;
    else if (useMin && d < m_Desc.minDistance)
        excess = d - m_Desc.minDistance;
    if (excess == 0.0f)
        return;
    const btVector3 ra = pa - a.getCenterOfMassPosition();
    const btVector3 rb = pb - b.getCenterOfMassPosition();
    const float speed = (b.getVelocityInLocalPoint(rb) - a.getVelocityInLocalPoint(ra)).dot(n);
    const btVector3 pull = n * -(m_Desc.spring.spring * excess + m_Desc.spring.damper * speed);
    if (b.getInvMass() > 0.0f)
    {
        b.activate();
        b.applyForce(pull, rb);
    }
    if (a.getInvMass() > 0.0f)
    {
        a.activate();
        a.applyForce(-pull, ra);
    }
}
