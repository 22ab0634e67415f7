#pragma once
// The immediate-mode GUI's queue of input events: the shell queues mouse events made from
// touches between frames, the player loop's GUI-event step takes them. Until the GUI draws and
// dispatches from it, that step empties the queue so that events do not pile up. Main thread only.

#include <vector>

#include "Runtime/Player/InputEvent.h"

class GUIEventDispatcher
{
public:
    // The GUI's event types the shell makes.
    enum EventType
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
    };

    // A copy of the event; a mouse down sets its button's bit, a mouse up clears it.
    void QueueEvent(const InputEvent& event);
    void DispatchQueuedEvents();
    const std::vector<InputEvent>& GetQueuedEvents() const { return m_Queue; }
    // Bit n: mouse button n is held.
    int GetMouseButtonState() const { return m_MouseButtonState; }

private:
    std::vector<InputEvent> m_Queue;
    int m_MouseButtonState = 0;
};

// Made at engine start, gone at shut-down; null outside.
GUIEventDispatcher* GetGUIEventDispatcherPtr();
void CreateGUIEventDispatcher();
void DestroyGUIEventDispatcher();

// The GUI's upward entries: the dispatcher's creation and destruction and the frame's GUI-event
// step.
void ConnectIMGUI();
