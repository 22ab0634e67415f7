#include "Kits/Physics/NxVehicle.h"

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxActor.h"
#include "Kits/Physics/NxScene.h"
#include "Kits/Physics/NxShape.h"
#include "Kits/Physics/NxWheelShape.h"

using namespace PhysicsKit;

namespace
{
// Bullet's own cap on a suspension's push, lifted: the spring alone decides.
constexpr btScalar kNoForceLimit = BT_LARGE_FLOAT;

btRaycastVehicle::btVehicleTuning Tuning()
{
    btRaycastVehicle::btVehicleTuning tuning;
    tuning.m_maxSuspensionForce = kNoForceLimit;
    return tuning;
}

// The nearest hit that is not the wheel's own body, a trigger or a group the wheel ignores.
class FirstGround : public NxUserRaycastReport
{
public:
    FirstGround(const NxScene& scene, const NxShape& wheel) : m_Scene(scene), m_Wheel(wheel) {}
    bool onHit(const NxRaycastHit& hit) override
    {
        if (hit.shape->isTrigger() || !m_Scene.shapesMayCollide(m_Wheel, *hit.shape))
            return true;
        found = hit;
        return false;
    }

    NxRaycastHit found;

private:
    const NxScene& m_Scene;
    const NxShape& m_Wheel;
};

constexpr int kFrictionPasses = 10;

// A value too large for floats (a huge torque on a tiny wheel) is held at the largest float rather
// than left to become infinite and then not a number.
btScalar Finite(btScalar value)
{
    return std::isnan(value) ? btScalar(0) : btClamped(value, -BT_LARGE_FLOAT, BT_LARGE_FLOAT);
}
}  // namespace

void* NxWheelRaycaster::castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result)
{
    const btVector3 path = to - from;
    const btScalar length = path.length();
    if (!m_Wheel || !(length > 0.0f))
        return nullptr;
    FirstGround ground(m_Scene, *m_Wheel);
    m_Scene.raycastAllShapes(NxRay{FromBullet(from), FromBullet(path / length)}, ground, kNxAllShapes, 0xffffffffu,
                             length);
    if (!ground.found.shape)
        return nullptr;
    result.m_hitPointInWorld = ToBullet(ground.found.worldImpact);
    result.m_hitNormalInWorld = ToBullet(ground.found.worldNormal);
    result.m_distFraction = ground.found.distance / length;
    m_Hit = ground.found.shape;
    return m_Hit;
}

NxVehicle::NxVehicle(NxActor& actor, const std::vector<NxWheelShape*>& wheels, const btTransform& toMassFrame)
    : NxWheelRaycaster(actor.getScene()), btRaycastVehicle(Tuning(), actor.body(), this), m_Wheels(wheels),
      m_Ground(wheels.size(), nullptr)
{
    setCoordinateSystem(0, 1, 2);
    for (NxWheelShape* wheel : m_Wheels)
    {
        const btTransform pose = toMassFrame * ToBullet(wheel->getShape().getLocalPose());
        const btMatrix3x3& basis = pose.getBasis();
        const NxWheelShapeDesc& desc = wheel->getDesc();
        addWheel(pose.getOrigin(), -basis.getColumn(1), basis.getColumn(0), desc.suspensionTravel,
                 wheel->getShape().getRadius(), Tuning(), false);
    }
}

// Bullet casts a ray of rest length plus radius and keeps the suspension within the rest length
// plus or minus the travel: a rest length of the whole travel reaches down to full extension.
void NxVehicle::syncWheelInfo(int index)
{
    const NxWheelShape& wheel = *m_Wheels[static_cast<size_t>(index)];
    const NxWheelShapeDesc& desc = wheel.getDesc();
    btWheelInfo& info = m_wheelInfo[index];
    info.m_wheelsRadius = wheel.getShape().getRadius();
    info.m_suspensionRestLength1 = desc.suspensionTravel;
    info.m_maxSuspensionTravelCm = desc.suspensionTravel * 100.0f;
    info.m_suspensionStiffness = desc.suspension.spring;
    info.m_wheelsDampingCompression = info.m_wheelsDampingRelaxation = desc.suspension.damper;
    info.m_steering = desc.steerAngle;
    info.m_brake = desc.brakeTorque;
    info.m_maxSuspensionForce = kNoForceLimit;
}

void NxVehicle::updateVehicle(btScalar step)
{
    btRigidBody& body = *getRigidBody();
    // A sleeping body would bank the impulses until it wakes.
    if (!body.isActive() || body.getInvMass() == 0.0f)
        return;
    for (int i = 0; i < getNumWheels(); ++i)
    {
        syncWheelInfo(i);
        setWheel(&m_Wheels[static_cast<size_t>(i)]->getShape());
        rayCast(m_wheelInfo[i]);
        m_Ground[static_cast<size_t>(i)] = m_wheelInfo[i].m_raycastInfo.m_isInContact ? lastHit() : nullptr;
    }
    updateFriction(step);
}

// Suspensions, tires and brakes of all wheels are solved together, a few passes over the wheels
// each applying what its constraints still ask for, against the velocities the step will have
// once Bullet adds gravity. A suspension is an implicit spring and damper (a soft constraint that
// only pushes), so no stiffness or body mass makes it overshoot, and at rest it carries exactly
// spring times compression. A tire's impulse would cancel its slip at once, held within what its
// curve gives at the slip the step began with; a brake acts within its torque.
void NxVehicle::updateFriction(btScalar step)
{
    struct Tire
    {
        NxShape* ground = nullptr;
        btVector3 normal, forward, lateral, point, relative, groundVelocity;
        btScalar radius = 0, inverseInertia = 0, axle = 0;
        btScalar forwardLimit = 0, lateralLimit = 0, brakeLimit = 0;
        btScalar normalWeight = 0, forwardMass = 0, lateralMass = 0;
        btScalar softness = 0, bias = 0;
        btScalar normalTotal = 0, forwardTotal = 0, lateralTotal = 0, brakeTotal = 0;
        btScalar longitudinalSlip = 0, lateralSlip = 0;
    };
    btRigidBody& body = *getRigidBody();
    const btVector3 gravityStep = body.getGravity() * step;
    std::vector<Tire> tires(m_Wheels.size());
    auto velocityAt = [&](const Tire& tire) {
        return body.getVelocityInLocalPoint(tire.relative) + gravityStep - tire.groundVelocity;
    };
    auto longitudinalSlip = [&](const Tire& tire) {
        return tire.axle * tire.radius - velocityAt(tire).dot(tire.forward);
    };
    for (size_t i = 0; i < tires.size(); ++i)
    {
        Tire& tire = tires[i];
        const NxWheelShapeDesc& desc = m_Wheels[i]->getDesc();
        const btWheelInfo& info = m_wheelInfo[static_cast<int>(i)];
        tire.radius = info.m_wheelsRadius;
        // In double: the square of a huge radius would overflow a float.
        tire.inverseInertia =
            static_cast<btScalar>(double(desc.inverseWheelMass) / (double(tire.radius) * double(tire.radius)));
        tire.axle = Finite(m_Wheels[i]->getAxleSpeed() + desc.motorTorque * tire.inverseInertia * step);
        tire.brakeLimit = Finite(desc.brakeTorque * tire.inverseInertia * step);
        tire.ground = m_Ground[i];
        if (!tire.ground)
            continue;
        const btWheelInfo::RaycastInfo& ray = info.m_raycastInfo;
        tire.normal = ray.m_contactNormalWS;
        const btVector3 up = -ray.m_wheelDirectionWS;
        const btVector3 axleDirection = quatRotate(btQuaternion(up, desc.steerAngle), ray.m_wheelAxleWS);
        btVector3 forward = axleDirection.cross(up);
        forward -= tire.normal * tire.normal.dot(forward);
        if (forward.length2() < 1e-12f)
            forward = up.cross(tire.normal).cross(tire.normal);
        tire.forward = forward.normalized();
        tire.lateral = tire.normal.cross(tire.forward);
        tire.point = ray.m_contactPointWS;
        tire.relative = tire.point - body.getCenterOfMassPosition();
        tire.groundVelocity = tire.ground->getActor().isDynamic()
                                  ? ToBullet(tire.ground->getActor().getPointVelocity(FromBullet(tire.point)))
                                  : btVector3(0, 0, 0);
        tire.normalWeight = body.computeImpulseDenominator(tire.point, tire.normal);
        tire.forwardMass = static_cast<btScalar>(
            1.0 / (double(body.computeImpulseDenominator(tire.point, tire.forward)) + double(desc.inverseWheelMass)));
        tire.lateralMass = 1.0f / body.computeImpulseDenominator(tire.point, tire.lateral);
        // The soft constraint of a spring k and damper c over a step h: softness 1 / (h (c + h k)),
        // bias k / (c + h k) times the compression past the relaxed point.
        const btScalar stiffness = desc.suspension.damper + step * desc.suspension.spring;
        if (stiffness > 0.0f && std::isfinite(stiffness))
        {
            const btScalar compression = desc.suspensionTravel - ray.m_suspensionLength -
                                         desc.suspension.targetValue * desc.suspensionTravel;
            tire.softness = 1.0f / (step * stiffness);
            tire.bias = desc.suspension.spring * compression / stiffness;
        }
        tire.longitudinalSlip = longitudinalSlip(tire);
        tire.lateralSlip = velocityAt(tire).dot(tire.lateral);
        tire.forwardLimit =
            Finite(std::fabs(desc.longitudalTireForceFunction.hermiteEval(static_cast<float>(tire.longitudinalSlip))) * step);
        tire.lateralLimit =
            Finite(std::fabs(desc.lateralTireForceFunction.hermiteEval(static_cast<float>(tire.lateralSlip))) * step);
    }
    // Adds the asked change to a running total held within [low, high]; returns what was added. A
    // change that is not a number (from values too large for floats) is not made.
    auto accumulate = [](btScalar& total, btScalar asked, btScalar low, btScalar high) {
        if (std::isnan(asked))
            return btScalar(0);
        const btScalar before = total;
        total = btClamped(total + asked, low, high);
        return total - before;
    };
    for (int pass = 0; pass < kFrictionPasses; ++pass)
        for (Tire& tire : tires)
        {
            if (tire.ground)
            {
                btScalar push = 0.0f;
                if (tire.softness > 0.0f)
                {
                    const btScalar extension = velocityAt(tire).dot(tire.normal);
                    push = accumulate(tire.normalTotal,
                                      -(extension + tire.softness * tire.normalTotal - tire.bias) /
                                          (tire.normalWeight + tire.softness),
                                      0.0f, BT_LARGE_FLOAT);
                }
                const btScalar forward = accumulate(tire.forwardTotal, longitudinalSlip(tire) * tire.forwardMass,
                                                    -tire.forwardLimit, tire.forwardLimit);
                const btScalar lateral = accumulate(tire.lateralTotal,
                                                    -velocityAt(tire).dot(tire.lateral) * tire.lateralMass,
                                                    -tire.lateralLimit, tire.lateralLimit);
                body.applyImpulse(tire.normal * push + tire.forward * forward + tire.lateral * lateral, tire.relative);
                tire.axle = Finite(tire.axle - forward * tire.radius * tire.inverseInertia);
            }
            // The brake has the last word: a wheel it holds reads no speed.
            tire.axle = Finite(tire.axle + accumulate(tire.brakeTotal, -tire.axle, -tire.brakeLimit, tire.brakeLimit));
        }
    for (size_t i = 0; i < tires.size(); ++i)
    {
        const Tire& tire = tires[i];
        btWheelInfo& info = m_wheelInfo[static_cast<int>(i)];
        m_Wheels[i]->setAxleSpeed(static_cast<float>(tire.axle));
        info.m_rotation += tire.axle * step;
        info.m_wheelsSuspensionForce = tire.normalTotal / step;
        if (!tire.ground)
        {
            m_Wheels[i]->setContact(nullptr, NxWheelContactData());
            continue;
        }
        NxWheelContactData contact;
        contact.contactPoint = FromBullet(tire.point);
        contact.contactNormal = FromBullet(tire.normal);
        contact.longitudalDirection = FromBullet(tire.forward);
        contact.lateralDirection = FromBullet(tire.lateral);
        contact.contactForce = static_cast<float>(tire.normalTotal / step);
        contact.longitudalSlip = static_cast<float>(tire.longitudinalSlip);
        contact.lateralSlip = static_cast<float>(tire.lateralSlip);
        contact.contactPosition = static_cast<float>(info.m_raycastInfo.m_suspensionLength);
        m_Wheels[i]->setContact(tire.ground, contact);
    }
}
