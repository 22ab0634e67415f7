// The scripts' web texts: percent encoding of 1 MB of mixed text (ASCII words, escaped
// characters, accented and CJK letters, line breaks) beside the runtime's Uri.EscapeDataString of
// the same text, and the multipart body of a form holding a 10 MB binary field beside an
// allocation and Buffer.BlockCopy of those bytes.
//
// Ratios to read: BM_PercentEncode / BM_EscapeDataString; BM_FormBodyBytes / BM_BlockCopy.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include <cstdlib>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
int Call(const char* method)
{
    ScriptingInvocation invocation("WebTextBench", "Work", method);
    MonoObject* result = invocation.Invoke();
    return result ? *static_cast<int*>(mono_object_unbox(result)) : -1;
}

void Measure(benchmark::State& state, const char* method, const char* length)
{
    const int bytes = Call(length);
    for (auto _ : state)
        benchmark::DoNotOptimize(Call(method));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}

void BM_PercentEncode(benchmark::State& state)
{
    Measure(state, "PercentEncode", "TextLength");
}
BENCHMARK(BM_PercentEncode)->Unit(benchmark::kMillisecond);

void BM_EscapeDataString(benchmark::State& state)
{
    Measure(state, "EscapeDataString", "TextLength");
}
BENCHMARK(BM_EscapeDataString)->Unit(benchmark::kMillisecond);

void BM_FormBodyBytes(benchmark::State& state)
{
    Measure(state, "BodyBytes", "BinaryLength");
}
BENCHMARK(BM_FormBodyBytes)->Unit(benchmark::kMillisecond);

void BM_BlockCopy(benchmark::State& state)
{
    Measure(state, "BlockCopy", "BinaryLength");
}
BENCHMARK(BM_BlockCopy)->Unit(benchmark::kMillisecond);

void Prepare()
{
    if (Call("Prepare") <= 0)
        abort();
}
}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInScriptingHost(argc, argv, "WebTextBenchScripts.dll", nullptr, &Prepare);
}
