// The internal calls of OrvunEngine.CharacterController, and the managed hits its moves send.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Physics/Bindings/PhysicsBindings.h"
#include "Runtime/Physics/CharacterController.h"

namespace
{
// Offsets from the object's start, as Mono lays the class out.
size_t FieldOffset(MonoClass* klass, const char* name)
{
    // Zero can stand for a missing field because a Mono object begins with its header, so no
    // instance field sits at offset 0.
    MonoClassField* field = mono_class_get_field_from_name(klass, name);
    return field ? mono_field_get_offset(field) : 0;
}

template <class T>
void StoreValue(MonoObject* object, MonoClass* klass, const char* name, const T& value)
{
    // Copies raw bytes, so T must have the size and layout of the managed field; nothing checks
    // this. A field that is not found is skipped without a message. Object references go through
    // StoreReference instead.
    if (const size_t offset = FieldOffset(klass, name))
        std::memcpy(reinterpret_cast<char*>(object) + offset, &value, sizeof(value));
}

void StoreReference(MonoObject* object, MonoClass* klass, const char* name, MonoObject* value)
{
    // The write barrier tells the garbage collector about the new reference. With a plain copy, a
    // generational collection could miss it and reclaim or move the object it points to.
    if (const size_t offset = FieldOffset(klass, name))
        mono_gc_wbarrier_set_field(object, reinterpret_cast<char*>(object) + offset, value);
}

// Each call below goes through this conversion and relies on a native controller standing behind
// self.
CharacterController& Controller(MonoObject* self) { return *ManagedObjectToNative<CharacterController>(self); }

// Vectors cross by pointer and scalars by value. Mono calls these functions through an untyped
// address, so parameter order and types have to follow the managed declaration; a mismatch would
// still compile.
bool CharacterController_SimpleMove(MonoObject* self, const Vector3f* speed) { return Controller(self).SimpleMove(*speed); }
int CharacterController_Move(MonoObject* self, const Vector3f* motion) { return Controller(self).Move(*motion); }
bool CharacterController_get_isGrounded(MonoObject* self) { return Controller(self).IsGrounded(); }
// The vector is written through the caller's pointer instead of being returned, so the call does
// not depend on how a struct return is passed.
void CharacterController_get_velocity(MonoObject* self, Vector3f* value) { *value = Controller(self).GetVelocity(); }
int CharacterController_get_collisionFlags(MonoObject* self) { return Controller(self).GetCollisionFlags(); }
float CharacterController_get_radius(MonoObject* self) { return Controller(self).GetRadius(); }
void CharacterController_set_radius(MonoObject* self, float value) { Controller(self).SetRadius(value); }
float CharacterController_get_height(MonoObject* self) { return Controller(self).GetHeight(); }
void CharacterController_set_height(MonoObject* self, float value) { Controller(self).SetHeight(value); }
void CharacterController_get_center(MonoObject* self, Vector3f* value) { *value = Controller(self).GetCenter(); }
void CharacterController_set_center(MonoObject* self, const Vector3f* value) { Controller(self).SetCenter(*value); }
float CharacterController_get_slopeLimit(MonoObject* self) { return Controller(self).GetSlopeLimit(); }
void CharacterController_set_slopeLimit(MonoObject* self, float value) { Controller(self).SetSlopeLimit(value); }
float CharacterController_get_stepOffset(MonoObject* self) { return Controller(self).GetStepOffset(); }
void CharacterController_set_stepOffset(MonoObject* self, float value) { Controller(self).SetStepOffset(value); }
bool CharacterController_get_detectCollisions(MonoObject* self) { return Controller(self).GetDetectCollisions(); }
void CharacterController_set_detectCollisions(MonoObject* self, bool value)
{
    Controller(self).SetDetectCollisions(value);
}

// The literals join into the full managed name and ## picks the function: CONTROLLER("get_radius",
// get_radius) pairs "OrvunEngine.CharacterController::get_radius" with
// CharacterController_get_radius. Name and function are separate arguments because some managed
// names carry an INTERNAL_ prefix.
#define CONTROLLER(name, function) \
    {"OrvunEngine.CharacterController::" name, BindingFunction(CharacterController_##function)}
// Mono finds an internal call by its name, so each string must match the managed method exactly. A
// wrong one shows up only when a script makes that call.
const InternalCallEntry kCharacterControllerBindings[] = {
    CONTROLLER("INTERNAL_CALL_SimpleMove", SimpleMove),
    CONTROLLER("INTERNAL_CALL_Move", Move),
    CONTROLLER("get_isGrounded", get_isGrounded),
    CONTROLLER("INTERNAL_get_velocity", get_velocity),
    CONTROLLER("get_collisionFlags", get_collisionFlags),
    CONTROLLER("get_radius", get_radius),
    CONTROLLER("set_radius", set_radius),
    CONTROLLER("get_height", get_height),
    CONTROLLER("set_height", set_height),
    CONTROLLER("INTERNAL_get_center", get_center),
    CONTROLLER("INTERNAL_set_center", set_center),
    CONTROLLER("get_slopeLimit", get_slopeLimit),
    CONTROLLER("set_slopeLimit", set_slopeLimit),
    CONTROLLER("get_stepOffset", get_stepOffset),
    CONTROLLER("set_stepOffset", set_stepOffset),
    CONTROLLER("get_detectCollisions", get_detectCollisions),
    CONTROLLER("set_detectCollisions", set_detectCollisions),
};
#undef CONTROLLER
}  // namespace

MonoObject* ControllerHitToManaged(CharacterController& controller, Collider& collider,
                                   const ControllerHitRecord& record)
{
    MonoClass* hitClass = GetScriptingManager().GetCommonClasses().controllerColliderHit;
    // Without the managed class or a current domain there is nothing to allocate, so callers must
    // be ready for null.
    if (!hitClass || !mono_domain_get())
        return nullptr;
    // Allocation zeroes the object but runs no constructor, so a field that is not stored below
    // stays zero or null.
    MonoObject* hit = mono_object_new(mono_domain_get(), hitClass);
    StoreReference(hit, hitClass, "m_Controller", NativeObjectToManaged(&controller));
    StoreReference(hit, hitClass, "m_Collider", NativeObjectToManaged(&collider));
    StoreValue(hit, hitClass, "m_Point", record.point);
    StoreValue(hit, hitClass, "m_Normal", record.normal);
    // The names passed here are looked up as text: renaming a managed field leaves it at zero
    // without any build error.
    StoreValue(hit, hitClass, "m_MoveDirection", record.moveDirection);
    StoreValue(hit, hitClass, "m_MoveLength", record.moveLength);
    // Spelling out int32_t fixes the copy at four bytes, since StoreValue takes its size from the
    // argument's type.
    StoreValue(hit, hitClass, "m_Push", int32_t(0));
    return hit;
}

void RegisterCharacterControllerBindings()
{
    // The size comes from the table itself, so a new entry needs no change here.
    AddInternalCalls(kCharacterControllerBindings, std::size(kCharacterControllerBindings));
}
