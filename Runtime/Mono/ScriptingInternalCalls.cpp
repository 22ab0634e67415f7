#include "Runtime/Mono/ScriptingInternalCalls.h"

#include <mono/metadata/loader.h>

#include <cstdlib>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace
{
ScriptingCrashServices s_CrashServices;

// Nobody caught the exception: on the main thread the game cannot go on, so it ends at once and
// leaves a crash behind; other threads' exceptions end only their thread.
void UnhandledExceptionHandler_HandleUnhandledException(MonoObject* /*sender*/, MonoObject* /*args*/)
{
    if (!Thread::CurrentThreadIsMainThread())
        return;
    if (s_CrashServices.forceCrash)
        s_CrashServices.forceCrash();
    ErrorString("Unhandled managed exception on the main thread; ending the process");
    std::abort();
}
}

ScriptingCrashServices& GetScriptingCrashServices()
{
    return s_CrashServices;
}

void RegisterEngineInternalCalls()
{
    mono_add_internal_call("OrvunEngine.UnhandledExceptionHandler::HandleUnhandledException",
                           reinterpret_cast<const void*>(UnhandledExceptionHandler_HandleUnhandledException));
}

ORVUN_LIST_SLOTS(ScriptingCrashServices, &GetScriptingCrashServices(), ORVUN_SCRIPTING_CRASH_SERVICES_SLOTS)
