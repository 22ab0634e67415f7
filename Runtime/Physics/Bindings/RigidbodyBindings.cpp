// The internal calls of OrvunEngine.Rigidbody and OrvunEngine.ConstantForce. A body without a kit
// actor answers its stored values and ignores what needs the actor.

#include <iterator>

#include "Kits/Physics/NxActor.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/ConstantForce.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Forwards the script properties and methods of Rigidbody and ConstantForce to their native
// components. Each call unwraps the managed self, then reads or writes through the component; four
// getters ask the kit actor first and fall back to the component when there is none. Setters go
// through the component in either case, so it can keep its stored value and the actor in step. Two
// macro-built tables pair the functions with script names. RegisterPhysicsBindings is the entry
// that registers these along with the other physics groups.
constexpr int kFreezeRotation = 112;

// Unwraps self and dereferences the result at once, so self must stand for a live native
// Rigidbody. The reference is used within the call and not kept.
Rigidbody& Body(MonoObject* self) { return *ManagedObjectToNative<Rigidbody>(self); }
// The kit actor behind the body, or null while it has none. Callers test for null before using it.
NxActor* ActorOf(MonoObject* self) { return Body(self).GetActor(); }

// Vectors and quaternions cross by pointer, scalars by value. The native value is copied into the
// caller's struct, so a script that alters its copy must assign it back to affect the body.
void Rigidbody_get_velocity(MonoObject* self, Vector3f* value) { *value = Body(self).GetVelocity(); }
void Rigidbody_set_velocity(MonoObject* self, const Vector3f* value) { Body(self).SetVelocity(*value); }
void Rigidbody_get_angularVelocity(MonoObject* self, Vector3f* value) { *value = Body(self).GetAngularVelocity(); }
void Rigidbody_set_angularVelocity(MonoObject* self, const Vector3f* value) { Body(self).SetAngularVelocity(*value); }

// Answers with the damping the simulation is using when there is an actor, and with the
// component's stored drag otherwise.
float Rigidbody_get_drag(MonoObject* self)
{
    NxActor* actor = ActorOf(self);
    return actor ? actor->getLinearDamping() : Body(self).GetDrag();
}
// Goes through the component and not the actor, so a value set while the body has no actor is not
// lost to this layer's getter, which then reads the component.
void Rigidbody_set_drag(MonoObject* self, float drag) { Body(self).SetDrag(drag); }
// The same choice as for the linear drag, made with the actor's angular damping.
float Rigidbody_get_angularDrag(MonoObject* self)
{
    NxActor* actor = ActorOf(self);
    return actor ? actor->getAngularDamping() : Body(self).GetAngularDrag();
}
void Rigidbody_set_angularDrag(MonoObject* self, float drag) { Body(self).SetAngularDrag(drag); }
// Mass is read from the component with or without an actor, unlike the drag above.
float Rigidbody_get_mass(MonoObject* self) { return Body(self).GetMass(); }
void Rigidbody_set_mass(MonoObject* self, float mass) { Body(self).SetMass(mass); }
// Takes a density in place of a mass; the conversion is left to the component.
void Rigidbody_SetDensity(MonoObject* self, float density) { Body(self).SetDensity(density); }

// Reports whether gravity acts on the body, from the live actor where there is one.
bool Rigidbody_get_useGravity(MonoObject* self)
{
    NxActor* actor = ActorOf(self);
    // The kit's flag has the opposite sense: it is raised to disable gravity, so it is negated.
    // The component's stored value is already in the script's sense and is not.
    return actor ? !actor->readBodyFlag(kNxBodyDisableGravity) : Body(self).GetUseGravity();
}
void Rigidbody_set_useGravity(MonoObject* self, bool use) { Body(self).SetUseGravity(use); }
bool Rigidbody_get_isKinematic(MonoObject* self)
{
    NxActor* actor = ActorOf(self);
    // This flag has the same sense as the script property, so no negation here.
    return actor ? actor->readBodyFlag(kNxBodyKinematic) : Body(self).GetIsKinematic();
}
void Rigidbody_set_isKinematic(MonoObject* self, bool kinematic) { Body(self).SetIsKinematic(kinematic); }

// True when all the rotation bits are set together, not when just some of them are.
bool Rigidbody_get_freezeRotation(MonoObject* self)
{
    // The mask 112 is 16 + 32 + 64. Constraints of 48 give 48 & 112 = 48, which is not 112, so the
    // answer is false; constraints of 114 give 112 and true. Testing for non-zero instead would
    // report a partly frozen body as fully frozen.
    return (Body(self).GetConstraints() & kFreezeRotation) == kFreezeRotation;
}
// Sets or clears the three rotation bits as one and leaves the other constraint bits alone.
void Rigidbody_set_freezeRotation(MonoObject* self, bool freeze)
{
    Rigidbody& body = Body(self);
    // With constraints of 50 (2 + 16 + 32) this keeps 2. Freezing then stores 2 | 112 = 114 and
    // unfreezing stores 2, so unfreezing also drops rotation bits that had been set one by one
    // through the constraints property.
    const int others = body.GetConstraints() & ~kFreezeRotation;
    body.SetConstraints(freeze ? others | kFreezeRotation : others);
}
// The raw bit set, of which freezeRotation is a view: a change through either property is seen
// through the other.
int Rigidbody_get_constraints(MonoObject* self) { return Body(self).GetConstraints(); }
void Rigidbody_set_constraints(MonoObject* self, int constraints) { Body(self).SetConstraints(constraints); }
// The mode crosses as a plain int and its meaning is left to the component; no range check is made
// here.
int Rigidbody_get_collisionDetectionMode(MonoObject* self) { return Body(self).GetCollisionDetectionMode(); }
void Rigidbody_set_collisionDetectionMode(MonoObject* self, int mode) { Body(self).SetCollisionDetectionMode(mode); }

// In this and the other force and torque calls, mode travels as the script's enum number and is
// interpreted by the component. The vector is read during the call through a pointer to the
// script's value.
void Rigidbody_AddForce(MonoObject* self, const Vector3f* force, int mode) { Body(self).AddForce(*force, mode); }
void Rigidbody_AddRelativeForce(MonoObject* self, const Vector3f* force, int mode)
{
    Body(self).AddRelativeForce(*force, mode);
}
void Rigidbody_AddTorque(MonoObject* self, const Vector3f* torque, int mode) { Body(self).AddTorque(*torque, mode); }
void Rigidbody_AddRelativeTorque(MonoObject* self, const Vector3f* torque, int mode)
{
    Body(self).AddRelativeTorque(*torque, mode);
}
// Takes two vectors of the same type, so the compiler cannot catch a swap: the force comes first,
// then the position.
void Rigidbody_AddForceAtPosition(MonoObject* self, const Vector3f* force, const Vector3f* position, int mode)
{
    Body(self).AddForceAtPosition(*force, *position, mode);
}
// The arguments must keep the managed declaration's order. The three floats would be exchanged
// without any compile error.
void Rigidbody_AddExplosionForce(MonoObject* self, float force, const Vector3f* position, float radius,
                                 float upwardsModifier, int mode)
{
    Body(self).AddExplosionForce(force, *position, radius, upwardsModifier, mode);
}
// Returned by value, as in the collider's call of the same name, so the managed side must declare
// a struct result.
Vector3f Rigidbody_ClosestPointOnBounds(MonoObject* self, const Vector3f* position)
{
    Vector3f point;
    float sqrDistance;
    // Both locals are outputs of this call; the squared distance is dropped.
    Body(self).ClosestPointOnBounds(*position, point, sqrDistance);
    return point;
}
// Differs from GetPointVelocity below in which component method it calls; both take one point and
// return a vector, so their table rows must not be crossed.
Vector3f Rigidbody_GetRelativePointVelocity(MonoObject* self, const Vector3f* point)
{
    return Body(self).GetRelativePointVelocity(*point);
}
Vector3f Rigidbody_GetPointVelocity(MonoObject* self, const Vector3f* point)
{
    return Body(self).GetPointVelocity(*point);
}

// Readable and writable, whereas worldCenterOfMass below has a getter alone.
void Rigidbody_get_centerOfMass(MonoObject* self, Vector3f* value) { *value = Body(self).GetCenterOfMass(); }
void Rigidbody_set_centerOfMass(MonoObject* self, const Vector3f* value) { Body(self).SetCenterOfMass(*value); }
void Rigidbody_get_worldCenterOfMass(MonoObject* self, Vector3f* value)
{
    *value = Body(self).GetWorldCenterOfMass();
}
void Rigidbody_get_inertiaTensorRotation(MonoObject* self, Quaternionf* value)
{
    *value = Body(self).GetInertiaTensorRotation();
}
// The tensor is held as a rotation and a vector, set by separate calls. A script that replaces
// both makes two assignments, and the component sees them one after the other.
void Rigidbody_set_inertiaTensorRotation(MonoObject* self, const Quaternionf* value)
{
    Body(self).SetInertiaTensorRotation(*value);
}
void Rigidbody_get_inertiaTensor(MonoObject* self, Vector3f* value) { *value = Body(self).GetInertiaTensor(); }
void Rigidbody_set_inertiaTensor(MonoObject* self, const Vector3f* value) { Body(self).SetInertiaTensor(*value); }
bool Rigidbody_get_detectCollisions(MonoObject* self) { return Body(self).GetDetectCollisions(); }
void Rigidbody_set_detectCollisions(MonoObject* self, bool detect) { Body(self).SetDetectCollisions(detect); }
bool Rigidbody_get_useConeFriction(MonoObject* self) { return Body(self).GetUseConeFriction(); }
void Rigidbody_set_useConeFriction(MonoObject* self, bool use) { Body(self).SetUseConeFriction(use); }

// Position and rotation can be changed in two ways: through these setters, or through MovePosition
// and MoveRotation below, which are separate component methods and not aliases.
void Rigidbody_get_position(MonoObject* self, Vector3f* value) { *value = Body(self).GetPosition(); }
void Rigidbody_set_position(MonoObject* self, const Vector3f* value) { Body(self).SetPosition(*value); }
void Rigidbody_get_rotation(MonoObject* self, Quaternionf* value) { *value = Body(self).GetRotation(); }
void Rigidbody_set_rotation(MonoObject* self, const Quaternionf* value) { Body(self).SetRotation(*value); }
void Rigidbody_MovePosition(MonoObject* self, const Vector3f* position) { Body(self).MovePosition(*position); }
void Rigidbody_MoveRotation(MonoObject* self, const Quaternionf* rotation) { Body(self).MoveRotation(*rotation); }
int Rigidbody_get_interpolation(MonoObject* self) { return Body(self).GetInterpolation(); }
void Rigidbody_set_interpolation(MonoObject* self, int interpolation)
{
    // The component stores a byte, so the int is narrowed to its low eight bits: 1 stays 1, 256
    // would become 0 and -1 would become 255.
    Body(self).SetInterpolation(static_cast<uint8_t>(interpolation));
}
void Rigidbody_Sleep(MonoObject* self) { Body(self).Sleep(); }
bool Rigidbody_IsSleeping(MonoObject* self) { return Body(self).IsSleeping(); }
void Rigidbody_WakeUp(MonoObject* self) { Body(self).WakeUp(); }
// The per-body value, apart from the property of the same name on the Physics class, which goes to
// the manager.
int Rigidbody_get_solverIterationCount(MonoObject* self) { return Body(self).GetSolverIterationCount(); }
void Rigidbody_set_solverIterationCount(MonoObject* self, int count) { Body(self).SetSolverIterationCount(count); }
// The sleep thresholds and the angular speed limit are likewise this body's own, read from and
// written to the component.
float Rigidbody_get_sleepVelocity(MonoObject* self) { return Body(self).GetSleepVelocity(); }
void Rigidbody_set_sleepVelocity(MonoObject* self, float speed) { Body(self).SetSleepVelocity(speed); }
float Rigidbody_get_sleepAngularVelocity(MonoObject* self) { return Body(self).GetSleepAngularVelocity(); }
void Rigidbody_set_sleepAngularVelocity(MonoObject* self, float speed) { Body(self).SetSleepAngularVelocity(speed); }
float Rigidbody_get_maxAngularVelocity(MonoObject* self) { return Body(self).GetMaxAngularVelocity(); }
void Rigidbody_set_maxAngularVelocity(MonoObject* self, float speed) { Body(self).SetMaxAngularVelocity(speed); }

// The ConstantForce counterpart of Body, with the same need for a live native object behind self.
ConstantForce& Push(MonoObject* self) { return *ManagedObjectToNative<ConstantForce>(self); }
// Force and torque each come in a plain and a relative form, held as four separate vectors;
// setting one does not touch the others in this layer.
void ConstantForce_get_force(MonoObject* self, Vector3f* value) { *value = Push(self).GetForce(); }
void ConstantForce_set_force(MonoObject* self, const Vector3f* value) { Push(self).SetForce(*value); }
void ConstantForce_get_relativeForce(MonoObject* self, Vector3f* value) { *value = Push(self).GetRelativeForce(); }
void ConstantForce_set_relativeForce(MonoObject* self, const Vector3f* value) { Push(self).SetRelativeForce(*value); }
void ConstantForce_get_torque(MonoObject* self, Vector3f* value) { *value = Push(self).GetTorque(); }
void ConstantForce_set_torque(MonoObject* self, const Vector3f* value) { Push(self).SetTorque(*value); }
void ConstantForce_get_relativeTorque(MonoObject* self, Vector3f* value) { *value = Push(self).GetRelativeTorque(); }
void ConstantForce_set_relativeTorque(MonoObject* self, const Vector3f* value)
{
    Push(self).SetRelativeTorque(*value);
}

// Builds one table row. Adjacent string literals join, so "get_drag" becomes
// "OrvunEngine.Rigidbody::get_drag", and ## makes get_drag into Rigidbody_get_drag. The name must
// therefore be a literal. It is given apart from the function because many script names carry an
// INTERNAL_ or INTERNAL_CALL_ prefix that the C++ names lack. The sweep tests of Rigidbody are
// registered with the queries, not in this table.
#define RIGIDBODY(name, function) {"OrvunEngine.Rigidbody::" name, BindingFunction(Rigidbody_##function)}
// In the order of the body's rows and of the names within a row.
const InternalCallEntry kRigidbodyBindings[] = {
    RIGIDBODY("INTERNAL_get_velocity", get_velocity),
    RIGIDBODY("INTERNAL_set_velocity", set_velocity),
    RIGIDBODY("INTERNAL_get_angularVelocity", get_angularVelocity),
    RIGIDBODY("INTERNAL_set_angularVelocity", set_angularVelocity),
    RIGIDBODY("get_drag", get_drag),
    RIGIDBODY("set_drag", set_drag),
    RIGIDBODY("get_angularDrag", get_angularDrag),
    RIGIDBODY("set_angularDrag", set_angularDrag),
    RIGIDBODY("get_mass", get_mass),
    RIGIDBODY("set_mass", set_mass),
    RIGIDBODY("INTERNAL_CALL_SetDensity", SetDensity),
    RIGIDBODY("get_useGravity", get_useGravity),
    RIGIDBODY("set_useGravity", set_useGravity),
    RIGIDBODY("get_isKinematic", get_isKinematic),
    RIGIDBODY("set_isKinematic", set_isKinematic),
    RIGIDBODY("get_freezeRotation", get_freezeRotation),
    RIGIDBODY("set_freezeRotation", set_freezeRotation),
    RIGIDBODY("get_constraints", get_constraints),
    RIGIDBODY("set_constraints", set_constraints),
    RIGIDBODY("get_collisionDetectionMode", get_collisionDetectionMode),
    RIGIDBODY("set_collisionDetectionMode", set_collisionDetectionMode),
    RIGIDBODY("INTERNAL_CALL_AddForce", AddForce),
    RIGIDBODY("INTERNAL_CALL_AddRelativeForce", AddRelativeForce),
    RIGIDBODY("INTERNAL_CALL_AddTorque", AddTorque),
    RIGIDBODY("INTERNAL_CALL_AddRelativeTorque", AddRelativeTorque),
    RIGIDBODY("INTERNAL_CALL_AddForceAtPosition", AddForceAtPosition),
    RIGIDBODY("INTERNAL_CALL_AddExplosionForce", AddExplosionForce),
    RIGIDBODY("INTERNAL_CALL_ClosestPointOnBounds", ClosestPointOnBounds),
    RIGIDBODY("INTERNAL_CALL_GetRelativePointVelocity", GetRelativePointVelocity),
    RIGIDBODY("INTERNAL_CALL_GetPointVelocity", GetPointVelocity),
    RIGIDBODY("INTERNAL_get_centerOfMass", get_centerOfMass),
    RIGIDBODY("INTERNAL_set_centerOfMass", set_centerOfMass),
    RIGIDBODY("INTERNAL_get_worldCenterOfMass", get_worldCenterOfMass),
    RIGIDBODY("INTERNAL_get_inertiaTensorRotation", get_inertiaTensorRotation),
    RIGIDBODY("INTERNAL_set_inertiaTensorRotation", set_inertiaTensorRotation),
    RIGIDBODY("INTERNAL_get_inertiaTensor", get_inertiaTensor),
    RIGIDBODY("INTERNAL_set_inertiaTensor", set_inertiaTensor),
    RIGIDBODY("get_detectCollisions", get_detectCollisions),
    RIGIDBODY("set_detectCollisions", set_detectCollisions),
    RIGIDBODY("get_useConeFriction", get_useConeFriction),
    RIGIDBODY("set_useConeFriction", set_useConeFriction),
    RIGIDBODY("INTERNAL_get_position", get_position),
    RIGIDBODY("INTERNAL_set_position", set_position),
    RIGIDBODY("INTERNAL_get_rotation", get_rotation),
    RIGIDBODY("INTERNAL_set_rotation", set_rotation),
    RIGIDBODY("INTERNAL_CALL_MovePosition", MovePosition),
    RIGIDBODY("INTERNAL_CALL_MoveRotation", MoveRotation),
    RIGIDBODY("get_interpolation", get_interpolation),
    RIGIDBODY("set_interpolation", set_interpolation),
    RIGIDBODY("INTERNAL_CALL_Sleep", Sleep),
    RIGIDBODY("INTERNAL_CALL_IsSleeping", IsSleeping),
    RIGIDBODY("INTERNAL_CALL_WakeUp", WakeUp),
    RIGIDBODY("get_solverIterationCount", get_solverIterationCount),
    RIGIDBODY("set_solverIterationCount", set_solverIterationCount),
    RIGIDBODY("get_sleepVelocity", get_sleepVelocity),
    RIGIDBODY("set_sleepVelocity", set_sleepVelocity),
    RIGIDBODY("get_sleepAngularVelocity", get_sleepAngularVelocity),
    RIGIDBODY("set_sleepAngularVelocity", set_sleepAngularVelocity),
    RIGIDBODY("get_maxAngularVelocity", get_maxAngularVelocity),
    RIGIDBODY("set_maxAngularVelocity", set_maxAngularVelocity),
};
#undef RIGIDBODY

// The same row builder for the other class, with ConstantForce_ as the function prefix. Both
// macros are undefined after their tables so the short names do not leak further.
#define CONSTANT_FORCE(name, function) {"OrvunEngine.ConstantForce::" name, BindingFunction(ConstantForce_##function)}
const InternalCallEntry kConstantForceBindings[] = {
    CONSTANT_FORCE("INTERNAL_get_force", get_force),
    CONSTANT_FORCE("INTERNAL_set_force", set_force),
    CONSTANT_FORCE("INTERNAL_get_relativeForce", get_relativeForce),
    CONSTANT_FORCE("INTERNAL_set_relativeForce", set_relativeForce),
    CONSTANT_FORCE("INTERNAL_get_torque", get_torque),
    CONSTANT_FORCE("INTERNAL_set_torque", set_torque),
    CONSTANT_FORCE("INTERNAL_get_relativeTorque", get_relativeTorque),
    CONSTANT_FORCE("INTERNAL_set_relativeTorque", set_relativeTorque),
};
#undef CONSTANT_FORCE
}  // namespace

// Registers both classes' tables, each with a count taken from the array itself so that added rows
// are picked up.
void RegisterBodyBindings()
{
    AddInternalCalls(kRigidbodyBindings, std::size(kRigidbodyBindings));
    AddInternalCalls(kConstantForceBindings, std::size(kConstantForceBindings));
}

// The single entry for the whole physics group: whoever sets up scripting calls this instead of
// the separate functions. A new group of physics bindings must be added here, or its calls stay
// unknown to Mono and fail when a script uses them.
void RegisterPhysicsBindings()
{
    RegisterQueryBindings();
    RegisterMaterialBindings();
    RegisterBodyBindings();
    RegisterJointBindings();
    RegisterCharacterControllerBindings();
    RegisterWheelColliderBindings();
    RegisterClothBindings();
}
