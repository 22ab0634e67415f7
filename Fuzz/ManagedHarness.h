#pragma once
// What the fuzz targets over managed readers share: the script runtime started over the build's
// managed folder with the target's assemblies, the console discarded (readers may log per input),
// and one input handed to a C# harness's static Run(byte[]) that answers features of what it read.
// Managed code is not instrumented, so those features become libFuzzer's extra counters; an
// exception, or no answer, stops the run with the harness's text.

#include <mono/metadata/appdomain.h>
#include <mono/metadata/object.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Mono/ScriptingArrays.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"

namespace ManagedHarness
{
constexpr size_t kCounters = 1 << 16;
__attribute__((section("__libfuzzer_extra_counters"))) inline uint8_t s_Counters[kCounters];

inline int DiscardConsole(int, const char*, va_list)
{
    return 0;
}

// Aborts when the runtime cannot start; assemblies and the classes announced as
// ScriptingHost::Start takes them.
inline void Start(const std::vector<std::string>& assemblies, void (*announceClasses)() = nullptr)
{
    const std::string managed = ORVUN_MANAGED_DIR;
    if (!ScriptingHost::Start(managed.substr(0, managed.rfind('/')), assemblies, announceClasses))
        abort();
    SetConsolePrintHook(&DiscardConsole);
}

// Runs nameSpace.Harness.Run on the bytes; failure heads the report of an exception.
inline void Run(const char* nameSpace, const uint8_t* data, size_t size, const char* failure)
{
    MonoArray* bytes = NewManagedArray(mono_get_byte_class(), size);
    if (size)
        memcpy(GetManagedArrayStart<uint8_t>(bytes), data, size);
    ScriptingInvocation run(nameSpace, "Harness", "Run");
    run.Arguments().AddArray(bytes);
    MonoObject* exception = nullptr;
    MonoObject* features = run.Invoke(&exception);
    if (exception || !features)
    {
        MonoString* text = mono_object_to_string(exception ? exception : features, nullptr);
        fprintf(stderr, "%s:\n%s\n", failure, text ? ConvertManagedString(text).c_str() : "(no error text)");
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
}
}  // namespace ManagedHarness
