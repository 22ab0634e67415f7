#pragma once
// The layer walk of one controller evaluation: each layer's state leaves sampled, mixed into the
// layer, and laid over the animator's output values, root motion and human poses; then the feet
// pivot and the avatar's new root. Layer 0's first leaf is sampled straight into the output and a
// single full-weight leaf skips every copy, so a one-clip controller copies nothing. All scratch
// is in the workspace made at bind time: nothing here allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Avatar/AvatarMemory.h"
#include "Runtime/Animation/Evaluation/Avatar/AvatarRecords.h"
#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"

namespace kelvara
{
// Without a controller or state machines the output keeps its values and cleared motion.
void EvaluateLayers(const AnimationSetBindings& bindings, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, AnimationSetMemory& setMemory);

// Fills the workspace's layer values, motion and pose and returns the leaf count. output is given
// for layer 0 only; inOutput tells that its single full-weight leaf already is the output.
uint32_t EvaluateLayer(const AnimationSetBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                       AvatarMemory& memory, AvatarWorkspace& workspace, AvatarOutput* output,
                       AnimationSetMemory& setMemory, bool& inOutput);

// Samples one state's leaves (the source state's when source, else the destination's) into the
// leaf slots from leafCount on, advancing it, and records each clip played.
void EvaluateLayerLeaves(const AnimationSetBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                         bool additive, bool source, uint32_t& leafCount, AvatarWorkspace& workspace,
                         AvatarOutput* output, AnimationSetMemory& setMemory, float* leafWeights);

// A generic avatar's leaf values and loop arrays rebased so that the root takes the leaf's motion
// while the root-motion node keeps its place; loopArrays tells whether the leaf filled them.
void RebaseGenericRootMotion(const AnimationSetBindings& bindings, AvatarWorkspace& workspace, ValueArray& values,
                             const MotionOutput& motion, bool loopArrays);
void RebaseRootMotionBone(const AnimationSetBindings& bindings, AvatarWorkspace& workspace, ValueArray& values,
                          const xform& rootX);
}  // namespace kelvara
