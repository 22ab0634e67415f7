/*
 * Ties a component's stored physics settings to a Box2D body that exists only while the component
 * is active in a world. CreateBody builds the body from the fields and the transform's pose, and
 * DestroyBody first takes down the colliders' shapes and the joints that depend on it. Setters
 * store the value and pass it on if there is a body, so they also work before one exists.
 * UpdateMass follows changes that affect the mass, and transform and animator messages drive the
 * body's pose.
 */
#include "Runtime/Physics2D/Rigidbody2D.h"

#include <cmath>
#include <string>
#include <vector>

#include <box2d/b2_joint.h>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Physics2DValues.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;

Rigidbody2D* AsRigidbody2D(Object* object) { return dynamic_cast<Rigidbody2D*>(object); }

void OnBodyTransformChanged(Object* receiver, int, MessageData& data)
{
    if (Rigidbody2D* body = AsRigidbody2D(receiver))
        body->OnTransformChanged(static_cast<uint32_t>(data.GetInt()));
}

void OnBodyAnimatorMove(Object* receiver, int, MessageData& data)
{
    Rigidbody2D* body = AsRigidbody2D(receiver);
    RootMotionData* motion = data.GetObject<RootMotionData>();
    if (body && motion)
        body->ApplyRootMotion(*motion);
}

bool Finite(const Vector2f& v) { return std::isfinite(v.x) && std::isfinite(v.y); }

// Gathered first: destroying or remaking a joint changes the body's joint list.
std::vector<Joint2D*> JointsOf(b2Body& body)
{
    std::vector<Joint2D*> joints;
    // The joint's user data leads back to its component; a joint without one is left out.
    for (b2JointEdge* edge = body.GetJointList(); edge; edge = edge->next)
        if (Joint2D* joint = reinterpret_cast<Joint2D*>(edge->joint->GetUserData().pointer))
            joints.push_back(joint);
    return joints;
}
}  // namespace

Rigidbody2D::Rigidbody2D(MemoryLabel label) : Super(label) {}

// The body's user data points at this component, so the body must not outlive it. After
// OnDeactivating this call finds no body and does nothing.
Rigidbody2D::~Rigidbody2D() { DestroyBody(); }

void Rigidbody2D::InitializeClass()
{
    RegisterMessageCallback(kClassID, kOnTransformChangedMessage, &OnBodyTransformChanged, kMessageIntParameter);
    RegisterMessageCallback(kClassID, kOnAnimatorMoveBuiltinMessage, &OnBodyAnimatorMove,
                            kMessageAnimatorMoveParameter);
}

template <class TransferFunction>
void Rigidbody2D::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    TRANSFER(m_Mass);
    TRANSFER(m_LinearDrag);
    TRANSFER(m_AngularDrag);
    TRANSFER(m_GravityScale);
    TRANSFER(m_FixedAngle);
    TRANSFER(m_IsKinematic);
    TRANSFER(m_Interpolate);
    TRANSFER(m_SleepingMode);
    TRANSFER(m_CollisionDetection);
    // Pads the stream after the flags and modes, so that what follows starts aligned.
    transfer.Align();
}

IMPLEMENT_OBJECT_SERIALIZE(Rigidbody2D)

void Rigidbody2D::CheckConsistency()
{
    Super::CheckConsistency();
    // Written to the fields directly, without touching a body. A stored mass of NaN becomes 1,
    // while a negative one becomes kMinimumMass.
    m_Mass = ClampOrDefault(m_Mass, kMinimumMass, kMaximumValue, 1.0f);
    m_LinearDrag = ClampOrDefault(m_LinearDrag, 0.0f, kMaximumValue, 0.0f);
    m_AngularDrag = ClampOrDefault(m_AngularDrag, 0.0f, kMaximumValue, 0.05f);
    m_GravityScale = ClampOrDefault(m_GravityScale, -kMaximumValue, kMaximumValue, 1.0f);
    // An unknown mode falls back to the default instead of the nearest valid value.
    if (m_Interpolate > kExtrapolate)
        m_Interpolate = kNone;
    if (m_SleepingMode > kStartAsleep)
        m_SleepingMode = kStartAwake;
    if (m_CollisionDetection > 1)
        m_CollisionDetection = 0;
}

void Rigidbody2D::ResetDefaults()
{
    Super::ResetDefaults();
    m_Mass = 1.0f;
    m_LinearDrag = 0.0f;
    m_AngularDrag = 0.05f;
    m_GravityScale = 1.0f;
    m_FixedAngle = false;
    m_IsKinematic = false;
    m_Interpolate = kNone;
    m_SleepingMode = kStartAwake;
    m_CollisionDetection = 0;
}

void Rigidbody2D::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    // An inactive owner gets no body here, and the check on m_Body keeps a repeated load from
    // making a second one.
    if (IsOwnerActive() && !m_Body)
        CreateBody();
    if (!(mode & (kLoadedOnMainThread | kLoadModeCreatedByCode)))
        ApplyStoredSettings();
    // A body added by code may join an object that already has colliders, so these are refreshed
    // to take the new body into account.
    if (mode & kLoadModeCreatedByCode)
        RefreshColliders();
}

void Rigidbody2D::OnDeactivating(int mode)
{
    Super::OnDeactivating(mode);
    DestroyBody();
}

// Sends each field through its setter, which clamps it again and hands it to the body.
// Interpolation is not among them, because CreateBody already sets up its record.
void Rigidbody2D::ApplyStoredSettings()
{
    if (!m_Body)
        return;
    SetMass(m_Mass);
    SetDrag(m_LinearDrag);
    SetAngularDrag(m_AngularDrag);
    SetGravityScale(m_GravityScale);
    SetIsKinematic(m_IsKinematic);
    SetFixedAngle(m_FixedAngle);
    SetCollisionDetectionMode(m_CollisionDetection);
    SetSleepMode(m_SleepingMode);
}

Transform* Rigidbody2D::GetOwnTransform() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

bool Rigidbody2D::IsOwnerActive() const
{
    Orvun::GameObject* gameObject = GetGameObject();
    return gameObject && gameObject->IsActive();
}

bool Rigidbody2D::IsDynamic() const { return m_Body && m_Body->GetType() == b2_dynamicBody; }

bool Rigidbody2D::Refused(const std::string& problem) const
{
    ErrorStringObject(FormatString("Rigidbody2D on '%s': %s.", GetName(), problem.c_str()), GetInstanceID());
    return false;
}

// Gives the zero pose when there is no transform or the owner is inactive. The Euler z goes to the
// body unconverted, and Box2D takes its angles in radians.
void Rigidbody2D::GetTransformPose(Vector2f& position, float& angle) const
{
    position = Vector2f();
    angle = 0.0f;
    Transform* transform = GetOwnTransform();
    if (!transform || !IsOwnerActive())
        return;
    const Vector3f world = transform->GetPosition();
    position = Vector2f(world.x, world.y);
    angle = QuaternionToEuler(transform->GetRotation()).z;
}

b2Body* Rigidbody2D::CreateBody()
{
    if (m_Body)
        return m_Body;
    b2World* world = GetPhysics2DWorld();
    if (!world)
        return nullptr;
    b2BodyDef def;
    def.type = m_IsKinematic ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = m_LinearDrag;
    def.angularDamping = m_AngularDrag;
    def.gravityScale = m_GravityScale;
    def.fixedRotation = m_FixedAngle;
    def.bullet = m_CollisionDetection == 1;
    def.allowSleep = m_SleepingMode != kNeverSleep;
    // Starting asleep takes effect only at creation; SetSleepMode passes on no more than whether
    // sleep is allowed.
    def.awake = m_SleepingMode != kStartAsleep;
    Vector2f position;
    GetTransformPose(position, def.angle);
    def.position.Set(position.x, position.y);
    std::string problem;
    m_Body = Physics2DKit::CreateBody(*world, def, problem);
    if (!m_Body)
    {
        Refused(problem);
        return nullptr;
    }
    // The way back from a body to its component; DestroyBody clears it if the world refuses to let
    // the body go.
    Physics2DKit::SetUserData(*m_Body, this);
    // The new body has no fixtures yet, so this sets the inertia for a body without shapes.
    UpdateMass();
    UpdateInterpolationRecord();
    return m_Body;
}

// Order matters: destroying a Box2D body also frees its fixtures and joints, so the colliders and
// joints must let go of theirs first or they would keep dangling pointers. Without a world the
// body is only forgotten.
void Rigidbody2D::DestroyBody()
{
    if (!m_Body)
        return;
    // Gathered first: each collider's DestroyShapes changes the fixture list.
    std::vector<Collider2D*> colliders;
    for (b2Fixture* fixture = m_Body->GetFixtureList(); fixture; fixture = fixture->GetNext())
    {
        Collider2D* collider = static_cast<Collider2D*>(Physics2DKit::GetUserData(*fixture));
        // Compares only with the last one added, which relies on a collider's fixtures being
        // neighbours in the list.
        if (collider && (colliders.empty() || colliders.back() != collider))
            colliders.push_back(collider);
    }
    for (Collider2D* collider : colliders)
        collider->DestroyShapes();
    for (Joint2D* joint : JointsOf(*m_Body))
        joint->DestroyJoint();
    std::string problem;
    b2World* world = GetPhysics2DWorld();
    if (world && !Physics2DKit::DestroyBody(*world, *m_Body, problem))
    {
        // The world keeps the body, but it no longer names this component.
        Physics2DKit::SetUserData(*m_Body, nullptr);
        Refused(problem);
    }
    ForgetBody();
}

// Drops the pointer without destroying the body. The interpolation record goes too, since it is
// kept only alongside a body.
void Rigidbody2D::ForgetBody()
{
    m_Body = nullptr;
    m_Interpolation.reset();
}

void Rigidbody2D::RefreshColliders()
{
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject)
        return;
    std::vector<Orvun::Component*> colliders;
    Orvun::GetComponentsInChildren(*gameObject, false, Collider2D::kClassID, colliders);
    for (Orvun::Component* component : colliders)
    {
        Collider2D* collider = static_cast<Collider2D*>(component);
        if (collider->GetEnabled())
            collider->Refresh(nullptr);
    }
}

// Gives a dynamic body exactly m_Mass, spread as its shapes are: the shapes are measured at
// density 1 and their centre and inertia scaled to that mass. Other body types are left alone, so
// a switch back to dynamic must call this again.
void Rigidbody2D::UpdateMass()
{
    if (!IsDynamic())
        return;
    const Physics2DKit::MassData shapes = Physics2DKit::ComputeMassData(*m_Body, 1.0f);
    const double mass = m_Mass;
    b2MassData data;
    data.mass = m_Mass;
    data.center.SetZero();
    // Without shapes the centre is the body's origin and the inertia ten times the mass: 20 for a
    // mass of 2.
    double centreInertia = 10.0 * mass;
    if (shapes.mass > 0.0)
    {
        data.center.Set(float(shapes.centerX), float(shapes.centerY));
        const double squaredDistance = shapes.centerX * shapes.centerX + shapes.centerY * shapes.centerY;
        // The parallel axis theorem moves the inertia from the origin to the centre, then scales
        // it. With shapes of mass 4, inertia 5 and centre (1, 0), and m_Mass 2, this is (5 - 4) *
        // 2 / 4 = 0.5, and data.I below becomes 0.5 + 2 = 2.5.
        centreInertia = (shapes.inertia - shapes.mass * squaredDistance) * (mass / shapes.mass);
        // Rounding can leave zero or less, and the negated test catches a NaN too; a tiny positive
        // inertia takes its place.
        if (!(centreInertia > 0.0))
            centreInertia = 1e-9 * mass;
    }
    // The library takes the inertia about the origin and shifts it back to the centre in float;
    // far from the origin that can cancel to nothing, which it asserts against.
    const float shift = data.mass * b2Dot(data.center, data.center);
    data.I = float(centreInertia + double(data.mass) * b2Dot(data.center, data.center));
    // With a shift of 16777216 and a centre inertia of 0.5, the float sum rounds back to 16777216
    // and the difference is 0; one step up gives 16777218 and a difference of 2.
    while (!(data.I - shift > 0.0f))
        data.I = std::nextafter(data.I, INFINITY);
    std::string problem;
    if (!Physics2DKit::SetMassData(*m_Body, data, problem))
        Refused(problem);
    // Joints are told last, when the body already has its new mass.
    for (Joint2D* joint : JointsOf(*m_Body))
        joint->OnBodyMassChanged();
}

void Rigidbody2D::UpdateInterpolationRecord()
{
    Physics2DManager* manager = GetPhysics2DManager();
    if (m_Interpolate == kNone || !m_Body || !manager)
    {
        m_Interpolation.reset();
        return;
    }
    // A change between two interpolating modes keeps the existing record and its state.
    if (m_Interpolation)
        return;
    // This component owns the record; the manager is handed a reference to it.
    m_Interpolation = std::make_unique<InterpolationRecord>(*this);
    manager->AddInterpolationRecord(*m_Interpolation);
}

void Rigidbody2D::SetMass(float mass)
{
    m_Mass = ClampOrDefault(mass, kMinimumMass, kMaximumValue, 1.0f);
    UpdateMass();
}

void Rigidbody2D::SetDrag(float drag)
{
    m_LinearDrag = ClampOrDefault(drag, 0.0f, kMaximumValue, 0.0f);
    if (m_Body)
        m_Body->SetLinearDamping(m_LinearDrag);
}

void Rigidbody2D::SetAngularDrag(float drag)
{
    m_AngularDrag = ClampOrDefault(drag, 0.0f, kMaximumValue, 0.05f);
    if (m_Body)
        m_Body->SetAngularDamping(m_AngularDrag);
}

void Rigidbody2D::SetGravityScale(float scale)
{
    m_GravityScale = ClampOrDefault(scale, -kMaximumValue, kMaximumValue, 1.0f);
    if (!m_Body)
        return;
    m_Body->SetGravityScale(m_GravityScale);
    // A sleeping body is not simulated, so it would hang still under its new gravity; a scale of 0
    // gives no reason to wake it.
    if (m_GravityScale != 0.0f)
        m_Body->SetAwake(true);
}

void Rigidbody2D::SetIsKinematic(bool kinematic)
{
    // Stored before the library is asked, so the field keeps the new value even if the change of
    // type is refused.
    m_IsKinematic = kinematic;
    if (!m_Body)
        return;
    std::string problem;
    if (!Physics2DKit::SetType(*m_Body, kinematic ? b2_kinematicBody : b2_dynamicBody, problem))
    {
        Refused(problem);
        return;
    }
    m_Body->SetAwake(true);
    // A kinematic body keeps moving at its last velocity, with no force or drag to stop it, so
    // both velocities are cleared.
    if (kinematic)
    {
        m_Body->SetLinearVelocity(b2Vec2(0.0f, 0.0f));
        m_Body->SetAngularVelocity(0.0f);
    }
    // Box2D recomputes the mass from the fixtures on a change of type, which would replace m_Mass;
    // this puts it back.
    UpdateMass();
}

void Rigidbody2D::SetFixedAngle(bool fixed)
{
    m_FixedAngle = fixed;
    if (!m_Body)
        return;
    std::string problem;
    if (!Physics2DKit::SetFixedRotation(*m_Body, fixed, problem))
    {
        Refused(problem);
        return;
    }
    // Changing fixed rotation makes Box2D recompute the mass from the fixtures as well, so m_Mass
    // is applied again.
    UpdateMass();
}

void Rigidbody2D::SetCollisionDetectionMode(uint8_t mode)
{
    m_CollisionDetection = mode;
    if (m_Body)
        m_Body->SetBullet(mode == 1);
}

void Rigidbody2D::SetSleepMode(uint8_t mode)
{
    m_SleepingMode = mode;
    if (!m_Body)
        return;
    // Forbidding sleep also wakes the body.
    m_Body->SetSleepingAllowed(mode != kNeverSleep);
}

void Rigidbody2D::SetInterpolation(uint8_t mode)
{
    m_Interpolate = mode;
    // Without a body the mode is only stored, and CreateBody makes the record later.
    if (m_Body)
        UpdateInterpolationRecord();
}

Vector2f Rigidbody2D::GetVelocity() const
{
    if (!m_Body)
        return Vector2f();
    const b2Vec2& v = m_Body->GetLinearVelocity();
    return Vector2f(v.x, v.y);
}

void Rigidbody2D::SetVelocity(const Vector2f& velocity)
{
    if (!m_Body || m_Body->GetType() == b2_staticBody)
        return;
    // A NaN or infinity would spread into the body's pose at the next step, so it is reported and
    // the old velocity stays.
    if (!Finite(velocity))
    {
        Refused(FormatString("the velocity (%g, %g) is not finite", velocity.x, velocity.y));
        return;
    }
    // Setting zero velocity does not wake a sleeping body.
    if (Dot(velocity, velocity) > 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetLinearVelocity(b2Vec2(velocity.x, velocity.y));
}

float Rigidbody2D::GetAngularVelocity() const
{
    return m_Body ? m_Body->GetAngularVelocity() * kRadiansToDegrees : 0.0f;
}

void Rigidbody2D::SetAngularVelocity(float degrees)
{
    if (!m_Body)
        return;
    if (!std::isfinite(degrees))
    {
        Refused(FormatString("the angular velocity %g is not finite", degrees));
        return;
    }
    // Callers use degrees per second, the body radians: 180 becomes about 3.14159, and
    // GetAngularVelocity turns it back.
    const float omega = degrees * kDegreesToRadians;
    if (omega * omega > 0.0f)
        m_Body->SetAwake(true);
    m_Body->SetAngularVelocity(omega);
}

void Rigidbody2D::AddForce(const Vector2f& force)
{
    // Forces move only dynamic bodies; for others the call does nothing and logs nothing, even if
    // the force is not finite.
    if (!IsDynamic())
        return;
    if (!Finite(force))
    {
        Refused(FormatString("the force (%g, %g) is not finite", force.x, force.y));
        return;
    }
    m_Body->ApplyForceToCenter(b2Vec2(force.x, force.y), true);
}

void Rigidbody2D::AddTorque(float torque)
{
    if (!IsDynamic())
        return;
    if (!std::isfinite(torque))
    {
        Refused(FormatString("the torque %g is not finite", torque));
        return;
    }
    m_Body->ApplyTorque(torque, true);
}

void Rigidbody2D::AddForceAtPosition(const Vector2f& force, const Vector2f& position)
{
    if (!IsDynamic())
        return;
    if (!Finite(force) || !Finite(position))
    {
        Refused(FormatString("the force (%g, %g) at (%g, %g) is not finite", force.x, force.y, position.x, position.y));
        return;
    }
    // Box2D takes the point in world space; a force that does not pass through the centre of mass
    // also adds torque.
    m_Body->ApplyForce(b2Vec2(force.x, force.y), b2Vec2(position.x, position.y), true);
}

void Rigidbody2D::SetSleeping(bool sleep)
{
    // Putting a Box2D body to sleep also zeroes its velocities and pending forces, so waking it
    // does not resume the old motion.
    if (m_Body)
        m_Body->SetAwake(!sleep);
}

bool Rigidbody2D::IsSleeping() const { return m_Body && !m_Body->IsAwake(); }

Vector3f Rigidbody2D::GetBodyPosition() const
{
    Transform* transform = GetOwnTransform();
    // The body has no depth, so z comes from the transform. Without a body x and y are 0, not the
    // transform's.
    const float z = transform ? transform->GetPosition().z : 0.0f;
    if (!m_Body)
        return Vector3f(0.0f, 0.0f, z);
    const b2Vec2& p = m_Body->GetPosition();
    return Vector3f(p.x, p.y, z);
}

Quaternionf Rigidbody2D::GetBodyRotation() const
{
    return EulerToQuaternion(Vector3f(0.0f, 0.0f, m_Body ? m_Body->GetAngle() : 0.0f));
}

// Needs a body: m_Body is used unchecked, so callers test it first. A refused move is only logged.
void Rigidbody2D::MoveBody(const Vector2f& position, float angle)
{
    std::string problem;
    if (!Physics2DKit::SetTransform(*m_Body, b2Vec2(position.x, position.y), angle, problem))
        Refused(problem);
}

void Rigidbody2D::OnTransformChanged(uint32_t mask)
{
    Physics2DManager* manager = GetPhysics2DManager();
    // A change that arrives while the manager has these messages off is dropped; nothing here
    // records it for later.
    if (!m_Body || !manager || !manager->GetTransformMessagesEnabled())
        return;
    // The pose is read afresh from the transform, so the mask only tells that something changed.
    // The body jumps there and keeps its velocity.
    if (mask & (kPositionChanged | kRotationChanged))
    {
        Vector2f position;
        float angle;
        GetTransformPose(position, angle);
        MoveBody(position, angle);
        m_Body->SetAwake(true);
        if (m_Interpolation)
            m_Interpolation->skip = 1;
    }
    // Joint anchors are scaled by the transform.
    if (mask & kScaleChanged)
        for (Joint2D* joint : JointsOf(*m_Body))
            joint->RecreateJoint();
}

// Applies an animator's motion once. A kinematic body is moved by the displacement itself;
// otherwise the displacement becomes a velocity and only the angle is set directly.
void Rigidbody2D::ApplyRootMotion(RootMotionData& motion)
{
    if (!m_Body || motion.applied)
        return;
    const float angle = QuaternionToEuler(motion.targetRotation).z;
    const b2Vec2 position = m_Body->GetPosition();
    if (m_Body->GetType() == b2_kinematicBody)
        MoveBody(Vector2f(position.x + motion.deltaPosition.x, position.y + motion.deltaPosition.y), angle);
    else if (Transform* transform = GetOwnTransform())
    {
        const Quaternionf q = transform->GetRotation();
        // The blend below is done in the object's own frame, so that its y axis, not the world's,
        // is the one shared with gravity.
        const Quaternionf inverse = Conjugate(q);
        const float g = motion.gravityWeight;
        if (m_GravityScale > 0.0f)
        {
            const Vector2f& gravity = GetPhysics2DSettings().GetGravity();
            AddForce(gravity * -(1.0f - g));
        }
        const b2Vec2 v = m_Body->GetLinearVelocity();
        // Displacement over frame time gives speed: 0.1 units in 0.02 seconds is 5 units per
        // second.
        const Vector3f a = RotateVectorByQuat(inverse, motion.deltaPosition * GetTimeManager().GetInvDeltaTime());
        const Vector3f c = RotateVectorByQuat(inverse, Vector3f(v.x, v.y, 0.0f));
        // Only y is blended; x comes wholly from the animation. With a.y = 4, c.y = -2 and g =
        // 0.25, y is 4 * 0.75 - 2 * 0.25 = 2.5. At g = 1 the body keeps its own vertical speed.
        const Vector3f local(a.x, a.y * (1.0f - g) + c.y * g, a.z);
        const Vector3f world = RotateVectorByQuat(q, local);
        SetVelocity(Vector2f(world.x, world.y));
        // Turns the body where it stands; adding the displacement here as well would count it
        // twice, since the velocity already carries it.
        MoveBody(Vector2f(position.x, position.y), angle);
    }
    m_Body->SetAwake(true);
    // Marks the motion as used, so the test at the top turns away a second call with the same
    // data.
    motion.applied = 1;
}

Rigidbody2D* FindAttachedRigidbody2D(Orvun::GameObject& gameObject, const Rigidbody2D* skip)
{
    // Starts at the object itself and climbs to the root, so the nearest match wins.
    for (Transform* transform = gameObject.GetTransform(); transform; transform = transform->GetParent())
    {
        Orvun::GameObject* owner = transform->GetGameObject();
        if (!owner)
            continue;
        Rigidbody2D* body = static_cast<Rigidbody2D*>(owner->GetComponent(Rigidbody2D::kClassID));
        // A body that is skipped, inactive or without a Box2D body does not end the search; a
        // parent further up can still match.
        if (body && body != skip && owner->IsActive() && body->GetBody())
            return body;
    }
    return nullptr;
}
