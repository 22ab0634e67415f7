#pragma once
// The internal calls behind the managed Shader and Material classes: shader lookups, global
// keywords and properties, property IDs; material properties, keywords, tags, passes and copies.
// Material.SetPass records its pass as the current pass (Runtime/Shaders/CurrentPass.h).

// Added to the script runtime's calls before it starts (the module's connection).
void RegisterShaderBindings();
