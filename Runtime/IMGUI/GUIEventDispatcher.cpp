/*
 * Keeps the process's one event dispatcher and hooks it into the engine: ConnectIMGUI stores its
 * creation, its destruction and the frame step in the service tables. Queued events update the
 * held-button mask before the step drops them.
 */
#include "Runtime/IMGUI/GUIEventDispatcher.h"

#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
GUIEventDispatcher* s_Dispatcher = nullptr;
}  // namespace

void GUIEventDispatcher::QueueEvent(const InputEvent& event)
{
    m_Queue.push_back(event);
    // Buttons 0 to 30 have a bit in the mask; an event with another number is still queued.
    // Pressing button 1 sets the value 2, releasing it clears that bit.
    if (event.button < 0 || event.button >= 31)
        return;
    if (event.type == kMouseDown)
        m_MouseButtonState |= 1 << event.button;
    else if (event.type == kMouseUp)
        m_MouseButtonState &= ~(1 << event.button);
}

void GUIEventDispatcher::DispatchQueuedEvents()
{
    m_Queue.clear();
}

GUIEventDispatcher* GetGUIEventDispatcherPtr()
{
    return s_Dispatcher;
}

void CreateGUIEventDispatcher()
{
    if (!s_Dispatcher)
        s_Dispatcher = new GUIEventDispatcher();
}

void DestroyGUIEventDispatcher()
{
    delete s_Dispatcher;
    s_Dispatcher = nullptr;
}

void ConnectIMGUI()
{
    EngineServices& engine = GetEngineServices();
    engine.createGUIEventDispatcher = &CreateGUIEventDispatcher;
    engine.destroyGUIEventDispatcher = &DestroyGUIEventDispatcher;
    GetPlayerLoopServices().dispatchGUIEvents = [] {
        if (s_Dispatcher)
            s_Dispatcher->DispatchQueuedEvents();
        // The GUI's question for a pending authorization request lives as long as the request.
        GetUserAuthorizationManager().GetDialogBehaviour();
    };
}
