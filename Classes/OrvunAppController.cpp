/*
 * Brings the shell up in two stages, then runs frames from the display link. Launch builds the
 * views and the splash screen and queues StartOrvun, which starts the engine, runs two frames by
 * hand and only then creates the link. Pausing goes through the shared ShellState: appPaused is
 * set on resigning active, keeps ticks from painting and tells DidBecomeActive whether to resume.
 * Notifications that arrive later are posted to observers first and stored afterwards.
 */
#include "Classes/OrvunAppController.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "Classes/AdBindings.h"
#include "Classes/DisplayLink.h"
#include "Classes/FullScreenMovie.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/NotificationBindings.h"
#include "Classes/ReceivedNotifications.h"
#include "Classes/Orvun/DisplayManager.h"
#include "Classes/ShellState.h"
#include "Classes/UI/ActivityIndicator.h"
#include "Classes/UI/Keyboard.h"
#include "Classes/UI/OrvunView.h"
#include "Classes/UI/OrvunViewController.h"
#include "Classes/UI/SplashScreen.h"
#include "Kits/Host/Host.h"
#include "Runtime/Platform/MotionSensors.h"
#include "Runtime/Platform/PlatformServices.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Null until a notice is set; WillResignActive then skips the call.
DisconnectNotice s_DisconnectNotice = nullptr;

// A payload's top-level keys as texts (nested values as their JSON).
std::map<std::string, std::string> PayloadKeys(const ApplicationPayload& payload)
{
    // Strings are kept without quotes and other values are dumped: {"a":{"b":1},"c":"x"} gives a =
    // {"b":1} and c = x. A payload that is not an object gives an empty map.
    std::map<std::string, std::string> keys;
    if (payload.is_object())
        for (const auto& item : payload.items())
            keys[item.key()] = item.value().is_string() ? item.value().get<std::string>() : item.value().dump();
    return keys;
}

void PrintCallback(const char* line)
{
    std::printf("%s\n", line);
    // Flushed so that the line appears at once even when stdout is buffered into a file or pipe.
    std::fflush(stdout);
}
}  // namespace

void SetDisconnectNotice(DisconnectNotice notice)
{
    s_DisconnectNotice = notice;
}

OrvunAppController::OrvunAppController(Host& host) : m_Host(host) {}

OrvunAppController::~OrvunAppController()
{
    ShutdownMotionSensors();
    DestroyAllAdverts();
    DestroyAllNotificationWrappers();
    ClearReceivedNotifications();
    HideActivityIndicator();
    DestroySplashScreen();
    // The device services are the host's, which may go next.
    GetPlatformServices() = PlatformServices();
    // m_MainView is destroyed only after this body ends, so the touch source and the global
    // pointer let go of the view while it still exists.
    m_Host.GetTouchSource().SetTarget(nullptr, nullptr);
    SetMainOrvunView(nullptr);
}

void OrvunAppController::DidFinishLaunching(Application& application)
{
    PrintCallback("-> applicationDidFinishLaunching()");
    // Notifications that caused the launch are only stored; unlike those arriving later, they are
    // not posted to the notification centre.
    if (const LocalNotification* notification = application.GetLaunchLocalNotification())
        AddReceivedLocalNotification(*notification);
    if (const ApplicationPayload* payload = application.GetLaunchRemoteNotification())
        AddReceivedRemoteNotification(*payload);
    CreateViewHierarchy();
    // The launch screen stays until the engine has started.
    CreateSplashScreen(m_Host);
    // Without the key the style is -1 and no indicator is shown.
    const int style = static_cast<int>(m_Host.GetBundle().GetInfo().GetInteger("Orvun_LoadingActivityIndicatorStyle", -1));
    if (style >= 0)
        ShowActivityIndicator(SplashScreen::Instance(), style);
    // The queued call holds this, so the controller must still exist when the main queue runs it.
    m_Host.GetMainQueue().Post([this] { StartOrvun(); });
}

void OrvunAppController::CreateViewHierarchy()
{
    KeyboardDelegate::Initialize();
    AttachRootViewController(m_Host);
    const Screen& screen = m_Host.GetMainScreen();
    // The view must exist before the next lines, which hand its raw pointer to the touch source
    // and the main display; this class keeps ownership.
    m_MainView.reset(new OrvunView(screen.GetBoundsWidth(), screen.GetBoundsHeight()));
    SetMainOrvunView(m_MainView.get());
    m_Host.GetTouchSource().SetTarget(m_MainView.get(), m_MainView.get());
    DisplayManager::Initialize(m_Host);
    DisplayManager::Instance()->MainDisplay()->CreateView(m_MainView.get());
}

void OrvunAppController::StartOrvun()
{
    ShellState& state = GetShellState();
    const Bundle& bundle = m_Host.GetBundle();
    InitEngine(bundle.GetDataPath(), bundle.GetPath());
    // The first level loads in the orientation the launch screen stands in.
    ApplyInitialOrientation();
    StartEngine();
    state.engineStarted = true;
    // The indicator was put on the splash screen, so it goes first; the destructor keeps the same
    // order.
    HideActivityIndicator();
    DestroySplashScreen();

    // The first frame refreshes the picture without showing it; the next one is shown.
    state.presentSuppressed = true;
    PlayerLoopStep();
    state.presentSuppressed = false;
    Repaint();

    // The host numbers its ticks as the engine counts frames, so a scenario's frame N, a
    // screenshot's and Time.frameCount meet.
    const TimeManager* time = GetTimeManagerPtr();
    // Read only after the two frames above, so the clock takes over the engine's count as it
    // stands when the link is created. Without a time manager it starts from 0.
    m_Host.GetFrameClock().SetFramesBeforeFirstTick(time ? static_cast<uint64_t>(time->GetFrameCount()) : 0);
    CreateDisplayLink(m_Host.GetFrameClock(), GetStartupFrameInterval(GetTargetFrameRateForDisplayLink()));
}

void OrvunAppController::RepaintDisplayLink()
{
    if (GetShellState().appPaused)
        return;
    // A playing movie covers the screen; the paused engine has nothing to show.
    if (UpdateFullScreenMovie())
        return;
    Repaint();
}

void OrvunAppController::Repaint()
{
    // Orientation requests are applied before the indicator is laid out and the surface checked,
    // so that both work with the new orientation.
    ApplyOrientationRequests();
    // The platform lays its views out before each picture: the indicator follows a rotation.
    if (ActivityIndicator* indicator = ActivityIndicator::Instance())
        indicator->LayoutSubviews();
    // Any new surface is made before the main display's surface is bound for this frame.
    m_MainView->RecreateGLESSurfaceIfNeeded();
    DisplayManager* displays = DisplayManager::Instance();
    OrvunRenderingSurface& main = displays->MainDisplay()->GetSurface();
    BindRenderingFramebuffer(main);
    // Sensors are updated before the engine's step, so the step works with this frame's readings.
    UpdateSensorsForFrame();
    PlayerLoopStep();
    displays->PresentAllButMain();
    // Presenting the other displays may leave one of their surfaces bound, so the main one is
    // bound again for whatever draws next.
    BindRenderingFramebuffer(main);
}

void OrvunAppController::WillResignActive(Application&)
{
    PrintCallback("-> applicationWillResignActive()");
    if (s_DisconnectNotice)
        s_DisconnectNotice(kDisconnectNoticeTimeoutSeconds);
    // Once appPaused is set, RepaintDisplayLink returns before it reaches UpdateFullScreenMovie,
    // so a movie left playing would get no more updates from it.
    StopFullScreenMovie();
    PauseEngine(true);
    GetShellState().appPaused = true;
}

void OrvunAppController::DidEnterBackground(Application&)
{
    PrintCallback("-> applicationDidEnterBackground()");
}

void OrvunAppController::WillEnterForeground(Application&)
{
    PrintCallback("-> applicationWillEnterForeground()");
}

void OrvunAppController::DidBecomeActive(Application&)
{
    PrintCallback("-> applicationDidBecomeActive()");
    ShellState& state = GetShellState();
    // An activation that finds the flag clear makes no resume call, so the engine is not resumed
    // without a pause from here.
    if (state.appPaused)
        PauseEngine(false);
    state.appPaused = false;
}

void OrvunAppController::DidReceiveMemoryWarning(Application&)
{
    PrintCallback("WARNING -> applicationDidReceiveMemoryWarning()");
}

void OrvunAppController::WillTerminate(Application&)
{
    PrintCallback("-> applicationWillTerminate()");
    // The engine is shut down here; the destructor makes no such call.
    ShutdownEngine();
}

void OrvunAppController::Post(const char* name, const std::map<std::string, std::string>& userInfo)
{
    Notification notification;
    notification.name = name;
    notification.object = this;
    notification.userInfo = userInfo;
    m_Host.GetNotificationCenter().Post(notification);
}

void OrvunAppController::DidReceiveLocalNotification(Application&, const LocalNotification& notification)
{
    std::map<std::string, std::string> keys;
    // A missing body leaves the key out, so observers can tell it from an empty text.
    if (notification.alertBody)
        keys["alertBody"] = *notification.alertBody;
    Post("kOrvunDidReceiveLocalNotification", keys);
    AddReceivedLocalNotification(notification);
}

void OrvunAppController::DidReceiveRemoteNotification(Application&, const ApplicationPayload& notification)
{
    Post("kOrvunDidReceiveRemoteNotification", PayloadKeys(notification));
    AddReceivedRemoteNotification(notification);
}

void OrvunAppController::DidRegisterForRemoteNotifications(Application&, const ApplicationPayload& token)
{
    // Each byte gives two digits, high half first, so 0xA7 becomes "a7" and 0x0A keeps its leading
    // zero as "0a". A token that is not binary is still posted, with an empty text.
    std::string hex;
    if (token.is_binary())
    {
        static const char kDigits[] = "0123456789abcdef";
        for (uint8_t byte : token.get_binary())
            hex += {kDigits[byte >> 4], kDigits[byte & 15]};
    }
    Post("kOrvunDidRegisterForRemoteNotificationsWithDeviceToken", {{"token", hex}});
    // The stored token is the payload as received, not the hexadecimal text.
    SetRemoteNotificationDeviceToken(token);
}

void OrvunAppController::DidFailToRegisterForRemoteNotifications(Application&, const ApplicationPayload& error)
{
    Post("kOrvunDidFailToRegisterForRemoteNotificationsWithError", PayloadKeys(error));
    SetRemoteNotificationError(error);
}

bool OrvunAppController::OpenURL(Application&, const std::string* url, const std::string* sourceApplication,
                                 const std::string* annotation)
{
    std::map<std::string, std::string> keys;
    // A null pointer leaves its key out, while an empty string is posted as an empty value.
    if (url)
        keys["url"] = *url;
    if (sourceApplication)
        keys["sourceApplication"] = *sourceApplication;
    if (annotation)
        keys["annotation"] = *annotation;
    Post("kOrvunOnOpenURL", keys);
    return true;
}
