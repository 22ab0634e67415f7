/*
 * Tracks the application's state and turns outside events into delegate calls, following
 * life-cycle ones with a notification on the centre. The state changes before the delegate is
 * called, so a delegate that asks sees the new one. Launch stores the delegate, and the other
 * methods use it only between launching and termination. Local and remote notifications that come
 * before launching are stored, so they must be delivered before Launch for the delegate to find
 * them in DidFinishLaunching.
 */
#include "Kits/Host/Application.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "Kits/Host/ApplicationDelegate.h"
#include "Kits/Host/NotificationCenter.h"

// Both are defined here because destroying m_LaunchRemote needs the complete JSON type, which the
// header only forward-declares.
Application::Application() = default;
Application::~Application() = default;

void Application::DeliverLocalNotification(const LocalNotification& notification)
{
    if (m_State == State::kNotRunning)
        m_LaunchLocal = notification;
    else if (IsRunning())
        m_Delegate->DidReceiveLocalNotification(*this, notification);
}

void Application::DeliverRemoteNotification(const nlohmann::json& payload)
{
    if (m_State == State::kNotRunning)
        m_LaunchRemote = std::make_unique<nlohmann::json>(payload);
    else if (IsRunning())
        m_Delegate->DidReceiveRemoteNotification(*this, payload);
}

void Application::DeliverDeviceToken(const nlohmann::json& token)
{
    // Unlike a notification, a token that comes before launching is dropped, not kept for the
    // launch.
    if (IsRunning())
        m_Delegate->DidRegisterForRemoteNotifications(*this, token);
}

void Application::DeliverRemoteRegistrationError(const nlohmann::json& error)
{
    if (IsRunning())
        m_Delegate->DidFailToRegisterForRemoteNotifications(*this, error);
}

void Application::Launch(ApplicationDelegate& delegate)
{
    if (m_State != State::kNotRunning)
        return;
    // Stored before the state leaves kNotRunning, since the other methods take a running state as
    // proof that this pointer is set.
    m_Delegate = &delegate;
    m_State = State::kInactive;
    m_Delegate->DidFinishLaunching(*this);
    PostNotification(kApplicationDidFinishLaunchingNotification);
    // The delegate may have terminated the application while launching.
    if (m_State != State::kInactive)
        return;
    // Reached only if the state is still inactive. Had the delegate or an observer moved it to
    // active or background during the launch, that event would already have made its own calls.
    m_State = State::kActive;
    m_Delegate->DidBecomeActive(*this);
    PostNotification(kApplicationDidBecomeActiveNotification);
}

void Application::HandleLifecycleEvent(LifecycleEvent event)
{
    // Because the state is set before the delegate is called, a Terminate from inside
    // WillTerminate also stops here.
    if (m_State == State::kNotRunning || m_State == State::kTerminated)
        return;
    switch (event)
    {
    case LifecycleEvent::kResignActive:
        m_State = State::kInactive;
        m_Delegate->WillResignActive(*this);
        PostNotification(kApplicationWillResignActiveNotification);
        break;
    case LifecycleEvent::kBecomeActive:
        m_State = State::kActive;
        m_Delegate->DidBecomeActive(*this);
        PostNotification(kApplicationDidBecomeActiveNotification);
        break;
    case LifecycleEvent::kEnterBackground:
        m_State = State::kBackground;
        m_Delegate->DidEnterBackground(*this);
        PostNotification(kApplicationDidEnterBackgroundNotification);
        break;
    case LifecycleEvent::kEnterForeground:
        // Coming to the foreground ends in the inactive state; a separate become-active event is
        // needed to reach kActive.
        m_State = State::kInactive;
        m_Delegate->WillEnterForeground(*this);
        PostNotification(kApplicationWillEnterForegroundNotification);
        break;
    case LifecycleEvent::kMemoryWarning:
        // The one event that leaves the state as it was.
        m_Delegate->DidReceiveMemoryWarning(*this);
        PostNotification(kApplicationDidReceiveMemoryWarningNotification);
        break;
    case LifecycleEvent::kTerminate:
        m_State = State::kTerminated;
        m_Delegate->WillTerminate(*this);
        PostNotification(kApplicationWillTerminateNotification);
        break;
    }
}

void Application::Vibrate()
{
    ++m_VibrationCount;
    std::printf("Vibrate: %d\n", m_VibrationCount);
    std::fflush(stdout);
}

void Application::HandleOpenURL(const std::string& url, const std::string* sourceApplication,
                                const std::string* annotation)
{
    if (IsRunning())
        m_Delegate->OpenURL(*this, &url, sourceApplication, annotation);
}

void Application::OpenURL(const std::string& url)
{
    // No state check, unlike HandleOpenURL: outgoing requests are recorded before launching and
    // after termination too.
    m_OpenedURLs.push_back(url);
    std::printf("Open URL: %s\n", url.c_str());
    std::fflush(stdout);
}

void Application::PostNotification(const char* name)
{
    if (!m_Center)
        return;
    Notification notification;
    notification.name = name;
    notification.object = this;
    m_Center->Post(notification);
}
