#include "Runtime/Rendering/RenderingClasses.h"

#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Rendering/Camera.h"
#include "Runtime/Rendering/GraphicsSettings.h"
#include "Runtime/Rendering/SceneSettings.h"

void AnnounceRenderingClasses()
{
    SetCoreClassCallbacks(GraphicsSettings::kClassID, {&GraphicsSettings::RegisterClass, &GraphicsSettings::InitializeClass,
                                                       nullptr, &GraphicsSettings::CleanupClass});
    SetCoreClassCallbacks(Camera::kClassID, {&Camera::RegisterClass, &Camera::InitializeClass});
    SetCoreClassCallbacks(SceneSettings::kClassID, {&SceneSettings::RegisterClass, &SceneSettings::InitializeClass,
                                                    nullptr, &SceneSettings::CleanupClass});
}

void ConnectRendering()
{
    AnnounceRenderingClasses();
}
