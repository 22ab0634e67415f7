#include "Runtime/Rendering/RenderingClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Rendering/GraphicsSettings.h"

void AnnounceRenderingClasses()
{
    CoreClassCallbacks callbacks;
    callbacks.registerClass = &GraphicsSettings::RegisterClass;
    SetCoreClassCallbacks(GraphicsSettings::kClassID, callbacks);
}
