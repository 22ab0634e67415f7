#pragma once
// The internal calls of the script bridge itself, registered with every start-up.

void RegisterEngineInternalCalls();

// What the unhandled-exception binding asks of the application shell, which fills it at start-up:
// end the process at once so that the crash reporter records the state. While it is empty the
// binding reports the exception and aborts.
struct ScriptingCrashServices
{
    void (*forceCrash)() = nullptr;
};

ScriptingCrashServices& GetScriptingCrashServices();
