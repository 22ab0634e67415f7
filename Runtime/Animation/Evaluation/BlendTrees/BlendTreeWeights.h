#pragma once
// The weight of each child of one blend node for the node's parameter point (X, Y), by the node's
// blend type. The weights of a node sum to 1 whenever any child is weighted; nothing is
// allocated, the caller's workspace gives the scratch.

#include <cstdint>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeConstant.h"

namespace kelvara
{
struct BlendTreeWorkspace;

// Any other blend type writes nothing.
void ComputeBlendTreeNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                                 float x, float y);

void Compute1dWeights(const Blend1dDataConstant& data, float* weights, float x);
// x is already clamped to the thresholds' range.
float Weight1dChild(const float* thresholds, uint32_t n, uint32_t i, float x);
void ComputeSimpleDirectional2dWeights(const Blend2dDataConstant& data, float* weights, float x, float y);
void ComputeFreeformDirectional2dWeights(const Blend2dDataConstant& data, float* weights, float2* points, float x,
                                         float y);
// Child i's band against neighbour j; points holds each child's (angle, magnitude difference).
// A coincident pair gives 1, so that it lowers no weight.
float FreeformDirectionalPairWeight(const Blend2dDataConstant& data, const float2* points, uint32_t i, uint32_t j,
                                    float x, float y);
void ComputeFreeformCartesian2dWeights(const Blend2dDataConstant& data, float* weights, float2* points, float x,
                                       float y);
}  // namespace kelvara
