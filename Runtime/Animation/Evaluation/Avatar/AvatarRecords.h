#pragma once
// The per-animator records of the avatar side of an evaluation: the input the animator writes
// before each evaluation, the scratch poses of retargeting and root-motion rebasing, and the
// results. A create that cannot finish releases what it made and returns null; every destroy
// accepts null. The avatar is human when its Human's skeleton has nodes, and has root motion when
// its root-motion node index is not -1.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Avatar/AvatarConstant.h"
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"

namespace kelvara
{
struct ControllerWorkspace;
struct GotoStateInfo;
struct ValueArray;

struct AvatarInput
{
    // One per controller layer, set by the controller side of the binding.
    GotoStateInfo* m_GotoStateInfos = nullptr;
    float m_DeltaTime = 0;
    // The IK goal or body part a target match aims at.
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1;
    float m_FeetPivotActive = 1;
    bool m_StabilizeFeet = false;
    bool m_LayersAffectMassCenter = false;
};

struct alignas(16) AvatarWorkspace
{
    // Local, global and scratch pose of the human skeleton.
    SkeletonPose* m_BodySkeletonPoseLocal = nullptr;
    SkeletonPose* m_BodySkeletonPoseGlobal = nullptr;
    SkeletonPose* m_BodySkeletonPoseScratch = nullptr;
    // Local and global pose of the root-motion skeleton.
    SkeletonPose* m_RootMotionSkeletonPoseLocal = nullptr;
    SkeletonPose* m_RootMotionSkeletonPoseGlobal = nullptr;
    // The reference pose of additive layers.
    HumanPose* m_HumanPose = nullptr;
    // Set by the controller side of the binding and destroyed before this record.
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_AvatarX;
    // Left linear, left angular, right linear and right angular speed.
    float4 m_FeetSpeed;
    bool m_IKOnFeet = false;
};

struct AvatarOutput
{
    // The values of the bindings' value constant, set by the controller side.
    ValueArray* m_DynamicValues = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    // The pose of the layers whose body mask holds the root, then that of all layers.
    HumanPose* m_HumanPoseBaseOutput = nullptr;
    HumanPose* m_HumanPoseOutput = nullptr;
};

bool HasRootMotion(const AvatarConstant& avatar);

// A constant over records the caller owns, with the human's index arrays (human skeleton to avatar
// skeleton and back) or, without a human, the root-motion skeleton's.
AvatarConstant* CreateAvatarConstant(Skeleton* skeleton, SkeletonPose* skeletonPose, SkeletonPose* defaultPose,
                                     Human* human, Skeleton* rootMotionSkeleton, int32_t rootMotionIndex,
                                     const xform& rootMotionX, memory::Allocator& allocator);
// The index arrays and the record; the linked records stay the caller's.
void DestroyAvatarConstant(AvatarConstant* constant, memory::Allocator& allocator);

// The avatar is not read. The goto array, when the controller side set it, goes with the input.
AvatarInput* CreateAvatarInput(const AvatarConstant* avatar, memory::Allocator& allocator);
void DestroyAvatarInput(AvatarInput* input, memory::Allocator& allocator);
AvatarWorkspace* CreateAvatarWorkspace(const AvatarConstant& avatar, memory::Allocator& allocator);
void DestroyAvatarWorkspace(AvatarWorkspace* workspace, memory::Allocator& allocator);
// A generic avatar bound to a transform hierarchy writes its transforms directly and gets no
// skeleton pose.
AvatarOutput* CreateAvatarOutput(const AvatarConstant& avatar, bool hasTransformHierarchy,
                                 memory::Allocator& allocator);
void DestroyAvatarOutput(AvatarOutput* output, memory::Allocator& allocator);
}  // namespace kelvara
