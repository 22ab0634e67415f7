#pragma once
// The internal calls of the script bridge itself, registered with every start-up.

#include "Runtime/Core/Utilities/SlotTable.h"

void RegisterEngineInternalCalls();

// What the unhandled-exception binding asks of the application shell, which fills it at start-up:
// end the process at once so that the crash reporter records the state. While it is empty the
// binding reports the exception and aborts.
#define ORVUN_SCRIPTING_CRASH_SERVICES_SLOTS(SLOT) \
    SLOT(Shell, void (*)(), forceCrash)

struct ScriptingCrashServices
{
    ORVUN_SCRIPTING_CRASH_SERVICES_SLOTS(ORVUN_DECLARE_SLOT)
};

ScriptingCrashServices& GetScriptingCrashServices();
