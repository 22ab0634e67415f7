// A script that sets and reads 100 float parameters of one animator by ID every frame, beside a
// script making the same number of internal calls that do no work.
//
// Ratio to read: BM_SetAndRead100FloatsByID / BM_PlainInternalCallsOfAFrame, per frame.

#include <benchmark/benchmark.h>

#include <iterator>
#include <string>
#include <vector>

#include "Benchmarks/ScriptingBenchMain.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"
#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Objects/ClassRegistry.h"

namespace
{
// Runs two script methods through the scripting host and times each per batch of ten frames.
// Before the host starts, main connects the animation module and adds two native functions that
// scripts can call: one that does nothing and one that builds a controller with a chosen number of
// float parameters. The host is handed Prepare, which invokes the script's own method of that
// name. Both benchmarks pass the same frame count, so their times divide directly.
constexpr int kFramesPerLoop = 10;

void Nothing() {}

// Builds a controller with one state machine of a single default state and the given number of
// float parameters, then returns its managed object to the calling script.
MonoObject* NewController(int parameters)
{
    AnimatorController* controller = static_cast<AnimatorController*>(
        CreateObjectFromClassId(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    controller->SetController(
        [&](kelvara::memory::Allocator& allocator) {
            std::vector<kelvara::ParameterDescription> floats;
            // Parameters are identified by the CRC32 of "p0", "p1" and so on; a caller reaches
            // them by ID only if it hashes the same strings.
            for (int i = 0; i < parameters; ++i)
                floats.push_back({kelvara::CRC32(("p" + std::to_string(i)).c_str()), kelvara::FloatValue});
            kelvara::StateMachineDescription machine;
            machine.states.resize(1);
            return kelvara::BuildController({kelvara::BuildStateMachine(machine, allocator)},
                                            kelvara::BuildParameters(floats, allocator), allocator);
        },
        {}, {});
    return NativeObjectToManaged(controller);
}

// Each string names the script class and method that the function is bound to, so renaming either
// side means changing both.
const InternalCallEntry kBenchNatives[] = {
    {"AnimatorApiBench.Frames::Nothing", BindingFunction(Nothing)},
    {"AnimatorApiBench.Frames::NewController", BindingFunction(NewController)},
};

ScriptingMethod* Method(const char* name)
{
    return GetScriptingManager().GetScriptingMethodRegistry().GetMethod("AnimatorApiBench", "Frames", name);
}

void BM_SetAndRead100FloatsByID(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimatorApiBench", "Frames", "Run", kFramesPerLoop);
}
BENCHMARK(BM_SetAndRead100FloatsByID);

void BM_PlainInternalCallsOfAFrame(benchmark::State& state)
{
    RunScriptRepeats(state, "AnimatorApiBench", "Frames", "Plain", kFramesPerLoop);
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
    return RunBenchmarksInScriptingHost(argc, argv, "AnimatorApiBenchScripts.dll", nullptr, &Prepare);
}
