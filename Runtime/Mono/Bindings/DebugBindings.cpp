#include "Runtime/Mono/Bindings/DebugBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ManagedExceptionLog.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/TextAsset.h"

namespace
{
// Script messages name the binding as their source.
constexpr const char* kDebugBindingFile = "artifacts/dAzuvoRivazo-armv7Generated/OrvunEngineDebug";
constexpr int kDebugBindingLine = 53;

int ContextInstanceID(MonoObject* context)
{
    Object* object = ManagedObjectToNativeOrNull<Object>(context);
    return object ? object->GetInstanceID() : 0;
}

void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    const int mode = level == 0   ? kLogModeFromScriptDebugLog | kLogModeScriptingLog
                     : level == 1 ? kLogModeFromScriptDebugLog | kLogModeWarning
                                  : kLogModeFromScriptDebugLog | kLogModeScriptingError;
    LogMessage(ConvertManagedString(message).c_str(), 0, kDebugBindingFile, kDebugBindingLine, mode,
               ContextInstanceID(context), 0);
}

void Debug_Internal_LogException(MonoObject* exception, MonoObject* context)
{
    LogManagedException(exception, ContextInstanceID(context), nullptr);
}

void Debug_OpenConsoleFile()
{
    ErrorString("Opening Console File is not supported on this platform.");
}

MonoBoolean Debug_get_developerConsoleVisible()
{
    return false;
}

DebugLineWatcher s_DebugLineWatcher = nullptr;

// The player has no lines to draw, no debugger to break into and no developer console.
void Debug_INTERNAL_CALL_DrawLine(const Vector3f* start, const Vector3f* end, const ColorRGBA* color, float duration,
                                  MonoBoolean depthTest)
{
    if (s_DebugLineWatcher)
        s_DebugLineWatcher(DebugLine{*start, *end, *color, duration, depthTest != 0});
}
void Debug_Break()
{
}
void Debug_DebugBreak()
{
}
void Debug_ClearDeveloperConsole()
{
}
void Debug_set_developerConsoleVisible(MonoBoolean)
{
}

// The scripts' console output: printed as it stands, past the log and the script log callback.
void OrvunLogWriter_WriteStringToOrvunLog(MonoString* text)
{
    if (text)
        ConsolePrintf("%s", ConvertManagedString(text).c_str());
}

MonoString* TextAsset_get_text(MonoObject* self)
{
    return NewManagedStringOrEmpty(ManagedObjectToNative<TextAsset>(self)->GetScript().c_str());
}

MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    const std::string& bytes = ManagedObjectToNative<TextAsset>(self)->GetScript();
    MonoArray* array = NewManagedArray(mono_get_byte_class(), bytes.size());
    if (!bytes.empty())
        memcpy(GetManagedArrayStart<char>(array), bytes.data(), bytes.size());
    return array;
}

const InternalCallEntry kDebugBindings[] = {
    {"OrvunEngine.Debug::Internal_Log", BindingFunction(Debug_Internal_Log)},
    {"OrvunEngine.Debug::Internal_LogException", BindingFunction(Debug_Internal_LogException)},
    {"OrvunEngine.Debug::OpenConsoleFile", BindingFunction(Debug_OpenConsoleFile)},
    {"OrvunEngine.Debug::get_developerConsoleVisible", BindingFunction(Debug_get_developerConsoleVisible)},
    {"OrvunEngine.Debug::INTERNAL_CALL_DrawLine", BindingFunction(Debug_INTERNAL_CALL_DrawLine)},
    {"OrvunEngine.Debug::Break", BindingFunction(Debug_Break)},
    {"OrvunEngine.Debug::DebugBreak", BindingFunction(Debug_DebugBreak)},
    {"OrvunEngine.Debug::ClearDeveloperConsole", BindingFunction(Debug_ClearDeveloperConsole)},
    {"OrvunEngine.Debug::set_developerConsoleVisible", BindingFunction(Debug_set_developerConsoleVisible)},
    {"OrvunEngine.OrvunLogWriter::WriteStringToOrvunLog", BindingFunction(OrvunLogWriter_WriteStringToOrvunLog)},
    // The same writer under the name a class library with its own log writer declares.
    {"System.IO.OrvunLogWriter::WriteStringToOrvunLog", BindingFunction(OrvunLogWriter_WriteStringToOrvunLog)},
};

const InternalCallEntry kTextAssetBindings[] = {
    {"OrvunEngine.TextAsset::get_text", BindingFunction(TextAsset_get_text)},
    {"OrvunEngine.TextAsset::get_bytes", BindingFunction(TextAsset_get_bytes)},
};
}  // namespace

void SetDebugLineWatcher(DebugLineWatcher watcher)
{
    s_DebugLineWatcher = watcher;
}

void RegisterDebugBindings()
{
    RegisterInternalCallList(kDebugBindings, std::size(kDebugBindings));
}

void RegisterTextAssetBindings()
{
    RegisterInternalCallList(kTextAssetBindings, std::size(kTextAssetBindings));
}
