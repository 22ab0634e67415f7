// The internal calls of OrvunEngine.WheelCollider, and the WheelHit its ground query writes.

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/WheelCollider.h"

namespace
{
// Lets managed code read and drive a native wheel collider through Mono internal calls. The
// accessors turn the managed object into its native wheel here and forward one call to it, with
// scalars passed by value and structs through a pointer to the caller's storage. The ground query
// differs: it fills a native hit first, then copies it member by member into a managed record
// whose offsets Mono supplies. The table at the end pairs managed names with these functions, and
// nothing is callable until the registration function has handed that table over.
WheelCollider& Wheel(MonoObject* self) { return *ManagedObjectToNative<WheelCollider>(self); }

void WheelCollider_get_center(MonoObject* self, Vector3f* value) { *value = Wheel(self).GetCenter(); }
void WheelCollider_set_center(MonoObject* self, const Vector3f* value) { Wheel(self).SetCenter(*value); }
float WheelCollider_get_radius(MonoObject* self) { return Wheel(self).GetRadius(); }
void WheelCollider_set_radius(MonoObject* self, float value) { Wheel(self).SetRadius(value); }
float WheelCollider_get_suspensionDistance(MonoObject* self) { return Wheel(self).GetSuspensionDistance(); }
void WheelCollider_set_suspensionDistance(MonoObject* self, float value) { Wheel(self).SetSuspensionDistance(value); }
// The whole struct is assigned through the caller's pointer, so the managed struct must have the
// same size and field order as JointSpring; a field added on one side alone would shift or overrun
// the other.
void WheelCollider_get_suspensionSpring(MonoObject* self, JointSpring* value)
{
    *value = Wheel(self).GetSuspensionSpring();
}
void WheelCollider_set_suspensionSpring(MonoObject* self, const JointSpring* value)
{
    Wheel(self).SetSuspensionSpring(*value);
}
float WheelCollider_get_mass(MonoObject* self) { return Wheel(self).GetMass(); }
void WheelCollider_set_mass(MonoObject* self, float value) { Wheel(self).SetMass(value); }
// The curve crosses as one block too, so the managed friction struct has to mirror
// WheelFrictionCurve field for field.
void WheelCollider_get_forwardFriction(MonoObject* self, WheelFrictionCurve* value)
{
    *value = Wheel(self).GetForwardFriction();
}
void WheelCollider_set_forwardFriction(MonoObject* self, const WheelFrictionCurve* value)
{
    Wheel(self).SetForwardFriction(*value);
}
void WheelCollider_get_sidewaysFriction(MonoObject* self, WheelFrictionCurve* value)
{
    *value = Wheel(self).GetSidewaysFriction();
}
void WheelCollider_set_sidewaysFriction(MonoObject* self, const WheelFrictionCurve* value)
{
    Wheel(self).SetSidewaysFriction(*value);
}
float WheelCollider_get_motorTorque(MonoObject* self) { return Wheel(self).GetMotorTorque(); }
void WheelCollider_set_motorTorque(MonoObject* self, float value) { Wheel(self).SetMotorTorque(value); }
float WheelCollider_get_brakeTorque(MonoObject* self) { return Wheel(self).GetBrakeTorque(); }
void WheelCollider_set_brakeTorque(MonoObject* self, float value) { Wheel(self).SetBrakeTorque(value); }
float WheelCollider_get_steerAngle(MonoObject* self) { return Wheel(self).GetSteerAngle(); }
void WheelCollider_set_steerAngle(MonoObject* self, float value) { Wheel(self).SetSteerAngle(value); }
bool WheelCollider_get_isGrounded(MonoObject* self) { return Wheel(self).IsGrounded(); }

// The record is written in place at Mono's offsets, the collider through the write barrier: it
// may lie in a heap object the collector moves or scans.
bool WheelCollider_GetGroundHit(MonoObject* self, void* record)
{
    // The native hit is filled before the record is touched, so a wheel without ground contact
    // returns false and leaves the caller's record as it was.
    WheelGroundHit hit;
    if (!Wheel(self).GetGroundHit(hit))
        return false;
    MonoClass* klass = GetScriptingManager().GetCommonClasses().wheelHit;
    char* bytes = static_cast<char*>(record);
    // Copies sizeof(value) raw bytes with no conversion, so the native member must be as wide as
    // the managed field: a float fills 4 bytes, a vector of three floats 12. Fields are found by
    // name, so renaming one in the managed struct means changing its string here.
    auto store = [&](const char* name, const auto& value) {
        std::memcpy(bytes + FieldOffset(klass, name, false), &value, sizeof(value));
    };
    store("m_Point", hit.point);
    store("m_Normal", hit.normal);
    store("m_ForwardDir", hit.forwardDir);
    store("m_SidewaysDir", hit.sidewaysDir);
    store("m_Force", hit.force);
    store("m_ForwardSlip", hit.forwardSlip);
    store("m_SidewaysSlip", hit.sidewaysSlip);
    // The only reference in the record, which is why it does not go through store: the collector
    // has to be told of it. A hit without a collider writes a null reference, replacing whatever
    // the record held before.
    mono_gc_wbarrier_generic_store(bytes + FieldOffset(klass, "m_Collider", false),
                                   hit.collider ? NativeObjectToManaged(hit.collider) : nullptr);
    return true;
}

float WheelCollider_get_rpm(MonoObject* self) { return Wheel(self).GetRpm(); }

// Joins the class prefix to the name and pastes the function's suffix: WHEEL("get_mass", get_mass)
// becomes "OrvunEngine.WheelCollider::get_mass" paired with WheelCollider_get_mass.
#define WHEEL(name, function) {"OrvunEngine.WheelCollider::" name, BindingFunction(WheelCollider_##function)}
// Mono finds an internal call by its full name, so the strings must match the managed declarations
// exactly. INTERNAL_ marks the accessors whose struct travels by pointer; the C++ functions go
// without that prefix.
const InternalCallEntry kWheelColliderBindings[] = {
    WHEEL("INTERNAL_get_center", get_center),
    WHEEL("INTERNAL_set_center", set_center),
    WHEEL("get_radius", get_radius),
    WHEEL("set_radius", set_radius),
    WHEEL("get_suspensionDistance", get_suspensionDistance),
    WHEEL("set_suspensionDistance", set_suspensionDistance),
    WHEEL("INTERNAL_get_suspensionSpring", get_suspensionSpring),
    WHEEL("INTERNAL_set_suspensionSpring", set_suspensionSpring),
    WHEEL("get_mass", get_mass),
    WHEEL("set_mass", set_mass),
    WHEEL("INTERNAL_get_forwardFriction", get_forwardFriction),
    WHEEL("INTERNAL_set_forwardFriction", set_forwardFriction),
    WHEEL("INTERNAL_get_sidewaysFriction", get_sidewaysFriction),
    WHEEL("INTERNAL_set_sidewaysFriction", set_sidewaysFriction),
    WHEEL("get_motorTorque", get_motorTorque),
    WHEEL("set_motorTorque", set_motorTorque),
    WHEEL("get_brakeTorque", get_brakeTorque),
    WHEEL("set_brakeTorque", set_brakeTorque),
    WHEEL("get_steerAngle", get_steerAngle),
    WHEEL("set_steerAngle", set_steerAngle),
    WHEEL("get_isGrounded", get_isGrounded),
    WHEEL("GetGroundHit", GetGroundHit),
    WHEEL("get_rpm", get_rpm),
};
#undef WHEEL
}  // namespace

// The count comes from the array itself, so a new row is registered without further change.
void RegisterWheelColliderBindings() { AddInternalCalls(kWheelColliderBindings, std::size(kWheelColliderBindings)); }
