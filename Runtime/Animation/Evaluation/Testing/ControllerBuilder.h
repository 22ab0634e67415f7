#pragma once
// Blend trees made in code by tests and benchmarks. Each node is described by value; the builder
// lays the records out in an allocator (a chained one, released all at once) and fills the pair
// tables of 2D nodes from the child points unless the description gives them.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeConstant.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
struct BlendNodeDescription
{
    uint32_t blendType = Simple1d;
    uint32_t eventID = kNoValueID;
    uint32_t eventYID = kNoValueID;
    std::vector<uint32_t> children;
    std::vector<float> thresholds;
    std::vector<float2> positions;
    // Empty: every other child is a neighbour, and the pair tables come from the points.
    std::vector<std::vector<uint32_t>> neighbours;
    std::vector<float2> pairVectors;
    std::vector<float> pairAvgMagInv;
    uint32_t clipID = kNoClip;
    float duration = 1;
    float cycleOffset = 0;
    bool mirror = false;
};

BlendNodeDescription LeafNode(uint32_t clipID, float duration = 1);

// parameterIDs name the tree's float parameters, in the order of their slots.
BlendTreeConstant* BuildBlendTree(const std::vector<BlendNodeDescription>& nodes,
                                  const std::vector<uint32_t>& parameterIDs, memory::Allocator& allocator);
Blend2dDataConstant* Build2dData(const BlendNodeDescription& node, memory::Allocator& allocator);
}  // namespace kelvara
