#include "Classes/ShellEvents.h"

#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
ShellEventFlags s_Flags;
}  // namespace

ShellEventFlags& GetShellEventFlags()
{
    return s_Flags;
}

void NotifyDisplaysUpdated()
{
    s_Flags.displaysUpdated = true;
}

void DeliverShellEvents()
{
    const ShellEventFlags raised = s_Flags;
    s_Flags = ShellEventFlags();
    if (raised.displaysUpdated && IsScriptingRuntimeInitialized())
        CallStaticMethodByClassName("Display", "FireDisplaysUpdated", nullptr);
}
