#pragma once
// The wheel side of a wheel shape (type 4): its suspension, tires, torques and steering, and what
// the last step left of its axle and its ground. The actor's vehicle (NxVehicle) steps every wheel
// of a body; setters refuse values the descriptor check would (false, reported, nothing changed).

#include "Kits/Physics/PhysicsKit.h"

class NxWheelShape
{
public:
    explicit NxWheelShape(NxShape& shape) : m_Shape(shape) {}
    NxWheelShape(const NxWheelShape&) = delete;
    NxWheelShape& operator=(const NxWheelShape&) = delete;

    NxShape& getShape() const { return m_Shape; }
    const NxWheelShapeDesc& getDesc() const;

    bool setSuspensionTravel(float travel);
    float getSuspensionTravel() const { return getDesc().suspensionTravel; }
    bool setSuspension(const NxSpringDesc& spring);
    NxSpringDesc getSuspension() const { return getDesc().suspension; }
    bool setLongitudalTireForceFunction(const NxTireFunctionDesc& function);
    NxTireFunctionDesc getLongitudalTireForceFunction() const { return getDesc().longitudalTireForceFunction; }
    bool setLateralTireForceFunction(const NxTireFunctionDesc& function);
    NxTireFunctionDesc getLateralTireForceFunction() const { return getDesc().lateralTireForceFunction; }
    bool setInverseWheelMass(float inverseMass);
    float getInverseWheelMass() const { return getDesc().inverseWheelMass; }
    void setWheelFlags(uint32_t flags);
    uint32_t getWheelFlags() const { return getDesc().wheelFlags; }
    bool setMotorTorque(float torque);
    float getMotorTorque() const { return getDesc().motorTorque; }
    bool setBrakeTorque(float torque);
    float getBrakeTorque() const { return getDesc().brakeTorque; }
    // Radians about the shape's y axis.
    bool setSteerAngle(float angle);
    float getSteerAngle() const { return getDesc().steerAngle; }
    // Radians per second about the axle, positive rolling forwards.
    float getAxleSpeed() const { return m_AxleSpeed; }
    // The shape touched in the last step (null when in the air), with the contact's data.
    NxShape* getContact(NxWheelContactData& contact) const;

    // Kit internals: the vehicle's step writes these.
    NxShape* getContactShape() const { return m_ContactShape; }
    void setAxleSpeed(float speed) { m_AxleSpeed = speed; }
    void setContact(NxShape* shape, const NxWheelContactData& contact);

private:
    NxWheelShapeDesc& desc();

    NxShape& m_Shape;
    float m_AxleSpeed = 0.0f;
    NxShape* m_ContactShape = nullptr;
    NxWheelContactData m_Contact;
};
