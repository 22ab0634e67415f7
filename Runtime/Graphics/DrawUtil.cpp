/*
 * Issues clears and geometry-less draws on the given device after checking that the hardware can
 * do them, and counts each issued draw in the device's frame statistics.
 */
#include "Runtime/Graphics/DrawUtil.h"

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"

void ClearRenderTarget(GfxDevice& device, uint32_t clearFlags, const ColorRGBA& color, float depth, int stencil)
{
    device.Clear(clearFlags, color, depth, stencil);
}

void DrawProcedural(GfxDevice& device, GfxPrimitiveType topology, int vertexCount, int instanceCount)
{
    // A single instance needs no capability, so only real instancing can be refused here.
    if (instanceCount > 1 && !gGraphicsCaps.hasProceduralInstancing)
    {
        ErrorString("Can't do instanced Graphics.DrawProcedural");
        return;
    }
    device.DrawWithoutGeometry(topology, vertexCount, instanceCount);
    // 6 vertices in 100 instances count as 600; the casts come first so that the product is
    // unsigned.
    const uint32_t vertices = uint32_t(vertexCount) * uint32_t(instanceCount);
    device.GetFrameStats().AddDrawCall(vertices, vertices);
}

void DrawProceduralIndirect(GfxDevice& device, GfxPrimitiveType topology, ComputeBufferID buffer, int argsOffset)
{
    if (!gGraphicsCaps.hasProceduralInstancing || !gGraphicsCaps.hasIndirectDraws)
    {
        ErrorString("Can't do indirect Graphics.DrawProcedural");
        return;
    }
    if (buffer == 0)
    {
        ErrorString("Graphics.DrawProcedural with invalid buffer");
        return;
    }
    device.DrawWithoutGeometryIndirect(topology, buffer, argsOffset);
    // The real counts lie in the argument buffer, so the draw is counted with 1 and 1.
    device.GetFrameStats().AddDrawCall(1, 1);
}
