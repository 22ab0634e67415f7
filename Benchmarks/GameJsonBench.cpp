// The game's JSON readers and writer over 1 MB texts: a friend-list reply as the server sends it,
// and a mixed text of every kind of value, nested. Beside them in the same run: a plain C# scan
// counting the same string's structural characters (the floor any reader pays) and the runtime's
// own reader (System.Json.JsonValue.Parse); the writer beside StringBuilder appends of the same
// text in the pieces the writer emits.
//
// Ratios to read (per byte): BM_TokenLoop, BM_ParseData, BM_JsonTextRead and BM_SystemJsonParse
// over BM_StructuralScan for each text; BM_ParseData / BM_SystemJsonParse; BM_JsonTextWrite /
// BM_StringBuilderAppends.

#include <benchmark/benchmark.h>
#include <mono/metadata/object.h>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Mono/ScriptingInvocation.h"

namespace
{
int Unbox(MonoObject* boxed)
{
    return *static_cast<int*>(mono_object_unbox(boxed));
}

int Call(const char* method, int which = -1)
{
    ScriptingInvocation invocation("GameJsonBench", "Work", method);
    if (which >= 0)
        invocation.Arguments().AddInt(which);
    MonoObject* result = invocation.Invoke();
    return result ? Unbox(result) : -1;
}

void Measure(benchmark::State& state, const char* method)
{
    const int which = static_cast<int>(state.range(0));
    const int length = Call("Length", which);
    for (auto _ : state)
        benchmark::DoNotOptimize(Call(method, which));
    state.SetBytesProcessed(state.iterations() * length * 2);
    state.SetLabel(which == 0 ? "friend list" : "mixed");
}

void BM_StructuralScan(benchmark::State& state)
{
    Measure(state, "StructuralCount");
}
BENCHMARK(BM_StructuralScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_TokenLoop(benchmark::State& state)
{
    Measure(state, "TokenLoop");
}
BENCHMARK(BM_TokenLoop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ParseData(benchmark::State& state)
{
    Measure(state, "ParseData");
}
BENCHMARK(BM_ParseData)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_JsonTextRead(benchmark::State& state)
{
    Measure(state, "ReadReply");
}
BENCHMARK(BM_JsonTextRead)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_SystemJsonParse(benchmark::State& state)
{
    Measure(state, "SystemJsonParse");
}
BENCHMARK(BM_SystemJsonParse)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_JsonTextWrite(benchmark::State& state)
{
    const int length = Call("Length", 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Call("WriteReply"));
    state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(BM_JsonTextWrite)->Unit(benchmark::kMillisecond);

void BM_StringBuilderAppends(benchmark::State& state)
{
    const int length = Call("Length", 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(Call("AppendPieces"));
    state.SetBytesProcessed(state.iterations() * length * 2);
}
BENCHMARK(BM_StringBuilderAppends)->Unit(benchmark::kMillisecond);

void Prepare()
{
    if (Call("Prepare") <= 0)
        abort();
}
}  // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksInScriptingHost(argc, argv, "GameJsonBenchScripts.dll", nullptr, &Prepare);
}
