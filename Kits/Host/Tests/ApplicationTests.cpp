/*
 * Checks the application's state machine by feeding it lifecycle events and reading back both its
 * state and the calls a recording delegate received. Launch hands over the delegate and goes
 * through finishing to active; from then on an event moves the state and is passed on, until
 * termination closes the way for good. Calls made before Launch or after termination have no
 * effect, and termination may come from inside the launch callback itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kits/Host/Application.h"
#include "Kits/Host/ApplicationDelegate.h"
#include "Tests/RecordingDelegate.h"

namespace
{
TEST(ApplicationTest, LaunchingFinishesThenBecomesActiveOnce)
{
    Application application;
    RecordingDelegate delegate;
    EXPECT_EQ(Application::State::kNotRunning, application.GetState());
    application.Launch(delegate);
    // Launching again is ignored: neither callback is repeated.
    application.Launch(delegate);
    EXPECT_EQ((std::vector<std::string>{"DidFinishLaunching", "DidBecomeActive"}), delegate.calls);
    EXPECT_EQ(Application::State::kActive, application.GetState());
}

TEST(ApplicationTest, LifecycleEventsMoveTheStateAndTellTheDelegate)
{
    struct Case
    {
        LifecycleEvent event;
        const char* call;
        Application::State state;
    };
    // The cases run in order on one application, each starting from the state the last one left. A
    // memory warning moves nothing, so its expected state is still the background one, and coming
    // to the foreground gives inactive first, active only with the next event.
    const Case cases[] = {
        {LifecycleEvent::kResignActive, "WillResignActive", Application::State::kInactive},
        {LifecycleEvent::kEnterBackground, "DidEnterBackground", Application::State::kBackground},
        {LifecycleEvent::kMemoryWarning, "DidReceiveMemoryWarning", Application::State::kBackground},
        {LifecycleEvent::kEnterForeground, "WillEnterForeground", Application::State::kInactive},
        {LifecycleEvent::kBecomeActive, "DidBecomeActive", Application::State::kActive},
        // Passed on even without a preceding resign: the delegate copes.
        {LifecycleEvent::kBecomeActive, "DidBecomeActive", Application::State::kActive},
        {LifecycleEvent::kTerminate, "WillTerminate", Application::State::kTerminated},
    };
    Application application;
    RecordingDelegate delegate;
    application.Launch(delegate);
    // Drops the two launch calls, so that the count after the loop covers the events alone.
    delegate.calls.clear();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.call);
        application.HandleLifecycleEvent(c.event);
        // Stops here when nothing was recorded, because back() on an empty vector is undefined.
        ASSERT_FALSE(delegate.calls.empty());
        EXPECT_EQ(c.call, delegate.calls.back());
        EXPECT_EQ(c.state, application.GetState());
    }
    // One call per event, seven in all. Looking at back() alone would not notice an extra call
    // slipped in before the expected one.
    EXPECT_EQ(std::size(cases), delegate.calls.size());
}

TEST(ApplicationTest, NothingReachesTheDelegateBeforeLaunchOrAfterTermination)
{
    Application application;
    // No delegate exists yet, so these two calls must neither reach for one nor change the state;
    // a Terminate here does not prevent the later Launch.
    application.HandleLifecycleEvent(LifecycleEvent::kResignActive);
    application.Terminate();
    EXPECT_EQ(Application::State::kNotRunning, application.GetState());

    RecordingDelegate delegate;
    application.Launch(delegate);
    application.Terminate();
    // The second Terminate and the event after it add nothing: WillTerminate is told once.
    application.Terminate();
    application.HandleLifecycleEvent(LifecycleEvent::kBecomeActive);
    EXPECT_EQ((std::vector<std::string>{"DidFinishLaunching", "DidBecomeActive", "WillTerminate"}), delegate.calls);
    EXPECT_TRUE(application.IsTerminated());
}

TEST(ApplicationTest, TerminatingWhileLaunchingSkipsBecomingActive)
{
    Application application;
    RecordingDelegate delegate;
    // Terminates from within the launch, between the two callbacks Launch makes. Launch must look
    // at the state again before it goes on, or a terminated application would become active.
    delegate.onLaunch = [&] { application.Terminate(); };
    application.Launch(delegate);
    EXPECT_EQ((std::vector<std::string>{"DidFinishLaunching", "WillTerminate"}), delegate.calls);
    EXPECT_TRUE(application.IsTerminated());
}

TEST(ApplicationTest, IdleTimerFlag)
{
    Application application;
    EXPECT_FALSE(application.IsIdleTimerDisabled());
    application.SetIdleTimerDisabled(true);
    EXPECT_TRUE(application.IsIdleTimerDisabled());
}
}
