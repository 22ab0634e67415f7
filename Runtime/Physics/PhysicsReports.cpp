/*
 * Turns the kit's contact, trigger and joint callbacks into plain records, appended to queues that
 * the report objects hold by reference. Shapes, actors and joints are reduced to instance IDs
 * through their user data, with 0 where there is none, and ContactRecord resolves such IDs again
 * on request. The joint callbacks also make the joint's component drop its pointer to the kit
 * joint.
 */
#include "Runtime/Physics/PhysicsReports.h"

#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxJoint.h"
#include "Kits/Physics/NxShape.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsBody.h"
#include "Runtime/Physics/PhysicsConversions.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
int ColliderID(const NxShape* shape)
{
    const Collider* collider = shape ? static_cast<const Collider*>(shape->userData()) : nullptr;
    return collider ? collider->GetInstanceID() : 0;
}

int BodyID(const NxActor& actor)
{
    PhysicsBody* body = static_cast<PhysicsBody*>(actor.userData());
    return body ? body->GetBodyComponent().GetInstanceID() : 0;
}

int FirstColliderID(const NxActor& actor) { return actor.getNbShapes() ? ColliderID(actor.getShapes()[0]) : 0; }
}  // namespace

// The mask keeps the index within the two entries and lets a caller ask for the other end with
// side + 1: for side 1, 2 & 1 gives 0.
Rigidbody* ContactRecord::GetBody(int index) const { return PPtr<Rigidbody>(bodies[index & 1]).Get(); }
Collider* ContactRecord::GetCollider(int index) const { return PPtr<Collider>(colliders[index & 1]).Get(); }

void ContactMessage::onContactNotify(const NxContactPair& pair, uint32_t events)
{
    ContactRecord record;
    record.events = events;
    for (int i = 0; i < 2; ++i)
    {
        // A missing actor leaves both its IDs at their default of 0.
        if (!pair.actors[i])
            continue;
        record.bodies[i] = BodyID(*pair.actors[i]);
        record.colliders[i] = FirstColliderID(*pair.actors[i]);
    }
    record.normalForceSum = FromKit(pair.sumNormalForce);
    record.frictionForceSum = FromKit(pair.sumFrictionForce);
    // Velocities from before the step, so the impact itself has not slowed them yet: (3, 0, 0)
    // against (1, 0, 0) gives (2, 0, 0).
    record.relativeVelocity = FromKit(pair.velocitiesBeforeStep[0]) - FromKit(pair.velocitiesBeforeStep[1]);
    for (const NxContactShapePair& shapes : pair.stream)
    {
        const int thisCollider = ColliderID(shapes.shapes[0]);
        const int otherCollider = ColliderID(shapes.shapes[1]);
        // The points of a patch share its normal, so a patch of 4 points yields 4 records with the
        // same normal.
        for (const NxContactPatch& patch : shapes.patches)
            for (const NxContactPoint& point : patch.points)
                record.points.push_back(
                    ContactPointRecord{thisCollider, otherCollider, FromKit(point.point), FromKit(patch.normal)});
    }
    m_Queue.push_back(std::move(record));
}

void TriggerMessage::onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status)
{
    m_Queue.push_back(TriggerRecord{static_cast<int32_t>(status), ColliderID(&triggerShape), ColliderID(&otherShape)});
}

bool BrokenJointMessage::onJointBreak(float breakingForce, NxJoint& brokenJoint)
{
    int joint = 0;
    if (PhysicsJointLink* link = static_cast<PhysicsJointLink*>(brokenJoint.userData()))
    {
        link->ForgetKitJoint();
        joint = link->GetJointComponent().GetInstanceID();
    }
    m_Queue.push_back(BrokenJointRecord{breakingForce, joint});
    return true;
}

// Queues no record, since nothing broke; it only keeps the component from holding a pointer to a
// released joint.
void BrokenJointMessage::onJointRelease(NxJoint& joint)
{
    if (PhysicsJointLink* link = static_cast<PhysicsJointLink*>(joint.userData()))
        link->ForgetKitJoint();
}
