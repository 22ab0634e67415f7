#pragma once
// What a collider needs of the rigid body whose kit actor carries its shape. The rigid body
// component implements it, and a body actor's user data points at it (a collider's own static
// actor has none), which is how colliders, queries and reports tell the two kinds apart.

#include <cstdint>

class NxActor;

namespace Orvun
{
class Component;
}

class PhysicsBody
{
public:
    // The component itself: its game object, transform and instance ID.
    virtual Orvun::Component& GetBodyComponent() = 0;
    virtual NxActor* GetActor() const = 0;
    // The actor, created in the physics scene when the body has none; null when that failed.
    virtual NxActor* EnsureActor() = 0;
    // 0 discrete, 1 continuous against static shapes, 2 also against moving ones.
    virtual int GetCollisionDetectionMode() const = 0;
    // The body's colliders changed: recompute its mass distribution.
    virtual void UpdateMassDistribution() = 0;

protected:
    ~PhysicsBody() = default;
};

// The contact-report actor group of a body or static collider from its game object's supported
// messages: bit 0 someone hears "OnCollisionStay" (2), bit 1 "OnCollisionEnter"/"OnCollisionExit"
// (1), else no reports (0).
inline uint16_t ContactReportGroup(uint32_t supportedMessages)
{
    return (supportedMessages & 1u) ? 2 : (supportedMessages & 2u) ? 1 : 0;
}
