// What scripts steer on an evaluated character: IK goals, look-at and body on the pose the IK step
// solves, the avatar's input flags, target matching (the root delta bent inside the state-machine
// job) and go-to-state requests handed to the next state-machine pass.

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Animator/Animator.h"
#include "Runtime/Animation/Animator/AnimatorBindings.h"
#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Animator/SceneValues.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerMemory.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/Transform.h"

namespace
{
constexpr int kGoalCount = kelvara::HumanPose::kGoalCount;
// Target 0 is the root, 1 the body, and 2 to 5 are the goals 0 to 3, hence the "target - 2"
// wherever a goal is looked up.
constexpr uint32_t kTargetCount = 6;

// The fixed turn between a goal's stored rotation and the rotation scripts see. Reading multiplies
// by it on the right and writing multiplies by its conjugate, so every conversion must keep to
// that side.
Float4 GoalOrientation(int goal)
{
    return kelvara::Normalize(kelvara::Load(kelvara::GetHumanGoalOrientation(goal)));
}

Quaternionf ToQuaternion(Float4 q)
{
    return Quaternionf(q[0], q[1], q[2], q[3]);
}

// The normalised blend from a to b by t, along the shorter arc.
Float4 Nlerp(Float4 a, Float4 b, float t)
{
    // A quaternion and its negation are the same rotation, so flipping b picks the shorter way. It
    // also keeps the sum away from zero for unit inputs and t from 0 to 1, which the normalisation
    // needs.
    if (kelvara::Dot(a, b) < 0)
        b = -b;
    return kelvara::Normalize(a + (b - a) * Splat(t));
}
}  // namespace

// Null until the animator is bound. The IK accessors rely on this: without a pose their setters
// drop the value instead of keeping it for later.
kelvara::HumanPose* Animator::GetIKPose() const
{
    const kelvara::AnimatorRecords& records = m_EvaluationSet.records;
    return records.avatarMemory && records.output ? records.output->m_HumanPoseOutput : nullptr;
}

// Callers test the index before the pose, so a bad index logs an error even when nothing is bound.
bool Animator::ValidateGoalIndex(int goal) const
{
    if (goal >= 0 && goal < kGoalCount)
        return true;
    ErrorStringObject("Invalid Goal Index", GetInstanceID());
    return false;
}

// --- IK goals and look-at ---

Vector3f Animator::GetIKPosition(int goal)
{
    const kelvara::HumanPose* pose = GetIKPose();
    if (!ValidateGoalIndex(goal) || !pose)
        return Vector3f(0, 0, 0);
    return ToVector3(pose->m_GoalArray[goal].m_X.t);
}

void Animator::SetIKPosition(int goal, const Vector3f& position)
{
    kelvara::HumanPose* pose = GetIKPose();
    if (ValidateGoalIndex(goal) && pose)
        pose->m_GoalArray[goal].m_X.t = ToFloat4(position, 0);
}

// On a bad index or a missing pose the argument keeps the caller's value, unlike the position
// getter, which returns zero.
void Animator::GetIKRotation(int goal, Quaternionf& rotation)
{
    const kelvara::HumanPose* pose = GetIKPose();
    if (!ValidateGoalIndex(goal) || !pose)
        return;
    const Float4 stored = kelvara::Load(pose->m_GoalArray[goal].m_X.q);
    rotation = ToQuaternion(kelvara::Normalize(kelvara::Multiply(stored, GoalOrientation(goal))));
}

void Animator::SetIKRotation(int goal, const Quaternionf& rotation)
{
    kelvara::HumanPose* pose = GetIKPose();
    if (!ValidateGoalIndex(goal) || !pose)
        return;
    // The inverse of the getter: storing given * conjugate(orientation) means that multiplying by
    // the orientation on reading gives back the normalised input.
    const Float4 given = kelvara::Load(ToFloat4(rotation));
    kelvara::Store(pose->m_GoalArray[goal].m_X.q,
                   kelvara::Normalize(kelvara::Multiply(given, kelvara::Conjugate(GoalOrientation(goal)))));
}

float Animator::GetIKPositionWeight(int goal)
{
    const kelvara::HumanPose* pose = GetIKPose();
    return ValidateGoalIndex(goal) && pose ? pose->m_GoalArray[goal].m_WeightT : 0.0f;
}

// The weight is stored as given, with no clamping to 0..1 here.
void Animator::SetIKPositionWeight(int goal, float weight)
{
    kelvara::HumanPose* pose = GetIKPose();
    if (ValidateGoalIndex(goal) && pose)
        pose->m_GoalArray[goal].m_WeightT = weight;
}

float Animator::GetIKRotationWeight(int goal)
{
    const kelvara::HumanPose* pose = GetIKPose();
    return ValidateGoalIndex(goal) && pose ? pose->m_GoalArray[goal].m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int goal, float weight)
{
    kelvara::HumanPose* pose = GetIKPose();
    if (ValidateGoalIndex(goal) && pose)
        pose->m_GoalArray[goal].m_WeightR = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (kelvara::HumanPose* pose = GetIKPose())
        pose->m_LookAtPosition = ToFloat4(position, 0);
}

// The look-at weights are (clamp, body, head, eyes).
void Animator::SetLookAtClampWeight(float weight)
{
    if (kelvara::HumanPose* pose = GetIKPose())
        pose->m_LookAtWeight.x = weight;
}

void Animator::SetLookAtBodyWeight(float weight)
{
    if (kelvara::HumanPose* pose = GetIKPose())
        pose->m_LookAtWeight.y = weight;
}

void Animator::SetLookAtHeadWeight(float weight)
{
    if (kelvara::HumanPose* pose = GetIKPose())
        pose->m_LookAtWeight.z = weight;
}

void Animator::SetLookAtEyesWeight(float weight)
{
    if (kelvara::HumanPose* pose = GetIKPose())
        pose->m_LookAtWeight.w = weight;
}

// The components keep the stored order, so x is the clamp weight and w the eyes weight.
Vector4f Animator::GetLookAtWeights()
{
    const kelvara::HumanPose* pose = GetIKPose();
    if (!pose)
        return Vector4f();
    const kelvara::float4& w = pose->m_LookAtWeight;
    return Vector4f(w.x, w.y, w.z, w.w);
}

// --- Body, root and the avatar's input ---

Vector3f Animator::GetBodyPosition()
{
    // Body access asks for a bound human on top of the pose, while the IK goals above ask for the
    // pose alone.
    const kelvara::HumanPose* pose = IsBoundHuman() ? GetIKPose() : nullptr;
    return pose ? ToVector3(pose->m_RootX.t) : Vector3f(0, 0, 0);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (kelvara::HumanPose* pose = IsBoundHuman() ? GetIKPose() : nullptr)
        pose->m_RootX.t = ToFloat4(position, 0);
}

// Leaves the argument untouched when there is no bound human pose, so the caller should initialise
// it.
void Animator::GetBodyRotation(Quaternionf& rotation)
{
    if (const kelvara::HumanPose* pose = IsBoundHuman() ? GetIKPose() : nullptr)
        rotation = NormalizedQuaternion(pose->m_RootX.q);
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    // Stored as given; the getter normalises on the way out.
    if (kelvara::HumanPose* pose = IsBoundHuman() ? GetIKPose() : nullptr)
        pose->m_RootX.q = ToFloat4(rotation);
}

// Writes the avatar's transform in its persistent memory rather than the pose, so it works for
// avatars that are not human as well. Target matching reads the same transform to bring the match
// into avatar space.
void Animator::SetRootPosition(const Vector3f& position)
{
    if (kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory)
        memory->m_AvatarX.t = ToFloat4(position, 0);
}

void Animator::SetRootRotation(const Quaternionf& rotation)
{
    if (kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory)
        memory->m_AvatarX.q = ToFloat4(rotation);
}

float Animator::GetPivotWeight() const
{
    const kelvara::AvatarMemory* memory = m_EvaluationSet.records.avatarMemory;
    return memory ? memory->m_PivotWeight : 0.0f;
}

Quaternionf Animator::GetTargetRotation() const
{
    const kelvara::AvatarInput* input = m_EvaluationSet.records.input;
    const int32_t target = input ? input->m_TargetIndex : -1;
    // Root, body and no target at all use the stored rotation unchanged. Goals add their fixed
    // turn, as GetIKRotation does: target 4 uses the orientation of goal 2.
    if (target < 2 || target >= int32_t(kTargetCount))
        return m_TargetRotation;
    const Float4 q = kelvara::Load(ToFloat4(m_TargetRotation));
    return ToQuaternion(kelvara::Multiply(q, GoalOrientation(target - 2)));
}

bool Animator::GetStabilizeFeet() const
{
    const kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    return r.avatarMemory && r.input && r.input->m_StabilizeFeet;
}

// The flag lives only in the bound input: before binding, the setter does nothing and the getter
// reports false. The feet pivot and mass center accessors below follow the same rule.
void Animator::SetStabilizeFeet(bool stabilize)
{
    const kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    if (r.avatarMemory && r.input)
        r.input->m_StabilizeFeet = stabilize;
}

float Animator::GetFeetPivotActive() const
{
    const kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    return r.avatarMemory && r.input ? r.input->m_FeetPivotActive : 0.0f;
}

void Animator::SetFeetPivotActive(float active)
{
    const kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    if (r.avatarMemory && r.input)
        r.input->m_FeetPivotActive = active;
}

bool Animator::GetLayersAffectMassCenter() const
{
    const kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    return r.avatarMemory && r.input && r.input->m_LayersAffectMassCenter;
}

void Animator::SetLayersAffectMassCenter(bool affect)
{
    const kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    if (r.avatarMemory && r.input)
        r.input->m_LayersAffectMassCenter = affect;
}

// --- Target matching ---

kelvara::StateMachineMemory* Animator::BaseLayerMachineMemory() const
{
    const kelvara::ControllerConstant* constant = m_EvaluationSet.controllerConstant;
    kelvara::ControllerMemory* memory = GetControllerMemory();
    if (!constant || !memory || constant->m_LayerArray.count == 0)
        return nullptr;
    const uint32_t index = constant->m_LayerArray.data.Get()[0]->m_StateMachineIndex;
    if (index == kelvara::kNoStateMachine || index >= memory->m_StateMachineCount)
        return nullptr;
    return memory->m_StateMachineMemory.Get()[index].Get();
}

void Animator::SetTarget(uint32_t target, float targetNormalizedTime)
{
    if (target >= kTargetCount)
    {
        ErrorStringObject("Invalid Target Index", GetInstanceID());
        return;
    }
    if (!IsInitialized())
        return;
    // A running match keeps its target and end time in these same two input fields, so setting
    // them now would redirect the match halfway.
    if (IsMatchingTarget())
    {
        ErrorStringObject("Calling Animator::SetTarget while already Matching Target does not have any effect",
                          GetInstanceID());
        return;
    }
    m_EvaluationSet.records.input->m_TargetIndex = int32_t(target);
    m_EvaluationSet.records.input->m_TargetTime = targetNormalizedTime;
}

// Stores a match for the current state of the base layer; MatchTargetStep then bends the root
// delta frame by frame until the target time. The request is dropped when a match is already
// running, during a transition, or when a non-looping state has passed the window.
void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, uint32_t target,
                           const MatchTargetWeightMask& mask, float startNormalizedTime, float targetNormalizedTime)
{
    if (target >= kTargetCount)
    {
        ErrorStringObject("Invalid Target Index", GetInstanceID());
        return;
    }
    if (IsMatchingTarget() || !IsInitialized())
        return;
    const kelvara::StateMachineMemory* machine = BaseLayerMachineMemory();
    if (!machine)
        return;
    if (machine->m_InTransition)
    {
        WarningLog("Calling Animator.MatchTarget while in transition does not have any effect");
        return;
    }
    AnimatorStateInfo state = {};
    if (!GetAnimatorStateInfo(0, true, state))
        return;
    // The window is given as fractions of one cycle and moved to the cycle now playing. For 0.3 to
    // 0.6, a state at 2.1 gets 2.3 to 2.6; at 2.4, inside the window, it starts at once with 2.4
    // to 2.6; at 2.7 the window has passed and the next cycle's 3.3 to 3.6 is taken.
    const float cycles = std::floor(state.normalizedTime);
    const float fraction = state.normalizedTime - cycles;
    float start = cycles + startNormalizedTime;
    float end = cycles + targetNormalizedTime;
    if (fraction > startNormalizedTime && fraction < targetNormalizedTime)
        start = cycles + fraction;
    else if (fraction >= targetNormalizedTime)
    {
        start = cycles + startNormalizedTime + 1;
        end = cycles + targetNormalizedTime + 1;
    }
    // A state that does not loop has no next cycle. At 0.7 with a window of 0.3 to 0.6 the start
    // would be 1.3, beyond 0.6, so the match is refused.
    if (!state.loop && start > targetNormalizedTime)
        return;
    m_MatchPositionWeight = mask.positionWeight;
    m_MatchRotationWeight = mask.rotationWeight;
    m_MatchStartTime = start;
    m_MatchStateID = state.nameHash;
    m_MatchPosition = position;
    // A quaternion of zero length describes no rotation, so the default one takes its place.
    const float lengthSquared =
        rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    m_MatchRotation = lengthSquared > 0 ? rotation : Quaternionf();
    m_EvaluationSet.records.input->m_TargetIndex = int32_t(target);
    // A window that wraps round the cycle ends in the following one: 0.8 to 0.2 in a looping state
    // at 2.5 gives a start of 3.8 and an end of 3.2, which becomes 4.2.
    m_EvaluationSet.records.input->m_TargetTime = end < start ? end + 1 : end;
}

void Animator::InterruptMatchTarget(bool completeMatch)
{
    // Completing only raises a flag. The match fields stay as they are, so the match still counts
    // as running until it is finished.
    if (completeMatch)
    {
        m_MustCompleteMatch = true;
        return;
    }
    // A negative start time is the mark for "no match", and IsMatchingTarget tests it first.
    m_MatchStartTime = -1;
    m_MatchStateID = -1;
}

// A match counts as running only while the base layer's current state is the one it was made for.
// Leaving that state makes this false without clearing the stored match.
bool Animator::IsMatchingTarget()
{
    if (!IsInitialized() || m_MatchStartTime < 0)
        return false;
    const kelvara::StateMachineMemory* machine = BaseLayerMachineMemory();
    // The state index is checked against the memory here and against the constant's array below,
    // since both are indexed by it.
    if (!machine || machine->m_CurrentStateIndex >= machine->m_StateMemoryCount)
        return false;
    const kelvara::ControllerConstant& constant = *m_EvaluationSet.controllerConstant;
    const uint32_t index = constant.m_LayerArray.data.Get()[0]->m_StateMachineIndex;
    const kelvara::StateMachineConstant& machineConstant = *constant.m_StateMachineArray.data.Get()[index].Get();
    if (machine->m_CurrentStateIndex >= machineConstant.m_StateConstantArray.count)
        return false;
    const kelvara::StateConstant& state =
        *machineConstant.m_StateConstantArray.data.Get()[machine->m_CurrentStateIndex].Get();
    // Either id may match, so a stored path or a stored name hash both identify the state.
    return int32_t(state.m_PathID) == m_MatchStateID || int32_t(state.m_NameID) == m_MatchStateID;
}

// Runs in the animator's state-machine job, after the layers and before the root delta is used.
void Animator::MatchTargetStep(bool completeMatch)
{
    if (!IsMatchingTarget())
        return;
    kelvara::AnimatorRecords& r = m_EvaluationSet.records;
    float t = 0, duration = 1;
    if (const kelvara::StateMachineMemory* machine = BaseLayerMachineMemory())
        if (machine->m_CurrentStateIndex < machine->m_StateMemoryCount)
        {
            const kelvara::StateMemory& state = *machine->m_StateMemoryArray.Get()[machine->m_CurrentStateIndex].Get();
            t = state.m_PreviousTime;
            duration = state.m_Duration;
        }
    // A state without motion has no length: its time counts in whole units, as a missing memory's does.
    if (!(duration > 0))
        duration = 1;
    // The state's time before this frame's step: the frame's share of the remaining correction is
    // its step over what remained when it began, and the step that reaches the target time takes
    // the rest, so the match ends on the target rather than a frame before it.
    const float reached = t;
    // The frame's seconds turned into state time: 0.1 seconds in a state 2 seconds long is a step
    // of 0.05.
    const float step = r.input->m_DeltaTime / duration;
    t -= step;
    // A paused frame moves nothing, so it corrects nothing.
    if (t < m_MatchStartTime || (r.input->m_DeltaTime == 0 && !completeMatch))
        return;
    const int32_t target = r.input->m_TargetIndex;
    const float remaining = std::max(r.input->m_TargetTime - t, 0.0f);
    // State times add up frame steps in floats: a step ending within a hundred-thousandth of the
    // state's length of the target has reached it.
    const bool reaches = reached >= r.input->m_TargetTime - 1e-5f;
    // With a target time of 0.6 and steps of 0.05, a frame that began at 0.4 takes 0.05 / 0.2 =
    // 1/4 of the gap. The following ones take 1/3, 1/2 and then all of what is left, which spreads
    // the original gap into four equal parts.
    float w = remaining == 0 || reaches ? 1.0f : step / remaining;
    kelvara::MotionOutput& motion = *r.output->m_MotionOutput;
    kelvara::xform x = motion.m_TargetX;
    // Completing closes the whole gap in this frame, so the part is taken from the pose as it
    // stands now rather than from the motion output's target. The root is its own origin, hence
    // the identity for target 0.
    if (completeMatch)
    {
        w = 1;
        const kelvara::HumanPose* pose = r.output->m_HumanPoseOutput;
        if (target == 0)
            x = kelvara::xform();
        else if (target == 1 && pose)
            x = pose->m_RootX;
        else if (target >= 2 && target < int32_t(kTargetCount) && pose)
            x = pose->m_GoalArray[target - 2].m_X;
    }
    else
        w = std::min(std::max(w, 0.0f), 1.0f);
    // Brings a goal's rotation into the form scripts use, so that it can be compared with the
    // match rotation they gave.
    if (target >= 2 && target < int32_t(kTargetCount))
        kelvara::Store(x.q, kelvara::Multiply(kelvara::Load(x.q), GoalOrientation(target - 2)));

    // The match in avatar space.
    const kelvara::xform& avatarX = r.avatarMemory->m_AvatarX;
    const Float4 avatarQ = kelvara::Normalize(kelvara::Load(avatarX.q));
    // Undoes the avatar's translation, rotation and scale in that order. For an unrotated avatar
    // at x = 1 with scale 2, a match at x = 5 lies at x = 2 in its space.
    const Float4 matchT =
        kelvara::Rotate(kelvara::Conjugate(avatarQ), kelvara::Load(ToFloat4(m_MatchPosition, 0)) - kelvara::Load(avatarX.t)) /
        kelvara::Load(avatarX.s);
    const Float4 matchQ = kelvara::Multiply(kelvara::Conjugate(avatarQ), kelvara::Load(ToFloat4(m_MatchRotation)));

    // Each axis of the position has its own weight, and an axis with weight 0 keeps the
    // animation's own motion.
    const Float4 weights = {m_MatchPositionWeight.x, m_MatchPositionWeight.y, m_MatchPositionWeight.z, 0};
    // The root delta is scaled by the human's scale when it is integrated; the correction is not.
    const float humanScale = m_EvaluationSet.avatarConstant->m_Human->m_Scale;
    // The part is predicted from the root after this frame's delta, the match is seen from the
    // root before it: the delta carries the one into the other's space.
    const Float4 predicted =
        kelvara::Load(motion.m_DX.t) * Splat(humanScale) +
        kelvara::Rotate(kelvara::Normalize(kelvara::Load(motion.m_DX.q)), kelvara::Load(motion.m_DX.s) * kelvara::Load(x.t));
    // Dividing by the human scale cancels the later multiplication. With a gap of 0.4, a share of
    // 0.5 and a scale of 2, the delta receives 0.1, which integrates to 0.2, half the gap.
    const Float4 correction = (matchT - predicted) * weights * Splat(w / humanScale);
    kelvara::Store(motion.m_DX.t, kelvara::Load(motion.m_DX.t) + correction);
    // The delta's rotation that would bring the target part onto the match rotation.
    const Float4 deltaQ = kelvara::Normalize(kelvara::Load(motion.m_DX.q));
    const Float4 wanted = kelvara::Normalize(
        kelvara::Multiply(deltaQ, kelvara::Multiply(matchQ, kelvara::Conjugate(kelvara::Normalize(kelvara::Load(x.q))))));
    // Stored last, because both the predicted position and the wanted rotation are worked out from
    // the delta's unbent rotation. A rotation weight of 0 leaves that rotation as it was.
    kelvara::Store(motion.m_DX.q, Nlerp(deltaQ, wanted, w * m_MatchRotationWeight));
    // A full share means the gap is closed, so the match ends here. Only the match's own marks are
    // reset; the target index and time stay in the input.
    if (w >= 1)
    {
        m_MatchStartTime = -1;
        m_MatchStateID = -1;
    }
}

// --- State requests ---

void Animator::GotoState(int layer, uint32_t stateId, float normalizedTime, float transitionDuration,
                         float transitionTime)
{
    if (!IsInitialized())
        return;
    const kelvara::ControllerConstant& constant = *m_EvaluationSet.controllerConstant;
    // Layer -1 means "find it": the first layer with its own state machine that contains the state
    // wins. State id 0 names nothing to search for, so the base layer is taken.
    if (layer == -1 && stateId == 0)
        layer = 0;
    else if (layer == -1)
    {
        for (uint32_t l = 0; l < constant.m_LayerArray.count && layer == -1; ++l)
        {
            const kelvara::LayerConstant& candidate = *constant.m_LayerArray.data.Get()[l].Get();
            // Synchronised layers, those with a non-zero motion set index, are passed over, as a
            // request aimed at one is refused further down.
            if (candidate.m_StateMachineMotionSetIndex != 0 ||
                candidate.m_StateMachineIndex >= constant.m_StateMachineArray.count)
                continue;
            if (kelvara::FindStateIndex(*constant.m_StateMachineArray.data.Get()[candidate.m_StateMachineIndex].Get(),
                                        stateId) != -1)
                layer = int(l);
        }
        if (layer == -1)
            ErrorStringObject("Animator.GotoState: State could not be found", GetInstanceID());
    }
    if (!ValidateLayerIndex(layer))
        return;
    const kelvara::LayerConstant& layerConstant = *constant.m_LayerArray.data.Get()[layer].Get();
    if (layerConstant.m_StateMachineIndex == kelvara::kNoStateMachine)
        return;
    if (layerConstant.m_StateMachineIndex >= constant.m_StateMachineArray.count)
    {
        ErrorStringObject("Animator.GotoState: Cannot find statemachine", GetInstanceID());
        return;
    }
    if (layerConstant.m_StateMachineMotionSetIndex != 0)
    {
        ErrorStringObject("Calling Animator.GotoState on Synchronize layer", GetInstanceID());
        return;
    }
    // Negative infinity stands for "no time given". The request then does nothing if the layer is
    // already in that state, and otherwise enters it at time 0. An explicit time restarts even the
    // current state.
    if (std::isinf(normalizedTime) && normalizedTime < 0)
    {
        AnimatorStateInfo current = {};
        GetAnimatorStateInfo(layer, true, current);
        if (uint32_t(current.pathHash) == stateId || uint32_t(current.nameHash) == stateId)
            return;
        normalizedTime = 0;
    }
    kelvara::ControllerMemory& memory = *GetControllerMemory();
    // The flag on the machine and the values in the layer's slot form one request, so both have to
    // be set together.
    memory.m_StateMachineMemory.Get()[layerConstant.m_StateMachineIndex]->m_ActiveGotoState = true;
    kelvara::GotoStateInfo& request = m_EvaluationSet.records.input->m_GotoStateInfos[layer];
    request.stateID = stateId;
    request.normalizedTime = normalizedTime;
    request.transitionDuration = transitionDuration;
    request.transitionTime = transitionTime;
}

// --- Bones ---

bool Animator::IsBoneTransform(const Transform* transform) const
{
    const AvatarTransformBindings* bindings = m_EvaluationSet.transformBindings;
    if (!transform || !m_EvaluationSet.records.avatarMemory || !bindings)
        return false;
    // With a transform hierarchy the bindings hold a transform for each skeleton node, so
    // membership is a plain search. Otherwise only exposed transforms are known, and those with
    // skeleton index -1 belong to no skeleton node.
    if (m_HasTransformHierarchy)
        return std::find(bindings->m_NodeTransforms.begin(), bindings->m_NodeTransforms.end(), transform) !=
               bindings->m_NodeTransforms.end();
    for (const ExposedTransform& exposed : bindings->m_Exposed)
        if (exposed.transform == transform && exposed.skeletonIndex != -1)
            return true;
    return false;
}

// Goes from human bone to human skeleton node, to avatar skeleton node, to transform. If bone 5
// maps to human node 7 and that maps to avatar node 12, the result is the transform bound to node
// 12. A negative index at either step means the avatar lacks that bone, and the result is null.
Transform* Animator::GetBoneTransform(int humanBone) const
{
    const Avatar* avatar = GetAvatar();
    const kelvara::AvatarConstant* constant = m_EvaluationSet.avatarConstant;
    const AvatarTransformBindings* bindings = m_EvaluationSet.transformBindings;
    if (!avatar || !avatar->IsHuman() || !constant || !bindings || constant->m_HumanSkeletonIndexArray.IsNull())
        return nullptr;
    const int32_t humanNode = avatar->GetHumanSkeletonIndex(humanBone);
    if (humanNode < 0)
        return nullptr;
    const int32_t node = constant->m_HumanSkeletonIndexArray.Get()[humanNode];
    if (node < 0)
        return nullptr;
    if (m_HasTransformHierarchy)
        return size_t(node) < bindings->m_NodeTransforms.size() ? bindings->m_NodeTransforms[node] : nullptr;
    // Without a hierarchy a bone is found only if its node is among the exposed transforms, so a
    // mapped bone can still give null.
    for (const ExposedTransform& exposed : bindings->m_Exposed)
        if (exposed.skeletonIndex == node)
            return exposed.transform;
    return nullptr;
}
