// The internal calls of OrvunEngine.Rigidbody2D.

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
// Finds the native body behind a managed wrapper. The pointer is dereferenced at once, so self
// must stand for a live Rigidbody2D. The other functions here reach their object through this one.
Rigidbody2D& Body(MonoObject* self) { return *ManagedObjectToNative<Rigidbody2D>(self); }

// The velocity is a vector and so travels through a pointer, which is why it stays out of the
// value macro below.
void Rigidbody2D_get_velocity(MonoObject* self, Vector2f* value) { *value = Body(self).GetVelocity(); }
void Rigidbody2D_set_velocity(MonoObject* self, const Vector2f* value) { Body(self).SetVelocity(*value); }

// Writes a getter and setter pair for a property that fits in a register. With drag it produces
// Rigidbody2D_get_drag, which returns Body(self).GetDrag(), and Rigidbody2D_set_drag, which calls
// SetDrag(value).
#define BODY_VALUE(Type, property, Get, Set)                                                          \
    Type Rigidbody2D_get_##property(MonoObject* self) { return Body(self).Get(); }                     \
    void Rigidbody2D_set_##property(MonoObject* self, Type value) { Body(self).Set(value); }
BODY_VALUE(float, angularVelocity, GetAngularVelocity, SetAngularVelocity)
BODY_VALUE(float, drag, GetDrag, SetDrag)
BODY_VALUE(float, angularDrag, GetAngularDrag, SetAngularDrag)
BODY_VALUE(float, gravityScale, GetGravityScale, SetGravityScale)
BODY_VALUE(bool, isKinematic, GetIsKinematic, SetIsKinematic)
BODY_VALUE(bool, fixedAngle, GetFixedAngle, SetFixedAngle)
BODY_VALUE(float, mass, GetMass, SetMass)
#undef BODY_VALUE

// The enumerations cross as 32-bit integers into 8-bit fields, unchecked.
#define BODY_MODE(property, Get, Set)                                                                  \
    int Rigidbody2D_get_##property(MonoObject* self) { return Body(self).Get(); }                      \
    void Rigidbody2D_set_##property(MonoObject* self, int value) { Body(self).Set(uint8_t(value)); }
BODY_MODE(interpolation, GetInterpolation, SetInterpolation)
BODY_MODE(sleepMode, GetSleepMode, SetSleepMode)
BODY_MODE(collisionDetectionMode, GetCollisionDetectionMode, SetCollisionDetectionMode)
#undef BODY_MODE

bool Rigidbody2D_IsSleeping(MonoObject* self) { return Body(self).IsSleeping(); }
// True also for a rigid body without a world body.
bool Rigidbody2D_IsAwake(MonoObject* self) { return !Body(self).IsSleeping(); }
// Sleeping and waking share one native setter and differ only in the flag.
void Rigidbody2D_Sleep(MonoObject* self) { Body(self).SetSleeping(true); }
void Rigidbody2D_WakeUp(MonoObject* self) { Body(self).SetSleeping(false); }
void Rigidbody2D_AddForce(MonoObject* self, const Vector2f* force) { Body(self).AddForce(*force); }
void Rigidbody2D_AddTorque(MonoObject* self, float torque) { Body(self).AddTorque(torque); }
// Both vectors are passed on in the order of the managed call, force first and then position.
void Rigidbody2D_AddForceAtPosition(MonoObject* self, const Vector2f* force, const Vector2f* position)
{
    Body(self).AddForceAtPosition(*force, *position);
}

// Not to be confused with the function Body above: this macro makes a table entry and is undefined
// again after the table.
#define BODY(name, function) {"OrvunEngine.Rigidbody2D::" name, BindingFunction(Rigidbody2D_##function)}
// Expands to two entries with a comma between them, so BODY_PROPERTY(drag) registers both get_drag
// and set_drag. It suits only properties whose managed names have no INTERNAL_ prefix, and so
// velocity is listed by hand.
#define BODY_PROPERTY(property) BODY("get_" #property, get_##property), BODY("set_" #property, set_##property)
const InternalCallEntry kRigidbody2DBindings[] = {
    BODY("INTERNAL_get_velocity", get_velocity),
    BODY("INTERNAL_set_velocity", set_velocity),
    BODY_PROPERTY(angularVelocity),
    BODY_PROPERTY(drag),
    BODY_PROPERTY(angularDrag),
    BODY_PROPERTY(gravityScale),
    BODY_PROPERTY(isKinematic),
    BODY_PROPERTY(fixedAngle),
    BODY("IsSleeping", IsSleeping),
    BODY("IsAwake", IsAwake),
    BODY("Sleep", Sleep),
    BODY("WakeUp", WakeUp),
    BODY_PROPERTY(interpolation),
    BODY_PROPERTY(sleepMode),
    BODY_PROPERTY(collisionDetectionMode),
    BODY_PROPERTY(mass),
    BODY("INTERNAL_CALL_AddForce", AddForce),
    BODY("AddTorque", AddTorque),
    BODY("INTERNAL_CALL_AddForceAtPosition", AddForceAtPosition),
};
#undef BODY_PROPERTY
#undef BODY
}  // namespace

// The table has internal linkage, so this function is the only way it reaches the scripting
// runtime.
void RegisterRigidbody2DBindings() { AddInternalCalls(kRigidbody2DBindings, std::size(kRigidbody2DBindings)); }
