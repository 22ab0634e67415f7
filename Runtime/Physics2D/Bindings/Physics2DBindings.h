#pragma once
// The internal calls of the managed 2D physics classes, registered by ConnectPhysics2D before the
// first managed call.

namespace physics2d
{
struct ContactRecord;
}
typedef struct _MonoObject MonoObject;

void RegisterPhysics2DBindings();
// The managed Collision2D of the record as the side it is being delivered to sees it
// (ContactRecord::perspectiveA).
MonoObject* ContactRecordToCollision2D(const physics2d::ContactRecord& record);
// The parts of the list, each registered by its own file.
void RegisterPhysics2DQueryBindings();
void RegisterRigidbody2DBindings();
void RegisterCollider2DBindings();
void RegisterJoint2DBindings();
