#pragma once
// The muscle clip an animator plays, compiled from a clip's keyframed curves: each curve group
// (a transform's position, rotation or scale, or one property) bound by its path's and property's
// CRC-32, its Hermite segments as streamed cubic keys, or its value as constant curves when every
// key holds the same value; the clip's loop and root settings from its description. A humanoid
// clip keys the body root and muscles by their muscle-clip curve names (Animator curves of the
// clip's own object); the tool poses its avatar at every frame to fill in the four goals, the start
// root and feet and the loop's delta pose, so that the retargeted pose's limbs reach them.

#include <string>

#include <nlohmann/json.hpp>

class AnimationClip;
class Avatar;
struct FloatCurve;

// settings may be null; a fault throws DescriptionError at its JSON path.
void CompileGenericMuscleClip(AnimationClip& clip, const nlohmann::json* settings, const std::string& path);
// The human avatar must be valid.
void CompileHumanoidMuscleClip(AnimationClip& clip, const Avatar& avatar, const nlohmann::json* settings,
                               const std::string& path);

// The muscle-clip slot a humanoid clip's float curve keys, or -1.
int MuscleClipSlotOfCurve(const FloatCurve& curve);
// Motion and goal slots, which the tool fills in.
bool IsFilledMuscleClipSlot(int slot);
