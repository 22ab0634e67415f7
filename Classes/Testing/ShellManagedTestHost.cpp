// The managed test runner's program for the shell's C# tests: the player's, the keyboards' and the
// crash reports' bindings over the shell's keyboard controller on a host of its own, started on a
// bundle and sandbox of a temporary folder, with a 320 x 568 point view. The tests type, press Done
// and Cancel through the host's keyboard service as a scenario would, and leave crash reports in
// the sandbox's folder.

#include <iterator>
#include <string>

#include "Classes/CrashReportBindings.h"
#include "Classes/CrashReports.h"
#include "Classes/DeviceInfo.h"
#include "Classes/KeyboardBindings.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Classes/UI/Keyboard.h"
#include "Kits/Host/Host.h"
#include "Kits/Host/ScenarioEvent.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Testing/TempFolder.h"

namespace
{
Host s_Host;
std::string s_Folder;

void Press(KeyboardAction action, MonoString* typed)
{
    ScenarioEvent event;
    event.kind = ScenarioEventKind::kKeyboard;
    event.text = ConvertManagedString(typed);
    event.keyboardAction = action;
    s_Host.GetKeyboard().HandleScenarioEvent(event);
}

void KeyboardNatives_Type(MonoString* typed) { Press(KeyboardAction::kNone, typed); }
void KeyboardNatives_PressDone() { Press(KeyboardAction::kDone, nullptr); }
void KeyboardNatives_PressCancel() { Press(KeyboardAction::kCancel, nullptr); }
// The controller brings the keyboard up at the main queue's next turn.
void KeyboardNatives_NextTurn() { s_Host.GetMainQueue().RunPending(); }

// What the shell's input shows: "type 0 autocorrection 0 appearance 0 secure 0 multiline 0
// placeholder <text>", or "none" before a keyboard was shown.
MonoString* KeyboardNatives_Shown()
{
    const KeyboardDelegate* keyboard = KeyboardDelegate::Existing();
    const KeyboardService::TextInput* input = keyboard ? keyboard->GetInputView() : nullptr;
    if (!input)
        return StdStringToManaged("none");
    const bool multiline = input == &s_Host.GetKeyboard().GetTextView();
    return StdStringToManaged("type " + std::to_string(input->keyboardType) + " autocorrection " +
                              std::to_string(input->autocorrectionType) + " appearance " +
                              std::to_string(input->keyboardAppearance) + " secure " + std::to_string(input->secure) +
                              " multiline " + std::to_string(multiline) + " placeholder " +
                              (multiline ? std::string() : input->placeholder));
}

bool KeyboardNatives_KeyboardUp() { return s_Host.GetKeyboard().IsKeyboardVisible(); }

// Where the crash reporter leaves its reports; the folder is not made yet.
MonoString* ShellNatives_CrashReportsFolder() { return StdStringToManaged(GetCrashReportsDirectory()); }

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.KeyboardNatives::Type", BindingFunction(KeyboardNatives_Type)},
    {"OrvunEngineTests.KeyboardNatives::PressDone", BindingFunction(KeyboardNatives_PressDone)},
    {"OrvunEngineTests.KeyboardNatives::PressCancel", BindingFunction(KeyboardNatives_PressCancel)},
    {"OrvunEngineTests.KeyboardNatives::NextTurn", BindingFunction(KeyboardNatives_NextTurn)},
    {"OrvunEngineTests.KeyboardNatives::Shown", BindingFunction(KeyboardNatives_Shown)},
    {"OrvunEngineTests.KeyboardNatives::KeyboardUp", BindingFunction(KeyboardNatives_KeyboardUp)},
    {"OrvunEngineTests.ShellNatives::CrashReportsFolder", BindingFunction(ShellNatives_CrashReportsFolder)},
};

void AddBindings()
{
    ConnectPlayer();
    RegisterKeyboardBindings();
    RegisterCrashReportBindings();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void StartShell()
{
    StartTestHost(s_Host, s_Folder);
    SetDeviceInfoHost(&s_Host);
    SetShellHost(&s_Host);
    s_Host.GetKeyboard().SetViewSize(320.0f, 568.0f);
    KeyboardDelegate::Initialize();
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.startManagers = &StartShell;
    const TempFolder folder("shell-managed");
    s_Folder = folder.Path();
    WriteTestHostFolder(folder, "com.orvun.shelltests", 64, 64);
    const int status = RunManagedTests(argc, argv, host);
    KeyboardDelegate::Destroy();
    SetShellHost(nullptr);
    SetDeviceInfoHost(nullptr);
    return status;
}
