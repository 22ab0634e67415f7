/*
 * Answers the managed profiler's calls with fixed values, except for three memory totals, which
 * come from the memory manager and are narrowed to 32 bits on the way out. The setters log an
 * error and change nothing, while the sample and frame calls are ignored in silence, so script
 * code that brackets its work with samples needs no changes. Scripts reach the functions through
 * the table at the end, which RegisterProfilerBindings hands to the script runtime.
 */
#include "Runtime/Mono/Bindings/ProfilerBindings.h"

#include <cstdint>
#include <iterator>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/ScriptingTypes.h"

namespace
{
// The refused setters share this one message. It only goes to the log, where
// Reproduction_CaptureScreenshot raises a managed exception instead.
void ReportUnsupported()
{
    ErrorString("Profiler is not supported in this build");
}

// Serves get_supported, get_enableBinaryLog and get_enabled alike: a script that sets enabled to
// true still reads false afterwards.
MonoBoolean Profiler_get_false()
{
    return false;
}

MonoString* Profiler_get_logFile()
{
    return nullptr;
}

void Profiler_set_logFile(MonoString*)
{
    ReportUnsupported();
}

void Profiler_set_flag(MonoBoolean)
{
    ReportUnsupported();
}

// The text is never read, so a null string makes no difference here.
void Profiler_IgnoreText(MonoString*) {}

void Profiler_BeginSample(MonoString*, MonoObject*) {}

void Profiler_EndSample() {}

uint32_t Profiler_GetZero()
{
    return 0;
}

int Profiler_GetRuntimeMemorySize(MonoObject*)
{
    return 0;
}

// The managed totals are 32-bit: past 4 GiB they stay at the largest value instead of wrapping.
uint32_t ToManagedTotal(size_t bytes)
{
    // With a 64-bit size_t, 5 GiB (5368709120) is reported as 4294967295, where a bare cast would
    // give 1073741824. With a 32-bit size_t the limit cannot be exceeded.
    return bytes > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(bytes);
}

uint32_t Profiler_GetTotalAllocatedMemory()
{
    return ToManagedTotal(GetTotalUsedBytes());
}

uint32_t Profiler_GetTotalUnusedReservedMemory()
{
    return ToManagedTotal(GetTotalUnusedReservedBytes());
}

uint32_t Profiler_GetTotalReservedMemory()
{
    return ToManagedTotal(GetTotalReservedBytes());
}

void Reproduction_CaptureScreenshot()
{
    RaiseOrvunException("This method only works with internal development builds.");
}

// Several names share one function where the parameter lists agree. Giving one of those names real
// behaviour takes a function of its own, or the others change with it.
const InternalCallEntry kProfilerBindings[] = {
    {"OrvunEngine.Profiler::get_supported", BindingFunction(Profiler_get_false)},
    {"OrvunEngine.Profiler::get_logFile", BindingFunction(Profiler_get_logFile)},
    {"OrvunEngine.Profiler::set_logFile", BindingFunction(Profiler_set_logFile)},
    {"OrvunEngine.Profiler::get_enableBinaryLog", BindingFunction(Profiler_get_false)},
    {"OrvunEngine.Profiler::set_enableBinaryLog", BindingFunction(Profiler_set_flag)},
    {"OrvunEngine.Profiler::get_enabled", BindingFunction(Profiler_get_false)},
    {"OrvunEngine.Profiler::set_enabled", BindingFunction(Profiler_set_flag)},
    {"OrvunEngine.Profiler::AddFramesFromFile", BindingFunction(Profiler_IgnoreText)},
    {"OrvunEngine.Profiler::BeginSample", BindingFunction(Profiler_BeginSample)},
    {"OrvunEngine.Profiler::BeginSampleOnly", BindingFunction(Profiler_IgnoreText)},
    {"OrvunEngine.Profiler::EndSample", BindingFunction(Profiler_EndSample)},
    {"OrvunEngine.Profiler::get_usedHeapSize", BindingFunction(Profiler_GetZero)},
    {"OrvunEngine.Profiler::GetRuntimeMemorySize", BindingFunction(Profiler_GetRuntimeMemorySize)},
    {"OrvunEngine.Profiler::GetMonoHeapSize", BindingFunction(Profiler_GetZero)},
    {"OrvunEngine.Profiler::GetMonoUsedSize", BindingFunction(Profiler_GetZero)},
    {"OrvunEngine.Profiler::GetTotalAllocatedMemory", BindingFunction(Profiler_GetTotalAllocatedMemory)},
    {"OrvunEngine.Profiler::GetTotalUnusedReservedMemory", BindingFunction(Profiler_GetTotalUnusedReservedMemory)},
    {"OrvunEngine.Profiler::GetTotalReservedMemory", BindingFunction(Profiler_GetTotalReservedMemory)},
    {"OrvunEngineInternal.Reproduction::CaptureScreenshot", BindingFunction(Reproduction_CaptureScreenshot)},
};
}  // namespace

void RegisterProfilerBindings()
{
    RegisterInternalCallList(kProfilerBindings, std::size(kProfilerBindings));
}
