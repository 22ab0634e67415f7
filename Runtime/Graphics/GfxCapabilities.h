#pragma once
// What the graphics hardware offers, one global record filled when the device is created. The
// device back end adds the fields it detects; the defaults hold until then.

struct GfxCapabilities
{
    int maxRenderTextureSize = 128;
};

extern GfxCapabilities gGraphicsCaps;
