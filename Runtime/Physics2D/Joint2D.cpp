/*
 * Ties a game object's rigid body to another body, or to the world's ground body, with a library
 * joint created only while the object is active and the component enabled. The serialized fields
 * are the lasting state and m_Joint is a disposable product of them: setters store a value, then
 * adjust the live joint or remake it. RecreateJoint destroys before it creates, each CreateJoint
 * passes a lambda that turns the bodies and scaled anchors of a JointBodies into a joint, and
 * AdoptJoint links the result to the component. Angles are stored in degrees and converted where
 * the library takes them.
 */
#include "Runtime/Physics2D/Joint2D.h"

#include <algorithm>
#include <cmath>

#include "Kits/Physics2D/Joints2D.h"
#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/TransferFlags.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DValues.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
// Lower bound of the distance and spring lengths, so neither can shrink to zero.
constexpr float kMinimumDistance = 0.005f;
constexpr float kMaximumValue = 1000000.0f;

float Clamp(float value, float low, float high, float fallback)
{
    return ClampOrDefault(value, low, high, fallback);
}

// Gives the factors that turn an anchor in the object's space into body space, since a library
// body has a position and an angle but no scale. Without an object or transform the anchor stays
// as it is.
Vector2f ScaleOf(Orvun::GameObject* gameObject)
{
    Transform* transform = gameObject ? gameObject->GetTransform() : nullptr;
    if (!transform)
        return Vector2f(1.0f, 1.0f);
    const Vector3f scale = transform->GetWorldScaleLossy();
    return Vector2f(scale.x, scale.y);
}

// The rope and spring builders take world anchors, unlike the hinge and slider definitions, which
// take body-local ones. The anchor given here must already be scaled.
b2Vec2 WorldAnchor(const b2Body& body, const Vector2f& anchor)
{
    return body.GetWorldPoint(b2Vec2(anchor.x, anchor.y));
}

// Two overloads under one name let the AngledJoint2D template set the motor's strength on either
// joint type, as the library names the call differently for torque and force.
void SetMaximumMotorForce(b2RevoluteJoint& joint, float force) { joint.SetMaxMotorTorque(force); }
void SetMaximumMotorForce(b2PrismaticJoint& joint, float force) { joint.SetMaxMotorForce(force); }

// Each bound is clamped on its own, with no ordering of the two. The last arguments are the
// fallbacks: 0 for the lower angle and 359 for the upper.
JointAngleLimit2D ClampAngles(const JointAngleLimit2D& limits)
{
    JointAngleLimit2D clamped;
    clamped.m_LowerAngle = Clamp(limits.m_LowerAngle, -HingeJoint2D::kMaximumAngle, HingeJoint2D::kMaximumAngle, 0.0f);
    clamped.m_UpperAngle =
        Clamp(limits.m_UpperAngle, -HingeJoint2D::kMaximumAngle, HingeJoint2D::kMaximumAngle, 359.0f);
    return clamped;
}

JointTranslationLimits2D ClampTranslations(const JointTranslationLimits2D& limits)
{
    JointTranslationLimits2D clamped;
    clamped.m_LowerTranslation = Clamp(limits.m_LowerTranslation, -kMaximumValue, kMaximumValue, 0.0f);
    clamped.m_UpperTranslation = Clamp(limits.m_UpperTranslation, -kMaximumValue, kMaximumValue, 0.0f);
    return clamped;
}
}  // namespace

template <class TransferFunction>
void JointMotor2D::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_MotorSpeed);
    TRANSFER(m_MaximumMotorForce);
}

template <class TransferFunction>
void JointAngleLimit2D::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_LowerAngle);
    TRANSFER(m_UpperAngle);
}

template <class TransferFunction>
void JointTranslationLimits2D::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_LowerTranslation);
    TRANSFER(m_UpperTranslation);
}

// Joint2D

Joint2D::~Joint2D() { DestroyJoint(); }

template <class TransferFunction>
void Joint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_CollideConnected);
    // The Align after the bool is part of the serialized layout, as is the order of the calls, so
    // moving either changes how stored data is read.
    transfer.Align();
    TRANSFER(m_ConnectedRigidBody);
}

IMPLEMENT_OBJECT_SERIALIZE(Joint2D)

template <class TransferFunction>
void Joint2D::TransferAnchors(TransferFunction& transfer)
{
    // Joint2D::Transfer leaves the anchors out. Each concrete joint calls this right after its
    // Super::Transfer, which puts them between the base fields and its own.
    transfer.Transfer(m_Anchor, "m_Anchor", kMetaFlagVectorValueType);
    transfer.Transfer(m_ConnectedAnchor, "m_ConnectedAnchor", kMetaFlagVectorValueType);
}

void Joint2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // Adding a component resets it after it was registered, which took the joint away again.
    if (mode == kLoadModeDefault || (mode & kLoadModeCreatedByCode))
        RecreateJoint();
}

void Joint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Anchor = FiniteOr(m_Anchor, Vector2f());
    m_ConnectedAnchor = FiniteOr(m_ConnectedAnchor, Vector2f());
}

void Joint2D::ResetDefaults()
{
    Super::ResetDefaults();
    // Goes first because the live joint was built from the values about to be replaced. Nothing
    // here builds a new one; that waits for the next RecreateJoint, such as the one in OnLoaded.
    DestroyJoint();
    m_ConnectedRigidBody = PPtr<Rigidbody2D>();
    m_CollideConnected = false;
    m_Anchor = Vector2f();
    m_ConnectedAnchor = Vector2f();
}

void Joint2D::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    DestroyJoint();
}

void Joint2D::RegisterWithManager() { RecreateJoint(); }

void Joint2D::UnregisterFromManager() { DestroyJoint(); }

bool Joint2D::IsOwnerActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

// Can be called in any state: an existing joint goes first, so there are never two for one
// component, and an inactive or disabled component simply ends without one.
void Joint2D::RecreateJoint()
{
    DestroyJoint();
    if (IsOwnerActive() && GetEnabled())
        CreateJoint();
}

// Always leaves m_Joint null, whether the world destroyed the joint, refused to, or no longer
// exists. Without a world there is nothing to call, so the pointer is only dropped.
void Joint2D::DestroyJoint()
{
    if (!m_Joint)
        return;
    std::string problem;
    b2World* world = GetPhysics2DWorld();
    if (world && !Physics2DKit::DestroyJoint(*world, *m_Joint, problem))
    {
        // The world keeps the joint, but it no longer names this component.
        m_Joint->GetUserData().pointer = 0;
        ErrorStringObject(FormatString("%s on '%s': %s.", ClassRegistry::ClassIdToName(GetClassID()), GetName(),
                                       problem.c_str()),
                          GetInstanceID());
    }
    m_Joint = nullptr;
}

// Tries to create a joint even when none is live, unlike the anchor setters. A component left
// without one because it connected to itself can thus gain it as soon as another body is set.
void Joint2D::SetConnectedBody(const PPtr<Rigidbody2D>& body)
{
    m_ConnectedRigidBody = body;
    RecreateJoint();
}

void Joint2D::SetCollideConnected(bool collide)
{
    m_CollideConnected = collide;
    RecreateJoint();
}

// With no live joint the anchor is only stored, and the next creation reads it. A live one is
// remade, because its anchors were fixed when it was built.
void Joint2D::SetAnchor(const Vector2f& anchor)
{
    m_Anchor = FiniteOr(anchor, Vector2f());
    if (m_Joint)
        RecreateJoint();
}

void Joint2D::SetConnectedAnchor(const Vector2f& anchor)
{
    m_ConnectedAnchor = FiniteOr(anchor, Vector2f());
    if (m_Joint)
        RecreateJoint();
}

// Collects what a joint needs, or returns false when one cannot be made: inactive object, no
// world, no body on either side, or the same body on both. Only the last case is logged here.
bool Joint2D::FindJointBodies(JointBodies& bodies) const
{
    Orvun::GameObject* gameObject = GetGameObject();
    bodies.world = GetPhysics2DWorld();
    if (!IsOwnerActive() || !bodies.world)
        return false;
    // The object is not null here, as IsOwnerActive has already checked it.
    Rigidbody2D* own = static_cast<Rigidbody2D*>(gameObject->GetComponent(Rigidbody2D::kClassID));
    bodies.bodyA = own ? own->CreateBody() : nullptr;
    if (!bodies.bodyA)
        return false;
    // Stays at one for the ground body, so a connected anchor without a connected body is read as
    // a plain world position.
    Vector2f scaleB(1.0f, 1.0f);
    if (Rigidbody2D* connected = m_ConnectedRigidBody.Get())
    {
        bodies.bodyB = connected->CreateBody();
        scaleB = ScaleOf(connected->GetGameObject());
    }
    else
        bodies.bodyB = GetPhysics2DGroundBody();
    if (!bodies.bodyB)
        return false;
    // Happens when the connected rigid body is the object's own. A joint needs two different
    // bodies, so this ends in a warning and no joint.
    if (bodies.bodyA == bodies.bodyB)
    {
        WarningStringObject(FormatString("Cannot create 2D joint on '%s' as it connects to itself.\n", GetName()),
                            GetInstanceID());
        return false;
    }
    const Vector2f scaleA = ScaleOf(gameObject);
    // Body space carries no scale, so it is multiplied in here: anchor (0.5, 1) on an object
    // scaled by (2, 3) becomes (1, 3). The value is fixed at creation, and a later scale change
    // shows only once the joint is remade.
    bodies.anchorA = Vector2f(m_Anchor.x * scaleA.x, m_Anchor.y * scaleA.y);
    bodies.anchorB = Vector2f(m_ConnectedAnchor.x * scaleB.x, m_ConnectedAnchor.y * scaleB.y);
    bodies.collideConnected = m_CollideConnected;
    return true;
}

// Takes over a freshly built joint, or logs why there is none and leaves m_Joint as it was. The
// user data leads from the library joint back to this component, which is why DestroyJoint clears
// it when the world keeps the joint.
void Joint2D::AdoptJoint(b2Joint* joint, const std::string& problem)
{
    if (!joint)
    {
        ErrorStringObject(FormatString("%s on '%s' has no joint: %s.", ClassRegistry::ClassIdToName(GetClassID()),
                                       GetName(), problem.c_str()),
                          GetInstanceID());
        return;
    }
    joint->GetUserData().pointer = reinterpret_cast<uintptr_t>(this);
    m_Joint = joint;
}

// DistanceJoint2D

template <class TransferFunction>
void DistanceJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer);
    TRANSFER(m_Distance);
}

IMPLEMENT_OBJECT_SERIALIZE(DistanceJoint2D)

void DistanceJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = Clamp(m_Distance, kMinimumDistance, kMaximumValue, 1.0f);
}

void DistanceJoint2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Distance = 1.0f;
}

void DistanceJoint2D::SetDistance(float distance)
{
    m_Distance = Clamp(distance, kMinimumDistance, kMaximumValue, 1.0f);
    // The joint is a rope, so only its maximum length changes and the bodies may still come
    // closer. No rebuild is needed.
    if (m_Joint)
        static_cast<b2DistanceJoint*>(m_Joint)->SetMaxLength(m_Distance);
}

void DistanceJoint2D::CreateJoint()
{
    CreateJointFromDef([this](const JointBodies& bodies, std::string& problem) -> b2Joint* {
        return Physics2DKit::CreateRope(*bodies.world, *bodies.bodyA, *bodies.bodyB, WorldAnchor(*bodies.bodyA, bodies.anchorA),
                                        WorldAnchor(*bodies.bodyB, bodies.anchorB), m_Distance, bodies.collideConnected, problem);
    });
}

// SpringJoint2D

template <class TransferFunction>
void SpringJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer);
    TRANSFER(m_Distance);
    TRANSFER(m_DampingRatio);
    TRANSFER(m_Frequency);
}

IMPLEMENT_OBJECT_SERIALIZE(SpringJoint2D)

void SpringJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Distance = Clamp(m_Distance, kMinimumDistance, kMaximumValue, 1.0f);
    m_DampingRatio = Clamp(m_DampingRatio, 0.0f, 1.0f, 0.0f);
    m_Frequency = Clamp(m_Frequency, 0.0f, kMaximumValue, 10.0f);
}

void SpringJoint2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Distance = 1.0f;
    m_DampingRatio = 0.0f;
    m_Frequency = 10.0f;
}

void SpringJoint2D::SetDistance(float distance)
{
    m_Distance = Clamp(distance, kMinimumDistance, kMaximumValue, 1.0f);
    UpdateLiveSpring();
}

void SpringJoint2D::SetDampingRatio(float ratio)
{
    m_DampingRatio = Clamp(ratio, 0.0f, 1.0f, 0.0f);
    UpdateLiveSpring();
}

void SpringJoint2D::SetFrequency(float frequency)
{
    m_Frequency = Clamp(frequency, 0.0f, kMaximumValue, 10.0f);
    UpdateLiveSpring();
}

// Sends all three values together, so each setter needs only to store its own and call this.
// Without a live joint the stored values wait for CreateJoint.
void SpringJoint2D::UpdateLiveSpring()
{
    if (m_Joint)
        Physics2DKit::SetSpring(*static_cast<b2DistanceJoint*>(m_Joint), m_Distance, m_Frequency, m_DampingRatio);
}

// The library works with stiffness and damping, and for a given frequency and damping ratio these
// depend on the masses of the bodies. They must be worked out again when a mass changes, or the
// spring would swing at another frequency. The length is unaffected.
void SpringJoint2D::OnBodyMassChanged()
{
    if (m_Joint)
        Physics2DKit::UpdateSpring(*static_cast<b2DistanceJoint*>(m_Joint), m_Frequency, m_DampingRatio);
}

void SpringJoint2D::CreateJoint()
{
    CreateJointFromDef([this](const JointBodies& bodies, std::string& problem) -> b2Joint* {
        return Physics2DKit::CreateSpring(*bodies.world, *bodies.bodyA, *bodies.bodyB, WorldAnchor(*bodies.bodyA, bodies.anchorA),
                                          WorldAnchor(*bodies.bodyB, bodies.anchorB), m_Distance, m_Frequency, m_DampingRatio,
                                          bodies.collideConnected, problem);
    });
}

// AngledJoint2D

template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::RecreateJoint()
{
    // Must be read before the base call, which destroys the joint holding it. A live joint that is
    // about to be remade keeps its reference angle, so changing an anchor, say, does not shift the
    // zero of its limits. In the other cases infinity marks that the angle has to be measured
    // afresh.
    m_ReferenceAngle = m_Joint && IsOwnerActive() && GetEnabled() ? Live()->GetReferenceAngle()
                                                                   : std::numeric_limits<float>::infinity();
    Super::RecreateJoint();
}

template <class LibraryJoint>
float AngledJoint2D<LibraryJoint>::ReferenceAngle(const JointBodies& bodies) const
{
    // A fresh joint takes the current pose as its zero: with body A at 30 degrees and body B at
    // 75, the reference is 45 degrees (about 0.785 radians), and the joint starts at angle 0.
    return std::isinf(m_ReferenceAngle) ? bodies.bodyB->GetAngle() - bodies.bodyA->GetAngle() : m_ReferenceAngle;
}

template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::ClampMotor()
{
    m_Motor.m_MotorSpeed = Clamp(m_Motor.m_MotorSpeed, -kMaximumValue, kMaximumValue, 0.0f);
    m_Motor.m_MaximumMotorForce = Clamp(m_Motor.m_MaximumMotorForce, 0.0f, kMaximumValue, 10000.0f);
}

template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::ResetMotorAndLimits()
{
    m_UseMotor = false;
    m_Motor = JointMotor2D();
    m_UseLimits = false;
}

template <class LibraryJoint>
template <class TransferFunction>
void AngledJoint2D<LibraryJoint>::TransferMotor(TransferFunction& transfer)
{
    TRANSFER(m_UseMotor);
    transfer.Align();
    TRANSFER(m_Motor);
    TRANSFER(m_UseLimits);
    transfer.Align();
}

// Flipping the switch is enough on a live joint, because CreateJoint passes on the motor's speed
// and strength even while the motor is off.
template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::SetUseMotor(bool use)
{
    m_UseMotor = use;
    if (LibraryJoint* live = Live())
        live->EnableMotor(use);
}

// As with the motor, the bounds are already in the live joint, since its definition carries them
// whether or not limits are enabled.
template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::SetUseLimits(bool use)
{
    m_UseLimits = use;
    if (LibraryJoint* live = Live())
        live->EnableLimit(use);
}

// Setting a motor also turns it on, live or not. Clamping comes before the live calls, so the
// library gets the same values that are stored.
template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::SetMotor(const JointMotor2D& motor)
{
    m_Motor = motor;
    ClampMotor();
    m_UseMotor = true;
    if (LibraryJoint* live = Live())
    {
        live->EnableMotor(true);
        live->SetMotorSpeed(m_Motor.m_MotorSpeed * kDegreesToRadians);
        SetMaximumMotorForce(*live, m_Motor.m_MaximumMotorForce);
    }
}

// Turns the limits on as a side effect of setting them. The bounds come in library units, radians
// for the hinge and lengths for the slider, and the caller has already stored its own copy, so
// without a live joint only the switch has to be kept.
template <class LibraryJoint>
void AngledJoint2D<LibraryJoint>::ApplyLimits(float a, float b)
{
    m_UseLimits = true;
    LibraryJoint* live = Live();
    if (!live)
        return;
    live->EnableLimit(true);
    std::string problem;
    Physics2DKit::SetLimits(*live, a, b, problem);
}

// The template's member bodies are in this source file, so other files can link to them only
// through these instantiations. A further joint type would need its own line here and a
// SetMaximumMotorForce overload.
template class AngledJoint2D<b2RevoluteJoint>;
template class AngledJoint2D<b2PrismaticJoint>;

// HingeJoint2D

template <class TransferFunction>
void HingeJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer);
    TransferMotor(transfer);
    TRANSFER(m_AngleLimits);
}

IMPLEMENT_OBJECT_SERIALIZE(HingeJoint2D)


void HingeJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    ClampMotor();
    m_AngleLimits = ClampAngles(m_AngleLimits);
}

void HingeJoint2D::ResetDefaults()
{
    Super::ResetDefaults();
    ResetMotorAndLimits();
    m_AngleLimits = JointAngleLimit2D();
}

void HingeJoint2D::SetLimits(const JointAngleLimit2D& limits)
{
    m_AngleLimits = ClampAngles(limits);
    // The clamped copy is used, not the argument. An upper angle of 90 degrees is stored as 90 and
    // reaches the library as about 1.571.
    ApplyLimits(m_AngleLimits.m_LowerAngle * kDegreesToRadians, m_AngleLimits.m_UpperAngle * kDegreesToRadians);
}

void HingeJoint2D::CreateJoint()
{
    CreateJointFromDef([this](const JointBodies& bodies, std::string& problem) -> b2Joint* {
        b2RevoluteJointDef def;
        def.bodyA = bodies.bodyA;
        def.bodyB = bodies.bodyB;
        def.collideConnected = bodies.collideConnected;
        // These are body-local points, already scaled by FindJointBodies, so they must not go
        // through WorldAnchor.
        def.localAnchorA.Set(bodies.anchorA.x, bodies.anchorA.y);
        def.localAnchorB.Set(bodies.anchorB.x, bodies.anchorB.y);
        def.referenceAngle = ReferenceAngle(bodies);
        // The bounds and motor values below are filled in even when their switches are off;
        // SetUseLimits and SetUseMotor rely on that.
        def.enableLimit = m_UseLimits;
        def.lowerAngle = m_AngleLimits.m_LowerAngle * kDegreesToRadians;
        def.upperAngle = m_AngleLimits.m_UpperAngle * kDegreesToRadians;
        def.enableMotor = m_UseMotor;
        def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
        def.maxMotorTorque = m_Motor.m_MaximumMotorForce;
        return Physics2DKit::CreateRevolute(*bodies.world, def, problem);
    });
}

// SliderJoint2D

template <class TransferFunction>
void SliderJoint2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TransferAnchors(transfer);
    TRANSFER(m_Angle);
    TransferMotor(transfer);
    TRANSFER(m_TranslationLimits);
}

IMPLEMENT_OBJECT_SERIALIZE(SliderJoint2D)

void SliderJoint2D::CheckConsistency()
{
    Super::CheckConsistency();
    m_Angle = Clamp(m_Angle, 0.0f, kMaximumAngle, 0.0f);
    ClampMotor();
    m_TranslationLimits = ClampTranslations(m_TranslationLimits);
}

void SliderJoint2D::ResetDefaults()
{
    Super::ResetDefaults();
    ResetMotorAndLimits();
    m_Angle = 0.0f;
    m_TranslationLimits = JointTranslationLimits2D();
}

// The axis is fixed when the joint is built, so a live joint has to be remade.
// AngledJoint2D::RecreateJoint carries the reference angle across.
void SliderJoint2D::SetAngle(float angle)
{
    m_Angle = Clamp(angle, 0.0f, kMaximumAngle, 0.0f);
    if (m_Joint)
        RecreateJoint();
}

void SliderJoint2D::SetLimits(const JointTranslationLimits2D& limits)
{
    m_TranslationLimits = ClampTranslations(limits);
    ApplyLimits(m_TranslationLimits.m_LowerTranslation, m_TranslationLimits.m_UpperTranslation);
}

void SliderJoint2D::CreateJoint()
{
    CreateJointFromDef([this](const JointBodies& bodies, std::string& problem) -> b2Joint* {
        // The angle is meant in world space while the library wants the axis in body A's space, so
        // the body's own rotation is taken off.
        const float theta = m_Angle * kDegreesToRadians - bodies.bodyA->GetAngle();
        b2PrismaticJointDef def;
        def.bodyA = bodies.bodyA;
        def.bodyB = bodies.bodyB;
        def.collideConnected = bodies.collideConnected;
        def.localAnchorA.Set(bodies.anchorA.x, bodies.anchorA.y);
        def.localAnchorB.Set(bodies.anchorB.x, bodies.anchorB.y);
        // Angle 0 points along negative y and 90 along positive x. With the angle at 90 and body A
        // also turned by 90 degrees, theta is 0 and the local axis is (0, -1), which the body's
        // rotation turns into (1, 0) in the world.
        def.localAxisA.Set(std::sin(theta), -std::cos(theta));
        def.referenceAngle = ReferenceAngle(bodies);
        def.enableLimit = m_UseLimits;
        def.lowerTranslation = m_TranslationLimits.m_LowerTranslation;
        def.upperTranslation = m_TranslationLimits.m_UpperTranslation;
        def.enableMotor = m_UseMotor;
        def.motorSpeed = m_Motor.m_MotorSpeed * kDegreesToRadians;
        def.maxMotorForce = m_Motor.m_MaximumMotorForce;
        return Physics2DKit::CreatePrismatic(*bodies.world, def, problem);
    });
}
