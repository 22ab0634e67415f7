// Feeds arbitrary bytes, as UTF-8, to the game's reading of server replies: the result code of the
// request layer, the start-up and login replies, the friend screen's and friend chat's replies and
// the room list's, the waiting room's and the game start's replies as the game maps them, and the
// friend screen's reading of a location answer; then, as the request layer hands a reply on, to the
// reply handlers of the scripts' handler tables (the friend screen's, the chat's, the request row's,
// conversations filed through the message store, the lobby's profile, ranking and play gift panels
// and its friend list popup), with the game assembly loaded in the script runtime. The popup's row
// prefab is a resource of this side, as the game's bundle would hold it. The only outcomes allowed are the documented errors (a reply without an integer status;
// a reply the mapper cannot read); any other exception, or a crash, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameReplyFuzz
//   mkdir -p build/fuzz/corpus-gamereply && cp Fuzz/Seeds/GameReply/* build/fuzz/corpus-gamereply/
//   build/fuzz/Fuzz/GameReplyFuzz build/fuzz/corpus-gamereply -max_total_time=600

#include <cstdlib>

#include "Fuzz/ManagedHarness.h"
#include "Runtime/Loading/LoadingClasses.h"
#include "Runtime/Loading/ResourceManager.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"

namespace
{
// What the toolkit reads of the player once, before it destroys a row: the player's platform, and
// that the world plays.
int Application_get_platform()
{
    return 8;
}

MonoBoolean Application_get_isPlaying()
{
    return true;
}

// Rows are destroyed after the frame, as the player does it; each input is a frame.
ScriptFrameClock s_Clock;

const InternalCallEntry kApplicationCalls[] = {
    {"OrvunEngine.Application::get_platform", reinterpret_cast<const void*>(Application_get_platform)},
    {"OrvunEngine.Application::get_isPlaying", reinterpret_cast<const void*>(Application_get_isPlaying)},
};
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    AddInternalCalls(kApplicationCalls, sizeof(kApplicationCalls) / sizeof(kApplicationCalls[0]));
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "GameReplyFuzzScripts.dll"}, &AnnounceLoadingClasses);
    // Inactive, so that no search by name finds the prefab itself.
    Orvun::GameObject* row = Orvun::CreateGameObjectWithHideFlags("FriendListRow", false, 0, "Transform", nullptr);
    auto* catalogue = static_cast<ResourceManager*>(
        CreateObjectFromClassId(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    if (!row || !catalogue)
        abort();
    catalogue->ResetDefaults();
    catalogue->AddResource("FriendListRow", row);
    SetGameManager(kResourceManagerSlot, catalogue);
    auto* calls = static_cast<DelayedCallManager*>(
        CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    if (!calls)
        abort();
    calls->SetClock(&s_Clock);
    SetGameManager(kDelayedCallManagerSlot, calls);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("GameReplyFuzz", data, size, "The game's reply readers raised an undocumented error");
    RunScriptFrame(GetDelayedCallManager(), s_Clock, 1.0f / 60, 0);
    return 0;
}
