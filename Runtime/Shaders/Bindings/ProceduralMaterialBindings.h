#pragma once
// The internal calls of the managed ProceduralMaterial and ProceduralTexture: inputs by name under
// the procedural system's input lock, flags and settings, rebuilds, presets and generated pixels.

#include "Runtime/Mono/ScriptingRuntime.h"

// Added before the first managed call (the shaders' connection).
void RegisterProceduralMaterialBindings();
// ProceduralMaterial's run, then ProceduralTexture's.
BindingTable GetProceduralMaterialBindings();
