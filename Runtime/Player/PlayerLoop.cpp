/*
 * Runs one frame as a fixed sequence of stages: start of frame, fixed steps, interpolation,
 * scripts, late update and skinning, render and present, end of frame. Most of the work is reached
 * through two tables of function pointers, which other modules fill through the reference getters;
 * the behaviour managers, the preload manager and the allocator registry are called directly. An
 * empty entry is passed over, and a query to one yields the default given at the call, so each
 * default is picked to make the frame do nothing extra. The order of the calls is the contract
 * between the modules.
 */
#include "Runtime/Player/PlayerLoop.h"

#include <cmath>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Utilities/CallService.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Objects/BehaviourManager.h"
#include "Runtime/Player/FrameTimingCounters.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
// Handed out by reference through the getters below, so a module writes its entries straight into
// the table that the frame reads.
PlayerLoopCallbacks s_Callbacks;
PlayerLoopServices s_Services;
bool s_InPlayerLoop = false;
int s_TargetFrameRate = 0;

// Delayed-call masks of the frame's points.
constexpr int kDelayedCallsAfterFixedStep = 1;
// Passed twice per frame: after the behaviours' update and again after their late update.
constexpr int kDelayedCallsAfterUpdate = 2;
constexpr int kDelayedCallsAfterInput = 4;
constexpr int kDelayedCallsEndOfFrame = 32;

constexpr int kRenderTextureIdleFrames = 15;
constexpr int kTextCacheIdleFrames = 5;
// Below this the game clock stands still, so a zero-length physics step applies the changes.
constexpr float kZeroTimeScale = 1e-6f;

void RunDelayedCalls(int mask)
{
    // Only time spent in delayed calls is counted.
    if (!s_Services.runDelayedCalls)
        return;
    FrameTimingScope timing(GetFrameTimingCounters().delayedCalls);
    CallService(s_Services.runDelayedCalls, mask);
}

// The behaviour managers exist while the Behaviour class is initialised.
void UpdateBehaviours(BaseBehaviourManager* manager)
{
    if (manager)
        manager->Update();
}

void RunFixedStep(bool firstStep)
{
    FrameTimingCounters& counters = GetFrameTimingCounters();
    // The reset belongs to the first step only. A frame granted three steps resets interpolation
    // once, and a frame granted none leaves it alone.
    if (firstStep)
    {
        CallService(s_Callbacks[kPhysicsResetInterpolation]);
        CallService(s_Callbacks[kPhysics2DResetInterpolation]);
    }
    CallService(s_Services.audioFixedUpdate);
    {
        FrameTimingScope timing(counters.fixedBehaviourUpdate);
        UpdateBehaviours(GetFixedBehaviourManager());
    }
    {
        FrameTimingScope timing(counters.animation);
        CallService(s_Callbacks[kAnimatorFixedFirstPass]);
        CallService(s_Callbacks[kLegacyAnimationUpdate]);
    }
    {
        FrameTimingScope timing(counters.fixedPhysics);
        CallService(s_Callbacks[kPhysicsFixedStep]);
        CallService(s_Callbacks[kPhysics2DFixedStep]);
    }
    // Animator work is split around physics: the first pass runs before the physics steps and this
    // one after them.
    CallService(s_Callbacks[kAnimatorFixedSecondPass]);
    RunDelayedCalls(kDelayedCallsAfterFixedStep);
}

void RunFixedSteps()
{
    uint32_t steps = 0;
    // The default must be false, or a missing time service would keep this loop going forever.
    // With answers true, true, false, the calls are RunFixedStep(true) and RunFixedStep(false),
    // and the recorded count is 2.
    while (QueryService(s_Services.grantFixedStep, false))
    {
        RunFixedStep(steps == 0);
        ++steps;
    }
    GetFrameTimingCounters().fixedStepCount = steps;
}

void StartFrame()
{
    CallService(s_Services.integrateProceduralMaterials);
    CallService(s_Services.releaseFinalizedRecords);
    CallService(s_Services.updateCursorInsideWindow);
    CallService(s_Services.advanceFrameTime);
    CallService(s_Services.updateWebArchiveStreams);
    GetPreloadManager().UpdatePreloadingPerFrame();
    CallService(s_Services.notifyInvisibleRenderers);
    CallService(s_Services.releaseIdleRenderTextures, kRenderTextureIdleFrames);
    CallService(s_Services.cleanupTextCache, kTextCacheIdleFrames);
    CallService(s_Services.processInput);
    RunDelayedCalls(kDelayedCallsAfterInput);
    // Without a clock there is no game time to stand still.
    if (std::fabs(QueryService(s_Services.getTimeScale, 1.0f)) < kZeroTimeScale)
        CallService(s_Callbacks[kPhysicsZeroTimeStep]);
    CallService(s_Services.dispatchShellEvents);
}

void UpdateScripts()
{
    FrameTimingCounters& counters = GetFrameTimingCounters();
    // GUI and mouse events go out before the behaviours update, so scripts see their effects in
    // the same frame.
    CallService(s_Services.dispatchGUIEvents);
    CallService(s_Services.sendMouseEvents);
    CallService(s_Callbacks[kNavigationUpdate]);
    {
        FrameTimingScope timing(counters.behaviourUpdate);
        UpdateBehaviours(GetBehaviourManager());
    }
    RunDelayedCalls(kDelayedCallsAfterUpdate);
    {
        FrameTimingScope timing(counters.animation);
        CallService(s_Callbacks[kAnimatorFrameFirstPass]);
        CallService(s_Callbacks[kLegacyAnimationUpdate]);
        CallService(s_Callbacks[kAnimatorFrameSecondPass]);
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
    if (QueryService(s_Services.isDeviceValid, false))
        CallService(s_Callbacks[kPhysicsCloth]);
    CallService(s_Services.endParticleUpdate);
    CallService(s_Services.syncParticleJobs);
    CallService(s_Services.updateAllRenderers);
    // Asked again instead of reusing the answer from the cloth test, because several services have
    // run since then.
    if (QueryService(s_Services.isDeviceValid, false))
    {
        FrameTimingScope timing(counters.skinning);
        CallService(s_Services.skinMeshes);
    }
}

void RenderAndPresent()
{
    if (QueryService(s_Services.isDeviceValid, false))
        CallService(s_Services.updateVideoTextures);
    FrameTimingScope timing(GetFrameTimingCounters().rendering);
    // This may return with nothing drawn; the delayed calls, the end of the device frame and the
    // present below still run.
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
    if (!textFieldWasActive && QueryService(s_Services.isTextFieldInputActive, false))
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
    // A service called during the frame could lead back here. The nested call returns without
    // touching the flag, which still belongs to the outer frame.
    if (s_InPlayerLoop)
    {
        ErrorString("PlayerLoop called recursively!");
        return;
    }
    s_InPlayerLoop = true;

    StartFrame();
    RunFixedSteps();
    // Placed outside the step loop, so it runs once per frame even when no step was granted, and
    // before the scripts update.
    CallService(s_Callbacks[kPhysicsInterpolation]);
    CallService(s_Callbacks[kPhysics2DInterpolation]);
    // Sampled before UpdateScripts, whose GUI events can move the focus. EndFrame compares it with
    // the state at the end: false then true resets the axes, while true then true leaves them
    // alone.
    const bool textFieldWasActive = QueryService(s_Services.isTextFieldInputActive, false);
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
    // Without the device's entries there is no device to render with.
    if (!s_Services.isDeviceValid)
        return;
    // Each pass ends in one of three ways: a valid device leaves the loop to render, a handler
    // answering true tries again, and one answering false gives up on this frame. There is no
    // retry limit, so the handler must answer true only when another try makes sense.
    for (;;)
    {
        // Checked on each pass, since handling an invalid device may have left the frame that an
        // earlier pass began.
        if (!QueryService(s_Services.isDeviceInsideFrame, false))
            CallService(s_Services.beginDeviceFrame);
        if (QueryService(s_Services.isDeviceValid, false))
            break;
        if (!QueryService(s_Services.handleDeviceInvalidState, false))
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
    CallService(s_Services.presentHook, 1);
    CallService(s_Services.presentDevice);
    CallService(s_Services.presentHook, 0);
    GetFrameTimingCounters() = FrameTimingCounters();
}

int GetTargetFrameRate()
{
    return s_TargetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    // Kept as given, zero and negative values included. If the display link entry is still empty,
    // the rate is stored but nobody is told of it later.
    s_TargetFrameRate = rate;
    CallService(s_Services.setDisplayLinkFrameRate, rate);
}

// Built from the same slot list that declares the struct, so a new slot needs adding in one place
// only.
ORVUN_LIST_SLOTS(PlayerLoopServices, &GetPlayerLoopServices(), ORVUN_PLAYER_LOOP_SERVICES_SLOTS)
