// Scripts calling the animation bindings: an AnimationState's time set and read back, and an
// AnimationCurve evaluated, beside an internal call that does no work at all.
//
// Ratios to read, per internal call: BM_StateTimeSetAndRead / 2 and BM_CurveEvaluate against
// BM_PlainInternalCall (what the bindings' receiver conversion and work add to the crossing).

#include <benchmark/benchmark.h>

#include <iterator>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

void Nothing() {}

const InternalCallEntry kBenchNatives[] = {
    {"AnimationBindingsBench.Calls::Nothing", BindingFunction(Nothing)},
};

void BM_StateTimeSetAndRead(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimationBindingsBench", "Calls", "StateTime", kCallsPerLoop);
}
BENCHMARK(BM_StateTimeSetAndRead);

void BM_CurveEvaluate(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimationBindingsBench", "Calls", "Evaluate", kCallsPerLoop);
}
BENCHMARK(BM_CurveEvaluate);

void BM_PlainInternalCall(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimationBindingsBench", "Calls", "Plain", kCallsPerLoop);
}
BENCHMARK(BM_PlainInternalCall);

void Prepare()
{
    ScriptingInvocation(GetScriptingManager().GetScriptingMethodRegistry().GetMethod("AnimationBindingsBench", "Calls",
                                                                                     "Prepare"))
        .Invoke();
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectAnimation();
    AddInternalCalls(kBenchNatives, std::size(kBenchNatives));
    return RunBenchmarksInScriptingHost(argc, argv, "AnimationBindingsBenchScripts.dll", nullptr, &Prepare);
}
