/*
 * Turns the state machines' results for a frame into output values, root motion and human poses.
 * EvaluateLayers walks the layers from 0 up; for each, EvaluateLayer gathers leaves from the
 * source state, or from the snapshot of an interrupted transition, and from the destination, then
 * blends them into the layer's scratch. EvaluateLayerLeaves does the sampling, one clip per leaf
 * slot. Leaf slots, masks and loop arrays are shared by the layers, so a layer must be laid over
 * the output before the next is evaluated. For a human the feet pivot comes last, from the
 * finished pose.
 */
#include "Runtime/Animation/Evaluation/Controller/LayerEvaluation.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Clips/HumanClip.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerWorkspace.h"
#include "Runtime/Animation/Evaluation/Controller/LeafBlending.h"
#include "Runtime/Animation/Evaluation/Controller/LeafValues.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Values/ValueArrayBlending.h"

namespace kelvara
{
namespace
{
// Upper bound for the requested target index; EvaluateLayerLeaves clamps to it, so 9 becomes 5 and
// -1 becomes 0.
constexpr int32_t kLastTargetIndex = 5;

struct AvatarKind
{
    explicit AvatarKind(const AvatarConstant& avatar)
        : human(IsHumanAvatarConstant(avatar)), rootMotion(HasRootMotion(avatar)), motion(human || rootMotion)
    {
    }
    // The order matters: members are initialised as declared, and motion is computed from the two
    // before it.
    bool human, rootMotion, motion;
};

// The bindings must hold a controller and i must be below its layer count; neither is tested here.
const LayerConstant& GetLayer(const AnimationSetBindings& bindings, uint32_t i)
{
    return *bindings.m_ControllerConstant->m_LayerArray.data.Get()[i].Get();
}

// The pose's goals made relative to its root, and its root moved by the leaf's motion, then the
// whole pose made relative to the clip's own start pose.
void MakeHumanPoseAdditive(const ClipMuscleConstant& clip, const MotionOutput& motion, HumanPose& pose,
                           HumanPose& reference)
{
    // Copied first, because the goals must be taken relative to the root as it was before the
    // motion moves it.
    const xform root = pose.m_RootX;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = InverseCompose(root, goal.m_X);
    pose.m_RootX = Compose(motion.m_MotionX, root);
    // The reference is scratch: it is overwritten with the clip's start pose for each additive
    // leaf.
    HumanPoseFromValueDeltaStarts(clip, reference);
    HumanPoseSub(pose, pose, reference);
}

// The root delta corrected so that the pivot between the feet stays planted, the new pivot, and
// the avatar's root after this frame.
void MoveFeetPivot(const Human& human, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                   AvatarWorkspace& workspace)
{
    MotionOutput& motion = *output.m_MotionOutput;
    // On the first evaluation memory holds no pivot from an earlier frame to hold on to, so the
    // delta is left as it is.
    if (!memory.m_FirstEval)
    {
        const Float4 left = Load(motion.m_PrevLeftFootX.t), right = Load(motion.m_PrevRightFootX.t);
        // How far the remembered pivot lies from the same point between the previous feet. The
        // weight is still last frame's, as it must be to match the pivot stored with it: 0 is the
        // left foot, 1 the right, 0.5 halfway.
        Float4 d = Load(memory.m_Pivot) - (left + Splat(memory.m_PivotWeight) * (right - left));
        // The height is dropped, so the correction moves the root along x and z but not up or
        // down.
        d[1] = 0;
        // An input of 0 switches the correction off, and values between 0 and 1 apply part of it.
        d = d * Splat(input.m_FeetPivotActive);
        Store(motion.m_DX.t, Load(motion.m_DX.t) + Rotate(Load(motion.m_DX.q), Load(motion.m_DX.s) * d));
    }
    const float a = workspace.m_FeetSpeed.x, b = workspace.m_FeetSpeed.z;
    // Leans towards the slower foot. Both at rest give 0.25 / 0.5 = 0.5, the middle; a still left
    // foot with the right at speed 2 gives 0.25 / 2.5 = 0.1, close to the left. The added
    // constants keep the divisor above 0.
    memory.m_PivotWeight = std::clamp((a + 0.25f) / (a + b + 0.5f), 0.0f, 1.0f);
    const HumanPose& pose = *output.m_HumanPoseOutput;
    const Float4 l = Load(pose.m_GoalArray[kLeftFootGoal].m_X.t), r = Load(pose.m_GoalArray[kRightFootGoal].m_X.t);
    Store(memory.m_Pivot, l + Splat(memory.m_PivotWeight) * (r - l));
    // Scaled on a copy, so that the motion output keeps its unscaled delta. The new root goes to
    // the workspace; the one in memory is only read.
    xform delta = motion.m_DX;
    Store(delta.t, Load(delta.t) * Splat(human.m_Scale));
    workspace.m_AvatarX = Compose(memory.m_AvatarX, delta);
}
}  // namespace

void EvaluateLayers(const AnimationSetBindings& bindings, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, AnimationSetMemory& setMemory)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const AvatarKind kind(avatar);
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    // Marks every value as not yet written by a layer. Whatever is still marked after the walk
    // receives its default.
    SetValueArrayMask(cw.m_FirstWriteMask, true);
    // Leaf sampling appends to this list across all layers, so it must start empty for each
    // evaluation.
    cw.m_PlayedClipCount = 0;
    if (kind.motion)
        MotionOutputClear(*output.m_MotionOutput);
    // The foot speeds are gathered as maxima over leaves and layers, so an old value would
    // otherwise survive.
    if (kind.human)
        workspace.m_FeetSpeed = float4{0, 0, 0, 0};

    const ControllerConstant* controller = bindings.m_ControllerConstant;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    if (controller && controllerMemory && controllerMemory->m_StateMachineCount > 0)
    {
        const AnimationSet& set = *bindings.m_AnimationSet;
        for (uint32_t i = 0; i < controller->m_LayerArray.count; ++i)
        {
            const LayerConstant& layer = GetLayer(bindings, i);
            if (layer.m_StateMachineIndex == kNoStateMachine)
                continue;
            const StateMachineMemory& machine =
                *controllerMemory->m_StateMachineMemory.Get()[layer.m_StateMachineIndex].Get();
            // Layer 0 counts in full whatever its stored weight. Higher layers multiply theirs by
            // the state machine's automatic weight: 0.5 and 0.5 give 0.25.
            const float weight = i == 0 ? 1.0f
                                        : controllerMemory->m_LayerWeights.Get()[i] *
                                              machine.m_MotionSetAutoWeightArray.Get()[layer.m_StateMachineMotionSetIndex];
            const bool additive = layer.m_LayerBlendingMode == 1;
            bool inOutput = false;
            const uint32_t leaves =
                EvaluateLayer(bindings, input, i, memory, workspace, i == 0 ? &output : nullptr, setMemory, inOutput);
            // Narrowed before the mask is used below, so values the layer may not touch are
            // neither blended nor taken as written.
            if (set.m_LayerValuesMask && set.m_LayerValuesMask[i])
                AndValueArrayMask(cw.m_LayerMask, set.m_LayerValuesMask[i]);
            if (inOutput)
            {
                // The values are already in place, so only the bookkeeping is left: unwritten is
                // now exactly what the layer mask lacks. A value that was sampled but masked out
                // is thereby still open to later layers or its default.
                CopyValueArrayMask(cw.m_FirstWriteMask, cw.m_LayerMask);
                InvertValueArrayMask(cw.m_FirstWriteMask);
            }
            else
                BlendValueArrayLayer(bindings.m_DefaultValues, cw.m_LayerValues.Get(), cw.m_LayerMask, weight, additive,
                                     output.m_DynamicValues, cw.m_FirstWriteMask);
            // With no leaves the layer's motion and pose scratch was not filled, so for layer 0
            // the outputs are cleared instead.
            const bool empty = i == 0 && leaves == 0;
            if (kind.motion)
            {
                if (empty)
                    MotionOutputClear(*output.m_MotionOutput);
                else
                    BlendLayerMotion(*cw.m_LayerMotionOutput.Get(), i, weight, additive, *output.m_MotionOutput,
                                     kind.rootMotion && bindings.m_LayerRootMotion && bindings.m_LayerRootMotion[i],
                                     kind.human, layer.m_BodyMask);
            }
            if (kind.human)
            {
                if (empty)
                {
                    HumanPoseClear(*output.m_HumanPoseOutput);
                    HumanPoseClear(*output.m_HumanPoseBaseOutput);
                }
                else
                    BlendLayerHumanPose(*avatar.m_Human.Get(), *cw.m_LayerHumanPose.Get(), layer.m_BodyMask, i, weight,
                                        additive, *output.m_HumanPoseOutput, *output.m_HumanPoseBaseOutput);
            }
        }
        CopyValueArrayMasked(bindings.m_DefaultValues, output.m_DynamicValues, cw.m_FirstWriteMask);
        // Parameters driven by curves end the frame at the curve's value.
        GatherValueArray(bindings.m_ValuesConstant, output.m_DynamicValues, controller->m_Values.Get(),
                         controllerMemory->m_Values.Get(), set.m_ParameterCurveIndex);
    }
    // Runs after the walk because it reads the final goals and corrects the final root delta, and
    // it runs for a human even when no controller was evaluated.
    if (kind.human)
        MoveFeetPivot(*avatar.m_Human.Get(), input, output, memory, workspace);
}

uint32_t EvaluateLayer(const AnimationSetBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                       AvatarMemory& memory, AvatarWorkspace& workspace, AvatarOutput* output,
                       AnimationSetMemory& setMemory, bool& inOutput)
{
    const AvatarKind kind(*bindings.m_AvatarConstant);
    const LayerConstant& layer = GetLayer(bindings, layerIndex);
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ControllerMemory& controllerMemory = *memory.m_ControllerMemory.Get();
    const StateMachineMemory& machine = *controllerMemory.m_StateMachineMemory.Get()[layer.m_StateMachineIndex].Get();
    const StateMachineOutput& machineOutput = *cw.m_StateMachineOutput[layer.m_StateMachineIndex];
    BlendingState& blending = controllerMemory.m_InteruptedTransitionsBlendingStateArray.Get()[layerIndex];
    LeafOutputs& leaves = *cw.m_LeafOutputs;
    const bool additive = layer.m_LayerBlendingMode == 1;

    // Starts empty; each leaf adds the values it animates, so the mask ends as their union.
    SetValueArrayMask(cw.m_LayerMask, false);
    uint32_t count = 0;
    if (machine.m_InInterruptedTransition)
    {
        // The interrupted blend plays on as leaf 0 instead of the state it left.
        leaves.m_Weights[0] = 1 - machineOutput.blendFactor;
        // The snapshot has to be copied out before the blends below, which may write this frame's
        // mix back into the same records.
        CopyValueArray(blending.m_DynamicValuesBlending.Get(), leaves.m_Values[0]);
        CopyValueArrayMask(cw.m_LeafMask, blending.m_DynamicValuesBlendingMask.Get());
        OrValueArrayMask(cw.m_LayerMask, cw.m_LeafMask);
        if (kind.motion)
            MotionOutputCopy(*leaves.m_MotionOutputs[0], *blending.m_MotionBlending.Get(), kind.rootMotion, kind.human,
                             layer.m_BodyMask);
        if (kind.human)
            HumanPoseCopy(*leaves.m_HumanPoses[0], *blending.m_HumanPoseBlending.Get());
        // Slot 0 is taken, so the destination's leaves start at slot 1.
        count = 1;
    }
    else
        EvaluateLayerLeaves(bindings, input, layerIndex, additive, true, count, workspace, output, setMemory,
                            leaves.m_Weights);
    EvaluateLayerLeaves(bindings, input, layerIndex, additive, false, count, workspace, output, setMemory,
                        leaves.m_Weights);

    // During a transition the blended layer is also kept as a snapshot, from which the layer can
    // play on if the transition is interrupted.
    const bool keep = machine.m_InTransition;
    // Leaf 0 of layer 0 is in the output unless the snapshot took its slot.
    ValueArray* sampledIntoOutput = output && !machine.m_InInterruptedTransition ? output->m_DynamicValues : nullptr;
    inOutput = BlendLeafValues(bindings.m_DefaultValues, cw.m_LayerMask, leaves.m_Values, leaves.m_Weights, count,
                               cw.m_LayerValues.Get(), keep ? blending.m_DynamicValuesBlending.Get() : nullptr,
                               keep ? blending.m_DynamicValuesBlendingMask.Get() : nullptr, sampledIntoOutput);
    if (kind.motion)
        BlendLeafMotions(*cw.m_LayerMotionOutput.Get(), leaves.m_MotionOutputs, leaves.m_Weights, count,
                         kind.rootMotion, kind.human, layer.m_BodyMask, keep ? blending.m_MotionBlending.Get() : nullptr);
    if (kind.human)
    {
        BlendLeafHumanPoses(*cw.m_LayerHumanPose.Get(), leaves.m_HumanPoses, leaves.m_Weights, count,
                            keep ? blending.m_HumanPoseBlending.Get() : nullptr);
        // The speeds are distances divided by the time step, so a step of 0 is left out. Every
        // leaf counts here regardless of its weight.
        if (input.m_DeltaTime != 0)
            for (uint32_t n = 0; n < count; ++n)
                AccumulateFootSpeeds(*leaves.m_MotionOutputs[n], *leaves.m_HumanPoses[n], input.m_DeltaTime,
                                     workspace.m_FeetSpeed);
    }
    return count;
}

void EvaluateLayerLeaves(const AnimationSetBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                         bool additive, bool source, uint32_t& leafCount, AvatarWorkspace& workspace,
                         AvatarOutput* output, AnimationSetMemory& setMemory, float* leafWeights)
{
    const AvatarKind kind(*bindings.m_AvatarConstant);
    const AnimationSet& set = *bindings.m_AnimationSet;
    const LayerConstant& layer = GetLayer(bindings, layerIndex);
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    const StateMachineOutput& machineOutput = *cw.m_StateMachineOutput[layer.m_StateMachineIndex];
    const StateOutput& state = source ? machineOutput.source : machineOutput.destination;
    // A state without motion sets adds no leaves, and the count stays as it was.
    if (!state.motionSets)
        return;
    const MotionSetOutput& list = state.motionSets[layer.m_StateMachineMotionSetIndex];
    // The two sides add up to 1: a blend factor of 0.3 gives the source 0.7 and the destination
    // 0.3.
    const float stateWeight = source ? 1 - machineOutput.blendFactor : machineOutput.blendFactor;
    LeafOutputs& leaves = *cw.m_LeafOutputs;
    // One buffer serves all leaves: each SampleClip refills it, so a leaf must finish with its
    // curves before the next is sampled.
    const float* curves = setMemory.m_ClipOutput->m_Values;

    for (uint32_t j = 0; j < list.count; ++j)
    {
        const int32_t slot = list.leafIndex[j];
        const AnimationSet::Clip& clip = set.m_ClipConstant[layerIndex][slot];
        // A slot without a clip uses up neither a leaf slot nor a played record, so the filled
        // leaves stay contiguous.
        if (!clip.m_Clip)
            continue;
        const ClipMuscleConstant& constant = *clip.m_Clip;
        ClipMemory& clipMemory = *setMemory.m_ClipMemory[layerIndex][slot];
        const uint32_t n = leafCount;
        MotionOutput* motion = kind.motion ? leaves.m_MotionOutputs[n] : nullptr;
        ClipMotionInput motionInput;
        motionInput.m_Time = state.time;
        motionInput.m_PreviousTime = state.previousTime;
        // Neutral target values for the previous root and feet; the caller's own target is put
        // into a copy further down.
        motionInput.m_TargetIndex = 0;
        motionInput.m_TargetTime = 1;
        motionInput.m_Reverse = list.reverse[j];
        motionInput.m_Mirror = list.mirror[j];
        motionInput.m_CycleOffset = list.cycleOffset[j];
        if (kind.human)
            EvaluatePreviousRootAndFeet(constant, motionInput, *motion, clipMemory);
        else if (kind.motion)
            EvaluateGenericRootMotion(constant, motionInput, *motion, clipMemory);

        // Only layer 0 gets an output. After an interruption n starts at 1, so the snapshot's
        // successors go to their own slots.
        ValueArray* values = n == 0 && output ? output->m_DynamicValues : leaves.m_Values[n];
        // The clip's own offset and the one from the motion set add up, and the same sum is used
        // for the previous time below.
        const float cycleOffset = constant.m_CycleOffset + list.cycleOffset[j];
        float cycleTime, cycles;
        const float time = ComputeClipTime(state.time, constant.m_StartTime, constant.m_StopTime, cycleOffset,
                                           constant.m_LoopTime, list.reverse[j], cycleTime, cycles);
        SampleClip(*constant.m_Clip.Get(), ClipInput{time}, clipMemory, *setMemory.m_ClipOutput);
        ClipOutputToValues(bindings.m_DefaultValues, clip, curves, set.m_ObjectReferenceStride, values, cw.m_LeafMask);
        OrValueArrayMask(cw.m_LayerMask, cw.m_LeafMask);
        const bool loopBlend = constant.m_LoopTime && constant.m_LoopBlend;
        // An additive clip is relative to its own start values whether it loop-blends or not, never
        // to what an earlier clip left in the scratch.
        const bool loopArrays = loopBlend || additive;
        if (loopArrays)
            GetLoopBlendValues(clip, cw.m_LeafMask, values, cw.m_LoopStartValues, cw.m_LoopStopValues);

        if (kind.human)
        {
            ClipMotionInput targetInput = motionInput;
            targetInput.m_TargetIndex = std::clamp(input.m_TargetIndex, int32_t(0), kLastTargetIndex);
            targetInput.m_TargetTime = input.m_TargetTime;
            HumanPose& pose = *leaves.m_HumanPoses[n];
            EvaluateHumanClip(constant, targetInput, curves, *motion, pose, clipMemory);
            if (additive)
                MakeHumanPoseAdditive(constant, *motion, pose, *workspace.m_HumanPose);
        }
        else if (kind.motion)
            RebaseGenericRootMotion(bindings, workspace, *values, *motion, loopArrays);
        if (motion)
        {
            const int32_t g = set.m_GravityWeightIndex;
            // The sampled curve decides when this clip animates it; otherwise the clip's vertical
            // loop setting gives 1 or 0. The test for -1 comes first because the index is then
            // used on the mask. Read before the additive subtraction, so that it is the sampled
            // weight and not a difference.
            motion->m_GravityWeight = g == -1 || !cw.m_LeafMask->m_FloatValues.Get()[g]
                                          ? (constant.m_LoopBlendPositionY ? 1.0f : 0.0f)
                                          : values->m_FloatValues.Get()[g];
        }
        if (additive)
            SubtractValueArray(cw.m_LoopStartValues, values, cw.m_LeafMask);
        if (loopBlend)
            AddValueArrayDelta(cw.m_LoopStartValues, cw.m_LoopStopValues, values, cycleTime, cw.m_LeafMask);

        // A source at blend factor 0.25 with a clip weight of 0.5 gives 0.75 * 0.5 = 0.375.
        leafWeights[n] = stateWeight * list.weight[j];
        float previousCycleTime;
        // The append has no bound test; it relies on the room for layer count × leaf capacity and
        // on the reset in EvaluateLayers. The recorded weight is the leaf's share within its
        // layer, without the layer's weight.
        PlayedClip& played = cw.m_PlayedClips[cw.m_PlayedClipCount++];
        played.m_ClipIndex = clip.m_ClipIndex;
        played.m_LayerIndex = int32_t(layerIndex);
        played.m_Weight = leafWeights[n];
        played.m_PreviousTime = ComputeClipTime(state.previousTime, constant.m_StartTime, constant.m_StopTime,
                                                cycleOffset, constant.m_LoopTime, list.reverse[j], previousCycleTime,
                                                cycles);
        played.m_Time = time;
        played.m_Reverse = list.reverse[j];
        // The slot counts only now, once its values, weight and played record are complete.
        leafCount = n + 1;
    }
}
}  // namespace kelvara
