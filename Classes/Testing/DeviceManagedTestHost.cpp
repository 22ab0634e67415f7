// The managed test runner's program for the device classes' C# tests (ScriptingApi/Tests/Devices):
// Zuvarova, iPhone, iPhoneSettings and iPhoneUtils over the shell's bindings, on a host of its own
// started on a bundle of a temporary folder that holds the fixture movie as Data/Raw/intro.mp4 and
// as intro.mp4 at its top, and a damaged one; a loopback HTTP server serves the movie and a
// stalling address; the cameras play a 640 x 480 fixture movie. The tests change the device profile,
// make the host's platform objects, step the frame clock and touch the screen as a scenario would. The object bridge's plug-in entry
// points are linked in for the wrappers' platform invokes.

#include <sys/xattr.h>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "Classes/AdBindings.h"
#include "Classes/DeviceInfo.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/NotificationBindings.h"
#include "Classes/OrvunAppController.h"
#include "Classes/Plugins/ObjectBridge.h"
#include "Classes/ScreenManagerIPhone.h"
#include "Classes/ShellEvents.h"
#include "Classes/SystemVersion.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Classes/UI/OrvunView.h"
#include "Classes/ZuvarovaBindings.h"
#include "Classes/iPhoneSettingsBindings.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/NotificationCenter.h"
#include "Kits/Host/Testing/MovieFixture.h"
#include "Runtime/Audio/AudioClasses.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/IAudio.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Player/Testing/FrameClockedManagers.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Testing/LoopbackHttpServer.h"
#include <nlohmann/json.hpp>
#include "Testing/TempFolder.h"

namespace
{
Host s_Host;
std::string s_Folder;
LoopbackHttpServer* s_Server = nullptr;
ScreenManagerIPhone* s_Screen = nullptr;
OrvunView* s_View = nullptr;
// Not launched: the tests hand it the platform's notification callbacks themselves.
OrvunAppController* s_Controller = nullptr;

// Mono hands a managed bool over as one byte.
using ManagedBool = uint8_t;

void DeviceNatives_UseModel(MonoString* model)
{
    s_Host.GetDeviceProfile().SetModel(ConvertManagedString(model));
    SetDeviceInfoHost(&s_Host);
}

void DeviceNatives_UseIdentifiers(MonoString* vendor, MonoString* advertising, ManagedBool tracking)
{
    DeviceProfile& profile = s_Host.GetDeviceProfile();
    profile.SetVendorIdentifier(ConvertManagedString(vendor));
    profile.SetAdvertisingIdentifier(ConvertManagedString(advertising));
    profile.SetAdvertisingTracking(tracking != 0);
    SetDeviceInfoHost(&s_Host);
}

int DeviceNatives_VibrationCount() { return s_Host.GetApplication().GetVibrationCount(); }
bool DeviceNatives_IndicatorShown() { return s_Host.GetRootView().IsActivityIndicatorShown(); }
int DeviceNatives_IndicatorStyle() { return s_Host.GetRootView().GetActivityIndicatorStyle(); }
bool DeviceNatives_Use32BitSetting() { return GetPlayerSettings().use32BitDisplayBuffer; }
int DeviceNatives_RequestedOrientation() { return s_Screen->GetRequestedOrientation(); }

// The folder's filesystem answer: the attribute's byte, -1 when it is absent, -2 when the
// filesystem keeps no user attributes.
int DeviceNatives_NoBackupAttribute(MonoString* path)
{
    unsigned char value = 0;
    const ssize_t size = getxattr(ConvertManagedString(path).c_str(), kNoBackupAttribute, &value, 1);
    if (size == 1)
        return value;
    return errno == ENOTSUP ? -2 : -1;
}

MonoString* DeviceNatives_TestFolder() { return StdStringToManaged(s_Folder); }

void* DeviceNatives_NewError(int code, MonoString* description, MonoString* reason)
{
    return (new BridgedError(code, ConvertManagedString(description), ConvertManagedString(reason).c_str()))->Handle();
}

void* DeviceNatives_NewNotification(MonoString* name)
{
    Notification notification;
    notification.name = ConvertManagedString(name);
    return (new BridgedNotification(notification))->Handle();
}

void DeviceNatives_Release(void* handle) { BridgedObject::Release(handle); }

bool MovieNatives_Playing() { return IsFullScreenMoviePlaying(); }
int MovieNatives_PlayerPause() { return GetPlayerPause(); }
int MovieNatives_ShownFrames() { return s_Host.GetMoviePlayer().GetShownFrameCount(); }
MonoString* MovieNatives_BundleFolder() { return StdStringToManaged(s_Host.GetBundle().GetPath()); }
MonoString* MovieNatives_ServerUrl(MonoString* path) { return StdStringToManaged(s_Server->Url(ConvertManagedString(path))); }

// "<location> <network 0/1> <r> <g> <b> <a> <scaling> <cancel on touch 0/1>", the colour as the
// bytes it was given.
MonoString* MovieNatives_Request()
{
    const MoviePlayer::Request& request = s_Host.GetMoviePlayer().GetRequest();
    std::ostringstream text;
    text << request.source.location << ' ' << request.source.network;
    for (float channel : request.background)
        text << ' ' << static_cast<int>(channel * 255.0f + 0.5f);
    text << ' ' << request.scalingMode << ' ' << request.cancelOnTouch;
    return StdStringToManaged(text.str());
}

// Display-link ticks as the shell runs them while a movie plays.
void MovieNatives_RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        s_Host.GetFrameClock().NextFrame();
        UpdateFullScreenMovie();
    }
}

// A finger down and up in the middle of the screen.
void MovieNatives_Tap()
{
    const double now = s_Host.GetFrameClock().GetTimestamp();
    s_Host.GetTouchSource().Deliver(TouchReading{TouchPhase::kBegan, 0, 100.0f, 100.0f, 1}, now);
    s_Host.GetTouchSource().Deliver(TouchReading{TouchPhase::kEnded, 0, 100.0f, 100.0f, 1}, now);
}

// 1: a front camera; 2: one whose video is missing, as a camera in use by another program.
void WebCamNatives_UseCameras(MonoArray* names, MonoArray* flags)
{
    std::vector<CameraDescription> cameras;
    const size_t count = std::min(GetManagedArrayLength(names), GetManagedArrayLength(flags));
    for (size_t i = 0; i < count; ++i)
    {
        const int flag = GetManagedArrayStart<int32_t>(flags)[i];
        cameras.push_back({ConvertManagedString(GetManagedStringArrayElement(names, i)), (flag & 1) != 0,
                           s_Folder + ((flag & 2) ? "/missing.mp4" : "/camera.mp4")});
    }
    s_Host.GetDeviceProfile().SetCameras(cameras);
}

// Host ticks as BeginFrame runs them, then the player loop's video texture step.
void WebCamNatives_RunFrames(int count)
{
    for (int i = 0; i < count; ++i)
    {
        const double now = s_Host.GetFrameClock().NextFrame();
        s_Host.GetCameras().Advance(now, true);
        s_Host.GetMainQueue().RunPending();
        GetAudioInterface()->StepVideoTextures();
    }
}

void WebCamNatives_SetOrientation(int orientation) { s_Screen->SetScreenOrientation(orientation); }

MonoArray* WebCamNatives_Colours()
{
    std::vector<std::string> colours;
    for (const std::array<uint8_t, 3>& colour : IntroMovieColours())
        colours.push_back(std::to_string(colour[0]) + " " + std::to_string(colour[1]) + " " + std::to_string(colour[2]));
    return StringVectorToManagedArray(colours);
}

// Host ticks for that long, the adverts' answers and the main queue run as BeginFrame runs them,
// then the player loop's shell-event step.
void AdvertNatives_RunSeconds(double seconds)
{
    FrameClock& clock = s_Host.GetFrameClock();
    const double end = clock.GetTimestamp() + seconds;
    while (clock.GetTimestamp() < end)
    {
        s_Host.GetAdverts().Advance(clock.NextFrame());
        s_Host.GetMainQueue().RunPending();
    }
    DeliverShellEvents();
}

int AdvertNatives_PanelCount() { return static_cast<int>(s_Host.GetRootView().GetPanels().size()); }

// Bits 0 to 3: displays updated, banner clicked, banner loaded, interstitial loaded.
void AdvertNatives_Raise(int events)
{
    void (*const raise[])() = {&NotifyDisplaysUpdated, &NotifyBannerClicked, &NotifyBannerLoaded,
                               &NotifyInterstitialLoaded};
    for (int bit = 0; bit < 4; ++bit)
        if (events & (1 << bit))
            raise[bit]();
}

void AdvertNatives_Deliver() { DeliverShellEvents(); }

void NotificationNatives_Remote(MonoString* payload)
{
    s_Controller->DidReceiveRemoteNotification(s_Host.GetApplication(),
                                               nlohmann::json::parse(ConvertManagedString(payload)));
}

void NotificationNatives_Token(MonoArray* bytes)
{
    const uint8_t* start = GetManagedArrayStart<uint8_t>(bytes);
    s_Controller->DidRegisterForRemoteNotifications(
        s_Host.GetApplication(), nlohmann::json::binary({start, start + GetManagedArrayLength(bytes)}));
}

void NotificationNatives_Error(MonoString* description)
{
    s_Controller->DidFailToRegisterForRemoteNotifications(s_Host.GetApplication(),
                                                          {{"description", ConvertManagedString(description)}});
}

void NotificationNatives_UseSystem(MonoString* version) { SetOSVersionFlags(ConvertManagedString(version)); }

// The platform's fire date of the index-th scheduled notification; -1 for none.
double NotificationNatives_ScheduledFireDate(int index)
{
    const std::vector<LocalNotification> scheduled = s_Host.GetNotifications().GetScheduled();
    const LocalNotification* n = index < static_cast<int>(scheduled.size()) ? &scheduled[size_t(index)] : nullptr;
    return n && n->fireDate ? *n->fireDate : -1.0;
}

std::string DescribeValue(const PlatformValue& value)
{
    switch (value.kind)
    {
    case PlatformValue::Kind::kDictionary:
        return "dict[" + std::to_string(value.entries.size()) + "]";
    case PlatformValue::Kind::kArray:
        return "array[" + std::to_string(value.elements.size()) + "]";
    case PlatformValue::Kind::kData:
        return "data[" + std::to_string(value.bytes.size()) + "]";
    case PlatformValue::Kind::kDate:
        return "date(" + std::to_string(value.real) + ")";
    case PlatformValue::Kind::kString:
        return "string";
    case PlatformValue::Kind::kNumber:
        return std::string(1, value.numberType);
    default:
        return "null";
    }
}

// "key:kind" for each key of the index-th scheduled notification's user info, by key: the kinds
// "dict[n]", "array[n]", "data[n]", "date(seconds)", "string" and the numbers' type codes.
MonoString* NotificationNatives_ScheduledUserInfo(int index)
{
    const std::vector<LocalNotification> scheduled = s_Host.GetNotifications().GetScheduled();
    std::vector<std::string> keys;
    if (index < static_cast<int>(scheduled.size()))
        for (const auto& entry : scheduled[size_t(index)].userInfo.entries)
            keys.push_back(entry.first + ":" + DescribeValue(entry.second));
    std::sort(keys.begin(), keys.end());
    std::string text;
    for (const std::string& key : keys)
        text += (text.empty() ? "" : " ") + key;
    return StdStringToManaged(text);
}

#define NATIVE(managedClass, name) {"OrvunEngineTests." #managedClass "::" #name, BindingFunction(managedClass##_##name)}
const InternalCallEntry kHostNatives[] = {
    NATIVE(DeviceNatives, UseModel),
    NATIVE(DeviceNatives, UseIdentifiers),
    NATIVE(DeviceNatives, VibrationCount),
    NATIVE(DeviceNatives, IndicatorShown),
    NATIVE(DeviceNatives, IndicatorStyle),
    NATIVE(DeviceNatives, Use32BitSetting),
    NATIVE(DeviceNatives, RequestedOrientation),
    NATIVE(DeviceNatives, NoBackupAttribute),
    NATIVE(DeviceNatives, TestFolder),
    NATIVE(DeviceNatives, NewError),
    NATIVE(DeviceNatives, NewNotification),
    NATIVE(DeviceNatives, Release),
    NATIVE(MovieNatives, Playing),
    NATIVE(MovieNatives, PlayerPause),
    NATIVE(MovieNatives, ShownFrames),
    NATIVE(MovieNatives, BundleFolder),
    NATIVE(MovieNatives, ServerUrl),
    NATIVE(MovieNatives, Request),
    NATIVE(MovieNatives, RunFrames),
    NATIVE(MovieNatives, Tap),
    NATIVE(WebCamNatives, UseCameras),
    NATIVE(WebCamNatives, RunFrames),
    NATIVE(WebCamNatives, SetOrientation),
    NATIVE(WebCamNatives, Colours),
    NATIVE(AdvertNatives, RunSeconds),
    NATIVE(AdvertNatives, Raise),
    NATIVE(AdvertNatives, Deliver),
    NATIVE(AdvertNatives, PanelCount),
    NATIVE(NotificationNatives, Remote),
    NATIVE(NotificationNatives, Token),
    NATIVE(NotificationNatives, Error),
    NATIVE(NotificationNatives, UseSystem),
    NATIVE(NotificationNatives, ScheduledFireDate),
    NATIVE(NotificationNatives, ScheduledUserInfo),
};
#undef NATIVE

void AddBindings()
{
    ConnectPlayer();
    // The web camera's texture is read through its base's width and height.
    ConnectAudio();
    const BindingTable textures = GetTextureBindings();
    AddInternalCalls(textures.entries, textures.count);
    ConnectShellCameras();
    RegisterIPhoneSettingsBindings();
    RegisterZuvarovaBindings();
    RegisterAdBindings();
    RegisterNotificationBindings();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void AnnounceClasses()
{
    AnnouncePlayerClasses();
}

// The player settings and a build (so the engine counts as started and pauses); the screen
// manager the orientation calls go to.
void StartDevices()
{
    StartTestHost(s_Host, s_Folder);
    // Interstitials need a system of 4.3 or later.
    SetOSVersionFlags(s_Host.GetDeviceProfile().GetSystemVersion());
    SetDeviceInfoHost(&s_Host);
    SetShellHost(&s_Host);
    StartFrameClockedManagers();
    SetGameManager(kBuildSettingsSlot, CreateGameManagerFromCode(BuildSettings::kClassID));
    s_Screen = new ScreenManagerIPhone(s_Host.GetApplication());
    SetScreenManager(s_Screen);
    // The adverts' parent.
    s_View = new OrvunView(100, 150);
    SetMainOrvunView(s_View);
    s_Controller = new OrvunAppController(s_Host);
}

void StopDevices()
{
    delete s_Controller;
    s_Controller = nullptr;
    StopFullScreenMovie();
    DestroyAllAdverts();
    SetMainOrvunView(nullptr);
    delete s_View;
    s_View = nullptr;
    SetScreenManager(nullptr);
    delete s_Screen;
    s_Screen = nullptr;
}

MovieFixture CameraFixture()
{
    MovieFixture camera;
    camera.width = 640;
    camera.height = 480;
    return camera;
}

void WriteMovies(const TempFolder& folder)
{
    std::string error;
    if (!WriteMovieFixture(folder / "Game.app/Data/Raw/intro.mp4", MovieFixture(), error) ||
        !WriteMovieFixture(folder / "Game.app/intro.mp4", MovieFixture(), error) ||
        !WriteMovieFixture(folder / "served/m.mp4", MovieFixture(), error) ||
        !WriteMovieFixture(folder / "camera.mp4", CameraFixture(), error))
        ErrorString("The test movies could not be written: " + error);
    std::ifstream in(folder / "served/m.mp4", std::ios::binary);
    std::string damaged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t i = 40; i < damaged.size(); i += 3)
        damaged[i] = static_cast<char>(damaged[i] ^ 0xa5);
    folder.Write("Game.app/Data/Raw/damaged.mp4", damaged);
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartDevices;
    host.stopManagers = &StopDevices;
    const TempFolder folder("device-managed");
    s_Folder = folder.Path();
    WriteTestHostFolder(folder, "com.orvun.devicetests", 200, 300);
    folder.MakeFolder("Game.app/Data/Raw");
    folder.MakeFolder("served");
    WriteMovies(folder);
    LoopbackHttpServer server;
    server.ServeFolder("/movies", folder / "served");
    s_Server = &server;
    const int status = RunManagedTests(argc, argv, host);
    SetShellHost(nullptr);
    SetDeviceInfoHost(nullptr);
    return status;
}
