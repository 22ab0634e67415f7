#pragma once
// A managed exception becomes one engine log entry with its message, stack trace, file and line.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

struct ManagedExceptionInfo
{
    std::string message;
    std::string processedStackTrace;
    std::string rawStackTrace;
    int errorNumber = 0;
    std::string file;
    int line = -1;
};

void ExtractManagedExceptionInfo(MonoObject* exception, ManagedExceptionInfo& info);
// Rewrites a runtime stack trace into the engine's form through the engine assembly. Leaves out
// unchanged when that is not possible.
void PostprocessStackTrace(const std::string& rawStackTrace, std::string& out);
// Finds the "(at file:line)" location to report: the first one, unless it lies outside the game
// (an absolute path outside the base folder), in which case the first frame of the game's own
// scripts (a relative path) wins. False when the first location is not an engine frame.
bool ParseStackTraceLocation(const std::string& trace, int& line, std::string& file);
void LogManagedException(MonoObject* exception, int instanceID, const char* prefix);
