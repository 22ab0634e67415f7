#pragma once
// Queues the input events of a frame and delivers each, and one repaint a frame, to every script
// component whose class has OnGUI, in the order of their GUI depth and interleaved with the GUI
// windows. Scripts without GUI layout are called first, in registration order, and are painted
// behind everything else. Main thread only.

#include <deque>
#include <vector>

#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/Objects/ListNode.h"
#include "Runtime/Player/InputEvent.h"

class MonoBehaviour;

class GuiEventDispatcher
{
public:
    // The script that alone gets the GUI events while an authorization request is pending.
    typedef MonoBehaviour* (*DialogQuery)();

    GuiEventDispatcher();
    ~GuiEventDispatcher();

    void AddBehaviour(ListNode<MonoBehaviour>& node) { m_Behaviours.PushBack(node); }
    List<MonoBehaviour>& GetBehaviours() { return m_Behaviours; }

    void QueueEvent(const InputEvent& event);
    void DispatchQueuedEvents();
    void Repaint();
    // isEventPass: a queued event (false: the repaint).
    void DoGUIEvent(const InputEvent& event, bool isEventPass);

    float GetLastInputTime() const { return m_LastInputTime; }
    bool GetMouseUsed() const { return m_MouseUsed; }
    void SetWindowsAteLastEvent(bool ate) { m_WindowsAteLastEvent = ate; }
    // Bit n: mouse button n is held (buttons below 32).
    uint32_t GetPressedButtons() const { return m_PressedButtons; }
    const std::deque<InputEvent>& GetQueuedEvents() const { return m_Queue; }
    const InputEvent& GetLastEvent() const { return m_LastEvent; }
    const GUIKeyboardState& GetKeyboardState() const { return m_KeyboardState; }
    void SetDialogQuery(DialogQuery query) { m_DialogQuery = query; }

    // One entry of the event's ordered list: {depth, instance ID, call, ID list}.
    struct OrderedEntry;

private:
    typedef std::vector<OrderedEntry*> OrderedList;

    void ClearOrdered();
    void MoveKeyboardStateIn(GUIState& state);
    void MoveKeyboardStateOut(GUIState& state);

    List<MonoBehaviour> m_Behaviours;
    std::deque<InputEvent> m_Queue;
    bool m_MouseUsed = false;
    bool m_WindowsAteLastEvent = false;
    uint32_t m_PressedButtons = 0;
    OrderedList m_Ordered;
    float m_LastInputTime = 0.0f;
    InputEvent m_LastEvent;
    GUIKeyboardState m_KeyboardState;
    DialogQuery m_DialogQuery;
};

// Made with the GUI state at engine start, gone at shut-down; null outside.
GuiEventDispatcher* GetGuiEventDispatcherPtr();
GuiEventDispatcher& GetGuiEventDispatcher();
void InitGuiEventDispatcher();
void CleanupGuiEventDispatcher();
// The pool the ordered list's entries come from ("mempoolalloc"); null before the first event.
class FixedBlockPool;
FixedBlockPool* GetGUIOrderedEntryPool();
size_t GetGUIOrderedEntrySize();
