#pragma once
// The application delegate: defers the engine start to the next turn of the main queue, drives
// every frame from the display link, and turns the life-cycle callbacks into engine pause,
// resume and shut-down. Each callback first prints its line ("-> applicationWillResignActive()").
// Main thread only.

#include <map>
#include <memory>
#include <string>

#include "Kits/Host/ApplicationDelegate.h"

class Host;
class OrvunView;

// Sends the game's disconnect notice to its server when the application resigns active. It runs
// on the main thread before the engine pauses, so it must give up after its time-out: a server
// that does not answer must not hold the pause (and the preferences' write) back.
typedef void (*DisconnectNotice)(double timeoutSeconds);
void SetDisconnectNotice(DisconnectNotice notice);
constexpr double kDisconnectNoticeTimeoutSeconds = 2.0;

class OrvunAppController : public ApplicationDelegate
{
public:
    // The engine starts from the bundle's data folder (its "Data" unless the player was given one).
    explicit OrvunAppController(Host& host);
    ~OrvunAppController() override;

    void DidFinishLaunching(Application& application) override;
    void WillResignActive(Application& application) override;
    void DidEnterBackground(Application& application) override;
    void WillEnterForeground(Application& application) override;
    void DidBecomeActive(Application& application) override;
    void DidReceiveMemoryWarning(Application& application) override;
    void WillTerminate(Application& application) override;
    // Each posts its notification on the host's centre with the controller as object (its user
    // info the notification's alert body, the payload's top-level keys, the token's "token" in
    // hexadecimal or the error's "description"), then hands it to the received notifications.
    void DidReceiveLocalNotification(Application& application, const LocalNotification& notification) override;
    void DidReceiveRemoteNotification(Application& application, const ApplicationPayload& notification) override;
    void DidRegisterForRemoteNotifications(Application& application, const ApplicationPayload& token) override;
    void DidFailToRegisterForRemoteNotifications(Application& application, const ApplicationPayload& error) override;
    // Posts "kOrvunOnOpenURL" with the keys "url", "sourceApplication" and "annotation", each only
    // when given, and accepts the URL.
    bool OpenURL(Application& application, const std::string* url, const std::string* sourceApplication,
                 const std::string* annotation) override;

    // The deferred engine start: the engine, one frame with presentation suppressed, one
    // presented frame, then the display link at the target frame rate's interval.
    void StartOrvun();
    // The display-link tick: nothing while the application is inactive.
    void RepaintDisplayLink();
    // One frame: the main display's framebuffer bound around the engine's frame.
    void Repaint();

private:
    // The keyboard, the root controller's rotation answers, the main view and the displays.
    void CreateViewHierarchy();
    void Post(const char* name, const std::map<std::string, std::string>& userInfo);

    Host& m_Host;
    std::unique_ptr<OrvunView> m_MainView;
};
