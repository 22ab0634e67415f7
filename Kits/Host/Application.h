#pragma once
// The application object: its life-cycle state, the calls it makes on its delegate, and the
// idle-timer flag. Life-cycle events are passed on as they come (the scenario decides their
// order, as the platform would); the delegate copes with unusual sequences. Main thread only.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "Kits/Host/LocalNotification.h"
#include "Kits/Host/ScenarioEvent.h"

class ApplicationDelegate;
class NotificationCenter;

// Posted on the centre, with the application as object, after the delegate heard the event.
constexpr const char* kApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
constexpr const char* kApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
constexpr const char* kApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
constexpr const char* kApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
constexpr const char* kApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
constexpr const char* kApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";

class Application
{
public:
    enum class State
    {
        kNotRunning,
        kInactive,
        kActive,
        kBackground,
        kTerminated,
    };

    Application();
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Where the life-cycle notifications go; none are posted without one.
    void SetNotificationCenter(NotificationCenter* center) { m_Center = center; }

    // Tells the delegate that launching finished, then that the application became active.
    // Only the first call launches.
    void Launch(ApplicationDelegate& delegate);

    // Moves the state and calls the delegate; ignored before launching and after termination.
    void HandleLifecycleEvent(LifecycleEvent event);
    // As the terminate event: the delegate hears it once.
    void Terminate() { HandleLifecycleEvent(LifecycleEvent::kTerminate); }

    State GetState() const { return m_State; }
    bool IsTerminated() const { return m_State == State::kTerminated; }

    bool IsIdleTimerDisabled() const { return m_IdleTimerDisabled; }
    void SetIdleTimerDisabled(bool disabled) { m_IdleTimerDisabled = disabled; }

    // The vibration system sound: counted and printed with the count so far ("Vibrate: 1"); nothing
    // plays.
    void Vibrate();
    int GetVibrationCount() const { return m_VibrationCount; }

    // Another application asks this one to open `url`: the delegate is asked while the application
    // runs; the request is dropped before launching and after termination.
    void HandleOpenURL(const std::string& url, const std::string* sourceApplication, const std::string* annotation);

    // Open-URL requests are recorded and printed ("Open URL: <url>"); nothing is launched.
    void OpenURL(const std::string& url);
    const std::vector<std::string>& GetOpenedURLs() const { return m_OpenedURLs; }

    // Notifications for the application: its delegate hears them while it runs, in any state;
    // before launching, the latest local and remote one are kept as launch options instead; after
    // termination they are dropped.
    void DeliverLocalNotification(const LocalNotification& notification);
    void DeliverRemoteNotification(const nlohmann::json& payload);
    void DeliverDeviceToken(const nlohmann::json& token);
    void DeliverRemoteRegistrationError(const nlohmann::json& error);
    // The launch options, null when the launch had none; kept for the whole run.
    const LocalNotification* GetLaunchLocalNotification() const { return m_LaunchLocal ? &*m_LaunchLocal : nullptr; }
    const nlohmann::json* GetLaunchRemoteNotification() const { return m_LaunchRemote.get(); }

private:
    bool IsRunning() const { return m_State != State::kNotRunning && m_State != State::kTerminated; }
    void PostNotification(const char* name);

    ApplicationDelegate* m_Delegate = nullptr;
    NotificationCenter* m_Center = nullptr;
    State m_State = State::kNotRunning;
    bool m_IdleTimerDisabled = false;
    int m_VibrationCount = 0;
    std::vector<std::string> m_OpenedURLs;
    std::optional<LocalNotification> m_LaunchLocal;
    std::unique_ptr<nlohmann::json> m_LaunchRemote;
};
