// Feeds arbitrary bytes, as UTF-8 and as Latin-1 text, to the web request's text readers in the
// engine assembly: the response header parser, the charset choice of a content type, URL text
// decoding and quoted-printable decoding, with the engine assembly loaded in the script runtime.
// None of them raises on a text, so any exception, or a crash, stops the run. Managed code is not
// instrumented, so the harness hands back features of what it read as extra counters.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target ManagedWebTextFuzz
//   mkdir -p build/fuzz/corpus-webtext && cp Fuzz/Seeds/ManagedWebText/* build/fuzz/corpus-webtext/
//   build/fuzz/Fuzz/ManagedWebTextFuzz build/fuzz/corpus-webtext -max_total_time=600

#include "Fuzz/ManagedHarness.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    ManagedHarness::Start({"OrvunEngine.dll", "", "ManagedWebTextFuzzScripts.dll"});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ManagedHarness::Run("ManagedWebTextFuzz", data, size, "A web text reader raised on its input");
    return 0;
}
