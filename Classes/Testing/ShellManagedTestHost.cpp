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
#include "Classes/Testing/KeyboardTestNatives.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Kits/Host/Host.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Testing/TempFolder.h"

namespace
{
Host s_Host;
std::string s_Folder;

// Where the crash reporter leaves its reports; the folder is not made yet.
MonoString* ShellNatives_CrashReportsFolder() { return StdStringToManaged(GetCrashReportsDirectory()); }

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.ShellNatives::CrashReportsFolder", BindingFunction(ShellNatives_CrashReportsFolder)},
};

void AddBindings()
{
    ConnectPlayer();
    RegisterKeyboardBindings();
    RegisterCrashReportBindings();
    AddKeyboardTestNatives(s_Host);
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

void StartShell()
{
    StartKeyboardTestHost(s_Host, s_Folder, 320.0f, 568.0f);
    SetDeviceInfoHost(&s_Host);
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
    StopKeyboardTestHost();
    SetDeviceInfoHost(nullptr);
    return status;
}
