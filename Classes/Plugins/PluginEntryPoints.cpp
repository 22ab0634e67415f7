// The game's native plug-ins, called by the scripts through [DllImport("__Internal")]. Every text
// is copied on entry; answers reach the scripts only through SendScriptMessage, at the next frame.
// This file is linked into the programs as an object of its own, so that every entry point is in
// the program for the scripts to find.

#include <cstdint>
#include <cstdio>
#include <string>

#include "Classes/LibEntryPoints.h"
#include "Classes/Plugins/MiniWebController.h"
#include "Classes/Plugins/ObjectBridge.h"
#include "Classes/Plugins/OrvunUtils.h"
#include "Classes/ScriptMessageQueue.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"

namespace
{
std::string Text(const char* text)
{
    return text ? text : "";
}

// Where location answers go: the latest caller's object and method, for every request still
// waiting.
struct Location
{
    std::string callbackObj;
    std::string callbackFun;
};

Location& SharedLocation()
{
    static Location s_Location;
    return s_Location;
}

void AnswerLocation(const LocationReading* reading, const std::string&)
{
    char reply[64] = "1,0,0";
    if (reading)
        std::snprintf(reply, sizeof(reply), "0,%f,%f", reading->latitude, reading->longitude);
    const Location& location = SharedLocation();
    SendScriptMessage(location.callbackObj.c_str(), location.callbackFun.c_str(), reply);
}
}  // namespace

#define ORVUN_PLUGIN extern "C" __attribute__((visibility("default"), used))

ORVUN_PLUGIN void showMiniWebView(const char* url)
{
    MiniWebController::Show(GetShellHost(), Text(url));
}

ORVUN_PLUGIN void setServerIPURL(const char* url, const char* pid)
{
    OrvunUtils::setServerIPURL(Text(url).c_str());
    OrvunUtils::SetPid(ParsePlayerId(pid));
}

ORVUN_PLUGIN void showAlertBox(const char* message, const char* object, const char* method)
{
    ShowScriptAlert(GetShellHost(), Text(message), {"Xác nhận"}, Text(object), Text(method));
}

ORVUN_PLUGIN void showConfirmBox(const char* message, const char* object, const char* method)
{
    ShowScriptAlert(GetShellHost(), Text(message), {"Xác nhận", "Hủy"}, Text(object), Text(method));
}

ORVUN_PLUGIN void getLocation(const char* object, const char* method)
{
    SharedLocation() = {Text(object), Text(method)};
    Host& host = GetShellHost();
    // In a window only the scenario's readings give a location: without one to come the request
    // fails at once, as a device without a location fails it, rather than wait for good.
    if (host.GetOptions().window && !host.ScenarioHasPending(ScenarioEventKind::kLocation))
    {
        LogString("getLocation: no location is available in this window");
        AnswerLocation(nullptr, "no location");
        return;
    }
    host.GetLocation().RequestLocation(&AnswerLocation);
}

ORVUN_PLUGIN void getLocalLanguage(const char* object, const char* method)
{
    const std::vector<std::string>& languages = GetShellHost().GetDeviceProfile().GetLanguages();
    SendScriptMessage(Text(object).c_str(), Text(method).c_str(), languages.empty() ? "" : languages.front().c_str());
}

// The object bridge: handles of host objects (Classes/Plugins/ObjectBridge.h). The strings stay
// valid while the object lives; callers copy them at once (declared as IntPtr, since the runtime
// frees a string it receives as a return value).
ORVUN_PLUGIN void* OrvunNSObject_RetainObject(void* object)
{
    return BridgedObject::Retain(object) ? object : nullptr;
}

ORVUN_PLUGIN void OrvunNSObject_ReleaseObject(void* object)
{
    BridgedObject::Release(object);
}

ORVUN_PLUGIN int32_t OrvunNSError_Code(void* error)
{
    return BridgedError::Code(error);
}

ORVUN_PLUGIN const char* OrvunNSError_Description(void* error)
{
    return BridgedError::Description(error);
}

ORVUN_PLUGIN const char* OrvunNSError_Reason(void* error)
{
    return BridgedError::Reason(error);
}

ORVUN_PLUGIN const char* OrvunNSNotification_Name(void* notification)
{
    return BridgedNotification::Name(notification);
}
