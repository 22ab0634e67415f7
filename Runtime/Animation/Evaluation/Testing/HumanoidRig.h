#pragma once
// Rigs made by tests and benchmarks: a mirror-symmetric humanoid in T-pose (a root, the 24 body
// bones and both hands' finger bones) completed with the avatar set-up steps, and a generic chain
// skeleton with a random local pose.

#include <cstdint>
#include <initializer_list>
#include <random>

#include "Runtime/Animation/Evaluation/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Human/HumanSetup.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"

namespace kelvara
{
class HumanoidRig
{
public:
    // The bones listed as missing (optional ones only) get no node; their children hang from the
    // nearest present ancestor.
    explicit HumanoidRig(std::initializer_list<int> missingBones = {}, bool fingers = true);
    HumanoidRig(const HumanoidRig&) = delete;
    HumanoidRig& operator=(const HumanoidRig&) = delete;

    int32_t Node(int bone) const { return human->m_HumanBoneIndex[bone]; }
    // A constant in the rig's allocator whose avatar skeleton is the human skeleton itself, with
    // the name IDs 50, 51, ... and the index maps between the two.
    AvatarConstant* BuildAvatarConstant();
    // The T-pose position of a bone, whether mapped or not.
    static float4 TPosePosition(int bone);

    memory::ChainedAllocator allocator{16 * 1024};
    Skeleton* skeleton = nullptr;
    SkeletonPose* globalPose = nullptr;
    Human* human = nullptr;
};

// Node i's parent is a random earlier node; every transform is random with positive scales.
struct GenericRig
{
    GenericRig(uint32_t nodeCount, uint32_t seed);
    GenericRig(const GenericRig&) = delete;
    GenericRig& operator=(const GenericRig&) = delete;

    memory::ChainedAllocator allocator{16 * 1024};
    Skeleton* skeleton = nullptr;
    SkeletonPose* localPose = nullptr;
};
}  // namespace kelvara
