// Single-clip sampling: the clip bound through a controller of one layer, one state machine and one
// state, all in the sampling set's own allocator, evaluated at once without the state machines.

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/ControllerBindingSet.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarSkeletonPasses.h"
#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"
#include "Runtime/Animation/Evaluation/Clips/ClipRootMotion.h"
#include "Runtime/Animation/Evaluation/Clips/HumanClip.h"
#include "Runtime/Animation/Evaluation/Controller/LeafValues.h"
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"
#include "Runtime/Animation/Evaluation/Values/CRC32.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// A one-clip controller; null when the allocator refuses a part.
kelvara::ControllerConstant* SingleClipController(const AnimationClip& clip, kelvara::memory::Allocator& allocator)
{
    // The hash of the clip's name serves as the blend tree's clip id and as the state's ids alike.
    const uint32_t id = kelvara::CRC32(clip.GetName());
    // Each part is made only when the one before it succeeded, so one null runs down the chain to
    // the single test on the defaults. Parts made before a failure are not released here; the
    // caller resets the whole sampling set instead.
    kelvara::BlendTreeConstant* tree = kelvara::CreateSingleClipBlendTree(id, allocator);
    kelvara::StateConstant* state =
        tree ? kelvara::CreateStateConstant(nullptr, 0, 1, true, false, 0, &tree, 1, id, id, 0, true, allocator)
             : nullptr;
    kelvara::StateMachineConstant* machine =
        state ? kelvara::CreateStateMachineConstant(&state, 1, 0, nullptr, 0, 1, allocator) : nullptr;
    kelvara::LayerConstant* layer = machine ? kelvara::CreateLayerConstant(0, 0, allocator) : nullptr;
    kelvara::ValueArrayConstant* values = layer ? kelvara::CreateValueArrayConstant(nullptr, 0, allocator) : nullptr;
    kelvara::ValueArray* defaults = values ? kelvara::CreateValueArray(values, allocator) : nullptr;
    if (!defaults)
        return nullptr;
    // The layer's mask is opened to the full body, so the layer holds back no part of a human
    // clip.
    kelvara::InitFullHumanPoseMask(layer->m_BodyMask);
    return kelvara::CreateControllerConstant(1, &layer, 1, &machine, values, defaults, allocator);
}

// The human's default pose carried onto the avatar skeleton.
void PoseDefaultHuman(const kelvara::AvatarConstant& avatar, kelvara::AnimatorRecords& records)
{
    // A pose as constructed, with no clip applied, is retargeted under an identity transform. The
    // retarget fills the workspace's body skeleton poses, and AvatarEvaluateEnd then completes the
    // skeleton output the caller applies.
    kelvara::HumanPose pose;
    kelvara::AvatarWorkspace& workspace = *records.workspace;
    kelvara::RetargetTo(*avatar.m_Human.Get(), pose, nullptr, kelvara::xform(), *records.output->m_HumanPoseOutput,
                        *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal);
    kelvara::AvatarEvaluateEnd(avatar, *records.input, *records.output, *records.avatarMemory, workspace);
}
}  // namespace

// Binds the avatar, then a controller made for this clip, evaluates the clip at the time and
// writes the result to the scene. Each early exit after binding starts resets the sampling set,
// while success leaves it bound until the next call resets it. False means the clip was not
// sampled, though a human without clip data has still been put into its default pose.
bool Animator::SampleClip(AnimationClip& clip, float time)
{
    // This test comes before the reset, so a clip refused here leaves the previous sampling set as
    // it was.
    if (!clip.IsAnimatorMotion())
        return false;
    ResetSamplingSet();
    Orvun::GameObject* gameObject = GetGameObject();
    if (!gameObject || !gameObject->IsActive())
        return false;
    AnimatorEvaluationSet& set = m_SamplingSet;
    kelvara::memory::ChainedAllocator& allocator = m_SamplingAllocator;
    if (!BindAvatarSide(set, allocator, m_Avatar.Get()))
    {
        ResetSamplingSet();
        return false;
    }
    const kelvara::AvatarConstant& avatar = *set.avatarConstant;
    const bool human = kelvara::IsHumanAvatarConstant(avatar);
    kelvara::AnimatorRecords& records = set.records;
    Transform& own = *gameObject->GetTransform();
    const kelvara::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    // Without muscle data there are no curves to evaluate. A human is still given its default
    // pose, and other avatars are left untouched.
    if (!muscle || muscle->m_Clip.IsNull())
    {
        if (human && records.output->m_SkeletonPoseOutput && set.transformBindings)
        {
            PoseDefaultHuman(avatar, records);
            ApplySkeletonLocalPose(*set.transformBindings, *records.output->m_SkeletonPoseOutput);
            own.NotifyTransformChanged(0x7fffffff);
        }
        ResetSamplingSet();
        return false;
    }

    // A clip too large for the sampling memory is refused whole: nothing is written.
    kelvara::ControllerConstant* controller = SingleClipController(clip, allocator);
    // The clip vector holds just this clip, which is why index [0][0] finds its memory and its
    // constant further down.
    const ControllerBindingSet* bindingSet =
        controller ? CreateControllerBindingSet(controller, AnimationClipVector{PPtr<AnimationClip>(&clip)}, allocator)
                   : nullptr;
    kelvara::AnimationSetMemory* setMemory = nullptr;
    // The order of these tests matters: the set memory is read only after BindControllerSide has
    // succeeded, and its clip memory only once the set memory is known to exist.
    if (!bindingSet || !BindControllerSide(set, allocator, controller, bindingSet) ||
        !(setMemory = records.setMemory) || !setMemory->m_ClipMemory[0][0])
    {
        ResetSamplingSet();
        return false;
    }

    kelvara::ClipMemory& clipMemory = *setMemory->m_ClipMemory[0][0];
    // The curves are sampled at the time as given, while the human evaluation below wants it as a
    // fraction of the clip.
    kelvara::SampleClip(*muscle->m_Clip.Get(), kelvara::ClipInput{time}, clipMemory, *setMemory->m_ClipOutput);
    kelvara::ControllerWorkspace& workspace = *records.workspace->m_ControllerWorkspace;
    // The leaf mask starts all false, so no flag from earlier use can pass for a value that this
    // clip supplied.
    kelvara::SetValueArrayMask(workspace.m_LeafMask, false);
    const kelvara::AnimationSetBindings& setBindings = set.genericBindings->m_SetBindings;
    kelvara::ClipOutputToValues(setBindings.m_DefaultValues, bindingSet->m_AnimationSet->m_ClipConstant[0][0],
                                setMemory->m_ClipOutput->m_Values, bindingSet->m_AnimationSet->m_ObjectReferenceStride,
                                records.output->m_DynamicValues, workspace.m_LeafMask);
    if (human)
    {
        const float length = muscle->m_StopTime - muscle->m_StartTime;
        kelvara::ClipMotionInput input;
        // For a clip from 1 to 3, a time of 2 becomes 0.5; a clip without length gives 0. The time
        // is not clamped, so 4 becomes 1.5. Previous and present time are equal because a single
        // sample covers no interval, and so there is no step of root motion between them.
        input.m_Time = input.m_PreviousTime = length > 0 ? (time - muscle->m_StartTime) / length : 0;
        kelvara::MotionOutput& motion = *records.output->m_MotionOutput;
        kelvara::EvaluatePreviousRootAndFeet(*muscle, input, motion, clipMemory);
        kelvara::EvaluateHumanClip(*muscle, input, setMemory->m_ClipOutput->m_Values, motion,
                                   *records.output->m_HumanPoseOutput, clipMemory);
        // No layers are blended here, so the base pose is simply the clip's own pose. It has to be
        // in place before the retarget runs.
        kelvara::HumanPoseCopy(*records.output->m_HumanPoseBaseOutput, *records.output->m_HumanPoseOutput);
        kelvara::AvatarEvaluateRetarget(avatar, *records.input, *records.output, *records.avatarMemory,
                                        *records.workspace, controller);
        kelvara::AvatarEvaluateEnd(avatar, *records.input, *records.output, *records.avatarMemory, *records.workspace);
        if (records.output->m_SkeletonPoseOutput && set.transformBindings)
            ApplySkeletonLocalPose(*set.transformBindings, *records.output->m_SkeletonPoseOutput);
    }
    // These values come after the human skeleton pose, so where both touch the same transform the
    // clip's own transform curve has the last word.
    ApplyTransformBindingValues(*set.genericBindings, *records.output->m_DynamicValues, nullptr);
    // One notification follows both the skeleton and the curve writes, so listeners find the
    // transforms complete.
    NotifyBindingTransformsChanged(own, set.genericBindings, set.transformBindings, false);
    WriteFloatBindingValues(*set.genericBindings, *records.output->m_DynamicValues);
    WritePPtrBindingValues(*set.genericBindings, *records.output->m_DynamicValues);
    return true;
}
