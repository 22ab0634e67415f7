// The managed test runner's program for the social API's C# tests (ScriptingApi/Tests/Social): the
// scripts' Game Center platform over the shell's Game Center module, connected as the player
// connects it, on a host of its own whose Game Center service each test opens on a store of its
// own. The tests step frames as the player loop does: the service's worker answers, then the end
// of frame delivers what it queued. Photos and achievement images are PNG files of the folder's
// "store": photo.png (7 x 5), badge.png (4 x 3) and wide.png (9 x 2).

#include <mono/metadata/object.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Classes/GameCenterBindings.h"
#include "Classes/GameCenterResultQueue.h"
#include "Classes/GameCenterState.h"
#include "Classes/LibEntryPoints.h"
#include "Classes/Testing/TestHostFolder.h"
#include "Kits/Host/Host.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Graphics/Testing/TestImageFiles.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerInit.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/Testing/FrameClockedManagers.h"
#include "Runtime/Rendering/Bindings/RenderingBindings.h"
#include "Testing/TempFolder.h"

namespace
{
Host s_Host;
std::string s_Folder;

std::string StorePath()
{
    return s_Folder + "/store/store.json";
}

// A new store, kept in the test's sandbox as the player keeps it; the device runs `systemVersion`.
void SocialNatives_UseStore(MonoString* json, MonoString* systemVersion)
{
    s_Host.GetGameCenter().WaitUntilIdle();
    GetGameCenterResultQueue().Clear();
    std::ofstream(StorePath()) << ConvertManagedString(json);
    const std::string kept = s_Folder + "/home/Library/GameCenter.json";
    std::remove(kept.c_str());
    std::string error;
    if (!s_Host.GetGameCenter().Open(StorePath(), kept, error))
        ErrorString("The test store could not be opened: " + error);
    s_Host.GetDeviceProfile().SetSystemVersion(ConvertManagedString(systemVersion));
    ResetGameCenterState();
}

// Every request made so far answered by the service, its answers not yet delivered.
void SocialNatives_WaitForService()
{
    s_Host.GetGameCenter().WaitUntilIdle();
}

// The end of one frame, as the player loop calls it, once the service has answered.
void SocialNatives_RunFrame()
{
    s_Host.GetGameCenter().WaitUntilIdle();
    GetPlayerLoopServices().deliverGameCenterResult();
}

bool SocialNatives_QueueIsEmpty()
{
    s_Host.GetGameCenter().WaitUntilIdle();
    return GetGameCenterResultQueue().IsEmpty();
}

// "<kind> <category> <time scope>"; kind 0 none, 1 achievements, 2 leaderboard.
MonoString* SocialNatives_ShownView()
{
    const GameCenterView& view = s_Host.GetGameCenter().GetShownView();
    return StdStringToManaged(std::to_string(view.kind) + " " + view.category + " " + std::to_string(view.timeScope));
}

void SocialNatives_CloseView()
{
    s_Host.GetGameCenter().CloseView();
}

MonoString* SocialNatives_KeptStore()
{
    std::ifstream in(s_Folder + "/home/Library/GameCenter.json");
    return StdStringToManaged(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

#define NATIVE(name) {"OrvunEngineTests.SocialNatives::" #name, BindingFunction(SocialNatives_##name)}
const InternalCallEntry kHostNatives[] = {
    NATIVE(UseStore), NATIVE(WaitForService), NATIVE(RunFrame), NATIVE(QueueIsEmpty),
    NATIVE(ShownView), NATIVE(CloseView), NATIVE(KeptStore),
};
#undef NATIVE

void AddBindings()
{
    ConnectPlayer();
    const BindingTable textures = GetTextureBindings();
    AddInternalCalls(textures.entries, textures.count);
    ConnectGameCenter();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

// The photos are textures.
void AnnounceClasses()
{
    AnnouncePlayerClasses();
    AnnounceGraphicsClasses();
}

void StartSocial()
{
    StartTestHost(s_Host, s_Folder);
    SetShellHost(&s_Host);
    StartFrameClockedManagers();
}

void StopSocial()
{
    s_Host.GetGameCenter().WaitUntilIdle();
    GetGameCenterResultQueue().Clear();
}

void WritePng(const TempFolder& folder, const char* name, int width, int height)
{
    TestPngOptions options;
    options.width = width;
    options.height = height;
    const std::vector<uint8_t> png = WriteTestPng(options);
    folder.Write(std::string("store/") + name, std::string(png.begin(), png.end()));
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnounceClasses;
    host.startManagers = &StartSocial;
    host.stopManagers = &StopSocial;
    const TempFolder folder("social-managed");
    s_Folder = folder.Path();
    WriteTestHostFolder(folder, "com.orvun.socialtests", 200, 300);
    folder.MakeFolder("store");
    WritePng(folder, "photo.png", 7, 5);
    WritePng(folder, "badge.png", 4, 3);
    WritePng(folder, "wide.png", 9, 2);
    const int status = RunManagedTests(argc, argv, host);
    SetShellHost(nullptr);
    return status;
}
