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

int DiscardConsole(int, const char*, va_list)
{
    return 0;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string managed = ORVUN_MANAGED_DIR;
    if (!ScriptingHost::Start(managed.substr(0, managed.rfind('/')),
                              {"OrvunEngine.dll", "", "OrvunGame.dll", "GameJsonFuzzScripts.dll"}))
        abort();
    SetConsolePrintHook(&DiscardConsole);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MonoArray* bytes = NewManagedArray(mono_get_byte_class(), size);
    if (size)
        memcpy(GetManagedArrayStart<uint8_t>(bytes), data, size);
    ScriptingInvocation run("GameJsonFuzz", "Harness", "Run");
    run.Arguments().AddArray(bytes);
    MonoObject* exception = nullptr;
    MonoObject* features = run.Invoke(&exception);
    if (exception || !features)
    {
        MonoString* text = mono_object_to_string(exception ? exception : features, nullptr);
        fprintf(stderr, "The game's JSON readers raised an undocumented error:\n%s\n",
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
