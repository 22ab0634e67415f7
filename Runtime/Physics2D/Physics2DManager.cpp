/*
 * Owns the 2D physics world and moves poses between its bodies and the transforms. The player loop
 * calls in through three plain functions that forward to the manager in s_State. FixedUpdate
 * remembers the old poses, steps the world, writes the new poses to the transforms and then
 * reports contacts. Interpolate shows poses between or beyond steps by changing only the
 * transforms, and ResetInterpolation puts the bodies' poses back. InitializePhysics2D must run
 * before any of this, and CleanupPhysics2D detaches the components before deleting the world.
 */
#include "Runtime/Physics2D/Physics2DManager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <box2d/b2_joint.h>

#include "Kits/Physics2D/Physics2DKit.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Physics2D/Collider2D.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Physics2DContacts.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
struct Physics2DState
{
    Physics2DManager* manager = nullptr;
    b2World* world = nullptr;
    b2Body* groundBody = nullptr;
    ContactFilter2D* filter = nullptr;
    CollisionListener2D* listener = nullptr;
};
Physics2DState s_State;

// These use the manager unchecked: the loop holds them only from the end of InitializePhysics2D to
// the start of CleanupPhysics2D.
void Physics2DFixedUpdate() { s_State.manager->FixedUpdate(); }
void Physics2DInterpolation() { s_State.manager->Interpolate(); }
void Physics2DResetInterpolation() { s_State.manager->ResetInterpolation(); }

// Null for the ground body, which is made without user data; callers have to test for it.
Rigidbody2D* OwnerOf(const b2Body& body) { return static_cast<Rigidbody2D*>(Physics2DKit::GetUserData(body)); }

Transform* TransformOf(const Rigidbody2D& rigidbody)
{
    Orvun::GameObject* gameObject = rigidbody.GetGameObject();
    return gameObject ? gameObject->GetTransform() : nullptr;
}

// The body's pose as the transform shows it: x and y from the body, z from the transform.
Vector3f BodyPosition(const b2Body& body, Transform& transform)
{
    return Vector3f(body.GetPosition().x, body.GetPosition().y, transform.GetPosition().z);
}

Quaternionf BodyRotation(const b2Body& body) { return EulerToQuaternion(Vector3f(0.0f, 0.0f, body.GetAngle())); }
}  // namespace

// How far the present lies between the last fixed step and the next, held to 0 to 1. With a last
// step at 1.02, a step length of 0.02 and a present of 1.03 it gives 0.5.
float InterpolationFraction(double now, double lastFixedTime, float fixedDeltaTime)
{
    const float fraction = static_cast<float>(now - lastFixedTime) / fixedDeltaTime;
    return std::min(std::max(fraction, 0.0f), 1.0f);
}

Physics2DManager::Physics2DManager()
{
    // The IDs are gathered once, so a collider class registered after this would not have its
    // messages switched.
    ClassRegistry::FindAllDerivedClasses(Collider2D::kClassID, m_ColliderClasses, true);
}

void Physics2DManager::SetTransformMessagesEnabled(bool on)
{
    // Clears or sets the transform-changed message for whole classes. While it is off, the
    // manager's own pose writes do not come back to the colliders as if a user had moved them.
    if (MessageRegistry* registry = GetMessageRegistry())
        for (int classID : m_ColliderClasses)
            registry->SetSupported(classID, kOnTransformChangedMessage.messageID, on);
    m_TransformMessagesEnabled = on;
}

void Physics2DManager::SetRigidbodyTransformMessages(bool on)
{
    if (MessageRegistry* registry = GetMessageRegistry())
        registry->SetSupported(Rigidbody2D::kClassID, kOnTransformChangedMessage.messageID, on);
}

void Physics2DManager::AddInterpolationRecord(InterpolationRecord& record)
{
    // New records go to the front, so the walks meet the newest first.
    if (ListNode<InterpolationRecord>* first = m_InterpolationRecords.First())
        record.node.InsertBefore(*first);
    else
        m_InterpolationRecords.PushBack(record.node);
}

void Physics2DManager::FixedUpdate()
{
    for (ListNode<InterpolationRecord>* node = m_InterpolationRecords.First(); node;
         node = m_InterpolationRecords.Next(*node))
    {
        InterpolationRecord& record = *node->GetOwner();
        // A record with skip set sits out Interpolate until the next fixed step clears it here.
        record.skip = 0;
        const b2Body* body = record.owner->GetBody();
        Transform* transform = TransformOf(*record.owner);
        if (!body || !transform || record.owner->GetInterpolation() != Rigidbody2D::kInterpolate)
            continue;
        // Has to be taken before the step: afterwards the body holds the new pose, and this one is
        // the start of the blend in Interpolate.
        record.previousPosition = BodyPosition(*body, *transform);
        record.previousRotation = BodyRotation(*body);
    }
    const Physics2DSettings* settings = GetPhysics2DSettingsIfExists();
    std::string problem;
    // A failed step is logged and the frame goes on. Without a settings object, 8 velocity and 3
    // position iterations are used.
    if (!Physics2DKit::Step(*s_State.world, GetTimeManager().GetFixedDeltaTime(),
                            settings ? settings->GetVelocityIterations() : 8,
                            settings ? settings->GetPositionIterations() : 3, problem))
        ErrorString(FormatString("The 2D physics world did not step: %s.", problem.c_str()));
    SetTransformMessagesEnabled(false);
    // The rigid bodies ignore their own write-back too; with their bit cleared as well, it does not
    // even reach them.
    SetRigidbodyTransformMessages(false);
    WriteBackPoses();
    SetRigidbodyTransformMessages(true);
    SetTransformMessagesEnabled(true);
    // Comes after the messages are back on, so that a handler moving a transform is noticed by its
    // collider and rigid body.
    s_State.listener->ReportContacts();
}

void Physics2DManager::WriteBackPoses()
{
    for (b2Body* body = s_State.world->GetBodyList(); body; body = body->GetNext())
    {
        Rigidbody2D* owner = OwnerOf(*body);
        // Leaves out bodies with no owner, such as the ground, static ones, which the step does
        // not move, and sleeping ones.
        if (!owner || body->GetType() == b2_staticBody || !body->IsAwake())
            continue;
        Transform* transform = TransformOf(*owner);
        if (!transform)
            continue;
        // A transform turned about z alone has Euler x and y of exactly zero: its rotation is the
        // body's own, without the round trip through the angles.
        const Quaternionf local = transform->GetLocalRotation();
        Quaternionf rotation;
        if (local.x == 0.0f && local.y == 0.0f)
            rotation = BodyRotation(*body);
        else
        {
            Vector3f euler = QuaternionToEuler(local);
            euler.z = body->GetAngle();
            rotation = EulerToQuaternion(euler);
        }
        transform->SetPositionAndRotationWithoutNormalize(BodyPosition(*body, *transform), rotation);
    }
}

void Physics2DManager::Interpolate()
{
    SetTransformMessagesEnabled(false);
    SetRigidbodyTransformMessages(false);
    const TimeManager& time = GetTimeManager();
    // Time since the last fixed step, by which extrapolation runs ahead.
    const double elapsed = time.GetCurTime() - time.GetFixedTime();
    const float fraction = InterpolationFraction(time.GetCurTime(), time.GetFixedTime(), time.GetFixedDeltaTime());
    for (ListNode<InterpolationRecord>* node = m_InterpolationRecords.First(); node;
         node = m_InterpolationRecords.Next(*node))
    {
        const InterpolationRecord& record = *node->GetOwner();
        const b2Body* body = record.owner->GetBody();
        Transform* transform = TransformOf(*record.owner);
        const uint8_t mode = record.owner->GetInterpolation();
        // A sleeping body is not moving, so its transform needs no smoothing.
        if (record.skip || !body || !transform || !body->IsAwake())
            continue;
        const Vector3f current = BodyPosition(*body, *transform);
        const Quaternionf rotation = BodyRotation(*body);
        if (mode == Rigidbody2D::kInterpolate)
        {
            // Shows the body up to one step late: from x = 1 to x = 2 with a fraction of 0.25 it
            // stands at 1.25. Both ends lie on known poses, so it never overshoots.
            const Vector3f position = record.previousPosition * (1.0f - fraction) + current * fraction;
            transform->SetPositionAndRotation(position,
                                              SlerpQuaternion(record.previousRotation, rotation, fraction));
        }
        else if (mode == Rigidbody2D::kExtrapolate)
        {
            const float e = static_cast<float>(elapsed);
            const b2Vec2& v = body->GetLinearVelocity();
            // Carries the last known velocity on from the body's pose: at 3 units a second and
            // 0.01 seconds after the step, x is 0.03 ahead. A body that then hits something will
            // have been shown too far.
            const Vector3f position(current.x + v.x * e, current.y + v.y * e, current.z);
            const float omega = body->GetAngularVelocity();
            Quaternionf turned = rotation;
            if (std::fabs(omega) > 1e-5f)
            {
                const float half = std::fabs(omega) * e / 2.0f;
                // A quaternion holds half the angle, hence the division by 2 above: 2 radians a
                // second over 0.01 seconds turns by 0.02 and gives a half of 0.01. The sine takes
                // the sign of the spin.
                const Quaternionf turn(0.0f, 0.0f, std::sin(half) * (omega < 0.0f ? -1.0f : 1.0f), std::cos(half));
                turned = turn * rotation;
            }
            transform->SetPositionAndRotation(position, turned);
        }
    }
    SetRigidbodyTransformMessages(true);
    SetTransformMessagesEnabled(true);
}

// Undoes what Interpolate showed. It writes without notification, so the message switches are not
// needed here.
void Physics2DManager::ResetInterpolation()
{
    for (ListNode<InterpolationRecord>* node = m_InterpolationRecords.First(); node;
         node = m_InterpolationRecords.Next(*node))
    {
        const InterpolationRecord& record = *node->GetOwner();
        const b2Body* body = record.owner->GetBody();
        Transform* transform = TransformOf(*record.owner);
        if (!body || !transform || !body->IsAwake())
            continue;
        transform->SetPositionAndRotationWithoutNotify(BodyPosition(*body, *transform), BodyRotation(*body));
    }
}

Physics2DManager* GetPhysics2DManager() { return s_State.manager; }
b2World* GetPhysics2DWorld() { return s_State.world; }
b2Body* GetPhysics2DGroundBody() { return s_State.groundBody; }
CollisionListener2D* GetCollisionListener2D() { return s_State.listener; }

// The loop entries are filled last, once everything their functions use exists.
void InitializePhysics2D()
{
    s_State.manager = new Physics2DManager();
    SetPhysics2DInterface(s_State.manager);
    s_State.world = new b2World(b2Vec2(0.0f, -9.81f));
    s_State.filter = new ContactFilter2D();
    s_State.listener = new CollisionListener2D();
    // The world keeps plain pointers to the filter and the listener, so both must outlive it.
    s_State.world->SetContactFilter(s_State.filter);
    s_State.world->SetContactListener(s_State.listener);
    b2BodyDef ground;
    std::string problem;
    // A default definition gives a static body at the origin, the fixed partner for joints with no
    // connected body.
    s_State.groundBody = Physics2DKit::CreateBody(*s_State.world, ground, problem);
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    loop[kPhysics2DFixedStep] = &Physics2DFixedUpdate;
    loop[kPhysics2DInterpolation] = &Physics2DInterpolation;
    loop[kPhysics2DResetInterpolation] = &Physics2DResetInterpolation;
}

void CleanupPhysics2D()
{
    // Cleared first, so that the loop cannot call into a manager or world that is going.
    PlayerLoopCallbacks& loop = GetPlayerLoopCallbacks();
    for (int entry : {kPhysics2DFixedStep, kPhysics2DInterpolation, kPhysics2DResetInterpolation})
        loop[entry] = nullptr;
    if (s_State.world)
    {
        // Components that outlive the world must not reach into it afterwards.
        for (b2Joint* joint = s_State.world->GetJointList(); joint; joint = joint->GetNext())
            if (Joint2D* owner = reinterpret_cast<Joint2D*>(joint->GetUserData().pointer))
                owner->ForgetJoint();
        for (b2Body* body = s_State.world->GetBodyList(); body; body = body->GetNext())
        {
            // A collider with several shapes is told once for each, so ForgetShapes has to bear
            // repeated calls.
            for (b2Fixture* fixture = body->GetFixtureList(); fixture; fixture = fixture->GetNext())
                if (Collider2D* collider = static_cast<Collider2D*>(Physics2DKit::GetUserData(*fixture)))
                    collider->ForgetShapes();
            if (Rigidbody2D* owner = OwnerOf(*body))
                owner->ForgetBody();
        }
        // Frees the remaining bodies, shapes and joints in one go, which is why their owners had
        // to let go of the pointers above.
        delete s_State.world;
    }
    delete s_State.listener;
    delete s_State.filter;
    // The records belong to the rigid bodies' side and may outlive the manager, so they leave its
    // list before it is deleted.
    if (s_State.manager)
        s_State.manager->UnlinkInterpolationRecords();
    SetPhysics2DInterface(nullptr);
    delete s_State.manager;
    // Back to null pointers, so the getters report no physics and a second cleanup finds nothing
    // to delete.
    s_State = Physics2DState();
}
