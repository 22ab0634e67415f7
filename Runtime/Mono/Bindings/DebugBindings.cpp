/*
 * Answers the managed Debug, OrvunLogWriter and TextAsset calls. A log call turns its managed
 * string into a native one and passes it to the engine log with a fixed source location and the
 * instance ID of the context object, while the console and break calls only report that they are
 * unsupported or do nothing. Text assets go the other way: their stored bytes are copied into a
 * new managed string or byte array. Two tables pair the managed names with these functions, and
 * each has its own registration function, which must run before a script makes the calls.
 */
#include "Runtime/Mono/Bindings/DebugBindings.h"

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstring>
#include <iterator>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Loading/PersistentManager.h"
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
// Goes out with each message of Debug_Internal_Log, so the logged location never tells which
// script line spoke.
constexpr int kDebugBindingLine = 53;

// The context is optional: without a native object behind it the ID is 0, and the message is still
// logged.
int ContextInstanceID(MonoObject* context)
{
    Object* object = ManagedObjectToNativeOrNull<Object>(context);
    return object ? object->GetInstanceID() : 0;
}

// Level 0 is a plain message and 1 a warning; any other value, 2 or -1 alike, is logged as an
// error.
void Debug_Internal_Log(int level, MonoString* message, MonoObject* context)
{
    const int mode = level == 0   ? kLogModeFromScriptDebugLog | kLogModeScriptingLog
                     : level == 1 ? kLogModeFromScriptDebugLog | kLogModeWarning
                                  : kLogModeFromScriptDebugLog | kLogModeScriptingError;
    // The converted string is a temporary that lives until LogMessage returns, so its characters
    // must not be kept beyond the call.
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

// Null while nobody watches; DrawLine then does nothing but test it.
DebugLineWatcher s_DebugLineWatcher = nullptr;

// The player has no lines to draw, no debugger to break into and no developer console.
void Debug_INTERNAL_CALL_DrawLine(const Vector3f* start, const Vector3f* end, const ColorRGBA* color, float duration,
                                  MonoBoolean depthTest)
{
    // The watcher gets a temporary copy of the line that ends with the call, so it has to copy
    // what it wants to keep.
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
    // The text is an argument and not the format, so a percent sign in it is printed as it is. A
    // null text prints nothing.
    if (text)
        ConsolePrintf("%s", ConvertManagedString(text).c_str());
}

// A text cut short by a zero byte or refused as not UTF-8 would reach the script as a shorter or
// empty text without a word: the asset and its file are named, its text stays what the rule makes.
void ReportDamagedText(const TextAsset& asset, const char* damage)
{
    // Without a persistent manager, or with no path known for the asset, the message leaves out
    // the part that names the file.
    const std::string path = GetPersistentManager() ? GetPersistentManager()->PathOfInstanceId(asset.GetInstanceID())
                                                    : std::string();
    const std::string where = path.empty() ? std::string() : FormatString(" in '%s'", path.c_str());
    ErrorStringObject(FormatString("The text asset '%s'%s %s.", asset.GetName(), where.c_str(), damage),
                      asset.GetInstanceID());
}

// Bytes "ab", zero, "cd" have size 5 but length 2: the script gets "ab" and the log names byte 2.
// An empty asset has both at 0 and gives an empty string with no report.
MonoString* TextAsset_get_text(MonoObject* self)
{
    const TextAsset& asset = *ManagedObjectToNative<TextAsset>(self);
    const std::string& bytes = asset.GetScript();
    const size_t length = std::strlen(bytes.c_str());
    MonoString* text = length != 0 ? mono_string_new_wrapper(bytes.c_str()) : nullptr;
    // Refused text is tested first, so an asset with both kinds of damage is reported once, as not
    // UTF-8.
    if (length != 0 && !text)
        ReportDamagedText(asset, "is not UTF-8 text: its text is empty");
    else if (length != bytes.size())
        ReportDamagedText(asset, FormatString("holds a zero byte at byte %zu: its text ends there", length).c_str());
    // Scripts get an empty string here, never null.
    return text ? text : mono_string_empty(mono_domain_get());
}

// Copies the stored bytes unchanged, zero bytes included, so data that get_text would cut short
// arrives whole.
MonoArray* TextAsset_get_bytes(MonoObject* self)
{
    const std::string& bytes = ManagedObjectToNative<TextAsset>(self)->GetScript();
    MonoArray* array = NewManagedArray(mono_get_byte_class(), bytes.size());
    // An empty asset gives an array of length 0, which has no first element to copy to.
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

// There is a single slot: a new watcher replaces the one before it.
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
