#pragma once
// The 3D physics module as the rest of the engine sees it. The module sets it when it is created;
// null means the module is absent and callers skip its work. Its operations belong to the module.

#include "Runtime/Core/Math/Vector3f.h"

namespace Orvun
{
class Component;
}

class IPhysics
{
public:
    virtual ~IPhysics() = default;
    // The capsule collider's height along its axis.
    virtual void SetCapsuleColliderHeight(Orvun::Component& collider, float height) = 0;
    // A rigid body's world velocity.
    virtual Vector3f GetRigidbodyVelocity(Orvun::Component& body) = 0;
};

IPhysics* GetPhysicsInterface();
void SetPhysicsInterface(IPhysics* module);
