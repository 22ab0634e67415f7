#pragma once
// The internal calls of the managed 2D physics classes, registered by ConnectPhysics2D before the
// first managed call.

void RegisterPhysics2DBindings();
// The parts of the list, each registered by its own file.
void RegisterPhysics2DQueryBindings();
void RegisterRigidbody2DBindings();
void RegisterCollider2DBindings();
void RegisterJoint2DBindings();
