#pragma once
// The write-back pass of an animator, in its order: a humanoid's pose retargeted onto the human
// skeleton (with the feet stabilisation that keeps a planted foot from sliding), its IK, and the
// human skeleton carried into the avatar skeleton's pose; and the conversions between animated
// values and a skeleton pose. They work on one animator's records and allocate nothing.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Avatar/AvatarMemory.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

namespace kelvara
{
struct ControllerConstant;

// The output's pose carried onto the human skeleton's local pose (the workspace's first body
// pose): the root from the root layers' pose, and with a second layer the goals and muscles from
// all layers', unless the layers move the mass centre, when all layers' pose stands for both. The
// feet are then stabilised when a state asks for IK on them. Nothing happens without a controller
// or for an avatar that is not human.
void AvatarEvaluateRetarget(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                            AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);

// The foot goal of the output's all-layers pose gets full IK weight; with stabilize feet on, after
// the first evaluation and for a delta time other than 0, it moves from where the foot was left
// last frame toward its evaluated place no faster than the foot and the body move. The memory's
// foot then holds the goal.
void AvatarStabilizeFoot(bool left, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                         const AvatarWorkspace& workspace, AvatarOutput& output);

// Look-at and goal IK of all layers' pose on the human skeleton's local pose, its root at the
// pose's root; the feet are then kept where the goals put them for the next frame's stabilisation,
// and every IK weight of the pose is cleared: a request lasts one frame. Nothing happens without a
// controller or for an avatar that is not human.
void AvatarEvaluateIK(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                      AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);

// The human skeleton's local pose, after the limb twist pass, into the output's skeleton pose: the
// avatar's pose with node 0 at the avatar's root, the human skeleton's root attached under node b
// (the avatar node of the human skeleton's node 0) so that the Hips keep their place. Nothing
// happens for an avatar that is not human.
void AvatarEvaluateEnd(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, AvatarWorkspace& workspace);

// nodeValueIndices holds per node the position, rotation and scale index into the values' parts,
// -1 for a transform that is not animated, which the default pose gives instead. Nodes before
// firstNode, and nodes the human skeleton drives (humanReverseIndices entry not -1), are left.
void ValuesToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                          const int32_t* nodeValueIndices, SkeletonPose& pose, const int32_t* humanReverseIndices,
                          uint32_t firstNode);
void SkeletonPoseToValues(const Skeleton& skeleton, const SkeletonPose& pose, const int32_t* nodeValueIndices,
                          ValueArray& values);
}  // namespace kelvara
