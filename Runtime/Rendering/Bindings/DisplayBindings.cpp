#include "Runtime/Rendering/Bindings/DisplayBindings.h"

#include <mono/metadata/object.h>

#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"

DisplayServices& GetDisplayServices()
{
    static DisplayServices services;
    return services;
}

ORVUN_LIST_SLOTS(DisplayServices, &GetDisplayServices(), ORVUN_DISPLAY_SERVICES_SLOTS)

namespace
{
// A display whose screen is gone, or a run without the shell's display layer, reads zeros.
void Display_GetSystemExtImpl(void* display, int* width, int* height)
{
    const DisplayServices& services = GetDisplayServices();
    if (!services.systemSize || !services.systemSize(display, *width, *height))
        *width = *height = 0;
}

// Scripts ask for a rendering size, but the surface renders at its system size: both read the same.
void Display_GetRenderingExtImpl(void* display, int* width, int* height)
{
    Display_GetSystemExtImpl(display, width, height);
}

// Only the surface words are written; the render-texture words stay as the script had them.
void Display_GetRenderingBuffersImpl(void* display, ScriptRenderBuffer* color, ScriptRenderBuffer* depth)
{
    const DisplayServices& services = GetDisplayServices();
    RenderSurfaceBase* colorSurface = nullptr;
    RenderSurfaceBase* depthSurface = nullptr;
    if (services.renderingBuffers)
        services.renderingBuffers(display, &colorSurface, &depthSurface);
    color->surface = colorSurface;
    depth->surface = depthSurface;
}

void Display_SetRenderingResolutionImpl(void* display, int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        ErrorString(FormatString("Display.SetRenderingResolution: %d x %d is no size to render at; the display keeps "
                                 "its resolution.",
                                 width, height));
        return;
    }
    const DisplayServices& services = GetDisplayServices();
    if (!services.setRenderingResolution || !services.setRenderingResolution(display, width, height))
        WarningString("Display.SetRenderingResolution: the display's screen is no longer connected; nothing changes.");
}

#define ORVUN_CALL(name) {"OrvunEngine.Display::" #name, BindingFunction(Display_##name)}

const InternalCallEntry kDisplayBindings[] = {
    ORVUN_CALL(GetSystemExtImpl),
    ORVUN_CALL(GetRenderingExtImpl),
    ORVUN_CALL(GetRenderingBuffersImpl),
    ORVUN_CALL(SetRenderingResolutionImpl),
};
#undef ORVUN_CALL
}  // namespace

BindingTable GetDisplayBindings() { return {kDisplayBindings, std::size(kDisplayBindings)}; }
