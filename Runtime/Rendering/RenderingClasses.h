#pragma once
// Hands the object model the callbacks of the classes this module implements, so that the core
// class list registers them with their factories. Runs before RegisterCoreClasses.

void AnnounceRenderingClasses();

// The module's upward entries, from the shell's list of module connections: the classes, the
// frame's renderer steps (visibility roll-over, pending renderer updates, the camera walks, the
// one-frame draws' clean-up), the quality settings' LOD parameters and the scripts' OnRenderObject
// list.
void ConnectRendering();
