#include "Classes/EngineForwarders.h"

#include <algorithm>
#include <vector>

#include "Classes/ScreenManagerIPhone.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Camera.h"

namespace
{
constexpr int kGLES20Api = 2;
constexpr int kMaxAntiAliasing = 4;
}  // namespace

bool IsGLESApiSupported(int api)
{
    return api == kGLES20Api;
}

void FinishRendering()
{
    if (GfxDevice* device = CurrentGfxDevice())
        device->FinishRendering();
}

void DetachCamerasFromSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth)
{
    FinishRendering();
    // Every live camera, not only the registered ones: a disabled camera keeps its targets.
    std::vector<Object*> cameras;
    Object::FindObjectsOfType(Camera::kClassID, &cameras, false);
    for (Object* object : cameras)
    {
        Camera& camera = *static_cast<Camera*>(object);
        bool drawsThere = depth && camera.GetTargetDepthSurface() == depth;
        for (int i = 0; i < camera.GetTargetColorSurfaceCount(); ++i)
            drawsThere = drawsThere || (color && camera.GetTargetColorSurface(i) == color);
        if (drawsThere)
            camera.SetTargetTexture(nullptr);
    }
}

void RequestMainResolution(int width, int height)
{
    ConsolePrintf("Requesting Resolution: %ux%u\n", static_cast<unsigned>(width), static_cast<unsigned>(height));
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(width, height, screen->GetIsFullScreen(), 0);
}

void RequestCurrentMainResolution(const ScreenManagerIPhone& screen)
{
    RequestMainResolution(screen.GetPendingOrCurrentWidth(), screen.GetPendingOrCurrentHeight());
}

void GetRequestedRenderingSize(int& width, int& height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    width = screen ? screen->GetWidth() : 0;
    height = screen ? screen->GetHeight() : 0;
}

int IsOrientationEnabled(int mask)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen ? mask & screen->GetAutorotationMask() : 0;
}

int GetRequestedOrientation()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen ? screen->GetRequestedOrientation() : kPortrait;
}

void SetScreenOrientation(int orientation)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(orientation);
}

bool Use32BitDisplayBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->use32BitDisplayBuffer;
}

bool Use24BitDepthBuffer()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->use24BitDepthBuffer;
}

bool UseOSAutorotation()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->useOSAutorotation;
}

int GetTargetResolution()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->targetResolution : 0;
}

int GetActivityIndicatorStyle()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->iosShowActivityIndicatorOnLoading : -1;
}

int GetAccelerometerFrequency()
{
    const PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings ? settings->accelerometerFrequency : 0;
}

int GetQualityAntiAliasing()
{
    const QualitySettings* quality = GetQualitySettingsPtr();
    if (!quality || quality->GetQualitySettingsCount() == 0)
        return 0;
    return std::clamp(quality->GetCurrentQualitySetting().antiAliasing, 0, kMaxAntiAliasing);
}
