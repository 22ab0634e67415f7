// Generic characters of 20 animated transforms playing one clip through the Animator's two passes
// (the player loop's frame entries of the manager), beside the same characters with an Animation component
// playing the same straight curves as a legacy clip through the animation manager's pass. Both run
// without worker threads (the second argument 1 gives the Animator the workers the process would
// get at engine start: one fewer than the processors it may use, so run it under taskset to try a
// share of the machine). Before timing, both sides play the same frames (the Animator with the
// row's workers) and every bone of every character must agree.
//
// A third row plays 100 humanoid figures (the evaluation tests' rig and looping muscle clip) whose
// animators keep no transform hierarchy, so the pose stays in the animator.
//
// Ratios to read: BM_AnimatorPasses/N/0 ÷ BM_LegacyAnimation/N for N = 100 and 1,000,
// BM_AnimatorPasses/N/1 ÷ BM_AnimatorPasses/N/0 (the workers' gain), and BM_AnimatorFigures/100
// beside them.

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "Benchmarks/AnimationWorld.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorController.h"
#include "Runtime/Animation/Animator/AnimatorManager.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/HumanoidScene.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
constexpr int kBones = 20;

std::string BoneName(int bone)
{
    return "B" + std::to_string(bone);
}

// Bone b's position runs from (b, 0, 0) to (b, 1, 0).
AnimationClip* AnimatorClip()
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName("Straight");
    clip->SetAnimationType(2);
    std::vector<float> start, stop;
    for (int b = 0; b < kBones; ++b)
    {
        start.insert(start.end(), {float(b), 0, 0});
        stop.insert(stop.end(), {float(b), 1, 0});
        GenericBinding binding;
        binding.path = kelvara::CRC32(BoneName(b).c_str());
        binding.attribute = 1;
        binding.classID = ClassID::Transform;
        clip->GetBindingConstant().genericBindings.push_back(binding);
    }
    clip->SetMuscleClip([&](kelvara::memory::Allocator& allocator) {
        kelvara::ClipMuscleConstant* muscle = kelvara::BuildStraightMuscleClip(start, stop, 0, allocator);
        muscle->m_LoopTime = true;
        return muscle;
    });
    return clip;
}

AnimationClip* LegacyClip()
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName("Straight");
    clip->SetWrapMode(kAnimationWrapLoop);
    for (int b = 0; b < kBones; ++b)
    {
        Vector3Curve position;
        position.path = BoneName(b);
        // Slopes of the straight line, as the Animator's clip runs.
        for (float time : {0.0f, 1.0f})
        {
            AnimationCurveVec3::Keyframe key(time, Vector3f(float(b), time, 0));
            key.inSlope = key.outSlope = Vector3f(0, 1, 0);
            position.curve.AddKey(key);
        }
        clip->GetPositionCurves().push_back(position);
    }
    clip->ClipWasModified(false);
    return clip;
}

AnimatorController* Controller(AnimationClip& clip)
{
    AnimatorController* controller = static_cast<AnimatorController*>(
        CreateObjectFromClassId(AnimatorController::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    controller->SetController(&kelvara::BuildOneClipController, {}, {PPtr<AnimationClip>(&clip)});
    return controller;
}

// Characters of 20 bones under one stage, with an Animator or an Animation each.
Orvun::GameObject* MakeStage(int characters, bool animator)
{
    StartAnimationWorld();
    Orvun::GameObject* stage = Orvun::CreateGameObject("Stage", "Transform", nullptr);
    AnimationClip* clip = animator ? AnimatorClip() : LegacyClip();
    AnimatorController* controller = animator ? Controller(*clip) : nullptr;
    for (int c = 0; c < characters; ++c)
    {
        Orvun::GameObject* character =
            Orvun::CreateGameObject("Character", "Transform", animator ? "Animator" : "Animation", nullptr);
        character->GetTransform()->SetParent(stage->GetTransform());
        for (int b = 0; b < kBones; ++b)
            Orvun::CreateGameObject(BoneName(b).c_str(), "Transform", nullptr)
                ->GetTransform()
                ->SetParent(character->GetTransform());
        if (animator)
            character->QueryComponent<Animator>()->SetRuntimeAnimatorController(controller);
        else
        {
            Animation& animation = *character->QueryComponent<Animation>();
            animation.AddClip(*clip);
            animation.Play("Straight", kStopAll);
        }
    }
    return stage;
}

// Both sides played in the same frames, before anything is timed, the Animator with the workers
// its row times: every bone of every character stands where the other side's does, on its
// straight line at the clip's time, and it moved between the two looks. A side that writes
// nothing, or something else to any bone, fails the benchmark.
bool SidesAgree(int characters, bool workers, std::string& fault)
{
    Orvun::GameObject* stages[2] = {MakeStage(characters, true), MakeStage(characters, false)};
    if (workers)
        CreateJobScheduler();
    float previous = -1;
    bool agree = true;
    for (int frame = 1; frame <= 12 && agree; ++frame)
    {
        GetTimeManager().Update();
        AnimatorUpdateFirstPass();
        AnimatorUpdateSecondPass();
        UpdateAnimationManager();
        if (frame % 6 != 0)
            continue;
        const float y = stages[1]->GetTransform()->GetChild(0)->GetChild(0)->GetLocalPosition().y;
        for (int c = 0; c < characters && agree; ++c)
            for (int b = 0; b < kBones && agree; ++b)
            {
                const Vector3f bones[2] = {stages[0]->GetTransform()->GetChild(c)->GetChild(b)->GetLocalPosition(),
                                           stages[1]->GetTransform()->GetChild(c)->GetChild(b)->GetLocalPosition()};
                agree = bones[0].x == b && bones[1].x == b && std::fabs(bones[0].y - bones[1].y) < 1e-5f &&
                        bones[1].y == y && y != previous;
                if (!agree)
                    fault = "character " + std::to_string(c) + ", bone " + std::to_string(b) + " at frame " +
                            std::to_string(frame) + ": the Animator's at (" + std::to_string(bones[0].x) + ", " +
                            std::to_string(bones[0].y) + "), the Animation's at (" + std::to_string(bones[1].x) + ", " +
                            std::to_string(bones[1].y) + ")";
            }
        previous = y;
    }
    if (workers)
        DestroyJobScheduler();
    for (Orvun::GameObject* stage : stages)
        Orvun::DestroyObjectWithChecks(stage);
    return agree;
}

void BM_AnimatorPasses(benchmark::State& state)
{
    std::string fault;
    if (!SidesAgree(int(state.range(0)), state.range(1) != 0, fault))
    {
        state.SkipWithError(fault.c_str());
        return;
    }
    Orvun::GameObject* stage = MakeStage(int(state.range(0)), true);
    if (state.range(1))
        CreateJobScheduler();
    // One frame before timing on both sides, so that what a side does once (the legacy side binds
    // its curves in its first frame) stays out of the timing.
    GetTimeManager().Update();
    AnimatorUpdateFirstPass();
    AnimatorUpdateSecondPass();
    for (auto _ : state)
    {
        GetTimeManager().Update();
        AnimatorUpdateFirstPass();
        AnimatorUpdateSecondPass();
    }
    if (state.range(1))
        DestroyJobScheduler();
    Orvun::DestroyObjectWithChecks(stage);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBones);
}
BENCHMARK(BM_AnimatorPasses)->Args({100, 0})->Args({1000, 0})->Args({100, 1})->Args({1000, 1});

void BM_LegacyAnimation(benchmark::State& state)
{
    std::string fault;
    if (!SidesAgree(int(state.range(0)), false, fault))
    {
        state.SkipWithError(fault.c_str());
        return;
    }
    Orvun::GameObject* stage = MakeStage(int(state.range(0)), false);
    GetTimeManager().Update();
    UpdateAnimationManager();
    for (auto _ : state)
    {
        GetTimeManager().Update();
        UpdateAnimationManager();
    }
    Orvun::DestroyObjectWithChecks(stage);
    state.SetItemsProcessed(state.iterations() * state.range(0) * kBones);
}
BENCHMARK(BM_LegacyAnimation)->Arg(100)->Arg(1000);

// Humanoid figures without a transform hierarchy, walking forward by root motion.
void BM_AnimatorFigures(benchmark::State& state)
{
    StartAnimationWorld();
    static kelvara::HumanoidRig rig;
    static Avatar* avatar = [] {
        Avatar* made = static_cast<Avatar*>(CreateObjectFromClassId(Avatar::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        made->SetAvatarConstant(*rig.BuildAvatarConstant(), {});
        return made;
    }();
    AnimationClip* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
    clip->SetName("Walk");
    clip->SetAnimationType(2);
    clip->SetMuscleClip(
        [](kelvara::memory::Allocator& allocator) { return kelvara::BuildHumanoidMuscleClip(1, 1.0f, allocator); });
    AnimatorController* controller = Controller(*clip);
    Orvun::GameObject* stage = Orvun::CreateGameObject("Stage", "Transform", nullptr);
    for (int f = 0; f < int(state.range(0)); ++f)
    {
        Orvun::GameObject* figure = Orvun::CreateGameObject("Figure", "Transform", "Animator", nullptr);
        figure->GetTransform()->SetParent(stage->GetTransform());
        Animator& animator = *figure->QueryComponent<Animator>();
        animator.SetHasTransformHierarchy(false);
        animator.SetAvatar(avatar);
        animator.SetRuntimeAnimatorController(controller);
    }
    for (auto _ : state)
    {
        GetTimeManager().Update();
        AnimatorUpdateFirstPass();
        AnimatorUpdateSecondPass();
    }
    const Animator& first = *stage->GetTransform()->GetChild(0)->GetGameObject()->QueryComponent<Animator>();
    const Vector3f walked = stage->GetTransform()->GetChild(0)->GetPosition();
    if (!first.GetGlobalSkeletonPose() || walked.z == 0)
        state.SkipWithError("the figures did not walk");
    Orvun::DestroyObjectWithChecks(stage);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimatorFigures)->Arg(100);
}  // namespace

BENCHMARK_MAIN();
