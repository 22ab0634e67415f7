/*
 * Implements the native functions that the managed Application class calls, and binds each to its
 * managed name in one table. Most functions keep no state: they convert the arguments, ask the
 * engine object that owns the value and convert the answer back. The exception is the single
 * ApplicationServices object, whose function pointers the application shell fills in and which the
 * language, reachability and URL calls test before use. Log messages travel the other way, from
 * the engine into a managed handler, once a script has switched that on.
 * RegisterApplicationBindings must run before the script runtime starts.
 */
#include "Runtime/Player/Bindings/ApplicationBindings.h"

#include <mono/metadata/object.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "Runtime/Core/Files/ApplicationFolders.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/SlotInventory.h"
#include "Runtime/Core/Utilities/StringUtilities.h"
#include "Runtime/Loading/PreloadManager.h"
#include "Runtime/Loading/Screenshot.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/LevelRequests.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
constexpr int kPlatformCode = 8;
// The text scripts read as the engine version. The numeric build version is separate and comes
// from the build settings.
constexpr const char* kEngineVersion = "4.3.1f1";
// Returned when the shell supplies no language function. It must stay equal to the number the
// shell itself gives for a language outside its list, so that scripts see one "unknown" value.
constexpr int kUnknownLanguage = 40;

// Only raises a flag in the input manager and returns, so the calling script carries on after it.
// Application_CancelQuit lowers the same flag.
void Application_Quit()
{
    GetInputManager().SetShouldQuit(true);
}

void Application_CancelQuit()
{
    GetInputManager().SetShouldQuit(false);
}

int Application_get_loadedLevel()
{
    return GetLoadedLevelIndex();
}

MonoString* Application_get_loadedLevelName()
{
    return StdStringToManaged(GetLoadedLevelName());
}

// Starts a level load and gives the script an object to follow it with. Name and index are both
// handed on as they came; which of them decides is left to LoadLevelAsync. A null result means no
// load was started.
MonoObject* Application_LoadLevelAsync(MonoString* name, int index, MonoBoolean additive,
                                       MonoBoolean mustCompleteNextFrame)
{
    PreloadLevelOperation* operation = LoadLevelAsync(ConvertManagedString(name), index,
                                                      additive ? kLoadLevelAdditive : kLoadLevelSingle,
                                                      mustCompleteNextFrame);
    if (!operation)
        return nullptr;
    // The managed operation takes its own reference; the caller's is dropped.
    MonoObject* managed = AsyncOperationToManaged(operation);
    // Must come after the conversion: until the managed operation holds its own reference, this
    // one may be all that keeps the native operation alive. Leaving it out would leak one
    // operation per load.
    operation->Release();
    return managed;
}

MonoBoolean Application_get_isLoadingLevel()
{
    return IsLoadingLevel();
}

int Application_get_levelCount()
{
    return GetLevelCount();
}

// The name is not looked at: any name, even one that matches no level, gives 1. The version that
// takes an index does check its argument.
float Application_GetStreamProgressForLevelByName(MonoString*)
{
    return 1.0f;
}

float Application_GetStreamProgressForLevel(int index)
{
    // Levels count as either fully there or absent, with nothing in between. With three levels in
    // the build, indices 0 to 2 give 1, while 3 and -1 give 0.
    return index >= 0 && index < GetLevelCount() ? 1.0f : 0.0f;
}

int Application_get_streamedBytes()
{
    return 0;
}

MonoBoolean Application_CanStreamedLevelBeLoadedByName(MonoString* name)
{
    // Converted once because both lookups below need it.
    const std::string levelName = ConvertManagedString(name);
    // An index of -1 means the build settings do not list the name. Only then is the second check
    // made, so a level outside the build list can still be reported as loadable.
    return GetBuildSettings().GetLevelIndexByName(levelName) != -1 || CanStreamedLevelBeLoaded(levelName);
}

MonoBoolean Application_CanStreamedLevelBeLoaded(int index)
{
    // The same range test as the stream progress by index, so the two agree: progress 1 exactly
    // where this is true.
    return index >= 0 && index < GetLevelCount();
}

MonoBoolean Application_get_isPlaying()
{
    return IsWorldPlaying();
}

// One function shared by the three properties whose answer here is fixed: isEditor, isWebPlayer
// and webSecurityEnabled. Giving one of them a real answer needs a function of its own and a
// changed table entry, not an edit here.
MonoBoolean Application_get_false()
{
    return false;
}

int Application_get_platform()
{
    return kPlatformCode;
}

MonoBoolean Application_get_runInBackground()
{
    // Fetched as a pointer, so a script that asks while there are no settings reads false.
    PlayerSettings* settings = GetPlayerSettingsPtr();
    return settings && settings->runInBackground;
}

void Application_set_runInBackground(MonoBoolean value)
{
    PlayerSettings& settings = GetPlayerSettings();
    // The cast turns any non-zero byte into true before comparing, so a 2 from the managed side
    // equals a stored true. Setting the value it already has ends here and leaves the pause state
    // alone.
    if (settings.runInBackground == static_cast<bool>(value))
        return;
    settings.runInBackground = value;
    // Allowing background running also sets the player running at once. Switching it off only
    // stores the setting; nothing is paused here.
    if (value)
        SetPlayerPause(kPlayerRunning);
}

void Application_DontDestroyOnLoad(MonoObject* target)
{
    // An argument with no native object behind it is ignored without an error.
    if (Object* object = ManagedObjectToNativeOrNull<Object>(target))
        DontDestroyOnLoad(object);
}

MonoString* Application_get_dataPath()
{
    return StdStringToManaged(GetDataPath());
}

MonoString* Application_get_streamingAssetsPath()
{
    return StdStringToManaged(GetStreamingAssetsPath());
}

// The folder, or the empty text after reporting that there is none.
std::string WritableFolder(std::string (*folder)(), const char* what)
{
    const std::string path = folder();
    if (path.empty())
        ErrorString(std::string("The ") + what + " folder is not available: the platform gives none or it cannot be made");
    // The empty path is still returned after the error, so the script gets an empty string rather
    // than an exception from here. Callers in managed code have to test for it before building
    // file names.
    return path;
}

MonoString* Application_get_persistentDataPath()
{
    return StdStringToManaged(WritableFolder(&GetPersistentDataPath, "persistent data"));
}

MonoString* Application_get_temporaryCachePath()
{
    return StdStringToManaged(WritableFolder(&GetTemporaryCachePath, "temporary cache"));
}

int Application_get_systemLanguage()
{
    // The entry is read once, in the condition, and called only if the shell has set it. Otherwise
    // the script gets an error in the log and the number for an unknown language.
    if (int (*language)() = GetApplicationServices().systemLanguage)
        return language();
    ErrorString("The application shell gives no system language");
    return kUnknownLanguage;
}

int Application_get_internetReachability()
{
    if (int (*reachability)() = GetApplicationServices().internetReachability)
        return reachability();
    ErrorString("The application shell gives no network reachability");
    // Zero is also the shell's number for no network, so a script treats a missing entry as being
    // offline.
    return 0;
}

void Application_OpenURL(MonoString* url)
{
    // Nothing comes back to the script from either branch; a missing entry shows only as the
    // logged error.
    if (void (*openURL)(const std::string&) = GetApplicationServices().openURL)
        openURL(ConvertManagedString(url));
    else
        ErrorString("The application shell cannot open URLs");
}

// The capture joins the file name to the Documents folder itself.
void Application_CaptureScreenshot(MonoString* fileName, int superSize)
{
    RequestScreenshot(ConvertManagedString(fileName), superSize);
}

MonoString* Application_get_srcValue()
{
    return StdStringToManaged(GetPlayerSettings().GetSrcValue());
}

MonoString* Application_get_absoluteURL()
{
    return StdStringToManaged(GetPlayerSettings().GetAbsoluteURL());
}

void Application_Internal_ExternalCall(MonoString* script)
{
    // The script text is not run, only logged behind a prefix: "foo()" becomes "External Call:
    // foo()". The joined string is a temporary that lives until the call ends, which is long
    // enough for its c_str().
    LogMessage(("External Call: " + ConvertManagedString(script)).c_str(), 0, "", 0, kLogModeLog, 0, 0);
}

MonoString* Application_get_orvunVersion()
{
    return NewManagedStringOrEmpty(kEngineVersion);
}

int Application_GetBuildOrvunVersion()
{
    return GetBuildSettings().GetNumericVersion();
}

int Application_GetNumericOrvunVersion(MonoString* version)
{
    // The temporary string outlives the parse because it is destroyed only at the end of the full
    // expression. Splitting this into a stored char pointer and a later call would leave the
    // pointer dangling.
    return static_cast<int>(ParseNumericVersion(ConvertManagedString(version).c_str()));
}

MonoString* Application_get_webSecurityHostUrl()
{
    return NewManagedStringOrEmpty("");
}

// Deliberate crashes for testing crash reporting.
void Application_CommitSuicide(int mode)
{
    // Mode 0 prints a line and then aborts, mode 1 goes through the fatal error path, and mode 2
    // aborts without a message. Any other number returns to the script with nothing done.
    if (mode == 0)
    {
        ConsolePrintf("Committing suicide -- Intentionally Dereferencing NULL pointer\n");
        std::abort();
    }
    if (mode == 1)
        FatalErrorString("Intentionally caused fatal error");
    else if (mode == 2)
        std::abort();
}

int Application_get_targetFrameRate()
{
    return GetTargetFrameRate();
}

void Application_set_targetFrameRate(int rate)
{
    SetTargetFrameRate(rate);
}

// Every logged message goes to the script's handler while the runtime is up.
void ForwardLogToScripts(const std::string& message, const std::string& stack, int logType)
{
    // Messages can be logged before the scripting manager exists, so it is fetched as a pointer.
    // If the runtime, the manager or the managed handler is missing, the message is simply not
    // forwarded.
    ScriptingManager* manager = GetScriptingManagerPtr();
    if (!IsScriptingRuntimeInitialized() || !manager || !manager->GetCommonClasses().callLogCallback)
        return;
    ScriptingInvocation invocation(manager->GetCommonClasses().callLogCallback);
    // The arguments are added by position: message, stack, type. This order has to follow the
    // parameters of the managed handler.
    invocation.Arguments().AddString(message.c_str());
    invocation.Arguments().AddString(stack.c_str());
    invocation.Arguments().AddInt(logType);
    invocation.Invoke();
}

void Application_SetLogCallbackDefined(MonoBoolean defined, MonoBoolean threaded)
{
    // Passing null takes the forwarding function out again, so messages stop reaching scripts. The
    // threaded flag is handed on unchanged in both cases.
    SetScriptLogCallback(defined ? &ForwardLogToScripts : nullptr, threaded);
}

int Application_get_backgroundLoadingPriority()
{
    return GetPreloadManager().GetThreadPriority();
}

void Application_set_backgroundLoadingPriority(int priority)
{
    GetPreloadManager().SetThreadPriority(priority);
}

MonoObject* Application_RequestUserAuthorization(int mode)
{
    // The mode is reinterpreted as unsigned with its bits kept, as in
    // Application_HasUserAuthorization, so both calls describe a request in the same way.
    AsyncOperation* operation = GetUserAuthorizationManager().RequestUserAuthorization(static_cast<uint32_t>(mode));
    // The managed operation takes its own reference; the caller's is dropped.
    MonoObject* managed = AsyncOperationToManaged(operation);
    // As with level loads, the release has to follow the conversion, which needs the operation
    // still alive.
    operation->Release();
    return managed;
}

MonoBoolean Application_HasUserAuthorization(int mode)
{
    return GetUserAuthorizationManager().HasUserAuthorization(static_cast<uint32_t>(mode));
}

void Application_ReplyToUserAuthorizationRequest(MonoBoolean granted, MonoBoolean remember)
{
    GetUserAuthorizationManager().ReplyToUserAuthorizationRequest(granted, remember);
}

int Application_GetUserAuthorizationRequestMode_Internal()
{
    return static_cast<int>(GetUserAuthorizationManager().GetRequestedMode());
}

MonoBoolean Debug_get_isDebugBuild()
{
    return GetBuildSettings().isDebugBuild;
}

// Mono finds an internal call by the text "Namespace.Class::Method", so each string must match the
// managed declaration exactly. The signatures are not compared: a function whose parameters or
// result differ from the managed declaration would be called with the wrong layout. A new binding
// needs both its function above and an entry here.
const InternalCallEntry kApplicationBindings[] = {
    {"OrvunEngine.Application::Quit", BindingFunction(Application_Quit)},
    {"OrvunEngine.Application::CancelQuit", BindingFunction(Application_CancelQuit)},
    {"OrvunEngine.Application::get_loadedLevel", BindingFunction(Application_get_loadedLevel)},
    {"OrvunEngine.Application::get_loadedLevelName", BindingFunction(Application_get_loadedLevelName)},
    {"OrvunEngine.Application::LoadLevelAsync", BindingFunction(Application_LoadLevelAsync)},
    {"OrvunEngine.Application::get_isLoadingLevel", BindingFunction(Application_get_isLoadingLevel)},
    {"OrvunEngine.Application::get_levelCount", BindingFunction(Application_get_levelCount)},
    {"OrvunEngine.Application::GetStreamProgressForLevelByName", BindingFunction(Application_GetStreamProgressForLevelByName)},
    {"OrvunEngine.Application::GetStreamProgressForLevel", BindingFunction(Application_GetStreamProgressForLevel)},
    {"OrvunEngine.Application::get_streamedBytes", BindingFunction(Application_get_streamedBytes)},
    {"OrvunEngine.Application::CanStreamedLevelBeLoadedByName", BindingFunction(Application_CanStreamedLevelBeLoadedByName)},
    {"OrvunEngine.Application::CanStreamedLevelBeLoaded", BindingFunction(Application_CanStreamedLevelBeLoaded)},
    {"OrvunEngine.Application::get_isPlaying", BindingFunction(Application_get_isPlaying)},
    {"OrvunEngine.Application::get_isEditor", BindingFunction(Application_get_false)},
    {"OrvunEngine.Application::get_isWebPlayer", BindingFunction(Application_get_false)},
    {"OrvunEngine.Application::get_platform", BindingFunction(Application_get_platform)},
    {"OrvunEngine.Application::get_runInBackground", BindingFunction(Application_get_runInBackground)},
    {"OrvunEngine.Application::set_runInBackground", BindingFunction(Application_set_runInBackground)},
    {"OrvunEngine.Application::DontDestroyOnLoad", BindingFunction(Application_DontDestroyOnLoad)},
    {"OrvunEngine.Application::get_dataPath", BindingFunction(Application_get_dataPath)},
    {"OrvunEngine.Application::get_streamingAssetsPath", BindingFunction(Application_get_streamingAssetsPath)},
    {"OrvunEngine.Application::get_persistentDataPath", BindingFunction(Application_get_persistentDataPath)},
    {"OrvunEngine.Application::get_temporaryCachePath", BindingFunction(Application_get_temporaryCachePath)},
    {"OrvunEngine.Application::get_systemLanguage", BindingFunction(Application_get_systemLanguage)},
    {"OrvunEngine.Application::get_internetReachability", BindingFunction(Application_get_internetReachability)},
    {"OrvunEngine.Application::OpenURL", BindingFunction(Application_OpenURL)},
    {"OrvunEngine.Application::CaptureScreenshot", BindingFunction(Application_CaptureScreenshot)},
    {"OrvunEngine.Application::get_srcValue", BindingFunction(Application_get_srcValue)},
    {"OrvunEngine.Application::get_absoluteURL", BindingFunction(Application_get_absoluteURL)},
    {"OrvunEngine.Application::Internal_ExternalCall", BindingFunction(Application_Internal_ExternalCall)},
    {"OrvunEngine.Application::get_orvunVersion", BindingFunction(Application_get_orvunVersion)},
    {"OrvunEngine.Application::GetBuildOrvunVersion", BindingFunction(Application_GetBuildOrvunVersion)},
    {"OrvunEngine.Application::GetNumericOrvunVersion", BindingFunction(Application_GetNumericOrvunVersion)},
    {"OrvunEngine.Application::get_webSecurityEnabled", BindingFunction(Application_get_false)},
    {"OrvunEngine.Application::get_webSecurityHostUrl", BindingFunction(Application_get_webSecurityHostUrl)},
    {"OrvunEngine.Application::CommitSuicide", BindingFunction(Application_CommitSuicide)},
    {"OrvunEngine.Application::get_targetFrameRate", BindingFunction(Application_get_targetFrameRate)},
    {"OrvunEngine.Application::set_targetFrameRate", BindingFunction(Application_set_targetFrameRate)},
    {"OrvunEngine.Application::SetLogCallbackDefined", BindingFunction(Application_SetLogCallbackDefined)},
    {"OrvunEngine.Application::get_backgroundLoadingPriority", BindingFunction(Application_get_backgroundLoadingPriority)},
    {"OrvunEngine.Application::set_backgroundLoadingPriority", BindingFunction(Application_set_backgroundLoadingPriority)},
    {"OrvunEngine.Application::RequestUserAuthorization", BindingFunction(Application_RequestUserAuthorization)},
    {"OrvunEngine.Application::HasUserAuthorization", BindingFunction(Application_HasUserAuthorization)},
    {"OrvunEngine.Application::ReplyToUserAuthorizationRequest",
     BindingFunction(Application_ReplyToUserAuthorizationRequest)},
    {"OrvunEngine.Application::GetUserAuthorizationRequestMode_Internal",
     BindingFunction(Application_GetUserAuthorizationRequestMode_Internal)},
    {"OrvunEngine.Debug::get_isDebugBuild", BindingFunction(Debug_get_isDebugBuild)},
};
}  // namespace

// The object is created on the first call, so the shell can fill it in without depending on the
// order in which static objects are constructed. It is returned by reference and shared: an entry
// written by the shell is what the bindings read on their next call.
ApplicationServices& GetApplicationServices()
{
    static ApplicationServices s_Services;
    return s_Services;
}

void RegisterApplicationBindings()
{
    // The count is taken from the array itself, so entries can be added or removed without
    // changing this line.
    AddInternalCalls(kApplicationBindings, std::size(kApplicationBindings));
}

// Uses the same slot list that declares the struct's members, so an entry added to that list
// appears in both places.
ORVUN_LIST_SLOTS(ApplicationServices, &GetApplicationServices(), ORVUN_APPLICATION_SERVICES_SLOTS)
