#pragma once
// Muscle values of a bone from its local rotation and back, through the node's Axes, and the set-up
// that fills an Axes record from a T-pose when an avatar is built.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Skeleton/Skeleton.h"

namespace kelvara
{
// One bone's row of a default axes table: limits in degrees, the pre-rotation not normalised.
struct DefaultAxesRow
{
    float4 m_PreQ;
    float4 m_Axis;
    float4 m_Min;
    float4 m_Max;
    float4 m_Sgn;
    int32_t m_Type;
    // How the bone's x axis is formed: 0 toward (or away from) the target, -2 down, -1 left, 1 right,
    // 2 up, 3 forward.
    int32_t m_Mode;
};

// Null for a node without axes.
const Axes* GetNodeAxes(const Skeleton& skeleton, int32_t node);
// Muscle values (x twist, y, z; w 0) of a local rotation in the frame of the axes.
float4 AxesMusclesFromRotation(const Axes& axes, const float4& localRotation);
// Angles of muscle values: the limits taken off and the signs applied (what every type but 3 uses).
float4 AxesAnglesFromMuscles(const Axes& axes, const float4& values);
// The rotation in the frame of the axes that muscle values stand for, before the pre- and
// post-rotations are put on.
float4 AxesFrameFromMuscles(const Axes& axes, const float4& values);
// Muscle values (x twist, y, z; w 0) of the node's local rotation in the pose.
void SkeletonGetMuscles(float4& result, const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// The node's local rotation from muscle values; translation and scale stay.
void SkeletonSetMuscles(const Skeleton& skeleton, SkeletonPose& pose, const float4& values, int32_t node);
// Re-aims b so that the node's bone axis points as a's does, keeping b's twist about it.
void SkeletonAlignSwing(const Skeleton& skeleton, const float4& a, float4& b, int32_t node);
// Fills the node's axes from the global pose and the row; target -1 for none. The mirror flag is
// false where the row is used mirrored (the right hand's fingers).
void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& globalPose, const DefaultAxesRow& row, int32_t node,
                       int32_t target, bool mirror, float lengthFactor);
}  // namespace kelvara
