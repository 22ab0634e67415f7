/*
 * Brings queued input and repaints to the scripts' OnGUI. DoGUIEvent first calls the scripts that
 * use no layout, then runs a layout pass over the others, which also records their depths, and
 * finally delivers the event itself in depth order. Input goes front to back until something uses
 * it, painting goes back to front, and the windows take their turn between the scripts at a
 * matching place. Keyboard focus, named controls and windows are lent to the shared GUIState for
 * the length of one event and kept by the dispatcher in between.
 */
#include "Runtime/IMGUI/GuiEventDispatcher.h"

#include <algorithm>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Objects/Object.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"
#include "Runtime/Player/UserAuthorizationManager.h"

namespace
{
constexpr size_t kOrderedPoolChunkSize = 32768;
constexpr int kTabCharacter = 9;
constexpr int kBackTabCharacter = 25;

GuiEventDispatcher* s_Dispatcher = nullptr;
FixedBlockPool* s_OrderedPool = nullptr;

MonoBehaviour* AskUserAuthorizationDialog()
{
    return GetUserAuthorizationManager().GetDialogBehaviour();
}

// The cast is unchecked: component has to come from Resolve, which has already tested its type.
bool CallScript(Object* component, int layout)
{
    return static_cast<MonoBehaviour*>(component)->DoGUI(layout, 0);
}

IDList* ScriptIDList(Object* component)
{
    void* state = static_cast<MonoBehaviour*>(component)->GetObjectGUIState();
    return state ? &static_cast<ObjectGUIState*>(state)->idList : nullptr;
}

// OnGUI may destroy any component: each is found again by its instance ID before it is called.
MonoBehaviour* Resolve(int instanceID)
{
    // A destroyed object and one of another type both come out as null.
    return dynamic_cast<MonoBehaviour*>(Object::IDToPointer(instanceID));
}

float RealtimeSinceStartup()
{
    TimeManager* time = GetTimeManagerPtr();
    return time ? float(time->GetRealtime()) : 0.0f;
}
}  // namespace

// One script laid out for the current event, with the depth it had after its layout call. Entries
// go back to the pool without a destructor call, so the members have to stay plain data.
struct GuiEventDispatcher::OrderedEntry
{
    int depth;
    int instanceID;
    bool (*call)(Object* component, int layout);
    IDList* (*idList)(Object* component);
};

size_t GetGUIOrderedEntrySize()
{
    return sizeof(GuiEventDispatcher::OrderedEntry);
}

// Null until an event has first found a script that uses layout.
FixedBlockPool* GetGUIOrderedEntryPool()
{
    return s_OrderedPool;
}

GuiEventDispatcher::GuiEventDispatcher() : m_DialogQuery(&AskUserAuthorizationDialog)
{
}

GuiEventDispatcher::~GuiEventDispatcher()
{
    ClearOrdered();
    // Between events the dispatcher owns the named controls and windows, so they are freed here
    // and not by the GUI state.
    delete m_KeyboardState.namedControls;
    DestroyGUIWindowState(m_KeyboardState.windows);
    // Unlinks the behaviours still registered, or they would keep links into a list that is gone.
    while (ListNode<MonoBehaviour>* node = m_Behaviours.First())
        node->RemoveFromList();
}

void GuiEventDispatcher::ClearOrdered()
{
    for (OrderedEntry* entry : m_Ordered)
        s_OrderedPool->Deallocate(entry);
    m_Ordered.clear();
}

void GuiEventDispatcher::QueueEvent(const InputEvent& event)
{
    // The mask has one bit for each button from 0 to 31, and shifting by more would be undefined.
    // Button 1 going down sets the value 2, and its release clears it.
    const bool recorded = event.button >= 0 && event.button < 32;
    if (event.type == InputEvent::kMouseDown && recorded)
        m_PressedButtons |= 1u << event.button;
    else if (event.type == InputEvent::kMouseUp && recorded)
        m_PressedButtons &= ~(1u << event.button);
    // Moves aren't queued; they only update the last event, from which Repaint takes the mouse
    // position.
    if (event.type == InputEvent::kMouseMove)
    {
        m_LastEvent = event;
        return;
    }
    if (event.type == InputEvent::kIgnore)
        return;
    if (event.type == InputEvent::kMouseDown || event.type == InputEvent::kMouseUp ||
        event.type == InputEvent::kKeyDown)
        m_LastInputTime = RealtimeSinceStartup();
    m_LastEvent = event;
    m_Queue.push_back(event);
}

void GuiEventDispatcher::DispatchQueuedEvents()
{
    // Runs until the queue is empty, so events queued by an OnGUI on the way are delivered in this
    // same call.
    while (!m_Queue.empty())
    {
        // A copy: an OnGUI may queue further events.
        const InputEvent event = m_Queue.front();
        m_Queue.pop_front();
        DoGUIEvent(event, true);
    }
}

void GuiEventDispatcher::Repaint()
{
    if (InputManager* input = GetInputManagerPtr())
        input->SetTextFieldInput(false);
    // A copy of the last event with another type, so the scripts paint with the latest mouse
    // position.
    InputEvent repaint = m_LastEvent;
    repaint.type = InputEvent::kRepaint;
    DoGUIEvent(repaint, false);
}

// Hands the pointers over and nulls the dispatcher's own, leaving one owner at a time.
// MoveKeyboardStateOut has to follow on every way out of DoGUIEvent.
void GuiEventDispatcher::MoveKeyboardStateIn(GUIState& state)
{
    state.keyboardControl = m_KeyboardState.keyboardControl;
    state.namedControls = m_KeyboardState.namedControls;
    state.windows = m_KeyboardState.windows;
    state.showKeyboardControl = m_KeyboardState.showKeyboardControl;
    m_KeyboardState.namedControls = nullptr;
    m_KeyboardState.windows = nullptr;
}

void GuiEventDispatcher::MoveKeyboardStateOut(GUIState& state)
{
    m_KeyboardState.keyboardControl = state.keyboardControl;
    m_KeyboardState.namedControls = state.namedControls;
    m_KeyboardState.windows = state.windows;
    m_KeyboardState.showKeyboardControl = state.showKeyboardControl;
    state.namedControls = nullptr;
    state.windows = nullptr;
    // The last release for the event: it also covers the ways through DoGUIEvent that don't reach
    // EndWindows.
    if (m_KeyboardState.windows)
        ReleaseGUIWindowReferences(m_KeyboardState.windows);
}

void GuiEventDispatcher::DoGUIEvent(const InputEvent& inputEvent, bool isEventPass)
{
    GUIState& state = GetGUIState();
    state.SetEvent(inputEvent);
    // Scripts see and change this event, while inputEvent keeps the original type for the checks
    // after the pass.
    InputEvent& event = *state.currentEvent;
    MoveKeyboardStateIn(state);

    MonoBehaviour* dialog = m_DialogQuery ? m_DialogQuery() : nullptr;
    if (!dialog && m_Behaviours.IsEmpty())
    {
        m_MouseUsed = false;
        MoveKeyboardStateOut(state);
        return;
    }

    // Decided before scripts can change the event. Either character counts, and Shift alone gives
    // the direction.
    int tabDirection = 0;
    if (event.type == InputEvent::kKeyDown &&
        (event.character == kTabCharacter || event.character == kBackTabCharacter))
        tabDirection = (event.modifiers & InputEvent::kShift) ? -1 : 1;

    // Gathering: the layout scripts wait for the layout pass, the others are called at once.
    std::vector<int> layoutScripts;
    bool used = false;
    // While the authorization dialog is up it is the only script served; the registered ones are
    // not called.
    if (dialog)
        layoutScripts.push_back(dialog->GetInstanceID());
    else
    {
        // Instance IDs first: a call may add or remove components and with them list nodes.
        std::vector<int> registered;
        for (ListNode<MonoBehaviour>* node = m_Behaviours.First(); node; node = m_Behaviours.Next(*node))
            registered.push_back(node->GetOwner()->GetInstanceID());
        for (int instanceID : registered)
        {
            MonoBehaviour* behaviour = Resolve(instanceID);
            // An earlier call in this loop may have destroyed this script or taken it off the
            // list.
            if (!behaviour || !behaviour->GetGUINode().IsInList())
                continue;
            if (behaviour->GetUseGUILayout())
                layoutScripts.push_back(instanceID);
            else if (!used)
                used = behaviour->DoGUI(0, 0);
        }
    }
    ClearOrdered();

    if (!layoutScripts.empty())
    {
        if (!s_OrderedPool)
        {
            // The process's pool registry destroys it at shut-down.
            s_OrderedPool = ORVUN_NEW(kMemPoolAlloc, FixedBlockPool, sizeof(OrderedEntry), kOrderedPoolChunkSize,
                                      kMemPoolAlloc);
            RegisterFixedBlockPool(s_OrderedPool);
        }
        // Layout runs on the same event under another type, and the real type is put back before
        // delivery, whatever the scripts did to it.
        const int savedType = event.type;
        event.type = InputEvent::kLayout;
        // Read before the scripts declare their windows, so a modal window first declared in this
        // pass takes part from the event pass on.
        const bool noModal = !HasModalWindow(state);
        BeginWindows(state, true, noModal);
        for (int instanceID : layoutScripts)
        {
            MonoBehaviour* behaviour = Resolve(instanceID);
            if (!behaviour)
                continue;
            // Has to come before the entry is made, because state.depth is read as the script left
            // it.
            behaviour->DoGUI(1, 0);
            // The call may have destroyed the script; a destroyed one is skipped when called.
            OrderedEntry* entry = static_cast<OrderedEntry*>(s_OrderedPool->Allocate());
            *entry = OrderedEntry{state.depth, instanceID, &CallScript, &ScriptIDList};
            m_Ordered.push_back(entry);
        }
        // EndWindows sets up no clipping of its own, unlike BeginWindows with its second argument
        // true.
        state.clipState.BeginOnGUI(event);
        EndWindows(state, noModal);
        state.clipState.EndOnGUI(event);
        // Smaller depths come first and are in front; scripts of equal depth keep the order in
        // which they were laid out.
        std::stable_sort(m_Ordered.begin(), m_Ordered.end(),
                         [](const OrderedEntry* a, const OrderedEntry* b) { return a->depth < b->depth; });
        event.type = savedType;
    }

    if (isEventPass)
    {
        state.mouseUsed = m_MouseUsed ? 1 : 0;
        const bool modal = HasModalWindow(state);
        const bool noModal = !modal;
        // The entry before which the windows get the event: the first with a depth above 0, else
        // the last one. Depths -1, 0, 1, 2 give 2, and -2, 0 give 1. With a modal window it is 0,
        // so that window comes before all scripts.
        int windowIndex = -1;
        if (!m_Ordered.empty())
        {
            if (modal)
                windowIndex = 0;
            else
            {
                windowIndex = int(m_Ordered.size()) - 1;
                for (size_t i = 0; i < m_Ordered.size(); ++i)
                    if (m_Ordered[i]->depth > 0)
                    {
                        windowIndex = int(i);
                        break;
                    }
            }
        }
        for (size_t i = 0; i < m_Ordered.size() && !used; ++i)
        {
            if (int(i) == windowIndex)
            {
                BeginWindows(state, true, noModal);
                // A window took the event, so no further script sees it. EndWindows is skipped as
                // well, and the window handles go in MoveKeyboardStateOut.
                used = event.type == InputEvent::kUsed;
                if (used)
                    break;
            }
            const OrderedEntry& entry = *m_Ordered[i];
            if (Object* component = Resolve(entry.instanceID))
                used = entry.call(component, 1);
            if (int(i) == windowIndex)
                EndWindows(state, noModal);
        }
        // A click that nothing used takes the keyboard focus away.
        if (inputEvent.type == InputEvent::kMouseDown && !used)
            state.keyboardControl = 0;
        // Only adds to the flag: once a press is used it stays set over later events, until a
        // repaint starts it from 0.
        if (inputEvent.type == InputEvent::kMouseDown || inputEvent.type == InputEvent::kMouseUp)
            state.mouseUsed |= used ? 1 : 0;
    }
    else
    {
        state.mouseUsed = 0;
        m_MouseUsed = false;
        BeginWindows(state, true, true);
        // Mirrors the place of the windows in the event pass: depths 0, 1, 2 are painted as 2, 1,
        // windows, 0.
        bool windowsPainted = false;
        for (size_t i = m_Ordered.size(); i-- > 0;)
        {
            const OrderedEntry& entry = *m_Ordered[i];
            if (Object* component = Resolve(entry.instanceID))
                entry.call(component, 1);
            // Windows go in front of the scripts of depth 1 or more and of the lowest-ordered one,
            // behind those of depth 0 or less.
            if (!windowsPainted && (i == 0 || m_Ordered[i - 1]->depth < 1))
            {
                state.clipState.BeginOnGUI(event);
                EndWindows(state, true);
                state.clipState.EndOnGUI(event);
                windowsPainted = true;
            }
        }
        if (HasModalWindow(state))
            RepaintModalWindow(state);
    }

    if (tabDirection != 0 && !used && !m_Ordered.empty())
    {
        // Tab stays within the focused window if there is one; otherwise it goes through the
        // laid-out scripts, front first.
        std::vector<IDList*> lists;
        if (IDList* window = GetFocusedWindowIDList(state))
            lists.push_back(window);
        else
            for (OrderedEntry* entry : m_Ordered)
                if (Object* component = Resolve(entry->instanceID))
                    if (IDList* list = entry->idList(component))
                        lists.push_back(list);
        if (!lists.empty())
            state.CycleKeyboardFocus(lists, tabDirection > 0);
    }

    ClearOrdered();
    MoveKeyboardStateOut(state);
    m_MouseUsed = state.mouseUsed != 0;
}

GuiEventDispatcher* GetGuiEventDispatcherPtr()
{
    return s_Dispatcher;
}

// Needs InitGuiEventDispatcher to have run; the pointer form answers null before that.
GuiEventDispatcher& GetGuiEventDispatcher()
{
    return *s_Dispatcher;
}

void InitGuiEventDispatcher()
{
    if (!s_Dispatcher)
        s_Dispatcher = new GuiEventDispatcher();
    InitGUIState();
}

void CleanupGuiEventDispatcher()
{
    // Between events the windows belong to the dispatcher, so they outlast the GUI state and go
    // with the delete below.
    CleanupGUIState();
    delete s_Dispatcher;
    s_Dispatcher = nullptr;
}
