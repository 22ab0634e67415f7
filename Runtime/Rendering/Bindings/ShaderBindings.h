#pragma once
// The internal calls behind the managed Shader and Material classes: shader lookups, global
// keywords and properties, property IDs; material properties, keywords, tags, passes and copies.

#include "Runtime/Objects/PPtr.h"

class Shader;
class VertexChannelBindings;

// What the last successful Material.SetPass activated, for the immediate draws of renderers and
// graphics: they draw only while the shader resolves, with these channel bindings.
struct LastSetPassState
{
    PPtr<Shader> shader;
    const VertexChannelBindings* bindings = nullptr;
};
const LastSetPassState& GetLastSetPassState();

// Added to the script runtime's calls before it starts (the module's connection).
void RegisterShaderBindings();
