// Feeds arbitrary bytes, as UTF-8, as the effect and the equipment documents through both item
// tables' loads, with the game assembly loaded in the script runtime. A load logs its failures and
// raises nothing: any exception out of it, or a crash, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameItemTableFuzz
//   mkdir -p build/fuzz/corpus-gameitems && cp Fuzz/Seeds/GameItemTable/* build/fuzz/corpus-gameitems/
//   build/fuzz/Fuzz/GameItemTableFuzz build/fuzz/corpus-gameitems -max_total_time=600

#include "Fuzz/ManagedHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "GameItemTableFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("GameItemTableFuzz", data, size, "An item table's load raised an error");
    return 0;
}
