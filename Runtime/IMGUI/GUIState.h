#pragma once
// The state every immediate-mode GUI call reads and writes: colours, the enabled and changed
// flags, the depth of the script now drawing, keyboard focus, named controls, tooltips, the clip
// stack and the current event. One instance for the process, made with the event dispatcher.
// Control IDs come from the ID list of the script (or window) now drawing, so that the same call
// sequence gets the same IDs in every event. Main thread only.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/IMGUI/GUIClipState.h"
#include "Runtime/Player/InputEvent.h"
#include "Runtime/Text/WideText.h"

struct GUIWindowState;

enum FocusType
{
    kFocusNative = 0,
    kFocusKeyboard = 1,
    kFocusPassive = 2,
};

// Lives for the whole process: permanent IDs and the control that captured the mouse.
struct EternalGUIState
{
    int nextPermanentID = 1;
    int hotControl = 0;
    bool allowHover = true;
};

struct GUIState;

// The IDs one script or window handed out, kept across events, and its Tab bookkeeping of the
// key-down pass.
class IDList
{
public:
    struct Entry
    {
        int hint;
        int controlID;
        int focusType;
        Rectf rect;
    };

    void BeginOnGUI();
    int GetNext(GUIState& state, int hint, int focusType);
    int GetNextWithRect(GUIState& state, int hint, int focusType, const Rectf& rect);

    // 1: the focused control not met yet, 2: just met, 3: the next one found.
    int tabState = 1;
    int firstKeyboardID = -1;
    int lastKeyboardID = -1;
    int previousKeyboardID = -1;
    int nextKeyboardID = -1;
    bool hasKeyboardControl = false;
    std::vector<Entry> entries;
    unsigned readIndex = 0;

private:
    int CalculateNextFromHintList(GUIState& state, int hint, int focusType);
};

struct ObjectGUIState
{
    IDList idList;
};

// Keyboard focus, named controls and windows while no event is being delivered.
struct GUIKeyboardState
{
    int keyboardControl = 0;
    int showKeyboardControl = 1;
    GUIWindowState* windows = nullptr;
    std::map<std::string, std::pair<int, int>>* namedControls = nullptr;
};

struct GUIState
{
    // name → (control ID, window ID or -1)
    typedef std::map<std::string, std::pair<int, int>> NamedControls;

    GUIState();
    ~GUIState();
    GUIState(const GUIState&) = delete;
    GUIState& operator=(const GUIState&) = delete;

    // Makes the managed master event current, then copies the event into the current record.
    void SetEvent(const InputEvent& event);
    void BeginOnGUI(ObjectGUIState& objectState);
    void EndOnGUI();

    int GetControlID(int hint, int focusType);
    int GetControlID(int hint, int focusType, const Rectf& rect);
    void SetNextControlName(const std::string& name);
    std::string GetNameOfFocusedControl() const;
    void FocusControl(const std::string& name);
    // The type the control sees: ignored where the control must not react.
    int GetTypeForControl(const InputEvent& event, int controlID) const;
    int GetFilteredEventType(const InputEvent& event) const;
    // lists in dispatch order; the answer becomes keyboardControl.
    void CycleKeyboardFocus(const std::vector<IDList*>& lists, bool forward);

    void SetMouseTooltip(const WideText& text);
    void SetKeyboardTooltip(const WideText& text);
    // The mouse tooltip when set, else the keyboard one, else null.
    const WideText* GetTooltip() const;

    int keyboardControl = 0;
    NamedControls* namedControls = nullptr;
    GUIWindowState* windows = nullptr;
    ColorRGBA color{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA backgroundColor{1.0f, 1.0f, 1.0f, 1.0f};
    ColorRGBA contentColor{1.0f, 1.0f, 1.0f, 1.0f};
    int enabled = 1;
    int changed = 0;
    int depth = 0;
    int showKeyboardControl = 1;
    std::unique_ptr<std::string> nextControlName;
    std::unique_ptr<WideText> mouseTooltip;
    std::unique_ptr<WideText> keyboardTooltip;
    ObjectGUIState* currentObjectState = nullptr;
    GUIClipState clipState;
    int mouseUsed = 0;
    EternalGUIState* eternal = nullptr;
    // Points at masterEvent unless a script made another record current.
    InputEvent* currentEvent = nullptr;
    int onGUIDepth = 0;

    InputEvent masterEvent;
};

// Null before InitGUIState and after CleanupGUIState.
GUIState* GetGUIStatePtr();
GUIState& GetGUIState();
void InitGUIState();
void CleanupGUIState();
EternalGUIState& GetEternalGUIState();
