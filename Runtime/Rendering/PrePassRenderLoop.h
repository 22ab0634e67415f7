#pragma once
// The deferred-lighting path's opaque list: a base pass writes each object's normal and depth into
// a screen-size normals buffer and a stencil code into the camera target's stencil; every visible
// light is added into a light buffer over the pixels its volume covers (a mesh, or a screen quad
// for directional lights and volumes crossing both clip planes), the stencil code leaving out the
// pixels the light may not reach; a final pass draws every object again with the light buffer.
// A directional light's shadows are collected over the screen before its light is added. Objects
// whose shader has no pre-pass subshader are handed back and drawn by the forward loop, with the
// main light's map.
// Main thread only, inside one camera render; the keyword set, device states and global textures
// it touches are left in their reset states on every way out.

#include <cstdint>
#include <vector>

#include "Runtime/Rendering/RenderLoop.h"

struct VisibleLightList;
struct VisibleLightRecord;

// Stencil code bits of the base pass.
constexpr uint32_t kPrePassStencilDrawn = 0x80;
constexpr uint32_t kPrePassStencilRealtimeLit = 0x40;
constexpr uint32_t kPrePassStencilBeyondShadows = 0x20;
constexpr uint32_t kPrePassStencilVolumeMark = 0x10;
constexpr uint32_t kPrePassStencilBaseWriteMask = 0xEF;

// The layer group bit of every layer: the first four layers (in increasing order) that some light
// leaves out of its culling mask get bits 3, 2, 1, 0; a mask of 0 counts as all layers.
struct PrePassLayerGroups
{
    uint8_t bits[32] = {};
};
PrePassLayerGroups BuildPrePassLayerGroups(const uint32_t* cullingMasks, size_t count);
// The OR of the group bits of the layers missing from a light's mask.
uint32_t PrePassExcludedLayerBits(const PrePassLayerGroups& groups, uint32_t cullingMask);

uint32_t PrePassStencilReference(bool realtimeLit, bool inShadowRange, uint32_t layerBit);

// The built-in mesh a light's volume is drawn with; null for a screen quad.
const char* PrePassLightMeshName(int lightType, bool asQuad, float screenRectHeight);

// The stencil reference bits of each lighting pass of a light of that bake mode; the count (1 or 2).
int PrePassLightPasses(int bakeMode, bool dualLightmaps, uint32_t outBits[2]);

struct PrePassTextures
{
    RenderTexture* normals = nullptr;
    RenderTexture* lightBuffer = nullptr;
    // Made when the camera's depth texture mode asks for depth and normals.
    RenderTexture* depthNormals = nullptr;
    // The main light's map and texture matrix, for the forward objects drawn after the pre-pass.
    const VisibleLightRecord* mainShadowLight = nullptr;
    RenderTexture* mainShadowMap = nullptr;
    Matrix4x4f mainShadowMatrix;
};

// Draws the pre-pass records (sorted in place) and appends those without a pre-pass subshader to
// leftovers. The textures are registered with the loop for release at its clean-up. False, with
// every record left over and nothing drawn, when the camera has no target texture.
bool RenderPrePass(RenderLoop& loop, RenderObjectList& records, RenderObjectList& leftovers,
                   PrePassTextures& out, const VisibleLightList& lights, bool linearColorSpace);

// The deferred-lighting path's list drawing, as the render loop calls it: the opaque list through
// the pre-pass and its leftovers through the forward loop, the transparent one forward.
void RenderPrePassList(RenderLoop& loop, RenderObjectList& list, bool opaque);
