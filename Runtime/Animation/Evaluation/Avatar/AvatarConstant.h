#pragma once
// The data of an avatar as the runtime uses it: a blob whose root describes the rig's skeleton and
// reference poses and, for a humanoid, the Human that maps the human model onto it. Every stored
// constant holds a Human; the avatar is human when that Human's skeleton has nodes.

#include <cstdint>
#include <string>

#include "Runtime/Animation/Evaluation/Human/Human.h"

namespace kelvara
{
struct alignas(16) AvatarConstant
{
    static const char* GetTypeString() { return "AvatarConstant"; }
    // Reads allocate the records from the allocator. A read notes in damage what no later check can
    // see: a skeleton whose ID array is not as long as its node array (cut to the shorter).
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer, memory::Allocator& allocator, std::string* damage);
    // The blob writer's walk, for copying the constant as one blob.
    void Transfer(BlobWriter& writer);

    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;
};

// A copy of the constant as one blob of the given size in the allocator, its links resolving
// inside it; null when the allocator refuses.
AvatarConstant* CopyAvatarConstant(AvatarConstant& source, memory::Allocator& allocator, uint32_t& size);

// A default constant in the allocator's memory, or null when it refuses.
AvatarConstant* CreateAvatarConstant(memory::Allocator& allocator);
bool IsHumanAvatarConstant(const AvatarConstant& constant);

// Empty when every count matches its arrays and every parent, axes, bone, hand, collider and map
// index lies within what it indexes; otherwise what is wrong, for the owner's error.
std::string CheckAvatarConstant(const AvatarConstant& constant);

// The pose the avatar's nodes rest in where no clip moves them: its default pose when it keeps one
// (a stored avatar may keep an empty one), else its skeleton's pose.
inline const SkeletonPose* RestPose(const AvatarConstant& constant)
{
    const SkeletonPose* defaults = constant.m_DefaultPose.Get();
    return defaults && defaults->m_Count > 0 ? defaults : constant.m_AvatarSkeletonPose.Get();
}
}  // namespace kelvara
