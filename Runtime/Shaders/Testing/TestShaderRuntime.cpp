/*
 * Brings the shader runtime up on a test's device and takes it down in two steps, StopShaderLab
 * and then Stop, sharing the saved capabilities and the owned device between them.
 */
#include "Runtime/Shaders/Testing/TestShaderRuntime.h"

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

void TestShaderRuntime::Start(const std::function<GfxDevice*()>& makeDevice)
{
    ConnectGraphics();
    ConnectShaders();
    m_SavedCaps = gGraphicsCaps;
    m_Device.reset(makeDevice());
    SetCurrentGfxDevice(m_Device.get());
    ShaderLab::InitShaderLab();
    InitBuiltinParamNames();
    CreateBuiltinTextures();
}

void TestShaderRuntime::StopShaderLab()
{
    // The error shader goes while the shader language is still running.
    DeleteErrorShader();
    ShaderLab::CleanupShaderLab();
}

void TestShaderRuntime::Stop()
{
    CleanupBuiltinParamNames();
    // Cleared before the device is destroyed, so that the current device never points at a dead
    // object. The hooks below return to their empty defaults, not to a saved copy.
    SetCurrentGfxDevice(nullptr);
    m_Device.reset();
    gGraphicsCaps = m_SavedCaps;
    SetShaderPropertyNameToIDFunction(nullptr);
    GetShaderRuntimeHooks() = ShaderRuntimeHooks();
    GetGraphicsHooks() = GraphicsHooks();
    GetGlobalShaderKeywordSet().Reset();
}
