/*
 * Stores a scene's look and pushes the parts shaders need into global shader state. Loading fills
 * the fields through Transfer, then OnLoaded publishes the light textures and calls
 * ApplyFogParams, which the fog setters repeat after each change. Colours stay as authored in the
 * fields and are converted on the way out by InActiveColorSpace. Device writes are skipped while
 * there is no current device; the global shader properties are set regardless.
 */
#include "Runtime/Rendering/RenderSettings.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Math/ColorSpaceConversion.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/BuiltinResourceManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"
#include "Runtime/Shaders/ShaderLab/ShaderState.h"

namespace
{
// The built-in spot cookie's ID once looked up (0: there is none), for the class's life.
int gBuiltinSpotCookie = -1;

// Fog scalars travel as vector shader parameters: 0.01 is sent as four components of 0.01.
Vector4f Splat(float value)
{
    return Vector4f(value, value, value, value);
}
}  // namespace

void RenderSettings::InitializeClass()
{
    // Data saved under m_Ambient still reaches m_AmbientLight.
    RegisterFieldNameConversion("RenderSettings", "m_Ambient", "m_AmbientLight");
    LightManager::Create();
}

void RenderSettings::CleanupClass()
{
    LightManager::Destroy();
    // Makes the next GetSpotCookie look the texture up again, since an ID from before the clean-up
    // may no longer resolve.
    gBuiltinSpotCookie = -1;
}

void RenderSettings::Reset()
{
    Super::Reset();
    // Same values as the member initializers in the class, so both lists have to change together.
    m_Fog = false;
    m_FogColor = ColorRGBA(0.5f, 0.5f, 0.5f, 1.0f);
    m_FogMode = 3;
    m_FogDensity = 0.01f;
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_AmbientLight = ColorRGBA(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_FlareFadeSpeed = 3.0f;
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

template <class TransferFunction>
void RenderSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kMetaFlagScriptField);
    // Pads after the one-byte flag. The order of these calls is the stored field order, so moving
    // one changes the binary layout.
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kMetaFlagScriptField);
    transfer.Transfer(m_FogMode, "m_FogMode", kMetaFlagScriptField);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kMetaFlagScriptField);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kMetaFlagScriptField);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kMetaFlagScriptField);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", kMetaFlagScriptField);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kMetaFlagScriptField);
    TRANSFER(m_HaloStrength);
    TRANSFER(m_FlareStrength);
    TRANSFER(m_FlareFadeSpeed);
    TRANSFER(m_HaloTexture);
    TRANSFER(m_SpotCookie);
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::OnLoaded(int mode)
{
    Super::OnLoaded(mode);
    ShaderLab::SetGlobalTexture("_LightTextureB0", GetAttenuationTableTexture());
    ApplyFogParams();
    Texture2D* halo = m_HaloTexture.Get();
    ShaderLab::SetGlobalTexture("_HaloFalloff", halo ? halo : GetAttenuationDiscTexture());
    if (GfxDevice* device = CurrentGfxDevice())
        device->DisableLights(0);
}

void RenderSettings::ApplyFogParams() const
{
    // Mode 0 is no fog; m_FogMode keeps its value, so turning fog on again brings the chosen mode
    // back.
    ShaderLab::SetGlobalFogMode(m_Fog ? m_FogMode : 0);
    GfxDevice* device = CurrentGfxDevice();
    if (!device)
        return;
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    // With fog off, a shader that still computes it gets none: at distance 500 the linear factor
    // is (20000 - 500) / 10000 = 1.95, which saturates to full visibility, and zero density makes
    // the exponential factor 1.
    values.SetVectorParam(kShaderVecFogStart, Splat(m_Fog ? m_LinearFogStart : 10000.0f));
    values.SetVectorParam(kShaderVecFogEnd, Splat(m_Fog ? m_LinearFogEnd : 20000.0f));
    values.SetVectorParam(kShaderVecFogDensity, Splat(m_Fog ? m_FogDensity : 0.0f));
    const ColorRGBA color = InActiveColorSpace(m_FogColor);
    values.SetVectorParam(kShaderVecFogColor, Vector4f(color.r, color.g, color.b, color.a));
}

ColorRGBA RenderSettings::GetAmbientLightInActiveColorSpace() const
{
    return InActiveColorSpace(m_AmbientLight);
}

void RenderSettings::SetupAmbient() const
{
    if (GfxDevice* device = CurrentGfxDevice())
    {
        const ColorRGBA a = GetAmbientLightInActiveColorSpace();
        // In gamma space the default 0.2 goes out as 0.1; alpha is halved too.
        device->SetAmbient(ColorRGBA(a.r * 0.5f, a.g * 0.5f, a.b * 0.5f, a.a * 0.5f));
    }
}

Texture2D* RenderSettings::GetSpotCookie() const
{
    if (Texture2D* cookie = m_SpotCookie.Get())
        return cookie;
    // -1 means not looked up yet, so a failed lookup, kept as 0, is not repeated on each call.
    if (gBuiltinSpotCookie == -1)
    {
        Object* found = GetBuiltinResourceManager().GetResource(ClassID::Texture2D, "Soft.psd");
        gBuiltinSpotCookie = found ? found->GetInstanceID() : 0;
    }
    return PPtr<Texture2D>(gBuiltinSpotCookie).Get();
}

float RenderSettings::CalculateFlareFog(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Squared-exponential fog whatever m_FogMode says: at density 0.01 and distance 100 the result
    // is 1 - e^-1, about 0.63, and it nears 1 far away.
    return 1.0f - std::exp(-(distance * distance * m_FogDensity * m_FogDensity));
}

void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFogParams();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFogParams();
}

void RenderSettings::SetFogColor(const ColorRGBA& color)
{
    m_FogColor = color;
    ApplyFogParams();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogStart(float start)
{
    m_LinearFogStart = start;
    ApplyFogParams();
}

void RenderSettings::SetLinearFogEnd(float end)
{
    m_LinearFogEnd = end;
    ApplyFogParams();
}

void RenderSettings::SetAmbientLight(const ColorRGBA& ambient)
{
    m_AmbientLight = ambient;
    ApplyFogParams();
}

ColorRGBA InActiveColorSpace(const ColorRGBA& color)
{
    return GetActiveColorSpace() == 1 ? GammaToLinearSpace(color) : color;
}

RenderSettings* GetRenderSettings()
{
    return static_cast<RenderSettings*>(GetGameManagerIfExists(kRenderSettingsSlot));
}
