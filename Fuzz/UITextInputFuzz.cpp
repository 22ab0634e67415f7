// Feeds a toolkit text field keyboard texts and typed input made from arbitrary bytes (control
// codes included), with its character limit, secure entry, multi-line label and a character filter
// taken from the input, with the game assembly loaded in the script runtime. Any exception, or a
// value longer than the limit, stops the run.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target UITextInputFuzz
//   mkdir -p build/fuzz/corpus-uitextinput && cp Fuzz/Seeds/UITextInput/* build/fuzz/corpus-uitextinput/
//   build/fuzz/Fuzz/UITextInputFuzz build/fuzz/corpus-uitextinput -max_total_time=600

#include "Fuzz/ManagedHarness.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Text/TextClasses.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The label's typeface reaches the font calls even when it draws from a bitmap set; the toolkit
    // reads the platform code from the application's calls.
    ConnectText();
    ConnectPlayer();
    ManagedHarness::Start({"OrvunEngine.dll", "", "OrvunGame.dll", "UITextInputFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("UITextInputFuzz", data, size, "The text field broke a rule");
    return 0;
}
