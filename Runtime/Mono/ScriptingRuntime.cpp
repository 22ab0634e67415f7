#include "Runtime/Mono/ScriptingRuntime.h"

#include <poll.h>
#include <signal.h>

#include <cerrno>
#include <cstdlib>

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/threads.h>

#include <algorithm>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/ThreadSanitizer.h"
#include "Runtime/Mono/Bindings/AssetBundleBindings.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/Bindings/DebugBindings.h"
#include "Runtime/Mono/Bindings/EnvironmentBindings.h"
#include "Runtime/Mono/Bindings/GameObjectBindings.h"
#include "Runtime/Mono/Bindings/MathBindings.h"
#include "Runtime/Mono/Bindings/MonoBehaviourBindings.h"
#include "Runtime/Mono/Bindings/NativeWrapperBindings.h"
#include "Runtime/Mono/Bindings/ObjectBindings.h"
#include "Runtime/Mono/Bindings/ProfilerBindings.h"
#include "Runtime/Mono/Bindings/RandomBindings.h"
#include "Runtime/Mono/Bindings/ResourcesBindings.h"
#include "Runtime/Mono/Bindings/TransformBindings.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInternalCalls.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Objects/IScriptingBridge.h"
#include "Runtime/Objects/ModuleRegistration.h"

namespace
{
struct InternalCallList
{
    const InternalCallEntry* entries;
    size_t count;
};

std::vector<InternalCallList>& PendingInternalCalls()
{
    static std::vector<InternalCallList> s_Lists;
    return s_Lists;
}

std::vector<std::string> s_PlatformAssemblyFolders;
enum RuntimeState
{
    kNotStarted,
    kStarted,
    kShutDown,
};
RuntimeState s_State = kNotStarted;

void RegisterInternalCalls()
{
    RegisterEngineInternalCalls();
    RegisterMathBindings();
    RegisterObjectBindings();
    RegisterGameObjectBindings();
    RegisterTransformBindings();
    RegisterRandomBindings();
    RegisterProfilerBindings();
    RegisterAsyncOperationBindings();
    RegisterDebugBindings();
    RegisterEnvironmentBindings();
    RegisterTextAssetBindings();
    RegisterMonoBehaviourBindings();
    RegisterAssetBundleBindings();
    RegisterResourcesBindings();
    RegisterNativeWrapperBindings();
    for (const InternalCallList& list : PendingInternalCalls())
        RegisterInternalCallList(list.entries, list.count);
    // The optional modules' own bindings come right after the engine's list.
    RunModuleBindingRegistrations();
}
}

// The runtime keeps what it allocates for its types and images until the process ends, also after
// its clean-up; the leak checker of sanitized builds is told so.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libmonosgen-2.0.so\n";
}

void RegisterInternalCallList(const InternalCallEntry* entries, size_t count)
{
    for (size_t i = 0; i < count; ++i)
        mono_dangerous_add_raw_internal_call(entries[i].name, entries[i].function);
}

void AddInternalCalls(const InternalCallEntry* entries, size_t count)
{
    if (s_State != kNotStarted)
    {
        ErrorString("Internal calls must be added before the scripting runtime starts; these are ignored");
        return;
    }
    PendingInternalCalls().push_back({entries, count});
}

bool InitializeScriptingRuntime(const std::vector<std::string>& folders, const std::string& configFolder)
{
    if (s_State != kNotStarted)
    {
        ErrorString("The scripting runtime can be started only once per process");
        return false;
    }
    if (folders.empty())
    {
        ErrorString("The scripting runtime needs at least one assembly folder");
        return false;
    }
    for (size_t i = 0; i < folders.size(); ++i)
        ConsolePrintf("Mono path[%d] = '%s'\n", static_cast<int>(i), folders[i].c_str());
    ConsolePrintf("Mono config path = '%s'\n", configFolder.c_str());

    // The class libraries live in the installed runtime, so its own root stays in place; our
    // folders are searched for the engine's and the game's assemblies.
    std::string searchPath;
    for (const std::string& folder : folders)
        searchPath += (searchPath.empty() ? "" : ":") + folder;
    mono_set_assemblies_path(searchPath.c_str());
    s_PlatformAssemblyFolders = folders;

    // The engine calls into the runtime from threads in any state (internal calls are raw), as the
    // classic runtime allowed; the hybrid policy's state checks abort start-up under load instead.
    setenv("MONO_THREADS_SUSPEND", "preemptive", 0);
    // The class libraries' native library maps (SQLite) come from the installed configuration.
    mono_config_parse(nullptr);
    // Crashes outside managed code reach the crash handlers installed before the runtime.
    mono_set_signal_chaining(1);
    // File and line in managed stack traces need the debug symbols read.
    mono_debug_init(MONO_DEBUG_FORMAT_MONO);
    MonoDomain* domain = mono_jit_init_version("Orvun Root Domain", "v4.0.30319");
    if (!domain)
        return false;
    s_State = kStarted;
    mono_thread_set_main(mono_thread_current());
    mono_security_set_core_clr_platform_callback(IsPlatformAssembly);

    InitializeManagedArrayLayout();
    RegisterInternalCalls();
    // From here on objects bind their wrappers through the runtime's pinned handles.
    SetScriptingBridge(&GetMonoScriptingBridge());
    return true;
}

void CleanupScriptingRuntime()
{
    if (s_State != kStarted)
        return;
    // The runtime's own clean-up marks it shutting down, ends its thread pool and stops the
    // threads it still knows before it releases the root domain.
    SetScriptingBridge(nullptr);
    mono_jit_cleanup(mono_get_root_domain());
    DeleteCoroutinesAwaitingFinalisers();
    s_State = kShutDown;
    s_PlatformAssemblyFolders.clear();
}

bool IsScriptingRuntimeInitialized()
{
    return s_State == kStarted;
}

void CollectManagedGarbage()
{
    if (s_State == kStarted)
        mono_gc_collect(mono_gc_max_generation());
}

int IsPlatformAssembly(const char* path)
{
    std::string folder(path ? path : "");
    std::replace(folder.begin(), folder.end(), '\\', '/');
    const size_t slash = folder.rfind('/');
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash);
    const bool platform =
        std::find(s_PlatformAssemblyFolders.begin(), s_PlatformAssemblyFolders.end(), folder) !=
        s_PlatformAssemblyFolders.end();
    ConsolePrintf(platform ? "Platform assembly: %s (this message is harmless)\n"
                           : "Non platform assembly: %s (this message is harmless)\n",
                  path ? path : "");
    return platform;
}

#if ORVUN_THREAD_SANITIZER
// The runtime stops threads for a collection with a signal whose handler waits in sigsuspend for
// the restart signal. ThreadSanitizer holds back a signal that arrives outside a call it counts as
// blocking, and sigsuspend is not one, so the restart never runs and the collection hangs. This
// definition replaces the sanitizer's weak one: ppoll opens the same mask for its wait and is a
// blocking call to the sanitizer, which then runs the restart handler at once. Like sigsuspend it
// returns -1 with EINTR, at the latest after a second, and the runtime's loop checks its restart.
extern "C" int sigsuspend(const sigset_t* mask)
{
    const timespec wait = {1, 0};
    ppoll(nullptr, 0, &wait, mask);
    errno = EINTR;
    return -1;
}
#endif
