#include "Runtime/Player/PlayerLoop.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Player/FrameTimingCounters.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
PlayerLoopCallbacks s_Callbacks;
PlayerLoopServices s_Services;
bool s_InPlayerLoop = false;
int s_TargetFrameRate = 0;

// Delayed-call masks of the frame's points.
constexpr int kDelayedCallsAfterFixedStep = 1;
constexpr int kDelayedCallsAfterUpdate = 2;
constexpr int kDelayedCallsAfterInput = 4;
constexpr int kDelayedCallsEndOfFrame = 32;

constexpr int kRenderTextureIdleFrames = 15;
constexpr int kTextCacheIdleFrames = 5;
// Below this the game clock stands still, so a zero-length physics step applies the changes.
constexpr float kZeroTimeScale = 1e-6f;

void CallEntry(int index)
{
    if (s_Callbacks[index])
        s_Callbacks[index]();
}

void RunDelayedCalls(int mask)
{
    if (!s_Services.runDelayedCalls)
        return;
    FrameTimingScope timing(GetFrameTimingCounters().delayedCalls);
    s_Services.runDelayedCalls(mask);
}

// The behaviour managers exist while the Behaviour class is initialised.
void UpdateBehaviours(BaseBehaviourManager* manager)
{
    if (manager)
        manager->Update();
}

bool Query(bool (*query)())
{
    return query && query();
}

void RunFixedStep(bool firstStep)
{
    FrameTimingCounters& counters = GetFrameTimingCounters();
    if (firstStep)
    {
        CallEntry(kPhysicsResetInterpolation);
        CallEntry(kPhysics2DResetInterpolation);
    }
    CallService(s_Services.audioFixedUpdate);
    {
        FrameTimingScope timing(counters.fixedBehaviourUpdate);
        UpdateBehaviours(GetFixedBehaviourManager());
    }
    {
        FrameTimingScope timing(counters.animation);
        CallEntry(kAnimatorFixedFirstPass);
        CallEntry(kLegacyAnimationUpdate);
    }
    {
        FrameTimingScope timing(counters.fixedPhysics);
        CallEntry(kPhysicsFixedStep);
        CallEntry(kPhysics2DFixedStep);
    }
    CallEntry(kAnimatorFixedSecondPass);
    RunDelayedCalls(kDelayedCallsAfterFixedStep);
}

void RunFixedSteps()
{
    uint32_t steps = 0;
    while (Query(s_Services.grantFixedStep))
    {
        RunFixedStep(steps == 0);
        ++steps;
    }
    GetFrameTimingCounters().fixedStepCount = steps;
}

void StartFrame()
{
    CallService(s_Services.integrateProceduralMaterials);
    CallService(s_Services.updateCursorInsideWindow);
    CallService(s_Services.advanceFrameTime);
    CallService(s_Services.updateWebArchiveStreams);
    GetPreloadManager().UpdatePreloadingPerFrame();
    CallService(s_Services.updateChangedRenderers);
    if (s_Services.releaseIdleRenderTextures)
        s_Services.releaseIdleRenderTextures(kRenderTextureIdleFrames);
    if (s_Services.cleanupTextCache)
        s_Services.cleanupTextCache(kTextCacheIdleFrames);
    CallService(s_Services.processInput);
    RunDelayedCalls(kDelayedCallsAfterInput);
    if (s_Services.getTimeScale && std::fabs(s_Services.getTimeScale()) < kZeroTimeScale)
        CallEntry(kPhysicsZeroTimeStep);
    CallService(s_Services.dispatchShellEvents);
}

void UpdateScripts()
{
    FrameTimingCounters& counters = GetFrameTimingCounters();
    CallService(s_Services.dispatchGUIEvents);
    CallService(s_Services.sendMouseEvents);
    CallEntry(kNavigationUpdate);
    {
        FrameTimingScope timing(counters.behaviourUpdate);
        UpdateBehaviours(GetBehaviourManager());
    }
    RunDelayedCalls(kDelayedCallsAfterUpdate);
    {
        FrameTimingScope timing(counters.animation);
        CallEntry(kAnimatorFrameFirstPass);
        CallEntry(kLegacyAnimationUpdate);
        CallEntry(kAnimatorFrameSecondPass);
    }
    CallService(s_Services.networkUpdate);
}

void LateUpdateAndSkin()
{
    FrameTimingCounters& counters = GetFrameTimingCounters();
    CallService(s_Services.beginParticleUpdate);
    {
        FrameTimingScope timing(counters.behaviourUpdate);
        UpdateBehaviours(GetLateBehaviourManager());
    }
    RunDelayedCalls(kDelayedCallsAfterUpdate);
    CallService(s_Services.audioUpdate);
    CallService(s_Services.updateLegacyParticles);
    if (Query(s_Services.isDeviceValid))
        CallEntry(kPhysicsCloth);
    CallService(s_Services.endParticleUpdate);
    CallService(s_Services.syncParticleJobs);
    if (Query(s_Services.isDeviceValid))
    {
        FrameTimingScope timing(counters.skinning);
        CallService(s_Services.skinMeshes);
    }
}

void RenderAndPresent()
{
    if (Query(s_Services.isDeviceValid))
        CallService(s_Services.updateVideoTextures);
    FrameTimingScope timing(GetFrameTimingCounters().rendering);
    RenderFrame();
    RunDelayedCalls(kDelayedCallsEndOfFrame);
    CallService(s_Services.endDeviceFrame);
    PresentFrame();
}

void EndFrame(bool textFieldWasActive)
{
    CallService(s_Services.clearIntermediateRenderers);
    CallService(s_Services.applyScreenChanges);
    CallService(s_Services.inputEndFrame);
    // Keys typed into a text field that just got focus must not move the game as well.
    if (!textFieldWasActive && Query(s_Services.isTextFieldInputActive))
        CallService(s_Services.resetInputAxes);
    GetAllocatorRegistry().FrameMaintenance(false);
    CallService(s_Services.deliverGameCenterResult);
    CallService(s_Services.resetDeviceFrameStats);
}
}

PlayerLoopCallbacks& GetPlayerLoopCallbacks()
{
    return s_Callbacks;
}

PlayerLoopServices& GetPlayerLoopServices()
{
    return s_Services;
}

void PlayerLoop()
{
    if (s_InPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    s_InPlayerLoop = true;

    StartFrame();
    RunFixedSteps();
    CallEntry(kPhysicsInterpolation);
    CallEntry(kPhysics2DInterpolation);
    const bool textFieldWasActive = Query(s_Services.isTextFieldInputActive);
    UpdateScripts();
    LateUpdateAndSkin();
    CallService(s_Services.dispatchScriptMessages);
    UpdateBehaviours(GetUpdateManager());
    RenderAndPresent();
    EndFrame(textFieldWasActive);

    s_InPlayerLoop = false;
}

void RenderFrame()
{
    if (!s_Services.isDeviceValid)
        return;
    for (;;)
    {
        if (!Query(s_Services.isDeviceInsideFrame))
            CallService(s_Services.beginDeviceFrame);
        if (s_Services.isDeviceValid())
            break;
        if (!Query(s_Services.handleDeviceInvalidState))
        {
            LogString("Skipped rendering frame because GfxDevice is in invalid state (device lost)");
            return;
        }
    }
    CallService(s_Services.renderCameras);
    CallService(s_Services.repaintGUI);
}

void PresentFrame()
{
    if (s_Services.presentHook)
        s_Services.presentHook(1);
    CallService(s_Services.presentDevice);
    if (s_Services.presentHook)
        s_Services.presentHook(0);
    GetFrameTimingCounters() = FrameTimingCounters();
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    s_TargetFrameRate = rate;
    if (s_Services.setDisplayLinkFrameRate)
        s_Services.setDisplayLinkFrameRate(rate);
}
