#pragma once
// What the scripts' Display calls ask of the shell's display layer. A display is named by the
// handle the layer gave the scripts' display list; each entry answers false, touching nothing, for a
// handle that names no connected screen (a display kept after its screen went away).

#include "Runtime/Core/Utilities/SlotTable.h"

struct RenderSurfaceBase;

#define ORVUN_DISPLAY_SERVICES_SLOTS(SLOT)                                                                   \
    /* The screen's system size in pixels; its rendering size is the same. */                               \
    SLOT(Shell, bool (*)(void* display, int& width, int& height), systemSize)                                 \
    SLOT(Shell, bool (*)(void* display, RenderSurfaceBase** color, RenderSurfaceBase** depth), renderingBuffers) \
    /* The main screen's request is applied by the player loop, another screen's after its present. */      \
    SLOT(Shell, bool (*)(void* display, int width, int height), setRenderingResolution)

struct DisplayServices
{
    ORVUN_DISPLAY_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};
DisplayServices& GetDisplayServices();
