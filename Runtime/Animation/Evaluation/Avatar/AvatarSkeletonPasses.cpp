/*
 * Carries a human pose onto the avatar's skeleton in three steps that build on each other.
 * AvatarEvaluateRetarget turns the layers' poses into a body skeleton pose and can hold the feet
 * back, AvatarEvaluateIK solves the goals on it, and AvatarEvaluateEnd twists it and copies it
 * into the output pose. They share the workspace's body poses, while the memory carries the feet
 * from one frame to the next. Avatars that are not human leave these steps at once. Two more
 * functions move node values between a value array and a skeleton pose.
 */
#include "Runtime/Animation/Evaluation/Avatar/AvatarSkeletonPasses.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"
#include "Runtime/Animation/Evaluation/Human/HumanIK.h"
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"
#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
// Below these a foot counts as planted; above the second it is taken as running and may catch up
// twice as fast.
constexpr float kPlantedSpeed = 0.1f, kRunningSpeed = 1;
// Turning speeds in radians per second, about 10 and 100 degrees.
constexpr float kPlantedTurn = 0.17453292f, kRunningTurn = 1.7453293f;

// Turns a measured speed into the speed allowed for catching up: 0.05 gives 0, 0.5 stays 0.5 and
// 1.5 gives 3. The limits belong to the lower range, so exactly 1 stays 1.
float FootSpeed(float speed)
{
    if (speed <= kPlantedSpeed)
        return 0;
    return speed > kRunningSpeed ? 2 * speed : speed;
}

float FootTurn(float speed)
{
    if (speed <= kPlantedTurn)
        return 0;
    return speed > kRunningTurn ? 2 * speed : speed;
}

// The rotation from a to b, taken the short way.
Float4 Between(Float4 a, Float4 b)
{
    const Float4 r = Multiply(Conjugate(a), b);
    return r[3] < 0 ? -r : r;
}

float Angle(Float4 r)
{
    // A unit quaternion holds the sine of half the angle in the length of its vector part and the
    // cosine in its last component. Between leaves the last one non-negative, so its results give
    // angles from 0 to pi.
    return 2 * std::atan2(std::sqrt(Dot3(r, r)), r[3]);
}
}  // namespace

void AvatarEvaluateRetarget(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!controller || !IsHumanAvatarConstant(avatar))
        return;
    HumanPose& allLayers = *output.m_HumanPoseOutput;
    HumanPose& rootLayers = *output.m_HumanPoseBaseOutput;
    HumanPose second;
    const HumanPose* secondPose = nullptr;
    // The pose of all layers replaces that of the root layers, so one source is enough and no
    // second pose is passed. HumanPoseCopy takes its destination first, unlike SkeletonPoseCopy,
    // which takes its source first.
    if (input.m_LayersAffectMassCenter)
        HumanPoseCopy(rootLayers, allLayers);
    else if (controller->m_LayerArray.count >= 2)
    {
        // All layers' pose is the working pose and is overwritten, so the second pose is a copy.
        HumanPoseCopy(second, allLayers);
        secondPose = &second;
    }
    RetargetTo(*avatar.m_Human.Get(), rootLayers, secondPose, memory.m_AvatarX, allLayers,
               *workspace.m_BodySkeletonPoseLocal, *workspace.m_BodySkeletonPoseGlobal);
    if (workspace.m_IKOnFeet)
    {
        AvatarStabilizeFoot(true, avatar, input, memory, workspace, output);
        AvatarStabilizeFoot(false, avatar, input, memory, workspace, output);
    }
}

void AvatarStabilizeFoot(bool left, const AvatarConstant&, const AvatarInput& input, AvatarMemory& memory,
                         const AvatarWorkspace& workspace, AvatarOutput& output)
{
    HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[left ? 0 : 1];
    // Set before the early return below, so AvatarEvaluateIK solves for the foot goals even when
    // no foot is held back.
    goal.m_WeightT = 1;
    goal.m_WeightR = 1;
    const float dt = input.m_DeltaTime;
    // Speeds are distances over the delta time; a frame without time has none to measure.
    if (!input.m_StabilizeFeet || memory.m_FirstEval || dt == 0)
        return;
    xform& foot = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const xform& root = workspace.m_AvatarX;
    const Float4 rootStep = Load(root.t) - Load(memory.m_AvatarX.t);
    // The root's own movement is added to the foot's speed, so a foot can keep up with a character
    // that is carried along.
    const float v = FootSpeed((left ? workspace.m_FeetSpeed.x : workspace.m_FeetSpeed.z) +
                              std::sqrt(Dot3(rootStep, rootStep)) / dt);
    const Float4 d = Load(goal.m_X.t) - Load(foot.t);
    const float distance = std::sqrt(Dot3(d, d));
    // Moves from the last foot position towards the goal by at most v * dt. With v 0.5, dt 0.02
    // and a distance of 0.04, the factor is 0.01 / 0.04, a quarter of the way. A planted foot has
    // v 0 and stays put. At distance 0 the goal is already reached and the division would fail.
    if (distance > 0)
        Store(goal.m_X.t, Load(foot.t) + d * Splat(std::min(1.0f, v * dt / distance)));

    const float w = FootTurn((left ? workspace.m_FeetSpeed.y : workspace.m_FeetSpeed.w) +
                             Angle(Between(Load(memory.m_AvatarX.q), Load(root.q))) / dt);
    const Float4 footQ = Load(foot.q);
    const Float4 turn = Between(footQ, Load(goal.m_X.q));
    const float angle = Angle(turn), allowed = w * dt;
    // A turn within the allowance keeps the goal's rotation as it is. For a positive delta time
    // the angle is above 0 in here, so the axis has a length to normalise.
    if (angle > allowed)
    {
        const Float4 axis = Normalize(Float4{turn[0], turn[1], turn[2], 0});
        // Quaternions take half the angle: an allowance of 0.2 radians uses the sine and cosine of
        // 0.1. The step multiplies footQ from the right because Between measures the turn in the
        // foot's own frame.
        const float h = allowed / 2;
        Store(goal.m_X.q, Normalize(Multiply(footQ, Float4{axis[0] * std::sin(h), axis[1] * std::sin(h),
                                                           axis[2] * std::sin(h), std::cos(h)})));
    }
    // The limited goal becomes the start for the next frame; AvatarEvaluateIK stores the foot
    // goals again after solving.
    foot = goal.m_X;
}

void AvatarEvaluateIK(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                      AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (!controller || !IsHumanAvatarConstant(avatar))
        return;
    const Human& human = *avatar.m_Human.Get();
    HumanPose& pose = *output.m_HumanPoseOutput;
    bool wanted = pose.m_LookAtWeight.x > 0 || pose.m_LookAtWeight.y > 0 || pose.m_LookAtWeight.z > 0 ||
                  pose.m_LookAtWeight.w > 0;
    for (const HumanGoal& goal : pose.m_GoalArray)
        wanted = wanted || goal.m_WeightT > 0 || goal.m_WeightR > 0;
    SkeletonPose& local = *workspace.m_BodySkeletonPoseLocal;
    // Needed even when no goal has weight, since AvatarEvaluateEnd reads the root from this local
    // pose.
    local.m_X.Get()[0] = pose.m_RootX;
    if (wanted)
    {
        // The root has just been replaced, so the global pose is brought in line with the local
        // one before the solver uses both.
        SkeletonPoseComputeGlobal(*human.m_Skeleton.Get(), local, *workspace.m_BodySkeletonPoseGlobal);
        HumanFullBodyIK(human, pose, local, *workspace.m_BodySkeletonPoseGlobal, *workspace.m_BodySkeletonPoseScratch);
    }
    // Taken after the solve and also when it was skipped, so AvatarStabilizeFoot always measures
    // from the latest goals.
    memory.m_LeftFootX = pose.m_GoalArray[kLeftFootGoal].m_X;
    memory.m_RightFootX = pose.m_GoalArray[kRightFootGoal].m_X;
    // Clears the weights once they are used, so a goal lasts for one evaluation unless it is set
    // again.
    pose.m_LookAtWeight = float4{0, 0, 0, 0};
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_WeightT = goal.m_WeightR = 0;
}

void AvatarEvaluateEnd(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace)
{
    if (!IsHumanAvatarConstant(avatar))
        return;
    const Human& human = *avatar.m_Human.Get();
    SkeletonPose& body = *workspace.m_BodySkeletonPoseGlobal;
    // From here on the workspace's global pose serves as a working copy in local space, which
    // leaves the local pose itself unchanged.
    SkeletonPoseCopy(*workspace.m_BodySkeletonPoseLocal, body);
    HumanTwistPass(human, body, *workspace.m_BodySkeletonPoseScratch);

    const Skeleton& skeleton = *avatar.m_AvatarSkeleton.Get();
    SkeletonPose& pose = *output.m_SkeletonPoseOutput;
    // Starts from the skeleton's own pose, so nodes without a human counterpart have a value.
    SkeletonPoseCopy(*avatar.m_AvatarSkeletonPose.Get(), pose);
    xform* x = pose.m_X.Get();
    xform* b = body.m_X.Get();
    x[0] = memory.m_AvatarX;
    // The avatar node on which the human skeleton's first node lies. It indexes the pose directly,
    // so it must not be -1.
    const int32_t attach = avatar.m_HumanSkeletonIndexArray.Get()[0];
    // The Hips go global under the human root, then local again under node b's global place.
    SkeletonPoseComputeGlobalChain(skeleton, pose, pose, attach, 0);
    b[1] = Compose(b[0], b[1]);
    b[0] = x[attach];
    // Keeps the Hips in place while their parent changes. With plain offsets, b[0] at 1 and b[1]
    // at 2 put them at 3; if x[attach] lies at 0.5, b[1] becomes 2.5 and they are still at 3.
    b[1] = InverseCompose(b[0], b[1]);
    SkeletonPoseComputeLocalChain(skeleton, pose, pose, attach, 0);
    // Read again after the chain is local, so the indexed copy writes this node's own local value
    // back and not its global one.
    b[0] = x[attach];
    SkeletonPoseCopyIndexed(body, pose, avatar.m_HumanSkeletonIndexCount, avatar.m_HumanSkeletonIndexArray.Get());
}

void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const int32_t* nodeValueIndices, SkeletonPose& pose, const int32_t* humanReverseIndices,
                          uint32_t firstNode)
{
    const xform* defaults = defaultPose.m_X.Get();
    xform* x = pose.m_X.Get();
    // Nodes before firstNode are left as they are, which lets a caller keep a root that was set
    // elsewhere.
    for (uint32_t i = firstNode; i < skeleton.m_Count; ++i)
    {
        // An index other than -1 marks a node that the human skeleton drives, so its pose is kept.
        // Without the table no node is skipped.
        if (humanReverseIndices && humanReverseIndices[i] != -1)
            continue;
        // Three indices per node, for position, rotation and scale: node 4 uses entries 12, 13 and
        // 14. Each can be -1 on its own, and that part then comes from the default pose.
        const int32_t* index = nodeValueIndices + 3 * i;
        x[i].t = index[0] != -1 ? values.m_PositionValues.Get()[index[0]] : defaults[i].t;
        x[i].q = index[1] != -1 ? values.m_QuaternionValues.Get()[index[1]] : defaults[i].q;
        x[i].s = index[2] != -1 ? values.m_ScaleValues.Get()[index[2]] : defaults[i].s;
    }
}

// The reverse of ValuesToSkeletonPose with the same index table. Parts with index -1 have no value
// to go to and are dropped, and human-driven nodes are written like the others.
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const int32_t* nodeValueIndices,
                          ValueArray& values)
{
    const xform* x = pose.m_X.Get();
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const int32_t* index = nodeValueIndices + 3 * i;
        if (index[0] != -1)
            values.m_PositionValues.Get()[index[0]] = x[i].t;
        if (index[1] != -1)
            values.m_QuaternionValues.Get()[index[1]] = x[i].q;
        if (index[2] != -1)
            values.m_ScaleValues.Get()[index[2]] = x[i].s;
    }
}
}  // namespace kelvara
