#pragma once
// The internal calls of the managed 3D physics classes, registered by ConnectPhysics before the
// first managed call.

void RegisterPhysicsBindings();
// The parts of the list, each registered by its own file.
void RegisterBodyBindings();
void RegisterQueryBindings();
