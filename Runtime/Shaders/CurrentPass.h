#pragma once
// The pass a script last set up with Material.SetPass: its material's shader and the pass's
// channel assignment, for the script draws that follow (Renderer.Render, Graphics.DrawMeshNow).
// Main thread only.

#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/PPtr.h"

class Shader;

struct CurrentPass
{
    PPtr<Shader> shader;
    VertexChannelBindings channels;
};

CurrentPass& GetCurrentPass();
