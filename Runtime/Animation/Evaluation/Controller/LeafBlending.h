#pragma once
// The root motion and human poses of one layer's leaves mixed into the layer, the layer's pose laid
// over the animator's, and the foot speeds a leaf implies. Nothing here allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Human/HumanPose.h"
#include "Runtime/Animation/Evaluation/Human/HumanPoseMask.h"
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"

namespace kelvara
{
// A single leaf of weight 1 is copied, more are mixed, none leaves the layer record as it is; a
// snapshot given receives a copy of the result.
void BlendLeafMotions(MotionOutput& layer, const MotionOutput* const* leaves, const float* weights, uint32_t count,
                      bool rootMotion, bool human, const HumanPoseMask& mask, MotionOutput* snapshot);
void BlendLeafHumanPoses(HumanPose& layer, const HumanPose* const* leaves, const float* weights, uint32_t count,
                         HumanPose* snapshot);

// Layer 0 sets both poses under its body mask; a later layer of weight above 0 adds or moves toward
// its pose on the parts it owns (the hands only when the human has them), in the root layers' pose
// too when it owns the root.
void BlendLayerHumanPose(const Human& human, const HumanPose& layer, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, float weight, bool additive, HumanPose& allLayers,
                         HumanPose& rootLayers);

// Raises speeds (left linear, left angular, right linear, right angular) to those of the leaf's
// feet: from the previous frame's feet to its foot goals carried back by its root delta, over dt.
void AccumulateFootSpeeds(const MotionOutput& motion, const HumanPose& pose, float deltaTime, float4& speeds);
}  // namespace kelvara
