/*
 * Lets managed tests drive the shell's keyboard by feeding scenario events to a host's keyboard
 * service and reading back the input that the keyboard delegate shows. AddKeyboardTestNatives
 * stores the host and registers the calls, and StartKeyboardTestHost starts the host and the
 * delegate. The two are separate steps and must be given the same host, since the natives act on
 * the stored pointer. StopKeyboardTestHost ends the delegate but leaves that pointer set.
 */
#include "Classes/Testing/KeyboardTestNatives.h"

#include <iterator>
#include <string>

#include "Classes/LibEntryPoints.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Classes/UI/Keyboard.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/ScenarioEvent.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"

namespace
{
// Borrowed, not owned: the host must outlive every call the tests make. Null until
// AddKeyboardTestNatives runs, and the natives use it without a check.
Host* s_Host = nullptr;

// Typing passes a text with kNone; Done and Cancel pass their action with a null text.
void Press(KeyboardAction action, MonoString* typed)
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kKeyboard;
    event.text = ConvertManagedString(typed);
    event.keyboardAction = action;
    s_Host->GetKeyboard().HandleScenarioEvent(event);
}

void KeyboardNatives_Type(MonoString* typed) { Press(KeyboardAction::kNone, typed); }
// The caret moved by that many characters, as the arrow keys move it.
void KeyboardNatives_MoveCaret(int characters)
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kKeyboard;
    event.caretMove = characters;
    s_Host->GetKeyboard().HandleScenarioEvent(event);
}
void KeyboardNatives_PressDone() { Press(KeyboardAction::kDone, nullptr); }
void KeyboardNatives_PressCancel() { Press(KeyboardAction::kCancel, nullptr); }
// The controller brings the keyboard up at the main queue's next turn.
void KeyboardNatives_NextTurn() { s_Host->GetMainQueue().RunPending(); }

// What the shell's input shows: "type 0 autocorrection 0 appearance 0 secure 0 multiline 0
// placeholder <text>", or "none" before a keyboard was shown.
MonoString* KeyboardNatives_Shown()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    const KeyboardService::TextInput* input = keyboard ? keyboard->GetInputView() : nullptr;
    if (!input)
        return StdStringToManaged("none");
    // Multiline is told by identity: the input is the host's one text view, not a copy of it. For
    // that view the placeholder is left empty, so the answer ends in "placeholder " with its
    // trailing space.
    const bool multiline = input == &s_Host->GetKeyboard().GetTextView();
    return StdStringToManaged("type " + std::to_string(input->keyboardType) + " autocorrection " +
                              std::to_string(input->autocorrectionType) + " appearance " +
                              std::to_string(input->keyboardAppearance) + " secure " + std::to_string(input->secure) +
                              " multiline " + std::to_string(multiline) + " placeholder " +
                              (multiline ? std::string() : input->placeholder));
}

bool KeyboardNatives_KeyboardUp() { return s_Host->GetKeyboard().IsKeyboardVisible(); }

// Mono finds an internal call by this exact "Namespace.Class::Method" text, so a rename on the C#
// side must be made here too.
const InternalCallEntry kKeyboardNatives[] = {
    {"OrvunEngineTests.KeyboardNatives::Type", BindingFunction(KeyboardNatives_Type)},
    {"OrvunEngineTests.KeyboardNatives::MoveCaret", BindingFunction(KeyboardNatives_MoveCaret)},
    {"OrvunEngineTests.KeyboardNatives::PressDone", BindingFunction(KeyboardNatives_PressDone)},
    {"OrvunEngineTests.KeyboardNatives::PressCancel", BindingFunction(KeyboardNatives_PressCancel)},
    {"OrvunEngineTests.KeyboardNatives::NextTurn", BindingFunction(KeyboardNatives_NextTurn)},
    {"OrvunEngineTests.KeyboardNatives::Shown", BindingFunction(KeyboardNatives_Shown)},
    {"OrvunEngineTests.KeyboardNatives::KeyboardUp", BindingFunction(KeyboardNatives_KeyboardUp)},
};
}  // namespace

void AddKeyboardTestNatives(Host& host)
{
    s_Host = &host;
    AddInternalCalls(kKeyboardNatives, std::size(kKeyboardNatives));
}

void StartKeyboardTestHost(Host& host, const std::string& folder, float viewWidth, float viewHeight)
{
    StartTestHost(host, folder);
    SetShellHost(&host);
    host.GetKeyboard().SetViewSize(viewWidth, viewHeight);
    KeyboardDelegate::Initialize();
}

void StopKeyboardTestHost()
{
    // The delegate goes first, while the shell host is still set, in the reverse of the start.
    KeyboardDelegate::Destroy();
    SetShellHost(nullptr);
}
