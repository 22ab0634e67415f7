#pragma once
// The OpenGL ES 2.0 device on Mesa's software ES 2.0 context, drawing into the context's
// framebuffer object. Each test gets a freshly created device (capabilities detected anew) and
// the capability record back to its defaults afterwards.

#include <gtest/gtest.h>

#include <memory>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GLES2ExtensionFunctions.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/GfxCapabilities.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Graphics/Testing/TestShaderPropertyNames.h"

class GLES20DeviceTest : public testing::Test
{
protected:
    static constexpr int kSystemMemoryMB = 1024;

    static GLES20TestContext& Context() { return GLES20TestContext::Shared(); }

    void SetUp() override
    {
        ASSERT_EQ("", Context().Error());
        Context().BindWithDefaultState();
        GLES20PlatformInfo platform;
        platform.systemMemoryMB = kSystemMemoryMB;
        m_Device.reset(CreateGLES20Device(platform));
        // Creation prints the renderer and the extensions; tests look at what follows.
        m_Log.Clear();
    }

    void TearDown() override
    {
        m_Device.reset();
        gGraphicsCaps = GfxCapabilities();
        LoadGLES2ExtensionFunctions(gGLES2Ext);
    }

    LogCapture m_Log;
    TestShaderPropertyNames m_Names;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
};
