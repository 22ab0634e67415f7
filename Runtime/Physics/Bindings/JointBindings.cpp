// The internal calls of OrvunEngine.Joint and its subclasses. Records travel by reference in the
// native layout, which the managed value types share field for field.

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/DriveJoints.h"
#include "Runtime/Physics/Joint.h"
#include "Runtime/Physics/Rigidbody.h"

namespace
{
// Gives scripts access to joints through free functions, each of which finds the native joint
// behind a managed object and makes one getter or setter call on it. Numbers, flags and object
// references pass directly, while vectors, rotations and records pass through a pointer to the
// caller's value. The functions reach the managed side only as rows of one table per joint class,
// where a string names the managed method. RegisterJointBindings hands over the five tables. The
// macros and index templates exist to produce such functions and rows without writing each one
// out.
template <class T>
T& Native(MonoObject* self)
{
    return *ManagedObjectToNative<T>(self);
}

// --- Joint ---

MonoObject* Joint_get_connectedBody(MonoObject* self)
{
    // The joint hands out a reference that Get turns into a body. There may be none behind it, and
    // the script then receives null instead of a wrapper.
    Rigidbody* body = Native<Joint>(self).GetConnectedBody().Get();
    return body ? NativeObjectToManaged(body) : nullptr;
}
void Joint_set_connectedBody(MonoObject* self, MonoObject* body)
{
    Joint& joint = Native<Joint>(self);
    Rigidbody* native = ManagedObjectToNativeOrNull<Rigidbody>(body);
    // The reference is built from the instance ID, not from the pointer. A body with ID 42 is
    // stored as 42, while null from the script becomes 0, the ID of no object.
    joint.SetConnectedBody(PPtr<Rigidbody>(native ? native->GetInstanceID() : 0));
}
// The vector is not a return value: the caller passes the address of its own Vector3f and the
// getter fills it. The setters take a pointer of the same kind and read the value through it.
void Joint_get_axis(MonoObject* self, Vector3f* value) { *value = Native<Joint>(self).GetAxis(); }
void Joint_set_axis(MonoObject* self, const Vector3f* value) { Native<Joint>(self).SetAxis(*value); }
void Joint_get_anchor(MonoObject* self, Vector3f* value) { *value = Native<Joint>(self).GetAnchor(); }
void Joint_set_anchor(MonoObject* self, const Vector3f* value) { Native<Joint>(self).SetAnchor(*value); }
void Joint_get_connectedAnchor(MonoObject* self, Vector3f* value) { *value = Native<Joint>(self).GetConnectedAnchor(); }
void Joint_set_connectedAnchor(MonoObject* self, const Vector3f* value)
{
    Native<Joint>(self).SetConnectedAnchor(*value);
}
bool Joint_get_autoConfigureConnectedAnchor(MonoObject* self)
{
    return Native<Joint>(self).GetAutoConfigureConnectedAnchor();
}
void Joint_set_autoConfigureConnectedAnchor(MonoObject* self, bool on)
{
    Native<Joint>(self).SetAutoConfigureConnectedAnchor(on);
}
// A float needs no out pointer, so the getter returns it and its table row goes without the
// INTERNAL_ prefix.
float Joint_get_breakForce(MonoObject* self) { return Native<Joint>(self).GetBreakForce(); }
void Joint_set_breakForce(MonoObject* self, float force) { Native<Joint>(self).SetBreakForce(force); }
float Joint_get_breakTorque(MonoObject* self) { return Native<Joint>(self).GetBreakTorque(); }
void Joint_set_breakTorque(MonoObject* self, float torque) { Native<Joint>(self).SetBreakTorque(torque); }

// Adjacent string literals join, so JOINT("INTERNAL_get_axis", get_axis) becomes the name
// "OrvunEngine.Joint::INTERNAL_get_axis" paired with Joint_get_axis. The two arguments are
// independent: the string has to match the managed method, the second only a function above.
#define JOINT(name, function) {"OrvunEngine.Joint::" name, BindingFunction(Joint_##function)}
// The INTERNAL_ prefix marks the calls that pass a value through a pointer; the others pass it
// directly. These rows are registered once, under the base class, and Native<Joint> serves a hinge
// or a spring joint as well, which is why the subclass tables do not repeat axis, anchor or break
// force.
const InternalCallEntry kJointBindings[] = {
    JOINT("get_connectedBody", get_connectedBody),
    JOINT("set_connectedBody", set_connectedBody),
    JOINT("INTERNAL_get_axis", get_axis),
    JOINT("INTERNAL_set_axis", set_axis),
    JOINT("INTERNAL_get_anchor", get_anchor),
    JOINT("INTERNAL_set_anchor", set_anchor),
    JOINT("INTERNAL_get_connectedAnchor", get_connectedAnchor),
    JOINT("INTERNAL_set_connectedAnchor", set_connectedAnchor),
    JOINT("get_autoConfigureConnectedAnchor", get_autoConfigureConnectedAnchor),
    JOINT("set_autoConfigureConnectedAnchor", set_autoConfigureConnectedAnchor),
    JOINT("get_breakForce", get_breakForce),
    JOINT("set_breakForce", set_breakForce),
    JOINT("get_breakTorque", get_breakTorque),
    JOINT("set_breakTorque", set_breakTorque),
};
#undef JOINT

// --- HingeJoint ---

void HingeJoint_get_motor(MonoObject* self, JointMotor* value) { *value = Native<HingeJoint>(self).GetMotor(); }
// The record is passed whole. A script that wants to change one field has to read the motor, alter
// its copy and set it again; changing the copy alone does not reach the joint.
void HingeJoint_set_motor(MonoObject* self, const JointMotor* value) { Native<HingeJoint>(self).SetMotor(*value); }
void HingeJoint_get_limits(MonoObject* self, JointLimits* value) { *value = Native<HingeJoint>(self).GetLimits(); }
void HingeJoint_set_limits(MonoObject* self, const JointLimits* value) { Native<HingeJoint>(self).SetLimits(*value); }
void HingeJoint_get_spring(MonoObject* self, JointSpring* value) { *value = Native<HingeJoint>(self).GetSpring(); }
void HingeJoint_set_spring(MonoObject* self, const JointSpring* value) { Native<HingeJoint>(self).SetSpring(*value); }
// The use flags travel apart from the records they belong to: setting a motor, limits or spring is
// one call, and switching it on or off is another.
bool HingeJoint_get_useMotor(MonoObject* self) { return Native<HingeJoint>(self).GetUseMotor(); }
void HingeJoint_set_useMotor(MonoObject* self, bool use) { Native<HingeJoint>(self).SetUseMotor(use); }
bool HingeJoint_get_useLimits(MonoObject* self) { return Native<HingeJoint>(self).GetUseLimits(); }
void HingeJoint_set_useLimits(MonoObject* self, bool use) { Native<HingeJoint>(self).SetUseLimits(use); }
bool HingeJoint_get_useSpring(MonoObject* self) { return Native<HingeJoint>(self).GetUseSpring(); }
void HingeJoint_set_useSpring(MonoObject* self, bool use) { Native<HingeJoint>(self).SetUseSpring(use); }
// Velocity and angle are read from the joint and have no setter, so the table holds 14 rows: six
// getter and setter pairs and these two getters.
float HingeJoint_get_velocity(MonoObject* self) { return Native<HingeJoint>(self).GetVelocity(); }
float HingeJoint_get_angle(MonoObject* self) { return Native<HingeJoint>(self).GetAngle(); }

#define HINGE(name, function) {"OrvunEngine.HingeJoint::" name, BindingFunction(HingeJoint_##function)}
const InternalCallEntry kHingeJointBindings[] = {
    HINGE("INTERNAL_get_motor", get_motor),   HINGE("INTERNAL_set_motor", set_motor),
    HINGE("INTERNAL_get_limits", get_limits), HINGE("INTERNAL_set_limits", set_limits),
    HINGE("INTERNAL_get_spring", get_spring), HINGE("INTERNAL_set_spring", set_spring),
    HINGE("get_useMotor", get_useMotor),      HINGE("set_useMotor", set_useMotor),
    HINGE("get_useLimits", get_useLimits),    HINGE("set_useLimits", set_useLimits),
    HINGE("get_useSpring", get_useSpring),    HINGE("set_useSpring", set_useSpring),
    HINGE("get_velocity", get_velocity),      HINGE("get_angle", get_angle),
};
#undef HINGE

// --- SpringJoint ---

float SpringJoint_get_spring(MonoObject* self) { return Native<SpringJoint>(self).GetSpring(); }
// Spring is a single float here, while the hinge's property of the same name is a JointSpring
// record. This one is therefore registered as plain set_spring and the hinge's as
// INTERNAL_set_spring; the signatures cannot be swapped.
void SpringJoint_set_spring(MonoObject* self, float value) { Native<SpringJoint>(self).SetSpring(value); }
float SpringJoint_get_damper(MonoObject* self) { return Native<SpringJoint>(self).GetDamper(); }
void SpringJoint_set_damper(MonoObject* self, float value) { Native<SpringJoint>(self).SetDamper(value); }
float SpringJoint_get_minDistance(MonoObject* self) { return Native<SpringJoint>(self).GetMinDistance(); }
void SpringJoint_set_minDistance(MonoObject* self, float value) { Native<SpringJoint>(self).SetMinDistance(value); }
float SpringJoint_get_maxDistance(MonoObject* self) { return Native<SpringJoint>(self).GetMaxDistance(); }
void SpringJoint_set_maxDistance(MonoObject* self, float value) { Native<SpringJoint>(self).SetMaxDistance(value); }

#define SPRING(name, function) {"OrvunEngine.SpringJoint::" name, BindingFunction(SpringJoint_##function)}
const InternalCallEntry kSpringJointBindings[] = {
    SPRING("get_spring", get_spring),           SPRING("set_spring", set_spring),
    SPRING("get_damper", get_damper),           SPRING("set_damper", set_damper),
    SPRING("get_minDistance", get_minDistance), SPRING("set_minDistance", set_minDistance),
    SPRING("get_maxDistance", get_maxDistance), SPRING("set_maxDistance", set_maxDistance),
};
#undef SPRING

// --- CharacterJoint ---

// A getter and setter pair over a stored value of the character joint.
#define CHARACTER_VALUE(Type, name, Getter, Setter)                                                      \
    void CharacterJoint_get_##name(MonoObject* self, Type* value) { *value = Native<CharacterJoint>(self).Getter(); } \
    void CharacterJoint_set_##name(MonoObject* self, const Type* value) { Native<CharacterJoint>(self).Setter(*value); }
// One line defines both CharacterJoint_get_swingAxis and CharacterJoint_set_swingAxis.
// CHARACTER(swingAxis) in the table pastes the same word into the function names and the
// registered strings, so the name given here is also the managed property's name. A rename has to
// cover both places and the managed side.
CHARACTER_VALUE(Vector3f, swingAxis, GetSwingAxis, SetSwingAxis)
CHARACTER_VALUE(SoftJointLimit, lowTwistLimit, GetLowTwistLimit, SetLowTwistLimit)
CHARACTER_VALUE(SoftJointLimit, highTwistLimit, GetHighTwistLimit, SetHighTwistLimit)
CHARACTER_VALUE(SoftJointLimit, swing1Limit, GetSwing1Limit, SetSwing1Limit)
CHARACTER_VALUE(SoftJointLimit, swing2Limit, GetSwing2Limit, SetSwing2Limit)
CHARACTER_VALUE(Quaternionf, targetRotation, GetTargetRotation, SetTargetRotation)
CHARACTER_VALUE(Vector3f, targetAngularVelocity, GetTargetAngularVelocity, SetTargetAngularVelocity)
CHARACTER_VALUE(JointDrive, rotationDrive, GetRotationDrive, SetRotationDrive)
#undef CHARACTER_VALUE

#define CHARACTER(name)                                                                                      \
    {"OrvunEngine.CharacterJoint::INTERNAL_get_" #name, BindingFunction(CharacterJoint_get_##name)},       \
    {                                                                                                        \
        "OrvunEngine.CharacterJoint::INTERNAL_set_" #name, BindingFunction(CharacterJoint_set_##name)      \
    }
const InternalCallEntry kCharacterJointBindings[] = {
    CHARACTER(swingAxis),      CHARACTER(lowTwistLimit),         CHARACTER(highTwistLimit), CHARACTER(swing1Limit),
    CHARACTER(swing2Limit),    CHARACTER(targetRotation),        CHARACTER(targetAngularVelocity),
    CHARACTER(rotationDrive),
};
#undef CHARACTER

// --- ConfigurableJoint ---

ConfigurableJoint& Configurable(MonoObject* self) { return Native<ConfigurableJoint>(self); }

// An internal call brings only the object and the value, so the index has to be part of the
// function itself. MOTION(angularYMotion, 4) registers Configurable_getMotion<4>, which calls
// GetMotion(4). The table uses 0 to 2 for x, y and z and 3 to 5 for angular X, Y and Z.
template <int Index>
int Configurable_getMotion(MonoObject* self)
{
    return Configurable(self).GetMotion(Index);
}
// A property's getter and setter take their index from the same table row, so a script reads back
// the axis it wrote.
template <int Index>
void Configurable_setMotion(MonoObject* self, int motion)
{
    Configurable(self).SetMotion(Index, motion);
}
// Limits are numbered in their own way: 0 is the linear limit, 1 and 2 the low and high ends of
// angular X, 3 angular Y and 4 angular Z. Angular Y is thus 3 as a limit but 4 as a motion, and an
// index must not be carried from one family to the other.
template <int Index>
void Configurable_getLimit(MonoObject* self, SoftJointLimit* value)
{
    *value = Configurable(self).GetLimit(Index);
}
template <int Index>
void Configurable_setLimit(MonoObject* self, const SoftJointLimit* value)
{
    Configurable(self).SetLimit(Index, *value);
}
// Drives have a third numbering: 0 to 2 for x, y and z, 3 for angular X, 4 for angular Y and Z
// together and 5 for slerp. The order must agree with what GetDrive and SetDrive expect, because
// the compiler sees only an int.
template <int Index>
void Configurable_getDrive(MonoObject* self, JointDrive* value)
{
    *value = Configurable(self).GetDrive(Index);
}
template <int Index>
void Configurable_setDrive(MonoObject* self, const JointDrive* value)
{
    Configurable(self).SetDrive(Index, *value);
}

// This macro makes functions that take a pointer, and CONFIGURABLE_PLAIN makes ones that pass the
// value directly. Both paste the same Configurable_get_ and Configurable_set_ names, so a row with
// the wrong macro still compiles: PLAIN(targetPosition) would register a pointer function under
// "get_targetPosition". Functions made here belong in VALUE rows.
#define CONFIGURABLE_VALUE(Type, name, Getter, Setter)                                                        \
    void Configurable_get_##name(MonoObject* self, Type* value) { *value = Configurable(self).Getter(); } \
    void Configurable_set_##name(MonoObject* self, const Type* value) { Configurable(self).Setter(*value); }
// The main axis comes from the Joint table; only the second one is added here.
CONFIGURABLE_VALUE(Vector3f, secondaryAxis, GetSecondaryAxis, SetSecondaryAxis)
CONFIGURABLE_VALUE(Vector3f, targetPosition, GetTargetPosition, SetTargetPosition)
CONFIGURABLE_VALUE(Vector3f, targetVelocity, GetTargetVelocity, SetTargetVelocity)
CONFIGURABLE_VALUE(Quaternionf, targetRotation, GetTargetRotation, SetTargetRotation)
CONFIGURABLE_VALUE(Vector3f, targetAngularVelocity, GetTargetAngularVelocity, SetTargetAngularVelocity)
#undef CONFIGURABLE_VALUE

#define CONFIGURABLE_PLAIN(Type, name, Getter, Setter)                                                 \
    Type Configurable_get_##name(MonoObject* self) { return Configurable(self).Getter(); }        \
    void Configurable_set_##name(MonoObject* self, Type value) { Configurable(self).Setter(value); }
CONFIGURABLE_PLAIN(int, rotationDriveMode, GetRotationDriveMode, SetRotationDriveMode)
CONFIGURABLE_PLAIN(int, projectionMode, GetProjectionMode, SetProjectionMode)
CONFIGURABLE_PLAIN(float, projectionDistance, GetProjectionDistance, SetProjectionDistance)
CONFIGURABLE_PLAIN(float, projectionAngle, GetProjectionAngle, SetProjectionAngle)
CONFIGURABLE_PLAIN(bool, configuredInWorldSpace, GetConfiguredInWorldSpace, SetConfiguredInWorldSpace)
CONFIGURABLE_PLAIN(bool, swapBodies, GetSwapBodies, SetSwapBodies)
#undef CONFIGURABLE_PLAIN

#define PREFIX "OrvunEngine.ConfigurableJoint::"
#define CONFIGURABLE_PAIR(get, set, name, getFunction, setFunction) \
    {PREFIX get #name, BindingFunction(getFunction)}, { PREFIX set #name, BindingFunction(setFunction) }
#define VALUE(name) CONFIGURABLE_PAIR("INTERNAL_get_", "INTERNAL_set_", name, Configurable_get_##name, Configurable_set_##name)
#define PLAIN(name) CONFIGURABLE_PAIR("get_", "set_", name, Configurable_get_##name, Configurable_set_##name)
#define MOTION(name, index) CONFIGURABLE_PAIR("get_", "set_", name, Configurable_getMotion<index>, Configurable_setMotion<index>)
#define LIMIT(name, index) \
    CONFIGURABLE_PAIR("INTERNAL_get_", "INTERNAL_set_", name, Configurable_getLimit<index>, Configurable_setLimit<index>)
#define DRIVE(name, index) \
    CONFIGURABLE_PAIR("INTERNAL_get_", "INTERNAL_set_", name, Configurable_getDrive<index>, Configurable_setDrive<index>)
const InternalCallEntry kConfigurableJointBindings[] = {
    VALUE(secondaryAxis),
    MOTION(xMotion, 0),
    MOTION(yMotion, 1),
    MOTION(zMotion, 2),
    MOTION(angularXMotion, 3),
    MOTION(angularYMotion, 4),
    MOTION(angularZMotion, 5),
    LIMIT(linearLimit, 0),
    LIMIT(lowAngularXLimit, 1),
    LIMIT(highAngularXLimit, 2),
    LIMIT(angularYLimit, 3),
    LIMIT(angularZLimit, 4),
    VALUE(targetPosition),
    VALUE(targetVelocity),
    DRIVE(xDrive, 0),
    DRIVE(yDrive, 1),
    DRIVE(zDrive, 2),
    VALUE(targetRotation),
    VALUE(targetAngularVelocity),
    PLAIN(rotationDriveMode),
    DRIVE(angularXDrive, 3),
    DRIVE(angularYZDrive, 4),
    DRIVE(slerpDrive, 5),
    PLAIN(projectionMode),
    PLAIN(projectionDistance),
    PLAIN(projectionAngle),
    PLAIN(configuredInWorldSpace),
    PLAIN(swapBodies),
};
#undef DRIVE
#undef LIMIT
#undef MOTION
#undef PLAIN
#undef VALUE
#undef CONFIGURABLE_PAIR
#undef PREFIX
}  // namespace

// The tables and functions above are local to this file, so this is the one way in from outside.
void RegisterJointBindings()
{
    AddInternalCalls(kJointBindings, std::size(kJointBindings));
    AddInternalCalls(kHingeJointBindings, std::size(kHingeJointBindings));
    AddInternalCalls(kSpringJointBindings, std::size(kSpringJointBindings));
    AddInternalCalls(kCharacterJointBindings, std::size(kCharacterJointBindings));
    // std::size counts entries, not lines: 28 rows, each expanding to a getter and a setter, make
    // 56. A new row is therefore registered without a count to update.
    AddInternalCalls(kConfigurableJointBindings, std::size(kConfigurableJointBindings));
}
