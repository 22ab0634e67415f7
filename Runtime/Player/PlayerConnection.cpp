/*
 * Fills the service tables through which the player loop, the engine, the world and the asset
 * bundles reach the managers. The entries are lambdas without captures that look up their manager
 * on each call, so they can be installed before the managers exist and stay usable when a manager
 * is replaced. ConnectPlayer installs nearly everything, including the loading thread's entries
 * and the script bindings. ConnectWebArchives adds the stream update separately.
 */
#include "Runtime/Player/PlayerConnection.h"

#include "Runtime/Core/Threads/MainThreadReleases.h"
#include "Runtime/Loading/AssetBundle.h"
#include "Runtime/Loading/WebArchiveStream.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Loading/WorldServices.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/Bindings/ApplicationBindings.h"
#include "Runtime/Player/Bindings/TimeBindings.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LoadingThreadScripting.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Every global manager exists once the engine has started; before that (or after the shut-down
// destroyed them) there is nothing to advance, so each entry skips a missing manager.
void ConnectTime(PlayerLoopServices& loop, EngineServices& engine, WorldServices& world)
{
    loop.advanceFrameTime = [] {
        if (TimeManager* time = GetTimeManagerPtr())
            time->Update();
    };
    // The answer tells the loop whether a fixed step is due; without a time manager it is false,
    // so no step is granted.
    loop.grantFixedStep = [] {
        TimeManager* time = GetTimeManagerPtr();
        return time && time->StepFixedTime();
    };
    // Without a clock the game time stands still, as with a scale of 0.
    loop.getTimeScale = [] {
        TimeManager* time = GetTimeManagerPtr();
        return time ? time->GetTimeScale() : 0.0f;
    };
    // SetPlayerPause calls this on each change of state, both when pausing and when resuming.
    engine.resetTimeToNominalStep = [] {
        if (TimeManager* time = GetTimeManagerPtr())
            time->NominalStepNextFrame();
    };
    world.didLoadLevel = [] {
        if (TimeManager* time = GetTimeManagerPtr())
            time->DidLoadLevel();
    };
}

void ConnectInput(PlayerLoopServices& loop, EngineServices& engine)
{
    loop.processInput = [] {
        if (InputManager* input = GetInputManagerPtr())
            input->ProcessInput();
    };
    loop.inputEndFrame = [] {
        if (InputManager* input = GetInputManagerPtr())
            input->InputEndFrame();
    };
    loop.resetInputAxes = [] {
        if (InputManager* input = GetInputManagerPtr())
            input->ResetInputAxes();
    };
    // Only ever sets the flag. NotifyPlayerQuit calls it before scripts receive OnApplicationQuit.
    engine.setQuitRequested = [] {
        if (InputManager* input = GetInputManagerPtr())
            input->SetShouldQuit(true);
    };
}

// A bundle is checked against the build settings' class hashes and the script assets loaded now.
void ConnectAssetBundleChecks(AssetBundleServices& bundles)
{
    // Without build settings the hash is 0, the same value the caller would get for a hash that is
    // itself 0.
    bundles.runtimeClassHash = [](int classID) -> UInt32 {
        const BuildSettings* settings = FindBuildSettings();
        return settings ? settings->GetRuntimeClassHash(classID) : 0;
    };
    // Scans the loaded MonoScript objects and stops at the first whose class name, namespace and
    // assembly all match. On false, hash and fullName are left untouched, so the caller must test
    // the result before reading them.
    bundles.loadedScriptHash = [](const AssetBundleScriptInfo& info, UInt32& hash, std::string& fullName) {
        std::vector<Object*> scripts;
        Object::FindObjectsOfType(MonoScript::kClassID, &scripts, true);
        for (Object* object : scripts)
        {
            // The cast relies on the search above, which asks for MonoScript's class ID.
            const MonoScript& script = *static_cast<MonoScript*>(object);
            if (script.GetScriptClassName() == info.className && script.GetNameSpace() == info.nameSpace &&
                script.GetAssemblyName() == info.assemblyName)
            {
                hash = script.GetPropertiesHash();
                fullName = script.GetFullClassName();
                return true;
            }
        }
        return false;
    };
}
}  // namespace

void ConnectPlayer()
{
    // These are references to the shared tables, so each assignment takes effect in place and
    // nothing has to be handed back.
    PlayerLoopServices& loop = GetPlayerLoopServices();
    EngineServices& engine = GetEngineServices();
    WorldServices& world = GetWorldServices();
    ConnectTime(loop, engine, world);
    ConnectInput(loop, engine);
    loop.releaseFinalizedRecords = &RunQueuedMainThreadReleases;
    // The slot hands out a plain GameManager, so the cast holds only as long as this slot keeps a
    // DelayedCallManager. The mask is passed on unchanged.
    loop.runDelayedCalls = [](int mask) {
        if (GameManager* delayedCalls = GetGameManagerIfExists(kDelayedCallManagerSlot))
            static_cast<DelayedCallManager*>(delayedCalls)->Update(mask);
    };
    world.applyQualitySettings = [] {
        if (QualitySettings* quality = GetQualitySettingsPtr())
            quality->ApplySettings(-1, false);
    };
    ConnectAssetBundleChecks(GetAssetBundleServices());
    ConnectLoadingThreadToScripting();
    RegisterApplicationBindings();
    RegisterTimeBindings();
}

void ConnectWebArchives()
{
    GetPlayerLoopServices().updateWebArchiveStreams = &UpdateWebArchiveStreams;
}
