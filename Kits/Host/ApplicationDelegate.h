#pragma once
// What the application object tells the shell about its life cycle; the shell's application
// controller implements it.

#include <string>

#include <nlohmann/json_fwd.hpp>

class Application;
struct LocalNotification;

// A remote notification's dictionary, a device token (binary) or a registration error (an object
// whose "description" is the error's text) as the platform hands it over.
using ApplicationPayload = nlohmann::json;

class ApplicationDelegate
{
public:
    virtual ~ApplicationDelegate() = default;

    virtual void DidFinishLaunching(Application& application) = 0;
    virtual void WillResignActive(Application& application) = 0;
    virtual void DidEnterBackground(Application& application) = 0;
    virtual void WillEnterForeground(Application& application) = 0;
    virtual void DidBecomeActive(Application& application) = 0;
    virtual void DidReceiveMemoryWarning(Application& application) = 0;
    virtual void WillTerminate(Application& application) = 0;

    // Notifications and URLs handed to the application; a delegate that does not take them
    // ignores them (and refuses the URL).
    virtual void DidReceiveLocalNotification(Application&, const LocalNotification&) {}
    virtual void DidReceiveRemoteNotification(Application&, const ApplicationPayload&) {}
    virtual void DidRegisterForRemoteNotifications(Application&, const ApplicationPayload&) {}
    virtual void DidFailToRegisterForRemoteNotifications(Application&, const ApplicationPayload&) {}
    // Each argument may be absent (null).
    virtual bool OpenURL(Application&, const std::string*, const std::string*, const std::string*) { return false; }
};
