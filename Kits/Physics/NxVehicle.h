#pragma once
// Kit internal: the Bullet vehicle over a dynamic actor's wheel shapes, stepped by its actor before
// each Bullet step rather than as one of the world's actions. Bullet casts each wheel's
// ray through the kit's own raycaster (the scene's query, the body's own shapes, triggers and
// groups that do not collide with the wheel's left out); the kit solves the suspension (a spring
// in newtons per metre relaxed at its target, with its damper) and the tires, which push by their
// force functions that Bullet's friction model lacks. Each wheel's axle turns by its motor and brake torques and the tire's
// reaction against its inertia of wheel mass times radius squared.

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <vector>

#include "Kits/Physics/PhysicsKit.h"

class NxWheelShape;

class NxWheelRaycaster : public btVehicleRaycaster
{
public:
    explicit NxWheelRaycaster(const NxScene& scene) : m_Scene(scene) {}
    // The first shape the wheel may stand on between the two points; null for none.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override;
    void setWheel(const NxShape* wheel)
    {
        m_Wheel = wheel;
        m_Hit = nullptr;
    }
    NxShape* lastHit() const { return m_Hit; }

private:
    const NxScene& m_Scene;
    const NxShape* m_Wheel = nullptr;
    NxShape* m_Hit = nullptr;
};

// The raycaster base comes first so that it exists when Bullet's vehicle is handed it.
class NxVehicle : private NxWheelRaycaster, public btRaycastVehicle
{
public:
    // toMassFrame turns the actor's frame into its body's.
    NxVehicle(NxActor& actor, const std::vector<NxWheelShape*>& wheels, const btTransform& toMassFrame);

    void updateVehicle(btScalar step) override;
    void updateFriction(btScalar step) override;

private:
    void syncWheelInfo(int index);

    std::vector<NxWheelShape*> m_Wheels;
    std::vector<NxShape*> m_Ground;  // what each wheel's ray met in this step
};
