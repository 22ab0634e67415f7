#pragma once
// The object model with the texture and shader classes, a recording device as the current one,
// the shader runtime's slots filled and its state made; all of it undone afterwards, the shared
// error shader included.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/GraphicsHooks.h"
#include "Runtime/Graphics/ShaderPropertyNames.h"
#include "Runtime/Graphics/ShaderRuntimeHooks.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Player/Testing/PlayerFixture.h"
#include "Runtime/Shaders/ShaderClasses.h"
#include "Runtime/Shaders/ShaderLab/FastPropertyName.h"
#include "Runtime/Shaders/ShaderLab/Shader.h"
#include "Runtime/Shaders/ShaderLab/ShaderLab.h"

// The same on a device of the given kind, which MakeDevice creates.
template <class Device>
class ShaderLabTestOn : public PlayerTest
{
protected:
    virtual Device* MakeDevice() = 0;

    void SetUp() override
    {
        AnnounceGraphicsClasses();
        AnnounceShaderClasses();
        PlayerTest::SetUp();
        ConnectGraphics();
        ConnectShaders();
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.npotSupport = kNPOTFull;
        m_Device.reset(MakeDevice());
        SetCurrentGfxDevice(m_Device.get());
        ShaderLab::InitShaderLab();
    }

    void TearDown() override
    {
        DeleteErrorShader();
        ShaderLab::CleanupShaderLab();
        PlayerTest::TearDown();
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        gGraphicsCaps = m_SavedCaps;
        SetShaderPropertyNameToIDFunction(nullptr);
        GetShaderRuntimeHooks() = ShaderRuntimeHooks();
        GetGraphicsHooks() = GraphicsHooks();
    }

    static int ID(const char* name) { return FastPropertyName(name).index; }

    Texture2D* MakeTexture(int width, int height)
    {
        Texture2D* texture = Create<Texture2D>();
        texture->SetName("test");
        EXPECT_TRUE(texture->InitTexture(width, height, kTexFormatRGBA32, 0, 1, 0));
        return texture;
    }

    LogCapture m_Log;
    std::unique_ptr<Device> m_Device;
    GfxCapabilities m_SavedCaps;
};

class ShaderLabTest : public ShaderLabTestOn<RecordingGfxDevice>
{
protected:
    RecordingGfxDevice* MakeDevice() override { return new RecordingGfxDevice(); }
};
