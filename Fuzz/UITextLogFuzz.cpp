// Builds a text log on a glyph set from arbitrary bytes, with the game assembly loaded in the script
// runtime: chat lines with colour codes and line breaks, window sizes, entry limits, flows and scroll
// deltas. Any exception, a window showing more lines than it holds or more entries than the limit
// stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target UITextLogFuzz
//   mkdir -p build/fuzz/corpus-uitextlog && cp Fuzz/Seeds/UITextLog/* build/fuzz/corpus-uitextlog/
//   build/fuzz/Fuzz/UITextLogFuzz build/fuzz/corpus-uitextlog -max_total_time=600

#include "Fuzz/ManagedHarness.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Text/TextClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The block's typeface reaches the font calls; the toolkit reads the platform code from the
    // application's calls.
    ConnectText();
    ConnectPlayer();
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "UITextLogFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("UITextLogFuzz", data, size, "The text log broke a rule");
    return 0;
}
