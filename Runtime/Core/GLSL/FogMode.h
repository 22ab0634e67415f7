#pragma once
// Fog modes shared by the graphics devices and the shader fog patcher; the numbers are fixed
// (shaders, content and program variants index by them).

enum FogMode
{
    kFogUnknown = -1, // after a state reset, so that the next fog setting is applied
    kFogDisabled = 0,
    kFogLinear,
    kFogExp,
    kFogExp2,
    kFogModeCount
};
