/*
 * Checks and stores a wheel's settings and hands out its last ground contact. The settings live in
 * the owning shape's descriptor, reached through the shape on every read and write, while the
 * contact is held here. Each setter tests its whole argument before it writes, so a refused spring
 * or tire function leaves no field half changed.
 */
#include "Kits/Physics/NxWheelShape.h"

#include "Kits/Physics/KitInternal.h"
#include "Kits/Physics/NxShape.h"

namespace
{
bool Refuse(const char* message)
{
    NX_REFUSE(kNxErrorInvalidParameter, message);
    return false;
}

// NaN and infinity fail the finite test; 0 passes.
bool NonNegative(float value) { return std::isfinite(value) && value >= 0.0f; }
}  // namespace

const NxWheelShapeDesc& NxWheelShape::getDesc() const { return m_Shape.getDesc().wheel; }

NxWheelShapeDesc& NxWheelShape::desc() { return m_Shape.wheelDesc(); }

bool NxWheelShape::setSuspensionTravel(float travel)
{
    if (!NonNegative(travel))
        return Refuse("NxWheelShape::setSuspensionTravel: a negative or non-finite travel");
    desc().suspensionTravel = travel;
    return true;
}

bool NxWheelShape::setSuspension(const NxSpringDesc& spring)
{
    if (!NonNegative(spring.spring) || !NonNegative(spring.damper) || !std::isfinite(spring.targetValue))
        return Refuse("NxWheelShape::setSuspension: a negative or non-finite spring or damper");
    desc().suspension = spring;
    return true;
}

bool NxWheelShape::setLongitudalTireForceFunction(const NxTireFunctionDesc& function)
{
    if (!function.isValid())
        return Refuse("NxWheelShape::setLongitudalTireForceFunction: invalid tire function");
    desc().longitudalTireForceFunction = function;
    return true;
}

bool NxWheelShape::setLateralTireForceFunction(const NxTireFunctionDesc& function)
{
    if (!function.isValid())
        return Refuse("NxWheelShape::setLateralTireForceFunction: invalid tire function");
    desc().lateralTireForceFunction = function;
    return true;
}

bool NxWheelShape::setInverseWheelMass(float inverseMass)
{
    // Zero is refused too, as the mass is the inverse of this: 0.05 means 20, but 0 would mean an
    // infinite mass and axle inertia.
    if (!(inverseMass > 0.0f) || !std::isfinite(inverseMass))
        return Refuse("NxWheelShape::setInverseWheelMass: an inverse mass not above 0");
    desc().inverseWheelMass = inverseMass;
    return true;
}

// Replaces the whole word, so to change one bit start from getWheelFlags.
void NxWheelShape::setWheelFlags(uint32_t flags) { desc().wheelFlags = flags; }

bool NxWheelShape::setMotorTorque(float torque)
{
    // Either sign is accepted, unlike the brake torque.
    if (!std::isfinite(torque))
        return Refuse("NxWheelShape::setMotorTorque: a torque that is not finite");
    desc().motorTorque = torque;
    return true;
}

bool NxWheelShape::setBrakeTorque(float torque)
{
    if (!NonNegative(torque))
        return Refuse("NxWheelShape::setBrakeTorque: a negative or non-finite torque");
    desc().brakeTorque = torque;
    return true;
}

bool NxWheelShape::setSteerAngle(float angle)
{
    if (!std::isfinite(angle))
        return Refuse("NxWheelShape::setSteerAngle: an angle that is not finite");
    desc().steerAngle = angle;
    return true;
}

NxShape* NxWheelShape::getContact(NxWheelContactData& contact) const
{
    // In the air the caller's contact keeps its old values, so test the returned shape before
    // reading it.
    if (m_ContactShape)
        contact = m_Contact;
    return m_ContactShape;
}

void NxWheelShape::setContact(NxShape* shape, const NxWheelContactData& contact)
{
    // A null shape marks the wheel as airborne, and getContact then withholds whatever data was
    // stored with it.
    m_ContactShape = shape;
    m_Contact = contact;
}
