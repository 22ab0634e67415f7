#pragma once
// The one human model every humanoid avatar maps onto its skeleton: 24 body bones, 52 muscles (one
// rotation axis of one bone each), two hands of 15 finger bones, the body root and four IK goals.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseMask.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Animation/Evaluation/Skeleton/SkeletonAxes.h"

namespace kelvara
{
enum HumanBone
{
    kHips, kLeftUpperLeg, kRightUpperLeg, kLeftLowerLeg, kRightLowerLeg, kLeftFoot, kRightFoot, kSpine, kChest,
    kNeck, kHead, kLeftShoulder, kRightShoulder, kLeftUpperArm, kRightUpperArm, kLeftLowerArm, kRightLowerArm,
    kLeftHand, kRightHand, kLeftToes, kRightToes, kLeftEye, kRightEye, kJaw, kHumanBoneCount
};

enum HumanGoalIndex { kLeftFootGoal, kRightFootGoal, kLeftHandGoal, kRightHandGoal, kHumanGoalCount };

constexpr int kHumanMuscleCount = 52;
constexpr int kFingerCount = 5;
constexpr int kPhalanxCount = 3;
constexpr int kHandBoneCount = kFingerCount * kPhalanxCount;
constexpr int kFingerMuscleWordCount = 4;

// Finger-bone node indices, 3 × finger + phalanx; -1 unmapped.
struct Hand
{
    DECLARE_SERIALIZE(Hand)
    int32_t m_HandBoneIndex[kHandBoneCount] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

struct alignas(16) Handle
{
    DECLARE_SERIALIZE(Handle)
    xform m_X;
    uint32_t m_ParentHumanIndex = 0xFFFFFFFF;
    uint32_t m_ID = 0xFFFFFFFF;
};

struct alignas(16) Collider
{
    DECLARE_SERIALIZE(Collider)
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    float m_MinLimitX = 0;
    float m_MaxLimitX = 0;
    float m_MaxLimitY = 0;
    float m_MaxLimitZ = 0;
};

struct alignas(16) Human
{
    Human();
    void Transfer(BlobWriter& writer);

    xform m_RootX;
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    int32_t m_HumanBoneIndex[kHumanBoneCount];
    float m_HumanBoneMass[kHumanBoneCount];
    int32_t m_ColliderIndex[kHumanBoneCount];
    float m_Scale = 1;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0;
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;
};

const char* GetHumanBoneName(int bone);
const char* GetMuscleName(int muscle);
const char* GetFingerName(int finger);
const char* GetPhalanxName(int phalanx);
const char* GetFingerMuscleName(int word);
// Bones 0-7, 10 and 13-18 must be mapped.
bool IsRequiredHumanBone(int bone);
// The muscle about axis 0 x (twist), 1 y or 2 z of the bone, or -1.
int32_t MuscleFromHumanBone(int bone, int axis);
int32_t HumanBoneFromMuscle(int muscle);
// The bone's default mass before the shares are taken.
float GetHumanBoneDefaultMass(int bone);
const DefaultAxesRow& GetDefaultHumanBoneAxes(int bone);
// A finger bone's row (3 × finger + phalanx), as the left hand uses it.
const DefaultAxesRow& GetDefaultFingerAxes(int fingerBone);
float4 GetHumanGoalOrientation(int goal);
// The goal's end bone, then its chain's top, middle and end bones.
const int32_t* GetHumanGoalChain(int goal);

void InitFullHumanPoseMask(HumanPoseMask& mask);
bool MaskHasLegs(const HumanPoseMask& mask);

// A default human over the skeleton and its reference pose with handle and collider arrays of the
// given sizes; null when the allocator refuses.
Human* CreateHuman(Skeleton* skeleton, SkeletonPose* pose, uint32_t handleCount, uint32_t colliderCount,
                   memory::Allocator& allocator);
// The axes length of the foot node, which the set-up makes the foot's height above the ground.
float HumanGetFootHeight(const Human& human, bool left);

template <class TransferFunction>
void Hand::Transfer(TransferFunction& transfer)
{
    TransferStaticArray(transfer, m_HandBoneIndex, "m_HandBoneIndex");
}

template <class TransferFunction>
void Handle::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_ParentHumanIndex);
    TRANSFER(m_ID);
}

template <class TransferFunction>
void Collider::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_X);
    TRANSFER(m_Type);
    TRANSFER(m_XMotionType);
    TRANSFER(m_YMotionType);
    TRANSFER(m_ZMotionType);
    TRANSFER(m_MinLimitX);
    TRANSFER(m_MaxLimitX);
    TRANSFER(m_MaxLimitY);
    TRANSFER(m_MaxLimitZ);
}
}  // namespace kelvara
