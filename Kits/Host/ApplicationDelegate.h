#pragma once
// What the application object tells the shell about its life cycle; the shell's application
// controller implements it.

#include <map>
#include <string>

class Application;

// A notification, remote dictionary, device token or registration error as the platform hands
// it over: its fields by name.
using ApplicationPayload = std::map<std::string, std::string>;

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
    virtual void DidReceiveLocalNotification(Application&, const ApplicationPayload&) {}
    virtual void DidReceiveRemoteNotification(Application&, const ApplicationPayload&) {}
    virtual void DidRegisterForRemoteNotifications(Application&, const ApplicationPayload&) {}
    virtual void DidFailToRegisterForRemoteNotifications(Application&, const ApplicationPayload&) {}
    // Each argument may be absent (null).
    virtual bool OpenURL(Application&, const std::string*, const std::string*, const std::string*) { return false; }
};
