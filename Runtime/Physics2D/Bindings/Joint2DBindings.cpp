// The internal calls of OrvunEngine.Joint2D and its spring, distance, hinge and slider joints. The
// motor and limit value types cross by value as two floats, as the native structures hold them.

#include <iterator>

#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics2D/Bindings/Physics2DBindings.h"
#include "Runtime/Physics2D/Joint2D.h"
#include "Runtime/Physics2D/Rigidbody2D.h"

namespace
{
template <class T>
T& Self(MonoObject* self)
{
    return *ManagedObjectToNative<T>(self);
}

// An object of another class in the reference reads as none.
MonoObject* Joint2D_get_connectedBody(MonoObject* self)
{
    return NativeObjectToManaged(Self<Joint2D>(self).GetConnectedBody().Get());
}
void Joint2D_set_connectedBody(MonoObject* self, MonoObject* body)
{
    Self<Joint2D>(self).SetConnectedBody(PPtr<Rigidbody2D>(body ? GetManagedInstanceID(body) : 0));
}
bool Joint2D_get_collideConnected(MonoObject* self) { return Self<Joint2D>(self).GetCollideConnected(); }
void Joint2D_set_collideConnected(MonoObject* self, bool value) { Self<Joint2D>(self).SetCollideConnected(value); }
void Joint2D_get_anchor(MonoObject* self, Vector2f* value) { *value = Self<Joint2D>(self).GetAnchor(); }
void Joint2D_set_anchor(MonoObject* self, const Vector2f* value) { Self<Joint2D>(self).SetAnchor(*value); }
void Joint2D_get_connectedAnchor(MonoObject* self, Vector2f* value)
{
    *value = Self<Joint2D>(self).GetConnectedAnchor();
}
void Joint2D_set_connectedAnchor(MonoObject* self, const Vector2f* value)
{
    Self<Joint2D>(self).SetConnectedAnchor(*value);
}

#define JOINT_VALUE(Class, Type, property, Get, Set)                                                  \
    Type Class##_get_##property(MonoObject* self) { return Self<Class>(self).Get(); }                  \
    void Class##_set_##property(MonoObject* self, Type value) { Self<Class>(self).Set(value); }
JOINT_VALUE(SpringJoint2D, float, distance, GetDistance, SetDistance)
JOINT_VALUE(SpringJoint2D, float, dampingRatio, GetDampingRatio, SetDampingRatio)
JOINT_VALUE(SpringJoint2D, float, frequency, GetFrequency, SetFrequency)
JOINT_VALUE(DistanceJoint2D, float, distance, GetDistance, SetDistance)
JOINT_VALUE(HingeJoint2D, bool, useMotor, GetUseMotor, SetUseMotor)
JOINT_VALUE(HingeJoint2D, bool, useLimits, GetUseLimits, SetUseLimits)
JOINT_VALUE(HingeJoint2D, JointMotor2D, motor, GetMotor, SetMotor)
JOINT_VALUE(HingeJoint2D, JointAngleLimit2D, limits, GetLimits, SetLimits)
JOINT_VALUE(SliderJoint2D, float, angle, GetAngle, SetAngle)
JOINT_VALUE(SliderJoint2D, bool, useMotor, GetUseMotor, SetUseMotor)
JOINT_VALUE(SliderJoint2D, bool, useLimits, GetUseLimits, SetUseLimits)
JOINT_VALUE(SliderJoint2D, JointMotor2D, motor, GetMotor, SetMotor)
JOINT_VALUE(SliderJoint2D, JointTranslationLimits2D, limits, GetLimits, SetLimits)
#undef JOINT_VALUE

#define CALL(type, name, function) {"OrvunEngine." #type "::" name, BindingFunction(function)}
#define PROPERTY(type, property) \
    CALL(type, "get_" #property, type##_get_##property), CALL(type, "set_" #property, type##_set_##property)
// Every concrete joint reaches the base's anchors under its own name.
#define ANCHORS(type)                                                                                     \
    CALL(type, "INTERNAL_get_anchor", Joint2D_get_anchor), CALL(type, "INTERNAL_set_anchor", Joint2D_set_anchor), \
        CALL(type, "INTERNAL_get_connectedAnchor", Joint2D_get_connectedAnchor),                          \
        CALL(type, "INTERNAL_set_connectedAnchor", Joint2D_set_connectedAnchor)
const InternalCallEntry kJoint2DBindings[] = {
    PROPERTY(Joint2D, connectedBody),
    PROPERTY(Joint2D, collideConnected),
    ANCHORS(SpringJoint2D),
    ANCHORS(DistanceJoint2D),
    ANCHORS(HingeJoint2D),
    ANCHORS(SliderJoint2D),
    PROPERTY(SpringJoint2D, distance),
    PROPERTY(SpringJoint2D, dampingRatio),
    PROPERTY(SpringJoint2D, frequency),
    PROPERTY(DistanceJoint2D, distance),
    PROPERTY(HingeJoint2D, useMotor),
    PROPERTY(HingeJoint2D, useLimits),
    PROPERTY(HingeJoint2D, motor),
    PROPERTY(HingeJoint2D, limits),
    PROPERTY(SliderJoint2D, angle),
    PROPERTY(SliderJoint2D, useMotor),
    PROPERTY(SliderJoint2D, useLimits),
    PROPERTY(SliderJoint2D, motor),
    PROPERTY(SliderJoint2D, limits),
};
#undef ANCHORS
#undef PROPERTY
#undef CALL
}  // namespace

void RegisterJoint2DBindings() { AddInternalCalls(kJoint2DBindings, std::size(kJoint2DBindings)); }
