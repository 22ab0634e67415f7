// Feeds arbitrary bytes, as UTF-8 and as UTF-16, to the game's JSON token reader, its value-tree
// parse and the reading of three server replies, with the game assembly loaded in the script
// runtime. A reader may refuse the input with its own error or a documented conversion error;
// any other exception, or a crash, stops the run. Managed code is not instrumented, so the
// harness hands back features of what it read (token-kind pairs, outcomes) as extra counters.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameJsonFuzz
//   mkdir -p build/fuzz/corpus-gamejson && cp Fuzz/Seeds/GameJson/* build/fuzz/corpus-gamejson/
//   build/fuzz/Fuzz/GameJsonFuzz build/fuzz/corpus-gamejson -dict=Fuzz/GameJson.dict -max_total_time=600

#include "Fuzz/ManagedHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "GameJsonFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("GameJsonFuzz", data, size, "The game's JSON readers raised an undocumented error");
    return 0;
}
