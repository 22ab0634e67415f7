#pragma once
// Hands the object model the callbacks of the texture, sprite and lightmap classes (before
// RegisterCoreClasses runs).
void AnnounceGraphicsClasses();

// The module's upward entries, from the shell's list of module connections: the classes, the
// settings managers' texture controls, the loading queue's upload of textures read on its thread,
// the loop's screen step, the engine's GPU check, and the temporary render-texture pool (made and
// destroyed with the engine, evicted every frame and after level loads, emptied at shut-down).
void ConnectGraphics();
