// Builds a bitmap typeface and a text with colour tags from arbitrary bytes, with the game assembly
// loaded in the script runtime, and has the typeface measure, fit, wrap and emit the text. Any
// exception, NaN, broken tail or wrap, or vertex count other than four per drawn glyph stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target UITextFuzz
//   mkdir -p build/fuzz/corpus-uitext && cp Fuzz/Seeds/UIText/* build/fuzz/corpus-uitext/
//   build/fuzz/Fuzz/UITextFuzz build/fuzz/corpus-uitext -max_total_time=600

#include "Fuzz/ManagedHarness.h"
#include "Runtime/Text/TextClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The typeface's code reaches the font calls even when it draws from a bitmap set.
    ConnectText();
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "UITextFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("UITextFuzz", data, size, "The typeface's text handling broke a rule");
    return 0;
}
