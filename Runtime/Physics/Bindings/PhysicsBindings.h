#pragma once
// The internal calls of the managed 3D physics classes, registered by ConnectPhysics before the
// first managed call.

struct ContactRecord;
typedef struct _MonoObject MonoObject;

void RegisterPhysicsBindings();
// The managed Collision of the record's receiving side (ContactRecord::side).
MonoObject* ContactRecordToManaged(const ContactRecord& record);
// The parts of the list, each registered by its own file.
void RegisterBodyBindings();
void RegisterQueryBindings();
void RegisterMaterialBindings();
void RegisterJointBindings();
// One frame of mouse messages to the objects under the mouse, while the game plays and the build
// uses them.
void SendMouseEventsToScripts();
