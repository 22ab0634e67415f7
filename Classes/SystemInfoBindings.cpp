/*
 * Connects the script-side SystemInfo names to native functions through one table, which
 * RegisterSystemInfoBindings hands to the script runtime. Each function takes its answer from the
 * system and device queries, from gGraphicsCaps or from a constant, and keeps no state of its own.
 * Text passes through StdStringToManaged on its way out. The queries that concern render textures
 * also ask RenderTexture::IsEnabled, so a capability in the record does not count while render
 * textures are off.
 */
#include "Classes/SystemInfoBindings.h"

#include <iterator>

#include "Classes/DeviceInfo.h"
#include "Classes/SystemInfo.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace
{
// Used as an index into renderTargetFormatSupported. It has to stay below
// kRenderTextureFormatCount, or the shadow query would answer false on every device.
constexpr int kDepthRenderTextureFormat = 1;
constexpr int kHandheldDevice = 1;

MonoString* SystemInfo_get_operatingSystem()
{
    return StdStringToManaged(GetOperatingSystemString());
}

MonoString* SystemInfo_get_processorType()
{
    return StdStringToManaged(GetProcessorTypeString());
}

int SystemInfo_get_processorCount()
{
    // Gives 0 while no profile is set, so a script that divides by this count has to allow for
    // that.
    return GetProcessorCount();
}

int SystemInfo_get_systemMemorySize()
{
    return GetSystemMemoryMB();
}

int SystemInfo_get_graphicsMemorySize()
{
    return static_cast<int>(gGraphicsCaps.graphicsMemoryMB);
}

MonoString* SystemInfo_get_graphicsDeviceName()
{
    return StdStringToManaged(gGraphicsCaps.rendererString);
}

MonoString* SystemInfo_get_graphicsDeviceVendor()
{
    return StdStringToManaged(gGraphicsCaps.vendorString);
}

int SystemInfo_get_graphicsDeviceID()
{
    return gGraphicsCaps.rendererID;
}

int SystemInfo_get_graphicsDeviceVendorID()
{
    return gGraphicsCaps.vendorID;
}

MonoString* SystemInfo_get_graphicsDeviceVersion()
{
    return StdStringToManaged(gGraphicsCaps.reportedVersionString);
}

int SystemInfo_get_graphicsShaderLevel()
{
    return gGraphicsCaps.shaderLevel;
}

int SystemInfo_get_graphicsPixelFillrate()
{
    // A fixed answer: neither the capability record nor the device profile is asked.
    return -1;
}

// The record has one entry per render texture format; any other number is no format at all.
MonoBoolean SystemInfo_SupportsRenderTextureFormat(int format)
{
    // The number comes straight from a script, so both ends are checked before it becomes an array
    // index. With a count of 10, for example, 0 to 9 pass, while -1 and 10 answer false without
    // touching the array.
    if (format < 0 || format >= kRenderTextureFormatCount)
        return false;
    // Both conditions must hold: a format marked as supported still answers false while render
    // textures are disabled.
    return RenderTexture::IsEnabled() && gGraphicsCaps.renderTargetFormatSupported[format];
}

MonoBoolean SystemInfo_get_supportsShadows()
{
    // Shadows count as supported exactly when the depth format can be rendered to. Going through
    // the format query brings in its check that render textures are enabled, so this answer can't
    // be true while supportsRenderTextures is false.
    return SystemInfo_SupportsRenderTextureFormat(kDepthRenderTextureFormat);
}

MonoBoolean SystemInfo_get_supportsRenderTextures()
{
    return RenderTexture::IsEnabled();
}

MonoBoolean SystemInfo_get_supportsRenderToCubemap()
{
    return RenderTexture::IsEnabled() && gGraphicsCaps.hasCubeTargets;
}

MonoBoolean SystemInfo_get_supportsImageEffects()
{
    // Any level of support above kNPOTNone is enough here. The comparison relies on the order of
    // the constants, so a new level has to be placed above kNPOTNone if it is to count as support.
    return RenderTexture::IsEnabled() && gGraphicsCaps.npotRenderTargetSupport > kNPOTNone;
}

MonoBoolean SystemInfo_get_supports3DTextures()
{
    return gGraphicsCaps.hasVolumeTextures;
}

MonoBoolean SystemInfo_get_supportsComputeShaders()
{
    return gGraphicsCaps.hasComputePrograms;
}

MonoBoolean SystemInfo_get_supportsInstancing()
{
    return gGraphicsCaps.hasInstancedDrawing;
}

int SystemInfo_get_supportedRenderTargetCount()
{
    // With render textures off the answer is 0, whatever number of targets the record holds.
    return RenderTexture::IsEnabled() ? gGraphicsCaps.maxColorTargets : 0;
}

int SystemInfo_get_supportsStencil()
{
    // The function returns an int, unlike its MonoBoolean neighbours, so the flag is turned into 1
    // or 0 explicitly.
    return gGraphicsCaps.hasStencilBuffer ? 1 : 0;
}

// Shared by the table's entries for vertex programs, the accelerometer and the location service.
// Changing the result here changes all three; an answer that depends on the device needs a
// function of its own.
MonoBoolean SystemInfo_get_true()
{
    return true;
}

int SystemInfo_get_npotSupport()
{
    // A different field from npotRenderTargetSupport, which decides supportsImageEffects, so the
    // two answers may differ.
    return gGraphicsCaps.npotSupport;
}

MonoString* SystemInfo_get_deviceUniqueIdentifier()
{
    return StdStringToManaged(GetDeviceUniqueIdentifier());
}

MonoString* SystemInfo_get_deviceName()
{
    return StdStringToManaged(GetDeviceName());
}

MonoString* SystemInfo_get_deviceModel()
{
    return StdStringToManaged(GetDeviceModel());
}

MonoBoolean SystemInfo_get_supportsGyroscope()
{
    return IsGyroAvailable();
}

MonoBoolean SystemInfo_get_supportsVibration()
{
    // Decided by the device model alone; no vibration hardware is queried.
    return IsIPhoneModel();
}

int SystemInfo_get_deviceType()
{
    return kHandheldDevice;
}

int SystemInfo_get_maxTextureSize()
{
    return gGraphicsCaps.maxTextureSize;
}

// Each entry pairs a class-qualified script name with the function that answers it. The name is
// plain text the compiler can't check, so a rename on the managed side has to be repeated here.
// Return and parameter types must also agree with the managed declaration. The array has static
// storage, so its entries and their addresses stay valid for the whole run.
const InternalCallEntry kSystemInfoBindings[] = {
    {"OrvunEngine.SystemInfo::get_operatingSystem", BindingFunction(SystemInfo_get_operatingSystem)},
    {"OrvunEngine.SystemInfo::get_processorType", BindingFunction(SystemInfo_get_processorType)},
    {"OrvunEngine.SystemInfo::get_processorCount", BindingFunction(SystemInfo_get_processorCount)},
    {"OrvunEngine.SystemInfo::get_systemMemorySize", BindingFunction(SystemInfo_get_systemMemorySize)},
    {"OrvunEngine.SystemInfo::get_graphicsMemorySize", BindingFunction(SystemInfo_get_graphicsMemorySize)},
    {"OrvunEngine.SystemInfo::get_graphicsDeviceName", BindingFunction(SystemInfo_get_graphicsDeviceName)},
    {"OrvunEngine.SystemInfo::get_graphicsDeviceVendor", BindingFunction(SystemInfo_get_graphicsDeviceVendor)},
    {"OrvunEngine.SystemInfo::get_graphicsDeviceID", BindingFunction(SystemInfo_get_graphicsDeviceID)},
    {"OrvunEngine.SystemInfo::get_graphicsDeviceVendorID", BindingFunction(SystemInfo_get_graphicsDeviceVendorID)},
    {"OrvunEngine.SystemInfo::get_graphicsDeviceVersion", BindingFunction(SystemInfo_get_graphicsDeviceVersion)},
    {"OrvunEngine.SystemInfo::get_graphicsShaderLevel", BindingFunction(SystemInfo_get_graphicsShaderLevel)},
    {"OrvunEngine.SystemInfo::get_graphicsPixelFillrate", BindingFunction(SystemInfo_get_graphicsPixelFillrate)},
    {"OrvunEngine.SystemInfo::get_supportsShadows", BindingFunction(SystemInfo_get_supportsShadows)},
    {"OrvunEngine.SystemInfo::get_supportsRenderTextures", BindingFunction(SystemInfo_get_supportsRenderTextures)},
    {"OrvunEngine.SystemInfo::get_supportsRenderToCubemap", BindingFunction(SystemInfo_get_supportsRenderToCubemap)},
    {"OrvunEngine.SystemInfo::get_supportsImageEffects", BindingFunction(SystemInfo_get_supportsImageEffects)},
    {"OrvunEngine.SystemInfo::get_supports3DTextures", BindingFunction(SystemInfo_get_supports3DTextures)},
    {"OrvunEngine.SystemInfo::get_supportsComputeShaders", BindingFunction(SystemInfo_get_supportsComputeShaders)},
    {"OrvunEngine.SystemInfo::get_supportsInstancing", BindingFunction(SystemInfo_get_supportsInstancing)},
    {"OrvunEngine.SystemInfo::get_supportedRenderTargetCount",
     BindingFunction(SystemInfo_get_supportedRenderTargetCount)},
    {"OrvunEngine.SystemInfo::get_supportsStencil", BindingFunction(SystemInfo_get_supportsStencil)},
    {"OrvunEngine.SystemInfo::get_supportsVertexPrograms", BindingFunction(SystemInfo_get_true)},
    {"OrvunEngine.SystemInfo::SupportsRenderTextureFormat", BindingFunction(SystemInfo_SupportsRenderTextureFormat)},
    {"OrvunEngine.SystemInfo::get_npotSupport", BindingFunction(SystemInfo_get_npotSupport)},
    {"OrvunEngine.SystemInfo::get_deviceUniqueIdentifier", BindingFunction(SystemInfo_get_deviceUniqueIdentifier)},
    {"OrvunEngine.SystemInfo::get_deviceName", BindingFunction(SystemInfo_get_deviceName)},
    {"OrvunEngine.SystemInfo::get_deviceModel", BindingFunction(SystemInfo_get_deviceModel)},
    {"OrvunEngine.SystemInfo::get_supportsAccelerometer", BindingFunction(SystemInfo_get_true)},
    {"OrvunEngine.SystemInfo::get_supportsGyroscope", BindingFunction(SystemInfo_get_supportsGyroscope)},
    {"OrvunEngine.SystemInfo::get_supportsLocationService", BindingFunction(SystemInfo_get_true)},
    {"OrvunEngine.SystemInfo::get_supportsVibration", BindingFunction(SystemInfo_get_supportsVibration)},
    {"OrvunEngine.SystemInfo::get_deviceType", BindingFunction(SystemInfo_get_deviceType)},
    {"OrvunEngine.SystemInfo::get_maxTextureSize", BindingFunction(SystemInfo_get_maxTextureSize)},
};
}  // namespace

void RegisterSystemInfoBindings()
{
    // The count is taken from the array itself, so a new row is registered without any other
    // change.
    AddInternalCalls(kSystemInfoBindings, std::size(kSystemInfoBindings));
}
