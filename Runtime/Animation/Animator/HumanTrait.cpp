/*
 * Answers questions about the human model by splitting an index into body and hands: body indices
 * go to the runtime's human tables, while hand indices are made relative to their own hand and
 * worked out from finger and phalanx. BoneFromMuscle finds the bone of a muscle, AxisOfMuscle then
 * asks MuscleFromBone which axis leads back to it, and the two limit getters read the default axes
 * row with both answers. The name lists follow the same index order. Apart from those two cached
 * lists, nothing here keeps state.
 */
#include "Runtime/Animation/Animator/HumanTrait.h"

#include "Runtime/Animation/Animator/Avatar.h"
#include "Runtime/Animation/Evaluation/Human/Human.h"

namespace HumanTrait
{
namespace
{
static_assert(kBodyBoneCount == kelvara::kHumanBoneCount && kHandBoneCount == kelvara::kHandBoneCount &&
                  kBodyMuscleCount == kelvara::kHumanMuscleCount &&
                  kHandMuscleCount == kelvara::kFingerCount * kelvara::kFingerMuscleWordCount,
              "the extended spaces are the human model's body and two hands");

// Indexed by body bone, so the order must match the runtime's bone enumeration. An entry left out
// at the end would become 0, which reads as a real bone rather than as -1.
const int kBodyParents[kBodyBoneCount] = {
    -1,
    kelvara::kHips,          kelvara::kHips,          kelvara::kLeftUpperLeg,  kelvara::kRightUpperLeg,
    kelvara::kLeftLowerLeg,  kelvara::kRightLowerLeg, kelvara::kHips,          kelvara::kSpine,
    kelvara::kChest,         kelvara::kNeck,          kelvara::kChest,         kelvara::kChest,
    kelvara::kLeftShoulder,  kelvara::kRightShoulder, kelvara::kLeftUpperArm,  kelvara::kRightUpperArm,
    kelvara::kLeftLowerArm,  kelvara::kRightLowerArm, kelvara::kLeftFoot,      kelvara::kRightFoot,
    kelvara::kHead,          kelvara::kHead,          kelvara::kHead,
};

// A finger muscle word (0 "1 Stretched", 1 "Spread", 2 "2 Stretched", 3 "3 Stretched") sits on one
// phalanx about one axis.
const int kWordPhalanx[kelvara::kFingerMuscleWordCount] = {0, 0, 1, 2};
// The pairs of phalanx and axis are distinct, (0, 2), (0, 1), (1, 2) and (2, 2), so a finger
// muscle can be found again from its bone and axis.
const int kWordAxis[kelvara::kFingerMuscleWordCount] = {2, 1, 2, 2};

bool IsBone(int bone) { return bone >= 0 && bone < kBoneCount; }
bool IsMuscle(int muscle) { return muscle >= 0 && muscle < kMuscleCount; }
// Tests the upper end only, so callers must deal with body bones first: 24 to 38 are left, 39 to
// 53 right.
bool IsLeftHandBone(int bone) { return bone < kRightHandBoneStart; }

// The order of the pushes makes a name's position equal its bone or muscle index: body, left hand,
// right hand.
std::vector<std::string> ComposeNames(int bodyCount, const char* (*body)(int), int handCount,
                                      std::string (*hand)(int))
{
    std::vector<std::string> names;
    for (int i = 0; i < bodyCount; ++i)
        names.push_back(body(i));
    for (const char* side : {"Left ", "Right "})
        for (int i = 0; i < handCount; ++i)
            names.push_back(side + hand(i));
    return names;
}

std::string FingerBoneName(int fingerBone)
{
    return std::string(kelvara::GetFingerName(fingerBone / kelvara::kPhalanxCount)) + " " +
           kelvara::GetPhalanxName(fingerBone % kelvara::kPhalanxCount);
}

std::string FingerMuscleName(int fingerMuscle)
{
    return std::string(kelvara::GetFingerName(fingerMuscle / kelvara::kFingerMuscleWordCount)) + " " +
           kelvara::GetFingerMuscleName(fingerMuscle % kelvara::kFingerMuscleWordCount);
}

// Both hands share the finger rows: bones 24 and 39 both read row 0. The bone must be in range.
const kelvara::DefaultAxesRow& DefaultRow(int bone)
{
    if (bone < kBodyBoneCount)
        return kelvara::GetDefaultHumanBoneAxes(bone);
    return kelvara::GetDefaultFingerAxes(bone - (IsLeftHandBone(bone) ? kLeftHandBoneStart : kRightHandBoneStart));
}

float Lane(const kelvara::float4& value, int axis) { return axis == 0 ? value.x : (axis == 1 ? value.y : value.z); }
}  // namespace

const std::vector<std::string>& BoneNames()
{
    static const std::vector<std::string> names =
        ComposeNames(kBodyBoneCount, &kelvara::GetHumanBoneName, kHandBoneCount, &FingerBoneName);
    return names;
}

const std::vector<std::string>& MuscleNames()
{
    static const std::vector<std::string> names =
        ComposeNames(kBodyMuscleCount, &kelvara::GetMuscleName, kHandMuscleCount, &FingerMuscleName);
    return names;
}

// For example bone 43 is finger bone 4 of the right hand, so finger 1, phalanx 1. About axis 2
// that is word 2, and the muscle is 52 + 20 + 4 * 1 + 2 = 78. A phalanx with no word about the
// axis gives -1.
int MuscleFromBone(int bone, int axis)
{
    if (!IsBone(bone) || axis < 0 || axis > 2)
        return -1;
    if (bone < kBodyBoneCount)
        return kelvara::MuscleFromHumanBone(bone, axis);
    const bool left = IsLeftHandBone(bone);
    const int fingerBone = bone - (left ? kLeftHandBoneStart : kRightHandBoneStart);
    const int finger = fingerBone / kelvara::kPhalanxCount;
    const int phalanx = fingerBone % kelvara::kPhalanxCount;
    for (int word = 0; word < kelvara::kFingerMuscleWordCount; ++word)
        if (kWordPhalanx[word] == phalanx && kWordAxis[word] == axis)
            return (left ? kBodyMuscleCount : kBodyMuscleCount + kHandMuscleCount) +
                   kelvara::kFingerMuscleWordCount * finger + word;
    return -1;
}

// Undoes MuscleFromBone for the hands: muscle 78 is finger muscle 6 of the right hand, finger 1,
// word 2, phalanx 1, so bone 39 + 3 + 1 = 43.
int BoneFromMuscle(int muscle)
{
    if (!IsMuscle(muscle))
        return -1;
    if (muscle < kBodyMuscleCount)
        return kelvara::HumanBoneFromMuscle(muscle);
    const bool left = muscle < kBodyMuscleCount + kHandMuscleCount;
    const int fingerMuscle = muscle - (left ? kBodyMuscleCount : kBodyMuscleCount + kHandMuscleCount);
    const int finger = fingerMuscle / kelvara::kFingerMuscleWordCount;
    return (left ? kLeftHandBoneStart : kRightHandBoneStart) + kelvara::kPhalanxCount * finger +
           kWordPhalanx[fingerMuscle % kelvara::kFingerMuscleWordCount];
}

// An invalid muscle has no bone, which skips the loop and gives -1.
int AxisOfMuscle(int muscle)
{
    const int bone = BoneFromMuscle(muscle);
    for (int axis = 0; bone != -1 && axis < 3; ++axis)
        if (MuscleFromBone(bone, axis) == muscle)
            return axis;
    return -1;
}

bool RequiredBone(int bone) { return bone >= 0 && bone < kBodyBoneCount && kelvara::IsRequiredHumanBone(bone); }

int RequiredBoneCount()
{
    int count = 0;
    for (int bone = 0; bone < kBodyBoneCount; ++bone)
        count += RequiredBone(bone) ? 1 : 0;
    return count;
}

int GetParentBone(int bone)
{
    if (!IsBone(bone))
        return -1;
    if (bone < kBodyBoneCount)
        return kBodyParents[bone];
    const bool left = IsLeftHandBone(bone);
    const int fingerBone = bone - (left ? kLeftHandBoneStart : kRightHandBoneStart);
    // A finger's first phalanx hangs from the hand; the others follow their parent directly in
    // index order, so bone 40 answers 39.
    if (fingerBone % kelvara::kPhalanxCount == 0)
        return left ? kelvara::kLeftHand : kelvara::kRightHand;
    return bone - 1;
}

bool HasCollider(const Avatar& avatar, int bone)
{
    // The human test must come before the constant is read, and the range test before the index is
    // used. Finger bones answer false.
    return avatar.IsHuman() && bone >= 0 && bone < kBodyBoneCount &&
           avatar.GetAvatarConstant()->m_Human.Get()->m_ColliderIndex[bone] != -1;
}

// A 0 can also mean that no axis was found, so it does not prove a limit of zero.
float GetMuscleDefaultMin(int muscle)
{
    const int axis = AxisOfMuscle(muscle);
    return axis == -1 ? 0.0f : Lane(DefaultRow(BoneFromMuscle(muscle)).m_Min, axis);
}

float GetMuscleDefaultMax(int muscle)
{
    const int axis = AxisOfMuscle(muscle);
    return axis == -1 ? 0.0f : Lane(DefaultRow(BoneFromMuscle(muscle)).m_Max, axis);
}
}  // namespace HumanTrait
