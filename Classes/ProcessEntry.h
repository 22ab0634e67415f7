#pragma once
// What runs before the application delegate exists: the OS-version flags and the console hook,
// and the hand-over of the command line to the engine.
//
// There are no ahead-of-time compiled script modules to register: the runtime compiles the
// assemblies as it loads them, and the player is linked so that the plug-ins' platform-invoke
// declarations ("__Internal") find its exported functions.

#include <cstdarg>
#include <string>

// Fills the OS-version flags from the device's system version. When standard output is not a
// file, engine console output goes to the platform log (standard error) as well, unless both lead
// to the same terminal or pipe, where each line is then shown once.
void DetectOSVersion(const std::string& systemVersion);
// The console print hook that writes to the platform log; answers 1, so standard output gets the
// text too.
int NSLogConsoleHook(int kind, const char* format, va_list args);

// Runs the engine's one-time start-up and hands it the arguments ("-batchmode" and "-automated",
// any letter case, make the run non-interactive). Always 1.
int SetCommandLine(int argc, const char* const* argv);

// The platform log's marker line after the script modules' registration (there is no table to
// register; the line stays where readers of the log look for it).
void LogRegisteredScriptModules();
