// Feeds arbitrary bytes, as UTF-8, to the game's song table, text pool and localized texts and to
// the key-value text, with the game assembly loaded in the script runtime. The only outcomes
// allowed are logged errors and the readers' documented errors (XML and number parsing); any other
// exception, or a crash, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameTablesFuzz
//   mkdir -p build/fuzz/corpus-gametables && cp Fuzz/Seeds/GameTables/* build/fuzz/corpus-gametables/
//   build/fuzz/Fuzz/GameTablesFuzz build/fuzz/corpus-gametables -max_total_time=600

#include "Fuzz/ManagedHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "GameTablesFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("GameTablesFuzz", data, size, "The game's table readers raised an undocumented error");
    return 0;
}
