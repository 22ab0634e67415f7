#pragma once
// An object model with the texture classes, a persistent manager over a temporary folder and a
// recording device as the current one; the texture controls and device capabilities start fresh
// and are put back afterwards.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/GfxDevice.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

class TextureTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceGraphicsClasses();
        PlayerTest::SetUp();
        ConnectGraphics();
        m_SavedCaps = gGraphicsCaps;
        gGraphicsCaps.npotSupport = kNPOTFull;
        Texture::ResetGlobalSettings();
        m_Device.reset(new RecordingGfxDevice());
        SetCurrentGfxDevice(m_Device.get());
    }

    void TearDown() override
    {
        PlayerTest::TearDown();
        SetCurrentGfxDevice(nullptr);
        m_Device.reset();
        gGraphicsCaps = m_SavedCaps;
        Texture::ResetGlobalSettings();
        Texture::SetProceduralReload(nullptr);
        GetPreloadIntegrationHooks() = PreloadIntegrationHooks();
    }

    Texture2D* MakeTexture(int width, int height, TextureFormat format, int flags = 0)
    {
        Texture2D* texture = Create<Texture2D>();
        texture->SetName("test");
        EXPECT_TRUE(texture->InitTexture(width, height, format, flags, 1, 0));
        return texture;
    }

    // The settings the device last received for the texture ID.
    const RecordingGfxDevice::TextureParams* LastParams(TextureID texture) const
    {
        const std::vector<RecordingGfxDevice::TextureParams>& params = m_Device->GetTextureParams();
        for (auto it = params.rbegin(); it != params.rend(); ++it)
            if (it->texture == texture)
                return &*it;
        return nullptr;
    }

    std::unique_ptr<RecordingGfxDevice> m_Device;
    GfxCapabilities m_SavedCaps;
};
