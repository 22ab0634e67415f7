#include "Runtime/Rendering/RenderingClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Rendering/GraphicsSettings.h"

void AnnounceRenderingClasses()
{
    SetCoreClassCallbacks(GraphicsSettings::kClassID, {&GraphicsSettings::RegisterClass});
}

void ConnectRendering()
{
    AnnounceRenderingClasses();
}
