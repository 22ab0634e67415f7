#pragma once
// The human model as scripts and the avatar builder see it: one bone index space of 54 (the 24 body
// bones, then the left and the right hand's 15 finger bones) and one muscle space of 92 (the 52
// body muscles, then 20 finger muscles a hand), their names, and the muscle, limit and parent
// answers. Out-of-range indices answer -1, false or 0. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

class Avatar;

namespace HumanTrait
{
constexpr int kBodyBoneCount = 24;
constexpr int kHandBoneCount = 15;
constexpr int kBoneCount = kBodyBoneCount + 2 * kHandBoneCount;
constexpr int kLeftHandBoneStart = kBodyBoneCount;
constexpr int kRightHandBoneStart = kBodyBoneCount + kHandBoneCount;
constexpr int kBodyMuscleCount = 52;
constexpr int kHandMuscleCount = 20;
constexpr int kMuscleCount = kBodyMuscleCount + 2 * kHandMuscleCount;

// Composed on first use and kept for the life of the process.
const std::vector<std::string>& BoneNames();
const std::vector<std::string>& MuscleNames();

// The muscle about axis 0 x, 1 y or 2 z of the bone, or -1.
int MuscleFromBone(int bone, int axis);
int BoneFromMuscle(int muscle);
// The axis (0-2) of the muscle on its bone, or -1.
int AxisOfMuscle(int muscle);
bool RequiredBone(int bone);
int RequiredBoneCount();
// The nearest bone the hierarchy places above this one, or -1 (the Hips, and out of range).
int GetParentBone(int bone);
bool HasCollider(const Avatar& avatar, int bone);
// In degrees, from the default axes tables; 0 out of range.
float GetMuscleDefaultMin(int muscle);
float GetMuscleDefaultMax(int muscle);
}  // namespace HumanTrait
