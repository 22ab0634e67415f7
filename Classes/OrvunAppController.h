#pragma once
// The application delegate: defers the engine start to the next turn of the main queue, drives
// every frame from the display link, and turns the life-cycle callbacks into engine pause,
// resume and shut-down. Each callback first prints its line ("-> applicationWillResignActive()").
// Main thread only.

#include "Kits/Host/ApplicationDelegate.h"

class Host;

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

    void DidFinishLaunching(Application& application) override;
    void WillResignActive(Application& application) override;
    void DidEnterBackground(Application& application) override;
    void WillEnterForeground(Application& application) override;
    void DidBecomeActive(Application& application) override;
    void DidReceiveMemoryWarning(Application& application) override;
    void WillTerminate(Application& application) override;

    // The deferred engine start: the engine, one frame with presentation suppressed, one
    // presented frame, then the display link at the target frame rate's interval.
    void StartOrvun();
    // The display-link tick: nothing while the application is inactive.
    void RepaintDisplayLink();
    // One frame: the main display's framebuffer bound around the engine's frame.
    void Repaint();

private:
    Host& m_Host;
};
