/*
 * Turns a human pose, held as muscle values, a root and limb goals, into a skeleton's local and
 * global poses. RetargetTo scales the root and goals into avatar space, copies the muscles into a
 * working pose and passes it to MusclesToSkeleton, which folds the muscles of unmapped bones onto
 * others, sets the joints, computes the globals and makes the hips relative to the body root. With
 * a second pose the muscle step runs again on that pose's body values.
 */
#include "Runtime/Animation/Evaluation/Human/HumanMuscles.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Human/HumanSetup.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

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
    // Adds to what the receiving muscle already holds. Clearing the source means folding the same
    // array again adds nothing.
    muscles[to] += share * muscles[from];
    muscles[from] = 0;
}

void FingersToSkeleton(const Human& human, const Hand& hand, const HandPose& pose, SkeletonPose& localPose)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    for (int f = 0; f < kFingerCount; ++f)
    {
        // Each finger has its own run of values: 0, 2 and 3 go to the third lane of its successive
        // phalanges, and 1 goes to the second lane of the first phalanx only.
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

// x at the human's scale, in avatar space.
xform ToAvatar(const xform& avatar, xform x, float scale)
{
    // Only x is scaled, before composing, so the avatar's own position is not: at scale 2, x at
    // (0, 1, 0) under an unrotated, unit-scale avatar at (5, 0, 0) lands at (5, 2, 0).
    Store(x.t, Load(x.t) * Splat(scale));
    return Compose(avatar, x);
}

void MusclesToSkeleton(const Human& human, HumanPose& working, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    // Must come before the muscles are set, since an unmapped bone is skipped there and its share
    // would be lost. It changes the working pose in place.
    HumanPoseAdjustForMissingBones(human, working);
    HumanPoseToSkeletonMuscles(human, working, localPose);
    SkeletonPoseComputeGlobal(*human.m_Skeleton.Get(), localPose, globalPose);
    const xform root = HumanComputeRootX(human, globalPose);
    const int32_t hips = human.m_HumanBoneIndex[kHips];
    const xform& h = globalPose.m_X.Get()[hips];
    xform& local = localPose.m_X.Get()[hips];
    const Float4 conj = Conjugate(Load(root.q));
    // Takes the computed root out of the hips' global transform, leaving the hips relative to the
    // body root. The global pose is not recomputed after this.
    Store(local.t, Rotate(conj, Load(h.t) - Load(root.t)));
    Store(local.q, Normalize(Multiply(conj, Load(h.q))));
    local.s = h.s;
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
        // With muscle 34 at 0.4 and muscle 36 at 0.1, muscle 36 becomes 0.16 and muscle 34 becomes
        // 0.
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
        // An axis with no muscle is set to 0, not left at its earlier value.
        axes[axis] = muscle != -1 ? muscles[muscle] : 0.0f;
    }
    SkeletonSetMuscles(*human.m_Skeleton.Get(), localPose, float4{axes[0], axes[1], axes[2], 0}, node);
}

void HumanPoseToSkeletonMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose)
{
    // The hips are left out: they have no muscles set here, and MusclesToSkeleton derives their
    // transform from the root.
    for (int bone = kHips + 1; bone <= kLastBodyBone; ++bone)
        HumanBoneSetMuscles(human, localPose, pose.m_DoFArray, bone);
    if (human.m_HasLeftHand)
        FingersToSkeleton(human, *human.m_LeftHand.Get(), pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand)
        FingersToSkeleton(human, *human.m_RightHand.Get(), pose.m_RightHandPose, localPose);
}

void RetargetTo(const Human& human, const HumanPose& source, const HumanPose* second, const xform& avatar,
                HumanPose& working, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    // A second pose supplies the goals and the final body muscles; the root and finger values
    // still come from source.
    const HumanPose& goals = second ? *second : source;
    const float scale = human.m_Scale;
    working.m_RootX = ToAvatar(avatar, source.m_RootX, scale);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform x = ToAvatar(avatar, goals.m_GoalArray[g].m_X, scale);
        if (g == kLeftFootGoal || g == kRightFootGoal)
        {
            // The goal is the sole; the foot bone stands its height above it.
            const float height = HumanGetFootHeight(human, g == kLeftFootGoal);
            // The offset runs along negative x of the goal's own frame: a height of 0.1 with no
            // rotation and unit scale moves the goal by (-0.1, 0, 0).
            Store(x.t, Load(x.t) + Rotate(Load(x.q), Load(x.s) * Float4{-height, 0, 0, 0}));
        }
        working.m_GoalArray[g].m_X = x;
    }
    std::copy_n(source.m_DoFArray, HumanPose::kDoFCount, working.m_DoFArray);
    std::copy_n(source.m_LeftHandPose.m_DoFArray, HandPose::kDoFCount, working.m_LeftHandPose.m_DoFArray);
    std::copy_n(source.m_RightHandPose.m_DoFArray, HandPose::kDoFCount, working.m_RightHandPose.m_DoFArray);

    // Starts from the human's stored pose, so nodes that no muscle drives still hold defined
    // transforms.
    SkeletonPoseCopy(*human.m_SkeletonPose.Get(), localPose);
    MusclesToSkeleton(human, working, localPose, globalPose);
    if (!second)
        return;
    // The first pass folded muscles inside the working array, so all the body values are copied
    // afresh before the second pass.
    std::copy_n(second->m_DoFArray, HumanPose::kDoFCount, working.m_DoFArray);
    MusclesToSkeleton(human, working, localPose, globalPose);
}
}  // namespace kelvara
