/*
 * Builds a small two-layer humanoid controller with three synthetic clips and hands out animators
 * that play it. Each clip is put together from straight-line curves, which the seed shifts a
 * little, so the same seed gives the same clip on each run. The constructor fills the avatar,
 * controller and clips; MakeAnimator then only reads them, so one scene can serve several
 * animators. The avatar lives in the rig's allocator, the controller and the clips in the scene's
 * own, so the scene must outlive any use of them.
 */
#include "Runtime/Animation/Evaluation/Testing/HumanoidScene.h"

#include <cmath>

#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace kelvara
{
namespace
{
constexpr int kXformSlots = 7;
constexpr uint32_t kWalk = 1, kRun = 2, kWave = 3;

// Translation lanes from start along slope, rotation lanes at identity.
void AddXform(std::vector<LinearSlotCurve>& curves, int slot, float4 start, float4 slope)
{
    const float t[3][2] = {{start.x, slope.x}, {start.y, slope.y}, {start.z, slope.z}};
    for (int lane = 0; lane < 3; ++lane)
        curves.push_back({slot + lane, t[lane][0], t[lane][1]});
    // The identity quaternion is (0, 0, 0, 1), so the fourth lane alone starts at 1, and slope 0
    // keeps it there.
    for (int lane = 0; lane < 4; ++lane)
        curves.push_back({slot + 3 + lane, lane == 3 ? 1.0f : 0.0f, 0});
}
}  // namespace

ClipMuscleConstant* BuildHumanoidMuscleClip(uint32_t seed, float forwardSpeed, memory::Allocator& allocator)
{
    std::vector<LinearSlotCurve> curves;
    AddXform(curves, kMotionCurveSlot, float4{0, 0, 0, 0}, float4{0, 0, forwardSpeed, 0});
    AddXform(curves, kRootCurveSlot, float4{0, 1, 0, 0}, float4{0, 0.02f, forwardSpeed, 0});
    const float4 goals[] = {{0.1f, 0.08f, 0, 0}, {-0.1f, 0.08f, 0, 0}, {0.6f, 1.2f, 0, 0}, {-0.6f, 1.2f, 0, 0}};
    for (int goal = 0; goal < kHumanGoalCount; ++goal)
    {
        // Seed 1 and goal 0 give 0.2 * sin(1), about 0.17, so at forward speed 1 that goal moves
        // at about 1.17 and drifts slightly against the body.
        const float swing = 0.2f * std::sin(float(seed + goal));
        AddXform(curves, kGoalCurveSlot + kXformSlots * goal, goals[goal], float4{0, 0, forwardSpeed + swing, 0});
    }
    for (int slot = kBodyMuscleCurveSlot; slot < kMuscleClipCurveCount; ++slot)
        curves.push_back({slot, 0.3f * std::sin(float(seed * 31 + slot)), 0.2f * std::cos(float(seed * 17 + slot))});
    ClipMuscleConstant* clip = BuildLinearMuscleClip(curves, allocator);
    clip->m_LoopTime = true;
    return clip;
}

HumanoidScene::HumanoidScene()
{
    avatar = rig.BuildAvatarConstant();
    BlendNodeDescription root;
    root.blendType = Simple1d;
    root.eventID = kSpeedParameter;
    // Children are positions in the node list passed to BuildBlendTree: 1 is the walk leaf, 2 the
    // run leaf.
    root.children = {1, 2};
    root.thresholds = {0, 1};
    StateDescription state;
    state.nameID = 1;
    state.trees = {BuildBlendTree({root, LeafNode(kWalk), LeafNode(kRun)}, {kSpeedParameter}, constants),
                   BuildBlendTree({LeafNode(kWave)}, {}, constants)};
    StateMachineDescription machine;
    machine.states = {state};
    machine.motionSetCount = 2;
    controller = BuildController({BuildStateMachine(machine, constants)},
                                 BuildParameters({{kSpeedParameter, FloatValue}}, constants), constants);
    for (uint32_t i = 0; i < controller->m_LayerArray.count; ++i)
        InitFullHumanPoseMask(controller->m_LayerArray.data.Get()[i]->m_BodyMask);
    controller->m_LayerArray.data.Get()[1]->m_DefaultWeight = 0.5f;

    const float speeds[] = {1, 3, 0};
    for (uint32_t id : {kWalk, kRun, kWave})
    {
        BoundClip bound;
        bound.clipID = id;
        bound.clip = BuildHumanoidMuscleClip(id, speeds[id - 1], constants);
        // The float value follows the first body muscle's curve.
        bound.curves = {int16_t(kBodyMuscleCurveSlot)};
        clips.push_back(bound);
    }
}

std::unique_ptr<AnimatorRun> HumanoidScene::MakeAnimator(memory::Allocator& heap, float speed) const
{
    auto run = std::make_unique<AnimatorRun>(*avatar, *controller, std::vector<uint32_t>{FloatValue}, clips, heap);
    if (run->Bound())
    {
        ValueArray& parameters = *run->records.controllerMemory->m_Values.Get();
        // Index 0 is the speed because it is the controller's only float parameter; a float
        // parameter added ahead of it would shift the index.
        parameters.m_FloatValues.Get()[0] = speed;
    }
    return run;
}
}  // namespace kelvara
