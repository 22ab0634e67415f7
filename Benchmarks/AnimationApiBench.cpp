// A script that cross-fades one dancer's 100 states and reads each state's time and weight every
// frame, beside a script making the same number of internal calls that do no work.
//
// Ratio to read: BM_CrossFadeAndRead100States / BM_PlainInternalCallsOfAFrame, per frame.

#include <benchmark/benchmark.h>

#include <iterator>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Mono/ScriptingRuntime.h"

namespace
{
constexpr int kFramesPerLoop = 10;

void Nothing() {}

const InternalCallEntry kBenchNatives[] = {
    {"AnimationApiBench.Frames::Nothing", BindingFunction(Nothing)},
};

ScriptingMethod* Method(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("AnimationApiBench", "Frames", name);
}

void BM_CrossFadeAndRead100States(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimationApiBench", "Frames", "Run", kFramesPerLoop);
}
BENCHMARK(BM_CrossFadeAndRead100States);

void BM_PlainInternalCallsOfAFrame(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimationApiBench", "Frames", "Plain", kFramesPerLoop);
}
BENCHMARK(BM_PlainInternalCallsOfAFrame);

void Prepare()
{
    ScriptingInvocation(Method("Prepare")).Invoke();
}
}  // namespace

int main(int argc, char** argv)
{
    ConnectAnimation();
    AddInternalCalls(kBenchNatives, std::size(kBenchNatives));
    return RunBenchmarksInScriptingHost(argc, argv, "AnimationApiBenchScripts.dll", nullptr, &Prepare);
}
