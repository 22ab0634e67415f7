// Feeds arbitrary bytes, as UTF-8, to the game's reading of server replies: the result code of the
// request layer, the start-up and login replies, the friend screen's and friend chat's replies and
// the room list's, the waiting room's and the game start's replies as the game maps them, and the
// friend screen's reading of a location answer; then, as the request layer hands a reply on, to the
// reply handlers of the scripts' handler table (the friend screen's, the chat's, the request row's,
// conversations filed through the message store), with the game assembly loaded in the script
// runtime. The only outcomes allowed are the documented errors (a reply without an integer status;
// a reply the mapper cannot read); any other exception, or a crash, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameReplyFuzz
//   mkdir -p build/fuzz/corpus-gamereply && cp Fuzz/Seeds/GameReply/* build/fuzz/corpus-gamereply/
//   build/fuzz/Fuzz/GameReplyFuzz build/fuzz/corpus-gamereply -max_total_time=600

#include "Fuzz/ManagedHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "GameReplyFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("GameReplyFuzz", data, size, "The game's reply readers raised an undocumented error");
    return 0;
}
