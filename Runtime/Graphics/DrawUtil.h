#pragma once
// Draws and clears that scripts ask for directly, between them and the current device.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Graphics/GfxDeviceTypes.h"

class GfxDevice;

// Clear flags as GfxClearFlags.
void ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil);

// More than one instance needs procedural instancing; refused draws log and draw nothing.
void DrawProcedural(GfxDevice& device, GfxPrimitiveType topology, int vertexCount, int instanceCount);
// The arguments come from the compute buffer at argsOffset; 0 is no buffer.
void DrawProceduralIndirect(GfxDevice& device, GfxPrimitiveType topology, ComputeBufferID buffer, int argsOffset);
