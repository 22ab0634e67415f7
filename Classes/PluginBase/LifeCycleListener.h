#pragma once
// An object that may hear the application's life cycle. Each message is optional: an object
// answers only those named in RespondsToLifeCycle, as an object that implements only some
// methods of a protocol. Main thread only.

struct Notification;
class NotificationCenter;

class LifeCycleListener
{
public:
    enum Message : unsigned
    {
        kDidFinishLaunching = 1u << 0,
        kDidBecomeActive = 1u << 1,
        kWillResignActive = 1u << 2,
        kDidEnterBackground = 1u << 3,
        kWillEnterForeground = 1u << 4,
        kWillTerminate = 1u << 5,
    };

    virtual ~LifeCycleListener() = default;
    // The Message bits of the messages this object answers.
    virtual unsigned RespondsToLifeCycle() const { return 0; }

    virtual void DidFinishLaunching(const Notification&) {}
    virtual void DidBecomeActive(const Notification&) {}
    virtual void WillResignActive(const Notification&) {}
    virtual void DidEnterBackground(const Notification&) {}
    virtual void WillEnterForeground(const Notification&) {}
    virtual void WillTerminate(const Notification&) {}
};

// Observes the matching application notification of the centre for every message the object
// answers. The object must outlive the centre's use of it.
void RegisterLifeCycleListener(LifeCycleListener& listener, NotificationCenter& center);
