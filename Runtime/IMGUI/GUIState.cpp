/*
 * Hands out control IDs, filters events and moves keyboard focus for the immediate-mode GUI.
 * SetEvent fills the current event record; BeginOnGUI then selects a script's ID list, the
 * GetControlID calls walk it, and EndOnGUI lets go of it. GetTypeForControl tells a control how to
 * see the event, given the hot control, the clip and the enabled flag. In a key-down pass the
 * lists also note the neighbours of the focused control, which CycleKeyboardFocus reads
 * afterwards.
 */
#include "Runtime/IMGUI/GUIState.h"

#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
GUIState* s_State = nullptr;
// Never reset: permanent IDs must not repeat within the process.
EternalGUIState* s_Eternal = nullptr;

bool IsKeyboardFocusable(int focusType)
{
    return focusType != kFocusNative && focusType != kFocusPassive;
}

// Marks an entry whose rectangle has not been recorded yet.
const Rectf kNoRect(-1.0f, -1.0f, -1.0f, -1.0f);
}  // namespace

GUIState* GetGUIStatePtr()
{
    return s_State;
}

GUIState& GetGUIState()
{
    return *s_State;
}

// Made on first use and not freed by CleanupGUIState, so a GUIState built later goes on counting
// where the last one stopped.
EternalGUIState& GetEternalGUIState()
{
    if (!s_Eternal)
        s_Eternal = new EternalGUIState();
    return *s_Eternal;
}

void InitGUIState()
{
    if (!s_State)
        s_State = new GUIState();
}

void CleanupGUIState()
{
    delete s_State;
    s_State = nullptr;
}

GUIState::GUIState() : eternal(&GetEternalGUIState()), currentEvent(&masterEvent)
{
}

GUIState::~GUIState()
{
    delete namedControls;
    DestroyGUIWindowState(windows);
}

void GUIState::SetEvent(const InputEvent& event)
{
    ScriptingManager* scripting = GetScriptingManagerPtr();
    if (scripting && IsScriptingRuntimeInitialized())
        if (ScriptingMethod* method = scripting->GetCommonClasses().makeMasterEventCurrent)
            ScriptingInvocationNoArgs(method).Invoke();
    // A script may have made a record of its own current; the event goes into whichever it is.
    *currentEvent = event;
}

void GUIState::BeginOnGUI(ObjectGUIState& objectState)
{
    currentObjectState = &objectState;
    color = backgroundColor = contentColor = ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f);
    enabled = 1;
    changed = 0;
    depth = 1;
    objectState.idList.BeginOnGUI();
    ++onGUIDepth;
}

void GUIState::EndOnGUI()
{
    // A name that no control claimed is dropped here, so it can't stick to the first control of
    // the next script. The tooltips go too and must be read before this call.
    nextControlName.reset();
    mouseTooltip.reset();
    keyboardTooltip.reset();
    currentObjectState = nullptr;
    --onGUIDepth;
}

int GUIState::GetControlID(int hint, int focusType)
{
    // Outside BeginOnGUI and EndOnGUI there is no list to remember the call, so each call uses up
    // a new ID.
    if (!currentObjectState)
        return eternal->nextPermanentID++;
    const int id = currentObjectState->idList.GetNext(*this, hint, focusType);
    // A passive control leaves the name waiting for the next control that is not passive.
    if (focusType != kFocusPassive && nextControlName)
    {
        if (!namedControls)
            namedControls = new NamedControls();
        (*namedControls)[*nextControlName] = std::make_pair(id, GetCurrentGUIWindowID());
        nextControlName.reset();
    }
    return id;
}

int GUIState::GetControlID(int hint, int focusType, const Rectf& rect)
{
    if (!currentObjectState)
        return eternal->nextPermanentID++;
    const int id = currentObjectState->idList.GetNextWithRect(*this, hint, focusType, rect);
    if (focusType != kFocusPassive && nextControlName)
    {
        if (!namedControls)
            namedControls = new NamedControls();
        (*namedControls)[*nextControlName] = std::make_pair(id, GetCurrentGUIWindowID());
        nextControlName.reset();
    }
    return id;
}

void GUIState::SetNextControlName(const std::string& name)
{
    nextControlName.reset(new std::string(name));
}

std::string GUIState::GetNameOfFocusedControl() const
{
    if (!namedControls)
        return std::string();
    for (const auto& named : *namedControls)
        if (named.second.first == keyboardControl)
            return named.first;
    return std::string();
}

void GUIState::FocusControl(const std::string& name)
{
    if (namedControls)
    {
        const auto found = namedControls->find(name);
        if (found != namedControls->end())
        {
            keyboardControl = found->second.first;
            FocusGUIWindow(*this, found->second.second);
            return;
        }
    }
    // An unknown name clears the keyboard focus and passes -1, which stands for no window.
    keyboardControl = 0;
    FocusGUIWindow(*this, -1);
}

int GUIState::GetFilteredEventType(const InputEvent& event) const
{
    const int type = event.type;
    if (!enabled)
        return type == InputEvent::kRepaint || type == InputEvent::kLayout || type == InputEvent::kUsed
                   ? type
                   : int(InputEvent::kIgnore);
    // These four types need the pointer inside the clip; the others pass unchanged.
    if (!clipState.IsMouseInsideClip() &&
        (type == InputEvent::kMouseDown || type == InputEvent::kMouseUp || type == InputEvent::kDragUpdated ||
         type == InputEvent::kDragPerform))
        return InputEvent::kIgnore;
    return type;
}

int GUIState::GetTypeForControl(const InputEvent& event, int controlID) const
{
    const int hot = eternal->hotControl;
    if (hot == 0)
        return GetFilteredEventType(event);
    const int type = event.type;
    // Depends on the numeric order of the event types: those from kRepaint up reach even a
    // disabled control.
    if (type >= InputEvent::kRepaint)
        return type;
    if (!enabled)
        return InputEvent::kIgnore;
    if (clipState.IsMouseInsideClip() || controlID == hot)
        return type;
    // The control with keyboard focus still sees types from kKeyDown up to kRepaint while another
    // control holds the mouse.
    if (type >= InputEvent::kKeyDown && controlID == keyboardControl)
        return type;
    return InputEvent::kIgnore;
}

// Takes the neighbour noted in the focused list, or else searches the lists in a ring that ends
// with the focused list itself. With three lists and the last one focused, forward visits 0, 1, 2;
// with list 0 focused, backward visits 2, 1, 0. If nothing is focusable the result is 0, no focus.
void GUIState::CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward)
{
    const int count = int(lists.size());
    int focused = -1;
    for (int i = 0; i < count && focused < 0; ++i)
        if (lists[i]->hasKeyboardControl)
            focused = i;
    int result = 0;
    if (forward)
    {
        if (focused >= 0 && lists[focused]->nextKeyboardID != -1)
            result = lists[focused]->nextKeyboardID;
        else
        {
            const int start = focused >= 0 ? focused + 1 : 0;
            for (int step = 0; step < count; ++step)
            {
                const IDList& list = *lists[(start + step) % count];
                if (list.firstKeyboardID != -1)
                {
                    result = list.firstKeyboardID;
                    break;
                }
            }
        }
    }
    else
    {
        if (focused >= 0 && lists[focused]->previousKeyboardID != -1)
            result = lists[focused]->previousKeyboardID;
        else
        {
            const int start = focused >= 0 ? focused - 1 : count - 1;
            for (int step = 0; step < count; ++step)
            {
                // Adding count keeps the index from going negative: start -1 with three lists
                // gives (-1 + 3) % 3 = 2.
                const IDList& list = *lists[((start - step) % count + count) % count];
                if (list.lastKeyboardID != -1)
                {
                    result = list.lastKeyboardID;
                    break;
                }
            }
        }
    }
    keyboardControl = result;
}

void GUIState::SetMouseTooltip(const WideText& text)
{
    mouseTooltip.reset(new WideText(text));
}

void GUIState::SetKeyboardTooltip(const WideText& text)
{
    keyboardTooltip.reset(new WideText(text));
}

const WideText* GUIState::GetTooltip() const
{
    if (mouseTooltip)
        return mouseTooltip.get();
    return keyboardTooltip.get();
}

void IDList::BeginOnGUI()
{
    // The entries stay; rewinding the read index is what lets the same calls find the same IDs
    // again.
    readIndex = 0;
    firstKeyboardID = lastKeyboardID = previousKeyboardID = nextKeyboardID = -1;
    hasKeyboardControl = false;
    tabState = 1;
}

// Searches forward from the read index, so entries skipped over are out of reach until the next
// BeginOnGUI. With hints 5, 7, 5, asking for 7 returns the second ID and a following 5 returns the
// third. A miss appends an entry and puts the read index at the end, so later calls in the pass
// append as well.
int IDList::CalculateNextFromHintList(GUIState& state, int hint, int focusType)
{
    for (size_t i = readIndex; i < entries.size(); ++i)
    {
        if (entries[i].hint == hint && entries[i].controlID != 0)
        {
            readIndex = unsigned(i + 1);
            return entries[i].controlID;
        }
    }
    const int id = state.eternal->nextPermanentID++;
    entries.push_back(Entry{hint, id, focusType, kNoRect});
    readIndex = unsigned(entries.size());
    return id;
}

// On a key-down this also gathers the Tab targets. With IDs 10, 11, 12 and the focus on 11, first
// and previous become 10, next and last become 12. Previous stays -1 when the focused control
// comes first, which sends a backward search on to the other lists.
int IDList::GetNext(GUIState& state, int hint, int focusType)
{
    const InputEvent& event = *state.currentEvent;
    if (event.type == InputEvent::kUsed)
        return -1;
    const int id = CalculateNextFromHintList(state, hint, focusType);
    if (event.type == InputEvent::kKeyDown && state.enabled && IsKeyboardFocusable(focusType))
    {
        if (tabState == 2)
        {
            nextKeyboardID = id;
            tabState = 3;
        }
        else if (tabState == 1)
        {
            if (firstKeyboardID == -1)
                firstKeyboardID = id;
            if (id == state.keyboardControl)
            {
                tabState = 2;
                hasKeyboardControl = true;
            }
            else
                previousKeyboardID = id;
        }
        lastKeyboardID = id;
    }
    return id;
}

int IDList::GetNextWithRect(GUIState& state, int hint, int focusType, const Rectf& rect)
{
    const int id = GetNext(state, hint, focusType);
    const int type = state.currentEvent->type;
    // The entry at readIndex - 1 is the one GetNext has just matched or added.
    if (id != -1 && type != InputEvent::kLayout && type != InputEvent::kUsed && IsKeyboardFocusable(focusType) &&
        readIndex > 0)
        entries[readIndex - 1].rect = rect;
    return id;
}
