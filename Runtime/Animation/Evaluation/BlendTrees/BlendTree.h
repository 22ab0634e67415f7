#pragma once
// Evaluating a blend tree: one pass over the node array hands each node's weight down to its
// children and lists the weighted leaves with the tree's weighted duration. Input, memory,
// output and workspace are made once per tree and animator; evaluation allocates nothing.

#include <cstdint>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeConstant.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
struct BlendTreeInput
{
    // The tree's parameters, made from its blend event constant (null when it has none).
    ValueArray* m_BlendValueArray = nullptr;
};

struct BlendTreeMemory
{
    void Transfer(BlobWriter& writer);

    // One clip length per leaf in leaf order, 0 for a leaf without a clip.
    uint32_t m_NodeCount = 0;
    OffsetPtr<float> m_NodeDurationArray;
};

struct BlendTreeLeafOutput
{
    float m_BlendValue = 0;
    // kNoClip ends the list.
    uint32_t m_ID = 0;
    bool m_Reverse = false;
    bool m_Mirror = false;
    float m_CycleOffset = 0;
};

struct BlendTreeOutput
{
    BlendTreeLeafOutput* m_LeafArray = nullptr;
    uint32_t m_Capacity = 0;
    float m_Duration = 0;
};

// Scratch with one element per node.
struct BlendTreeWorkspace
{
    float* m_NodeWeightArray = nullptr;
    float* m_ChildWeightArray = nullptr;
    int32_t* m_ChildNeighborArray = nullptr;
    float2* m_ChildPointArray = nullptr;
};

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace);
// The node walk alone; the number of leaves listed, never more than the output's capacity.
uint32_t EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input,
                                const BlendTreeMemory& memory, BlendTreeOutput& output,
                                BlendTreeWorkspace& workspace);

BlendTreeInput* CreateBlendTreeInput(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator);
BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant& tree, uint32_t capacity,
                                       memory::Allocator& allocator);
void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator);
BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator);
// The duration array is left for the clips' binding to fill.
BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator);
void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator);

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& tree);
// destination holds the leaf count.
void GetBlendTreeLeafClipIDs(const BlendTreeConstant& tree, uint32_t* destination);
// The most leaves one evaluation can list: 0 for an empty tree.
uint32_t GetBlendTreeMaxActiveLeafCount(const BlendTreeConstant& tree);
uint32_t GetMaxActiveLeafCount(const BlendTreeConstant& tree, uint32_t node);

// Trees live in their owner's chained allocator and go with it.
BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipID, memory::Allocator& allocator);
BlendTreeNodeConstant* NewBlendTreeNodeConstant(memory::Allocator& allocator, size_t alignment);
}  // namespace kelvara
