#pragma once
// The host of one run: everything the phone's operating system gave the application, wired
// together from the command line. The shell drives it once per display-link tick:
//
//   host.GetApplication().Launch(controller);
//   while (host.BeginFrame(deliver)) { ...run the frame...; host.EndFrame(error); }
//
// BeginFrame steps the clock, runs the main queue and hands out the tick's input in order. The
// host acts on what is its own: life-cycle events go to the application (and so to its
// delegate), a language becomes the device's preferred one, an orientation turns the device (and
// so perhaps the root controller), keyboard lines go to the keyboard, alert answers to the alerts,
// web pages to the web views, a Game Center line closes its view, remote notification lines go to
// the notification service, screenshots are taken by EndFrame after the frame is drawn, and a quit
// ends the run after its frame. Every other event (touches, sensors, keyboard, orientation) goes
// to `deliver`.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Kits/Host/AdvertService.h"
#include "Kits/Host/Application.h"
#include "Kits/Host/Bundle.h"
#include "Kits/Host/CameraService.h"
#include "Kits/Host/DeviceProfile.h"
#include "Kits/Host/DialogServices.h"
#include "Kits/Host/Display.h"
#include "Kits/Host/FrameClock.h"
#include "Kits/Host/GameCenterService.h"
#include "Kits/Host/GameControllers.h"
#include "Kits/Host/HostOptions.h"
#include "Kits/Host/KeyboardService.h"
#include "Kits/Host/LocationService.h"
#include "Kits/Host/MainQueue.h"
#include "Kits/Host/MotionService.h"
#include "Kits/Host/MoviePlayer.h"
#include "Kits/Host/NotificationCenter.h"
#include "Kits/Host/NotificationService.h"
#include "Kits/Host/RootView.h"
#include "Kits/Host/RootViewController.h"
#include "Kits/Host/Sandbox.h"
#include "Kits/Host/Screen.h"
#include "Kits/Host/ScenarioFeed.h"
#include "Kits/Host/Touch.h"
#include "Kits/Host/UrlConnection.h"
#include "Kits/Host/UserDefaults.h"

class Host
{
public:
    using EventHandler = std::function<void(const ScenarioEvent&)>;

    // The thread that makes the host is the main thread.
    Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Reads the device profile, opens the bundle and the sandbox (with its user-defaults file
    // "Library/Preferences/<bundle identifier>.json"), reads the scenario and opens the display.
    // False, with the reason in `error`, when any of them fails. A damaged user-defaults file
    // does not stop the run: its reason is in GetUserDefaults().LastError() for the caller to
    // report.
    bool Start(const HostOptions& options, std::string& error);

    // The next tick. False once the run is over: the application terminated, a quit or the
    // window's closing was handled in the last frame, or the frame budget (--frames) is spent;
    // the application has been told it terminates then, and no frame should run.
    bool BeginFrame(const EventHandler& deliver);
    // The launch screen as the window shows it once launching finished, before the engine starts:
    // the root view's views over black. Shown in the window and written to the launch
    // screenshots; false, with every failure in `error`, when any cannot be written or shown.
    bool ShowLaunchFrame(std::string& error);
    // Writes the screenshots due at this frame. False, with every failure in `error`, when any
    // cannot be written; the others are still written.
    bool EndFrame(std::string& error);
    // Once the run is over: one line per screenshot asked for (on the command line or in the
    // scenario) whose frame or time the run never reached; empty when every one was taken.
    std::string DescribeMissedScreenshots() const;

    // What the scenario played since the last call that is likely a mistake (a touch off the screen
    // as the interface stood at its frame), one "file:line: reason" line each; empty when nothing is.
    std::string TakeScenarioWarnings();
    // The scenario's record devices, in its line order (name in `text`, WAV file in `file`).
    const std::vector<ScenarioEvent>& GetMicrophones() const { return m_Microphones; }
    // Whether the scenario still has an event of the kind to come (a web page for a web view).
    bool ScenarioHasPending(ScenarioEventKind kind) const;
    const HostOptions& GetOptions() const { return m_Options; }
    DeviceProfile& GetDeviceProfile() { return m_DeviceProfile; }
    Bundle& GetBundle() { return m_Bundle; }
    Sandbox& GetSandbox() { return *m_Sandbox; }
    UserDefaults& GetUserDefaults() { return *m_UserDefaults; }
    Application& GetApplication() { return m_Application; }
    MainQueue& GetMainQueue() { return m_MainQueue; }
    // Web requests; their events arrive through the main queue.
    UrlLoader& GetUrlLoader() { return m_UrlLoader; }
    NotificationCenter& GetNotificationCenter() { return m_NotificationCenter; }
    FrameClock& GetFrameClock() { return *m_FrameClock; }
    Display& GetDisplay() { return m_Display; }
    // The main screen first; it exists once Start succeeded.
    const std::vector<std::unique_ptr<Screen>>& GetScreens() const { return m_Screens; }
    Screen& GetMainScreen() { return *m_Screens.front(); }
    // An external headless screen of that size; posts its connection.
    Screen& ConnectScreen(int widthPixels, int heightPixels, float scale);
    // Posts the disconnection of an external screen, then removes it; the main screen stays.
    void DisconnectScreen(Screen& screen);
    RootViewController& GetRootViewController() { return m_RootViewController; }
    // The views over the rendering view; from Start on, at the main screen's scale and bounds and
    // on the frame clock's time.
    RootView& GetRootView() { return m_RootView; }
    KeyboardService& GetKeyboard() { return m_Keyboard; }
    TouchSource& GetTouchSource() { return m_TouchSource; }
    MotionService& GetMotion() { return m_Motion; }
    LocationService& GetLocation() { return m_Location; }
    AlertService& GetAlerts() { return m_Alerts; }
    // Opened by Start over --game-center and the sandbox's "Library/GameCenter.json".
    GameCenterService& GetGameCenter() { return m_GameCenter; }
    WebViewService& GetWebViews() { return m_WebViews; }
    GameControllers& GetGameControllers() { return m_GameControllers; }
    // The full-screen movie player; it plays nothing until asked.
    MoviePlayer& GetMoviePlayer() { return m_MoviePlayer; }
    // The advertising network; BeginFrame hands it each tick's time, touches that begin on a shown
    // banner go to it instead of the view (as do all while an advert's action is on), and a
    // scenario's "advert" line ends the action.
    AdvertService& GetAdverts() { return m_Adverts; }
    // Local and remote notifications; from Start on, its calendar clock is the real time then plus
    // the frame clock's, and BeginFrame fires what is due at each tick before the tick's input; a
    // scenario's "remoteRegistration" and "remoteNotification" lines go to it.
    NotificationService& GetNotifications() { return m_Notifications; }
    // The device profile's cameras; BeginFrame hands their running sessions each tick's time.
    CameraService& GetCameras() { return m_Cameras; }
    // Hands a touch, accelerometer, gyroscope, location or heading event to its service, stamped
    // with the frame clock's time; false for any other kind.
    bool DeliverToDevice(const ScenarioEvent& event);

private:
    bool StartSandbox(std::string& error);
    bool StartScenario(std::string& error);
    bool IsRunEnding() const;
    bool TouchTakenByAdvert(const TouchReading& reading);
    // False when the event ended the run.
    void CheckOnScreen(const ScenarioEvent& event);
    bool Dispatch(const ScenarioEvent& event, const EventHandler& deliver);
    // The run is over; the screenshots among `undelivered` and still in the feed are missed.
    void EndRun(const std::vector<ScenarioEvent>& undelivered);
    void TakeAlertTouches(const SdlWindow& window, std::vector<ScenarioEvent>& events);

    HostOptions m_Options;
    DeviceProfile m_DeviceProfile;
    Bundle m_Bundle;
    std::unique_ptr<Sandbox> m_Sandbox;
    std::unique_ptr<UserDefaults> m_UserDefaults;
    Application m_Application;
    MainQueue m_MainQueue;
    UrlLoader m_UrlLoader{m_MainQueue};
    NotificationCenter m_NotificationCenter;
    std::unique_ptr<FrameClock> m_FrameClock;
    Display m_Display;
    std::vector<std::unique_ptr<Screen>> m_Screens;
    RootViewController m_RootViewController;
    RootView m_RootView;
    KeyboardService m_Keyboard;
    TouchSource m_TouchSource;
    MotionService m_Motion;
    LocationService m_Location;
    AlertService m_Alerts;
    // Whether the window's mouse press in progress was made on an alert.
    bool m_PressOnAlert = false;
    GameCenterService m_GameCenter;
    WebViewService m_WebViews;
    GameControllers m_GameControllers;
    MoviePlayer m_MoviePlayer;
    CameraService m_Cameras{m_MainQueue, m_DeviceProfile};
    AdvertService m_Adverts{m_RootView, m_DeviceProfile};
    NotificationService m_Notifications{m_Application};
    // Fingers whose touch began on an advert: the rest of the touch is the advert's too.
    std::vector<int> m_AdvertFingers;
    ScenarioFeed m_Feed;
    std::vector<ScenarioEvent> m_Microphones;
    std::string m_ScenarioWarnings;
    std::vector<std::string> m_DueScreenshots;
    // Taken by ShowLaunchFrame; missed when it never ran.
    std::vector<std::string> m_LaunchScreenshots;
    std::vector<ScenarioEvent> m_MissedScreenshots;
    bool m_Started = false;
    bool m_QuitRequested = false;
    bool m_RunOver = false;
};
