#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"

namespace kelvara
{
namespace
{
// How much of a missing shoulder's down-up and front-back muscles its upper arm takes over.
constexpr float kShoulderDownUpFold = 0.15f;
constexpr float kShoulderFrontBackFold = 0.28125f;
constexpr int kLastBodyBone = 23;

void Fold(float* muscles, int from, int to, float share)
{
    muscles[to] += share * muscles[from];
    muscles[from] = 0;
}

void FingersToSkeleton(const Human& human, const Hand& hand, const HandPose& pose, SkeletonPose& localPose)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    for (int f = 0; f < kFingerCount; ++f)
    {
        const float* m = pose.m_DoFArray + kFingerMuscleWordCount * f;
        const float stretch[kPhalanxCount] = {m[0], m[2], m[3]};
        for (int p = 0; p < kPhalanxCount; ++p)
        {
            const int32_t node = hand.m_HandBoneIndex[kPhalanxCount * f + p];
            if (node != -1)
                SkeletonSetMuscles(skeleton, localPose, float4{0, p == 0 ? m[1] : 0.0f, stretch[p], 0}, node);
        }
    }
}
}  // namespace

void HumanPoseAdjustForMissingBones(const Human& human, HumanPose& pose)
{
    float* m = pose.m_DoFArray;
    if (human.m_HumanBoneIndex[kNeck] < 0)
        for (int i = 0; i < 3; ++i)
            Fold(m, 6 + i, 9 + i, 1);
    if (human.m_HumanBoneIndex[kChest] < 0)
        for (int i = 0; i < 3; ++i)
            Fold(m, 3 + i, 0 + i, 1);
    if (human.m_HumanBoneIndex[kLeftShoulder] < 0)
    {
        Fold(m, 34, 36, kShoulderDownUpFold);
        Fold(m, 35, 37, kShoulderFrontBackFold);
    }
    if (human.m_HumanBoneIndex[kRightShoulder] < 0)
    {
        Fold(m, 43, 45, kShoulderDownUpFold);
        Fold(m, 44, 46, kShoulderFrontBackFold);
    }
}

void HumanBoneSetMuscles(const Human& human, SkeletonPose& localPose, const float* muscles, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    float axes[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const int32_t muscle = MuscleFromHumanBone(bone, axis);
        axes[axis] = muscle != -1 ? muscles[muscle] : 0.0f;
    }
    SkeletonSetMuscles(*human.m_Skeleton.Get(), localPose, float4{axes[0], axes[1], axes[2], 0}, node);
}

void HumanPoseToSkeletonMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose)
{
    for (int bone = kHips + 1; bone <= kLastBodyBone; ++bone)
        HumanBoneSetMuscles(human, localPose, pose.m_DoFArray, bone);
    if (human.m_HasLeftHand)
        FingersToSkeleton(human, *human.m_LeftHand.Get(), pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand)
        FingersToSkeleton(human, *human.m_RightHand.Get(), pose.m_RightHandPose, localPose);
}
}  // namespace kelvara
