/*
 * Gives the loading thread its entries into the Mono runtime and tells a script reload how to
 * quiet that thread.
 */
#include "Runtime/Player/LoadingThreadScripting.h"

#include <mono/metadata/appdomain.h>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreads.h"

void ConnectLoadingThreadToScripting()
{
    PreloadThreadScripting scripting;
    // The domain travels as void* and is cast back to MonoDomain* in attachThread, so both entries
    // must agree on that type.
    scripting.currentDomain = [] { return static_cast<void*>(mono_domain_get()); };
    scripting.attachThread = [](void* domain) {
        if (!AttachCurrentThreadToScripting(static_cast<MonoDomain*>(domain)))
            ErrorString("The loading thread could not attach to the scripting runtime: every thread slot is taken");
    };
    scripting.detachThread = [] { DetachCurrentThreadFromScripting(); };
    SetPreloadThreadScripting(scripting);
    // No object may be in the middle of being read while the script assemblies are replaced.
    SetLoadingThreadDrain([] {
        PreloadManager& preload = GetPreloadManager();
        // Waiting comes before stopping, so queued operations are completed while their thread
        // still runs.
        preload.WaitForAllAsyncOperationsToComplete();
        preload.StopThread();
    });
}
