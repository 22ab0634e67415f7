/*
 * Connects a listener to the application's notifications through one table that pairs each message
 * bit with a notification name and a method. RespondsToLifeCycle is asked once, at registration,
 * so a listener that changes its answer later gains or loses no observer.
 */
#include "Classes/PluginBase/LifeCycleListener.h"

#include "Kits/Host/Application.h"
#include "Kits/Host/NotificationCenter.h"

void RegisterLifeCycleListener(LifeCycleListener& listener, NotificationCenter& center)
{
    struct Pairing
    {
        LifeCycleListener::Message message;
        const char* notification;
        void (LifeCycleListener::*method)(const Notification&);
    };
    // A new message needs its row here as well as its bit and method, or it is never delivered.
    static const Pairing kPairings[] = {
        {LifeCycleListener::kDidFinishLaunching, kApplicationDidFinishLaunchingNotification,
         &LifeCycleListener::DidFinishLaunching},
        {LifeCycleListener::kDidBecomeActive, kApplicationDidBecomeActiveNotification, &LifeCycleListener::DidBecomeActive},
        {LifeCycleListener::kWillResignActive, kApplicationWillResignActiveNotification,
         &LifeCycleListener::WillResignActive},
        {LifeCycleListener::kDidEnterBackground, kApplicationDidEnterBackgroundNotification,
         &LifeCycleListener::DidEnterBackground},
        {LifeCycleListener::kWillEnterForeground, kApplicationWillEnterForegroundNotification,
         &LifeCycleListener::WillEnterForeground},
        {LifeCycleListener::kWillTerminate, kApplicationWillTerminateNotification, &LifeCycleListener::WillTerminate},
    };
    const unsigned answered = listener.RespondsToLifeCycle();
    for (const Pairing& pairing : kPairings)
    {
        if (!(answered & pairing.message))
            continue;
        // Calling through a pointer to a virtual method still reaches the override in the
        // listener's own class.
        auto method = pairing.method;
        center.AddObserver(pairing.notification,
                           [&listener, method](const Notification& notification) { (listener.*method)(notification); });
    }
}
