#pragma once
// What the kit reports during a step's fetch, kept as plain records until the physics manager
// dispatches them as script messages. Records name their parties by instance ID: message handlers
// run between the fetch and the dispatch (velocity changes, earlier reports), and a party gone by
// then is skipped rather than dereferenced.
//
// Main thread only: the kit calls the report objects from inside the blocking fetch.

#include <cstdint>
#include <vector>

#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Core/Math/Vector3f.h"

class Collider;
class Rigidbody;

namespace Orvun
{
class Component;
}

struct TriggerRecord
{
    int32_t status = 0;  // 1 enter, 2 leave, else stay
    int triggerCollider = 0;
    int otherCollider = 0;
};

struct BrokenJointRecord
{
    float breakingForce = 0.0f;
    int joint = 0;  // 0 when the kit joint had no component
};

struct ContactPointRecord
{
    int thisCollider = 0;
    int otherCollider = 0;
    Vector3f point;
    Vector3f normal;
};

// One reported actor pair; a collision message's parameter. Side tells a receiver which end it
// is: 0 while the first actor's side is delivered, 1 for the second.
struct ContactRecord
{
    uint32_t events = 0;  // 2 start of touch, 4 end of touch, 8 continued touch
    bool side = false;
    int bodies[2] = {0, 0};     // 0 for a collider's own static actor
    int colliders[2] = {0, 0};  // each actor's first shape's collider, 0 without shapes
    Vector3f normalForceSum;
    Vector3f frictionForceSum;
    Vector3f relativeVelocity;  // first actor's minus the second's; a non-dynamic actor counts 0
    std::vector<ContactPointRecord> points;

    // Resolved now: null once the party is gone.
    Rigidbody* GetBody(int index) const;
    Collider* GetCollider(int index) const;
};

// What a breakable kit joint's user data points at: the joint component that made it.
class PhysicsJointLink
{
public:
    virtual Orvun::Component& GetJointComponent() = 0;
    // The kit releases the broken joint itself: the component must forget it.
    virtual void ForgetKitJoint() = 0;

protected:
    ~PhysicsJointLink() = default;
};

class ContactMessage : public NxUserContactReport
{
public:
    explicit ContactMessage(std::vector<ContactRecord>& queue) : m_Queue(queue) {}
    void onContactNotify(const NxContactPair& pair, uint32_t events) override;

private:
    std::vector<ContactRecord>& m_Queue;
};

class TriggerMessage : public NxUserTriggerReport
{
public:
    explicit TriggerMessage(std::vector<TriggerRecord>& queue) : m_Queue(queue) {}
    void onTrigger(NxShape& triggerShape, NxShape& otherShape, uint32_t status) override;

private:
    std::vector<TriggerRecord>& m_Queue;
};

class BrokenJointMessage : public NxUserNotify
{
public:
    explicit BrokenJointMessage(std::vector<BrokenJointRecord>& queue) : m_Queue(queue) {}
    bool onJointBreak(float breakingForce, NxJoint& brokenJoint) override;
    void onJointRelease(NxJoint& joint) override;
    void onWake(NxActor**, uint32_t) override {}
    void onSleep(NxActor**, uint32_t) override {}

private:
    std::vector<BrokenJointRecord>& m_Queue;
};
