#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"

#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

namespace kelvara
{
namespace
{
// The parent node's twist becomes share times the twist of the child's rotation relative to the
// parent's parent, its bone axis kept; the child keeps its rotation relative to the parent's parent.
void ShareTwist(const Skeleton& skeleton, SkeletonPose& local, SkeletonPose& scratch, int32_t parent, int32_t child,
                float share)
{
    if (parent == -1 || child == -1 || !GetNodeAxes(skeleton, parent))
        return;
    const int32_t grandparent = skeleton.m_Node.Get()[parent].m_ParentId;
    xform* l = local.m_X.Get();
    xform* t = scratch.m_X.Get();
    if (grandparent != -1)
        t[grandparent].q = float4{0, 0, 0, 1};
    SkeletonPoseComputeGlobalChainQ(skeleton, local, scratch, child, parent);
    const float4 parentLocal = l[parent].q, childRotation = t[child].q;

    // The whole limb's rotation read in the parent's frame; its twist is shared out.
    l[parent].q = childRotation;
    float4 muscles;
    SkeletonGetMuscles(muscles, skeleton, local, parent);
    muscles.x *= share;
    SkeletonSetMuscles(skeleton, local, muscles, parent);
    SkeletonAlignSwing(skeleton, parentLocal, l[parent].q, parent);

    SkeletonPoseComputeGlobalChainQ(skeleton, local, scratch, child, parent);
    t[child].q = childRotation;
    SkeletonPoseComputeLocalChainQ(skeleton, scratch, local, child, child);
}
}  // namespace

void HumanTwistLimb(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone,
                    const float4& setting)
{
    ShareTwist(*human.m_Skeleton.Get(), local, scratch, human.m_HumanBoneIndex[parentBone],
               human.m_HumanBoneIndex[childBone], setting.x);
}

void HumanTwistGoalChain(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int middleBone, int endBone)
{
    // The middle bone takes the whole twist the end bone was given; the finishing twist pass shares
    // it out again by the human's settings.
    ShareTwist(*human.m_Skeleton.Get(), local, scratch, human.m_HumanBoneIndex[middleBone],
               human.m_HumanBoneIndex[endBone], 1);
}

void HumanTwistPass(const Human& human, SkeletonPose& local, SkeletonPose& scratch)
{
    const struct
    {
        int parent, child;
        float setting;
    } limbs[] = {
        {kLeftLowerArm, kLeftHand, human.m_ForeArmTwist},   {kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist},
        {kRightLowerArm, kRightHand, human.m_ForeArmTwist}, {kRightUpperArm, kRightLowerArm, human.m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, human.m_LegTwist},       {kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist},
        {kRightLowerLeg, kRightFoot, human.m_LegTwist},     {kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist},
    };
    for (const auto& limb : limbs)
        HumanTwistLimb(human, local, scratch, limb.parent, limb.child,
                       float4{limb.setting, limb.setting, limb.setting, limb.setting});
}
}  // namespace kelvara
