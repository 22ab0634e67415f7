#pragma once
// The application object: its life-cycle state, the calls it makes on its delegate, and the
// idle-timer flag. Life-cycle events are passed on as they come (the scenario decides their
// order, as the platform would); the delegate copes with unusual sequences. Main thread only.

#include "Kits/Host/ScenarioEvent.h"

class ApplicationDelegate;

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

private:
    ApplicationDelegate* m_Delegate = nullptr;
    State m_State = State::kNotRunning;
    bool m_IdleTimerDisabled = false;
};
