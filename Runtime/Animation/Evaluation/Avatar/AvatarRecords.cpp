/*
 * Builds and frees the records that the avatar side of an evaluation works on. A create function
 * with several parts allocates the record first and then chains the parts with &&, so that the
 * first refusal stops the rest. The unfinished record then goes to its destroy function, which
 * relies on unset members being null. Which parts a workspace or output gets depends on whether
 * the avatar is human or has root motion, and the evaluation passes expect the same split.
 */
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"

#include "Runtime/Animation/Evaluation/StateMachines/StateMachine.h"

namespace kelvara
{
namespace
{
// Sets the link and the count together, so the count never promises entries that a refused
// allocation did not give. A request for 0 entries succeeds even with a null array; only a refusal
// of wanted entries returns false.
bool MakeIndexArray(uint32_t& count, OffsetPtr<int32_t>& array, uint32_t n, memory::Allocator& allocator)
{
    int32_t* indices = memory::NewRecordArray<int32_t>(n, allocator);
    array.Set(indices);
    count = indices ? n : 0;
    return n == 0 || indices;
}

// The pose of the skeleton into slot; false when refused.
bool MakePose(SkeletonPose*& slot, const Skeleton& skeleton, memory::Allocator& allocator)
{
    // The slot is written before the test, so a refusal leaves null there for the destroy function
    // to find.
    slot = CreateSkeletonPose(skeleton, allocator);
    return slot != nullptr;
}

uint32_t NodeCount(const Skeleton* skeleton) { return skeleton ? skeleton->m_Count : 0; }
}  // namespace

bool HasRootMotion(const AvatarConstant& avatar) { return avatar.m_RootMotionBoneIndex != -1; }

AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionIndex,
                                     const xform& rootMotionX, memory::Allocator& allocator)
{
    AvatarConstant* constant = CreateAvatarConstant(allocator);
    if (!constant)
        return nullptr;
    // The links are set without taking ownership. If a later step fails, the caller still has to
    // free these records.
    constant->m_AvatarSkeleton.Set(skeleton);
    constant->m_AvatarSkeletonPose.Set(skeletonPose);
    constant->m_DefaultPose.Set(defaultPose);
    constant->m_Human.Set(human);
    constant->m_RootMotionSkeleton.Set(rootMotionSkeleton);
    constant->m_RootMotionBoneIndex = rootMotionIndex;
    constant->m_RootMotionBoneX = rootMotionX;
    const Skeleton* humanSkeleton = human ? human->m_Skeleton.Get() : nullptr;
    bool made = true;
    if (humanSkeleton && skeleton)
    {
        // The forward map has one entry per human node, the reverse map one per avatar node.
        made = MakeIndexArray(constant->m_HumanSkeletonIndexCount, constant->m_HumanSkeletonIndexArray,
                              humanSkeleton->m_Count, allocator) &&
               MakeIndexArray(constant->m_HumanSkeletonReverseIndexCount,
                              constant->m_HumanSkeletonReverseIndexArray, skeleton->m_Count, allocator);
        // An empty skeleton has nothing to map and its array may be null, so the build is skipped.
        if (made && humanSkeleton->m_Count)
            SkeletonBuildIndexArray(constant->m_HumanSkeletonIndexArray.Get(), *humanSkeleton, *skeleton);
        // Must come after the forward map, which it reads to fill the reverse one.
        if (made && skeleton->m_Count)
            SkeletonBuildReverseIndexArray(constant->m_HumanSkeletonReverseIndexArray.Get(),
                                           constant->m_HumanSkeletonIndexArray.Get(), *humanSkeleton, *skeleton);
    }
    else if (!human && rootMotionIndex != -1 && rootMotionSkeleton && skeleton)
    {
        // Reached only when there is no Human at all; a Human without a skeleton gets no index
        // array from either branch.
        made = MakeIndexArray(constant->m_RootMotionSkeletonIndexCount, constant->m_RootMotionSkeletonIndexArray,
                              rootMotionSkeleton->m_Count, allocator);
        if (made && rootMotionSkeleton->m_Count)
            SkeletonBuildIndexArray(constant->m_RootMotionSkeletonIndexArray.Get(), *rootMotionSkeleton, *skeleton);
    }
    if (made)
        return constant;
    // Frees whichever index arrays were made, and the record, but none of the linked records.
    DestroyAvatarConstant(constant, allocator);
    return nullptr;
}

void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator)
{
    if (!constant)
        return;
    // The arrays go before the record, because the links to them are stored in it.
    memory::SafeDeallocate(constant->m_HumanSkeletonIndexArray.Get(), allocator);
    memory::SafeDeallocate(constant->m_HumanSkeletonReverseIndexArray.Get(), allocator);
    memory::SafeDeallocate(constant->m_RootMotionSkeletonIndexArray.Get(), allocator);
    allocator.Deallocate(constant);
}

AvatarInput* CreateAvatarInput(const AvatarConstant*, memory::Allocator& allocator)
{
    return memory::NewRecord<AvatarInput>(allocator);
}

void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator)
{
    if (!input)
        return;
    // The array was set by the controller side but is owned by the input from then on. It must
    // come from this same allocator.
    memory::SafeDeallocate(input->m_GotoStateInfos, allocator);
    allocator.Deallocate(input);
}

AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator)
{
    AvatarWorkspace* workspace = memory::NewRecord<AvatarWorkspace>(allocator);
    if (!workspace)
        return nullptr;
    bool made = true;
    if (IsHumanAvatarConstant(avatar))
    {
        // A human avatar without an avatar skeleton has nothing to retarget to. It gets a
        // workspace with no poses, which still counts as success.
        if (!avatar.m_AvatarSkeleton.IsNull())
        {
            // IsHumanAvatarConstant has already found the Human and its skeleton, so neither link
            // can be null here.
            const Skeleton& body = *avatar.m_Human->m_Skeleton.Get();
            made = MakePose(workspace->m_BodySkeletonPoseLocal, body, allocator) &&
                   MakePose(workspace->m_BodySkeletonPoseGlobal, body, allocator) &&
                   MakePose(workspace->m_BodySkeletonPoseScratch, body, allocator) &&
                   (workspace->m_HumanPose = memory::NewRecord<HumanPose>(allocator)) != nullptr;
        }
    }
    else if (HasRootMotion(avatar) && !avatar.m_RootMotionSkeleton.IsNull())
    {
        // A human avatar never comes here, even with a root motion node, so its root-motion poses
        // stay null.
        const Skeleton& root = *avatar.m_RootMotionSkeleton.Get();
        made = MakePose(workspace->m_RootMotionSkeletonPoseLocal, root, allocator) &&
               MakePose(workspace->m_RootMotionSkeletonPoseGlobal, root, allocator);
    }
    if (made)
        return workspace;
    DestroyAvatarWorkspace(workspace, allocator);
    return nullptr;
}

void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    // Goes through the poses of both kinds of avatar. At least the other kind's are null, so
    // DestroySkeletonPose has to accept null.
    for (SkeletonPose* pose : {workspace->m_BodySkeletonPoseLocal, workspace->m_BodySkeletonPoseGlobal,
                               workspace->m_BodySkeletonPoseScratch, workspace->m_RootMotionSkeletonPoseLocal,
                               workspace->m_RootMotionSkeletonPoseGlobal})
        DestroySkeletonPose(pose, allocator);
    memory::SafeDeallocate(workspace->m_HumanPose, allocator);
    allocator.Deallocate(workspace);
}

AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator)
{
    AvatarOutput* output = memory::NewRecord<AvatarOutput>(allocator);
    if (!output)
        return nullptr;
    const bool human = IsHumanAvatarConstant(avatar);
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    bool made = true;
    // A human avatar gets the pose even with a transform hierarchy, because AvatarEvaluateEnd
    // writes its result there. A generic one gets it only without a hierarchy, and an avatar
    // without nodes never does.
    if (NodeCount(skeleton) > 0 && !(hasTransformHierarchy && !human))
        made = MakePose(output->m_SkeletonPoseOutput, *skeleton, allocator);
    if (made && (human || HasRootMotion(avatar)))
        made = (output->m_MotionOutput = CreateMotionOutput(allocator)) != nullptr;
    // Both poses are needed together: AvatarEvaluateRetarget dereferences them without a test for
    // every human avatar.
    if (made && human)
        made = (output->m_HumanPoseBaseOutput = memory::NewRecord<HumanPose>(allocator)) != nullptr &&
               (output->m_HumanPoseOutput = memory::NewRecord<HumanPose>(allocator)) != nullptr;
    if (made)
        return output;
    DestroyAvatarOutput(output, allocator);
    return nullptr;
}

void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    // The values come from the controller side but are freed with the output, so that side must
    // not free them too.
    DestroyValueArray(output->m_DynamicValues, allocator);
    DestroySkeletonPose(output->m_SkeletonPoseOutput, allocator);
    DestroyMotionOutput(output->m_MotionOutput, allocator);
    memory::SafeDeallocate(output->m_HumanPoseBaseOutput, allocator);
    memory::SafeDeallocate(output->m_HumanPoseOutput, allocator);
    allocator.Deallocate(output);
}
}  // namespace kelvara
