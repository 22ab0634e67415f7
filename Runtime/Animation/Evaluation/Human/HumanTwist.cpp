#include "Runtime/Animation/Evaluation/Human/HumanTwist.h"

#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

namespace kelvara
{
void HumanTwistLimb(const Human& human, SkeletonPose& local, SkeletonPose& scratch, int parentBone, int childBone,
                    const float4& setting)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t parent = human.m_HumanBoneIndex[parentBone], child = human.m_HumanBoneIndex[childBone];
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
    muscles.x *= setting.x;
    SkeletonSetMuscles(skeleton, local, muscles, parent);
    SkeletonAlignSwing(skeleton, parentLocal, l[parent].q, parent);

    SkeletonPoseComputeGlobalChainQ(skeleton, local, scratch, child, parent);
    t[child].q = childRotation;
    SkeletonPoseComputeLocalChainQ(skeleton, scratch, local, child, child);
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
