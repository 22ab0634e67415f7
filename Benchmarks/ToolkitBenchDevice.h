#pragma once
// The device the toolkit benchmarks draw with: Mesa's OpenGL ES 2.0 rendering into a square
// target of `size` pixels, the screen the panels measure, and the managers the toolkit and the
// cameras need (settings, script mapper, time, and delayed calls, which destroy discarded batches
// at the end of a frame). Call once, before the scripts prepare their scenes.

#include <memory>

#include "Runtime/Graphics/BuiltinShaderParams.h"
#include "Runtime/Graphics/GLES20/GLES20Capabilities.h"
#include "Runtime/Graphics/GLES20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/Testing/GLES20TestContext.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Shaders/ScriptMapper.h"

inline std::unique_ptr<GfxDeviceGLES20> StartToolkitBenchDevice(int size, ScreenManager& screen)
{
    static GLES20TestContext context(size);
    context.Bind();
    std::unique_ptr<GfxDeviceGLES20> device(CreateGLES20Device(GLES20PlatformInfo()));
    device->UseBoundFramebufferAsBackBuffer(0, 0, size, size);
    SetCurrentGfxDevice(device.get());
    screen.SetScreenSize(size, size);
    SetScreenManager(&screen);
    SetGameManager(kPlayerSettingsSlot, CreateGameManagerFromCode(PlayerSettings::kClassID));
    SetGameManager(kQualitySettingsSlot, CreateGameManagerFromCode(QualitySettings::kClassID));
    SetGameManager(kScriptMapperSlot, CreateGameManagerFromCode(ScriptMapper::kClassID));
    SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
    SetGameManager(kDelayedCallManagerSlot, CreateGameManagerFromCode(DelayedCallManager::kClassID));
    ConnectDelayedCallClock();
    InitBuiltinParamNames();
    CallService(GetEngineServices().initializeShaders);
    return device;
}
