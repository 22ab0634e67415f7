#include "Kits/Host/Application.h"

#include "Kits/Host/ApplicationDelegate.h"

void Application::Launch(ApplicationDelegate& delegate)
{
    if (m_State != State::kNotRunning)
        return;
    m_Delegate = &delegate;
    m_State = State::kInactive;
    m_Delegate->DidFinishLaunching(*this);
    // The delegate may have terminated the application while launching.
    if (m_State != State::kInactive)
        return;
    m_State = State::kActive;
    m_Delegate->DidBecomeActive(*this);
}

void Application::HandleLifecycleEvent(LifecycleEvent event)
{
    if (m_State == State::kNotRunning || m_State == State::kTerminated)
        return;
    switch (event)
    {
    case LifecycleEvent::kResignActive:
        m_State = State::kInactive;
        m_Delegate->WillResignActive(*this);
        break;
    case LifecycleEvent::kBecomeActive:
        m_State = State::kActive;
        m_Delegate->DidBecomeActive(*this);
        break;
    case LifecycleEvent::kEnterBackground:
        m_State = State::kBackground;
        m_Delegate->DidEnterBackground(*this);
        break;
    case LifecycleEvent::kEnterForeground:
        m_State = State::kInactive;
        m_Delegate->WillEnterForeground(*this);
        break;
    case LifecycleEvent::kMemoryWarning:
        m_Delegate->DidReceiveMemoryWarning(*this);
        break;
    case LifecycleEvent::kTerminate:
        m_State = State::kTerminated;
        m_Delegate->WillTerminate(*this);
        break;
    }
}
