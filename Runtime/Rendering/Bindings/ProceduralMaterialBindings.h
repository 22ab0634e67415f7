#pragma once
// The internal calls behind the managed ProceduralMaterial: its inputs by name and its rebuilds.

// Added to the script runtime's calls before it starts (the module's connection).
void RegisterProceduralMaterialBindings();
