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

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"

namespace
{
constexpr size_t kCounters = 1 << 16;
__attribute__((section("__libfuzzer_extra_counters"))) uint8_t s_Counters[kCounters];

// An unknown charset is logged for every input that names one.
int DiscardConsole(int, const char*, va_list)
{
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string managed = ORVUN_MANAGED_DIR;
    if (!ScriptingHost::Start(managed.substr(0, managed.rfind('/')), {"OrvunEngine.dll", "", "ManagedWebTextFuzzScripts.dll"}))
        abort();
    SetConsolePrintHook(&DiscardConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MonoArray* bytes = NewManagedArray(mono_get_byte_class(), size);
    if (size)
        memcpy(GetManagedArrayStart<uint8_t>(bytes), data, size);
    ScriptingInvocation run("ManagedWebTextFuzz", "Harness", "Run");
    run.Arguments().AddArray(bytes);
    MonoObject* exception = nullptr;
    MonoObject* features = run.Invoke(&exception);
    if (exception || !features)
    {
        MonoString* text = mono_object_to_string(exception ? exception : features, nullptr);
        fprintf(stderr, "A web text reader raised on its input:\n%s\n",
                text ? ConvertManagedString(text).c_str() : "(no error text)");
        abort();
    }
    MonoArray* list = reinterpret_cast<MonoArray*>(features);
    const int32_t* feature = GetManagedArrayStart<int32_t>(list);
    for (size_t i = 0, count = GetManagedArrayLength(list); i < count; ++i)
    {
        uint8_t& counter = s_Counters[static_cast<uint32_t>(feature[i]) % kCounters];
        if (counter < 255)
            ++counter;
    }
    return 0;
}
