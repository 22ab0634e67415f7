// Feeds arbitrary bytes, as UTF-8, to the rhythm screen's step-file reader and camera shot-table
// reader, with the game assembly loaded in the script runtime. The only outcomes allowed are the
// readers' documented errors (XML and number parsing, a missing attribute); any other exception,
// or a crash, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target GameStepFileFuzz
//   mkdir -p build/fuzz/corpus-stepfile && cp Fuzz/Seeds/GameStepFile/* build/fuzz/corpus-stepfile/
//   build/fuzz/Fuzz/GameStepFileFuzz build/fuzz/corpus-stepfile -max_total_time=600

#include "Fuzz/ManagedHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "GameStepFileFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("GameStepFileFuzz", data, size, "The step-file or shot-table reader raised an undocumented error");
    return 0;
}
