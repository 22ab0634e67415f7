#pragma once
// The internal calls of the managed 3D physics classes, registered by ConnectPhysics before the
// first managed call.

#include <cstddef>

class CharacterController;
class Collider;
struct ContactRecord;
struct ControllerHitRecord;
typedef struct _MonoObject MonoObject;
typedef struct _MonoClass MonoClass;

void RegisterPhysicsBindings();
// The managed Collision of the record's receiving side (ContactRecord::side).
MonoObject* ContactRecordToManaged(const ContactRecord& record);
// The managed ControllerColliderHit of one touch of a move; null while no scripts run.
MonoObject* ControllerHitToManaged(CharacterController& controller, Collider& collider,
                                   const ControllerHitRecord& record);
// Where a field of a managed class lies from the object's start (boxed) or in the unboxed value;
// 0 for a field the class lacks.
size_t FieldOffset(MonoClass* klass, const char* name, bool boxed);
// The parts of the list, each registered by its own file.
void RegisterBodyBindings();
void RegisterQueryBindings();
void RegisterMaterialBindings();
void RegisterJointBindings();
void RegisterCharacterControllerBindings();
void RegisterWheelColliderBindings();
void RegisterClothBindings();
// One frame of mouse messages to the objects under the mouse, while the game plays and the build
// uses them.
void SendMouseEventsToScripts();
