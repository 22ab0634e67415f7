/*
 * Turns a managed exception into one log entry with message, stack traces and source position.
 * LogManagedException has ExtractManagedExceptionInfo call a managed helper for the message and
 * raw trace; PostprocessStackTrace then rewrites that trace through a second managed method, and
 * ParseStackTraceLocation picks file and line from the rewritten text. When a step fails, the
 * entry is still logged with what was gathered.
 */
#include "Runtime/Mono/ManagedExceptionLog.h"

#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <algorithm>
#include <cstdlib>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Files/Path.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingMethod.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/ScriptingThreads.h"

namespace
{
constexpr int kModeManagedExceptionEntry = 0x20104;

struct StackTraceLocation
{
    std::string file;
    int line;
    size_t end; // just past the ":"
};

// Finds the next "(at file:line" at or after from and turns backslashes into slashes. For "(at
// Assets/A.cs:12)" the file is "Assets/A.cs", and atoi stops at the bracket, giving 12.
bool FindLocation(const std::string& trace, size_t from, StackTraceLocation& location)
{
    const size_t at = trace.find("(at ", from);
    if (at == std::string::npos)
        return false;
    const size_t colon = trace.find(':', at + 4);
    if (colon == std::string::npos)
        return false;
    location.file = trace.substr(at + 4, colon - at - 4);
    std::replace(location.file.begin(), location.file.end(), '\\', '/');
    location.line = atoi(trace.c_str() + colon + 1);
    location.end = colon + 1;
    return true;
}

bool IsAbsolute(const std::string& path)
{
    return !path.empty() && path[0] == '/';
}
}

// The first location is the fallback, written out before it is tested. It stands when it is
// relative or starts with the base folder; otherwise the first relative path further down replaces
// it, if there is one. False can therefore come with file and line set.
bool ParseStackTraceLocation(const std::string& trace, int& line, std::string& file)
{
    StackTraceLocation location;
    if (!FindLocation(trace, 0, location))
        return false;
    file = location.file;
    line = location.line;
    const std::string& baseFolder = GetBaseFolder();
    if (location.file.compare(0, baseFolder.size(), baseFolder) == 0 || !IsAbsolute(location.file))
        return false;
    while (FindLocation(trace, location.end, location))
    {
        if (!IsAbsolute(location.file))
        {
            file = location.file;
            line = location.line;
            break;
        }
    }
    return true;
}

void PostprocessStackTrace(const std::string& rawStackTrace, std::string& out)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    // Without the managed method, out keeps what the caller put there, as it does when the method
    // throws.
    if (!manager || !manager->GetCommonClasses().postprocessStacktrace)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        out.clear();
        return;
    }
    ScriptingInvocation invocation(manager->GetCommonClasses().postprocessStacktrace);
    invocation.Arguments().AddString(rawStackTrace.c_str());
    invocation.Arguments().AddBoolean(true);
    invocation.logException = false;
    MonoObject* exception = nullptr;
    MonoObject* result = invocation.Invoke(&exception);
    if (exception)
    {
        ConsolePrintf("Failed to postprocess stacktrace\n");
        return;
    }
    out = ConvertManagedString(reinterpret_cast<MonoString*>(result));
}

void ExtractManagedExceptionInfo(MonoObject* exception, ManagedExceptionInfo& info)
{
    ScriptingManager* manager = GetScriptingManagerPtr();
    ScriptingMethod* extract = manager ? manager->GetCommonClasses().extractStringFromExceptionInternal : nullptr;
    if (!extract)
        return;
    if (!IsCurrentThreadAttachedToScripting())
    {
        ErrorString(kThreadNotAttachedMessage);
        return;
    }
    MonoString* message = nullptr;
    MonoString* stackTrace = nullptr;
    // Mono takes the exception object itself but the address of each string pointer, since the
    // helper writes its results there.
    void* arguments[] = {exception, &message, &stackTrace};
    MonoObject* secondException = nullptr;
    mono_runtime_invoke(extract->monoMethod, nullptr, arguments, &secondException);
    if (secondException)
    {
        // Only the class name is given: extracting this exception's text would take the very
        // method that just threw.
        ErrorString(std::string("Couldn't extract exception string from exception (another exception of class '") +
                    mono_class_get_name(mono_object_get_class(secondException)) +
                    "' was thrown while processing the stack trace)");
        return;
    }
    info.message = ConvertManagedString(message);
    const std::string raw = ConvertManagedString(stackTrace);
    // The message is already stored, so an exception without a trace keeps it.
    if (raw.empty())
        return;
    info.rawStackTrace = raw;
    PostprocessStackTrace(raw, info.processedStackTrace);
    ParseStackTraceLocation(info.processedStackTrace, info.line, info.file);
}

void LogManagedException(MonoObject* exception, int instanceID, const char* prefix)
{
    ManagedExceptionInfo info;
    ExtractManagedExceptionInfo(exception, info);
    if (prefix && *prefix)
        info.message = prefix + info.message;
    LogMessageWithStack(info.message.c_str(), info.processedStackTrace.c_str(), info.rawStackTrace.c_str(),
                        info.errorNumber, info.file.c_str(), info.line, kModeManagedExceptionEntry, instanceID, 0);
}
