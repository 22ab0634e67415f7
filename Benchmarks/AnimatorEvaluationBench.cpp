// One animator frame of the animation runtime library beside sampling the same clips alone, in
// the same run:
// - "HumanoidFrame/Evaluate": the shared humanoid scene (state machines, two layers, a 1D tree of
//   two clips and a synchronized layer of a third, root motion, retarget, IK on the feet, end),
//   beside "HumanoidFrame/SampleClips", SampleClip of the same three clips at the same times;
// - "GenericFrame/Evaluate": one layer playing one clip of 64 float curves into 64 bound values,
//   beside "GenericFrame/SampleClip", SampleClip of that clip alone.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Benchmarks/BenchAllocators.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidScene.h"

namespace
{
using namespace kelvara;

constexpr float kDeltaTime = 1.0f / 60;
constexpr int kGenericCurves = 64;

// Clip memories of the given clips, sampled one after another at a time running with the frames.
void SampleClipsAlone(benchmark::State& state, const std::vector<const ClipMuscleConstant*>& clips,
                      memory::Allocator& heap)
{
    std::vector<ClipMemory*> memories;
    uint32_t largest = 0;
    for (const ClipMuscleConstant* clip : clips)
    {
        const uint32_t curves = GetMuscleClipCurveCount(*clip);
        memories.push_back(CreateClipMemory(*clip->m_Clip.Get(), int32_t(curves), heap));
        largest = std::max(largest, curves);
    }
    ClipOutput* output = CreateClipOutput(largest, heap);
    float time = 0;
    for (auto _ : state)
    {
        time += kDeltaTime;
        if (time > 1)
            time -= 1;
        for (size_t i = 0; i < clips.size(); ++i)
        {
            SampleClip(*clips[i]->m_Clip.Get(), ClipInput{time}, *memories[i], *output);
            benchmark::DoNotOptimize(output->m_Values);
        }
    }
    for (ClipMemory* memory : memories)
        DestroyClipMemory(memory, heap);
    DestroyClipOutput(output, heap);
}

void EvaluateFrames(benchmark::State& state, AnimatorRun& run)
{
    for (auto _ : state)
    {
        run.Evaluate(kDeltaTime);
        benchmark::DoNotOptimize(run.Output().m_FloatValues.Get());
    }
}

void HumanoidFrameEvaluate(benchmark::State& state)
{
    StartBenchAllocators();
    memory::KelvaraAllocator heap(kMemAnimation);
    HumanoidScene scene;
    std::unique_ptr<AnimatorRun> run = scene.MakeAnimator(heap, 0.4f);
    EvaluateFrames(state, *run);
}
BENCHMARK(HumanoidFrameEvaluate)->Name("HumanoidFrame/Evaluate");

void HumanoidFrameSampleClips(benchmark::State& state)
{
    StartBenchAllocators();
    memory::KelvaraAllocator heap(kMemAnimation);
    HumanoidScene scene;
    std::vector<const ClipMuscleConstant*> clips;
    for (const BoundClip& clip : scene.clips)
        clips.push_back(clip.clip);
    SampleClipsAlone(state, clips, heap);
}
BENCHMARK(HumanoidFrameSampleClips)->Name("HumanoidFrame/SampleClips");

struct GenericScene
{
    GenericScene()
    {
        std::vector<LinearSlotCurve> curves;
        BoundClip bound;
        bound.clipID = 1;
        for (int c = 0; c < kGenericCurves; ++c)
        {
            curves.push_back({c, 0.01f * float(c), 1});
            bound.curves.push_back(int16_t(c));
        }
        ClipMuscleConstant* clip = BuildLinearMuscleClip(curves, constants);
        clip->m_LoopTime = true;
        bound.clip = clip;
        clips = {bound};
        StateDescription stateDescription;
        stateDescription.nameID = 1;
        stateDescription.trees = {BuildBlendTree({LeafNode(1)}, {}, constants)};
        StateMachineDescription machine;
        machine.states = {stateDescription};
        controller =
            BuildController({BuildStateMachine(machine, constants)}, BuildParameters({}, constants), constants);
        avatar = CreateAvatarConstant(constants);
    }
    memory::ChainedAllocator constants{64 * 1024};
    std::vector<BoundClip> clips;
    ControllerConstant* controller = nullptr;
    AvatarConstant* avatar = nullptr;
};

void GenericFrameEvaluate(benchmark::State& state)
{
    StartBenchAllocators();
    memory::KelvaraAllocator heap(kMemAnimation);
    GenericScene scene;
    AnimatorRun run(*scene.avatar, *scene.controller, std::vector<uint32_t>(kGenericCurves, FloatValue), scene.clips,
                    heap);
    EvaluateFrames(state, run);
}
BENCHMARK(GenericFrameEvaluate)->Name("GenericFrame/Evaluate");

void GenericFrameSampleClip(benchmark::State& state)
{
    StartBenchAllocators();
    memory::KelvaraAllocator heap(kMemAnimation);
    GenericScene scene;
    SampleClipsAlone(state, {scene.clips[0].clip}, heap);
}
BENCHMARK(GenericFrameSampleClip)->Name("GenericFrame/SampleClip");
}  // namespace

BENCHMARK_MAIN();
