/*
 * Turns a tree's parameters into a list of weighted clips with a blended duration, and builds and
 * frees the records this needs. EvaluateBlendTree resets the output and then runs the node walk,
 * which reads parameters from the input, keeps weights in the workspace and takes clip lengths
 * from the memory. Leaves are numbered by their order in the node array; the memory's lengths, the
 * clip ID listing and the walk count them the same way and must stay in step. A create function
 * that runs out of memory frees what it had made and returns null.
 */
#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeWeights.h"
#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"

namespace kelvara
{
namespace
{
constexpr size_t kRecordAlignment = 4;

// The array holds links to nodes, not nodes, so both steps go through an offset pointer. The index
// must be below the node count; nothing here tests it.
const BlendTreeNodeConstant& NodeAt(const BlendTreeConstant& tree, uint32_t index)
{
    return *tree.m_NodeArray.data.Get()[index].Get();
}

// A zero-filled array of n plain elements, null for n = 0.
template <class T>
T* NewZeroedArray(uint32_t n, memory::Allocator& allocator)
{
    // Null thus stands for both an empty array and a failed allocation, so callers deal with a
    // count of 0 before they read null as failure.
    if (n == 0)
        return nullptr;
    void* block = allocator.Allocate(n * sizeof(T), std::max(kRecordAlignment, alignof(T)));
    if (block)
        std::memset(block, 0, n * sizeof(T));
    return static_cast<T*>(block);
}

// A parameter the tree's constant does not list as a float reads 0.
float ReadBlendValue(const BlendTreeConstant& tree, const BlendTreeInput& input, uint32_t id)
{
    const ValueArrayConstant* constant = tree.m_BlendEventArrayConstant.Get();
    const int32_t entry = constant ? FindValueIndex(constant, id) : -1;
    if (entry < 0 || !input.m_BlendValueArray)
        return 0;
    const ValueConstant& value = constant->m_ValueArray.data.Get()[entry];
    // m_Index counts within the float values alone, so it can differ from the entry's place in the
    // constant. A parameter of another type reads 0 instead of indexing the wrong part.
    return value.m_Type == FloatValue ? input.m_BlendValueArray->m_FloatValues.Get()[value.m_Index] : 0.0f;
}
}  // namespace

void BlendTreeMemory::Transfer(BlobWriter& writer)
{
    writer.Transfer(m_NodeCount, "m_NodeCount");
    TransferLinkedArray(writer, m_NodeDurationArray, m_NodeCount);
}

// Needs at least one node, since the root's weight is set unasked, and a duration already reset,
// since the walk only adds to it. One forward pass is enough because a parent comes before its
// children: its weight is final when it is handed down.
uint32_t EvaluateBlendTreeNodes(const BlendTreeConstant& tree, const BlendTreeInput& input,
                                const BlendTreeMemory& memory, BlendTreeOutput& output,
                                BlendTreeWorkspace& workspace)
{
    const uint32_t nodeCount = tree.m_NodeArray.count;
    float* nodeWeights = workspace.m_NodeWeightArray;
    // The workspace still holds the last evaluation's weights; a node that gets no share this time
    // must read 0.
    std::fill(nodeWeights, nodeWeights + nodeCount, 0.0f);
    nodeWeights[0] = 1;
    const float* durations = memory.m_NodeDurationArray.Get();
    uint32_t leafOrdinal = 0, listed = 0;
    for (uint32_t j = 0; j < nodeCount; ++j)
    {
        const BlendTreeNodeConstant& node = NodeAt(tree, j);
        if (!IsBlendTreeLeaf(node))
        {
            const uint32_t childCount = node.m_ChildIndices.count;
            // A blend node without children hands its weight to nobody, so the listed weights can
            // add up to less than 1.
            if (childCount == 0)
                continue;
            const float x = ReadBlendValue(tree, input, node.m_BlendEventID);
            const float y = node.m_BlendType != Simple1d ? ReadBlendValue(tree, input, node.m_BlendEventYID) : 0.0f;
            float* childWeights = workspace.m_ChildWeightArray;
            // The scratch is shared by the blend nodes in turn. A node whose type or data yields
            // no weights leaves it untouched, and would otherwise pass on the previous node's.
            std::fill(childWeights, childWeights + childCount, 0.0f);
            ComputeBlendTreeNodeWeights(node, workspace, childWeights, x, y);
            const uint32_t* children = node.m_ChildIndices.data.Get();
            // Weights multiply down the tree: a child with 0.4 of a node that weighs 0.5 gets 0.2.
            for (uint32_t c = 0; c < childCount; ++c)
                nodeWeights[children[c]] = childWeights[c] * nodeWeights[j];
            continue;
        }
        const float w = nodeWeights[j];
        // The ordinal advances before a leaf can be skipped, since the durations hold an entry for
        // unweighted leaves too. The test below is written as !(w > 0) so that a NaN weight is
        // skipped as well.
        const uint32_t ordinal = leafOrdinal++;
        // The list never runs past the output, whatever weights the nodes gave.
        if (!(w > 0) || listed >= output.m_Capacity)
            continue;
        // The sign of the product gives the direction and its size the length: a 2 second clip
        // with factor -0.5 gives -1, listed as reversed and counted as 1 second.
        const float s = durations[ordinal] * node.m_Duration;
        BlendTreeLeafOutput& leaf = output.m_LeafArray[listed++];
        leaf.m_BlendValue = w;
        leaf.m_ID = node.m_ClipID;
        leaf.m_Reverse = s < 0;
        leaf.m_Mirror = node.m_Mirror;
        leaf.m_CycleOffset = node.m_CycleOffset;
        // Leaves of 2 and 1 seconds weighted 0.25 and 0.75 give 1.25.
        output.m_Duration += std::fabs(s) * w;
    }
    return listed;
}

void EvaluateBlendTree(const BlendTreeConstant& tree, const BlendTreeInput& input, const BlendTreeMemory& memory,
                       BlendTreeOutput& output, BlendTreeWorkspace& workspace)
{
    // Entries after the last listed leaf then end the list. A list that fills the capacity has no
    // end mark, so a reader must stop at the capacity too.
    for (uint32_t i = 0; i < output.m_Capacity; ++i)
        output.m_LeafArray[i].m_ID = kNoClip;
    output.m_Duration = 0;
    // The count is tested first because the walk writes node 0's weight. The duration becomes 1
    // only when no leaf is listed; listed leaves of zero length leave it at 0.
    if (tree.m_NodeArray.count == 0 || EvaluateBlendTreeNodes(tree, input, memory, output, workspace) == 0)
        output.m_Duration = 1;
}

// Null means either that the tree has no parameter constant or that an allocation failed.
BlendTreeInput* CreateBlendTreeInput(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    const ValueArrayConstant* constant = tree.m_BlendEventArrayConstant.Get();
    if (!constant)
        return nullptr;
    BlendTreeInput* input = memory::NewRecord<BlendTreeInput>(allocator);
    if (!input)
        return nullptr;
    input->m_BlendValueArray = CreateValueArray(constant, allocator);
    if (!input->m_BlendValueArray)
    {
        allocator.Deallocate(input);
        return nullptr;
    }
    return input;
}

void DestroyBlendTreeInput(BlendTreeInput* input, memory::Allocator& allocator)
{
    if (!input)
        return;
    DestroyValueArray(input->m_BlendValueArray, allocator);
    allocator.Deallocate(input);
}

// The capacity is the caller's choice and the tree has no say in it;
// GetBlendTreeMaxActiveLeafCount gives one that fits the tree.
BlendTreeOutput* CreateBlendTreeOutput(const BlendTreeConstant&, uint32_t capacity, memory::Allocator& allocator)
{
    BlendTreeOutput* output = memory::NewRecord<BlendTreeOutput>(allocator);
    if (!output)
        return nullptr;
    output->m_LeafArray = memory::NewRecordArray<BlendTreeLeafOutput>(capacity, allocator);
    // A null array is a failure only when leaves were asked for; an output of capacity 0 is valid.
    if (capacity > 0 && !output->m_LeafArray)
    {
        allocator.Deallocate(output);
        return nullptr;
    }
    output->m_Capacity = capacity;
    return output;
}

void DestroyBlendTreeOutput(BlendTreeOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    memory::SafeDeallocate(output->m_LeafArray, allocator);
    allocator.Deallocate(output);
}

BlendTreeWorkspace* CreateBlendTreeWorkspace(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    BlendTreeWorkspace* workspace = memory::NewRecord<BlendTreeWorkspace>(allocator);
    if (!workspace)
        return nullptr;
    const uint32_t n = tree.m_NodeArray.count;
    // An empty tree gets a workspace with null arrays, which the test below would take for a
    // failed allocation.
    if (n == 0)
        return workspace;
    // Children are nodes of the same tree, so the child arrays, sized by the node count, fit the
    // widest blend node.
    workspace->m_NodeWeightArray = NewZeroedArray<float>(n, allocator);
    workspace->m_ChildWeightArray = NewZeroedArray<float>(n, allocator);
    workspace->m_ChildNeighborArray = NewZeroedArray<int32_t>(n, allocator);
    workspace->m_ChildPointArray = NewZeroedArray<float2>(n, allocator);
    if (!workspace->m_NodeWeightArray || !workspace->m_ChildWeightArray || !workspace->m_ChildNeighborArray ||
        !workspace->m_ChildPointArray)
    {
        DestroyBlendTreeWorkspace(workspace, allocator);
        return nullptr;
    }
    return workspace;
}

void DestroyBlendTreeWorkspace(BlendTreeWorkspace* workspace, memory::Allocator& allocator)
{
    if (!workspace)
        return;
    memory::SafeDeallocate(workspace->m_NodeWeightArray, allocator);
    memory::SafeDeallocate(workspace->m_ChildWeightArray, allocator);
    memory::SafeDeallocate(workspace->m_ChildNeighborArray, allocator);
    memory::SafeDeallocate(workspace->m_ChildPointArray, allocator);
    allocator.Deallocate(workspace);
}

BlendTreeMemory* CreateBlendTreeMemory(const BlendTreeConstant& tree, memory::Allocator& allocator)
{
    BlendTreeMemory* memory = memory::NewRecord<BlendTreeMemory>(allocator);
    if (!memory)
        return nullptr;
    // Despite its name the field holds the number of leaves, since the walk indexes the durations
    // by leaf ordinal.
    memory->m_NodeCount = GetBlendTreeLeafCount(tree);
    if (memory->m_NodeCount == 0)
        return memory;
    float* durations = NewZeroedArray<float>(memory->m_NodeCount, allocator);
    if (!durations)
    {
        allocator.Deallocate(memory);
        return nullptr;
    }
    memory->m_NodeDurationArray.Set(durations);
    return memory;
}

void DestroyBlendTreeMemory(BlendTreeMemory* memory, memory::Allocator& allocator)
{
    if (!memory)
        return;
    memory::SafeDeallocate(memory->m_NodeDurationArray.Get(), allocator);
    allocator.Deallocate(memory);
}

uint32_t GetBlendTreeLeafCount(const BlendTreeConstant& tree)
{
    uint32_t leaves = 0;
    for (uint32_t i = 0; i < tree.m_NodeArray.count; ++i)
        leaves += IsBlendTreeLeaf(NodeAt(tree, i)) ? 1 : 0;
    return leaves;
}

// Goes through the nodes in the walk's order, so entry i belongs to duration i. A clip that two
// leaves play is written twice.
void GetBlendTreeLeafClipIDs(const BlendTreeConstant& tree, uint32_t* destination)
{
    for (uint32_t i = 0; i < tree.m_NodeArray.count; ++i)
    {
        const BlendTreeNodeConstant& node = NodeAt(tree, i);
        if (IsBlendTreeLeaf(node))
            *destination++ = node.m_ClipID;
    }
}

// Recurses from the given node. In a 1D node the largest sum of two adjacent children counts:
// children that can list 1, 3 and 2 leaves give 5. Other types may weight all children at once, so
// theirs add up to 6.
uint32_t GetMaxActiveLeafCount(const BlendTreeConstant& tree, uint32_t nodeIndex)
{
    const BlendTreeNodeConstant& node = NodeAt(tree, nodeIndex);
    if (IsBlendTreeLeaf(node))
        return 1;
    const uint32_t* children = node.m_ChildIndices.data.Get();
    uint32_t count = 0, previous = 0;
    for (uint32_t c = 0; c < node.m_ChildIndices.count; ++c)
    {
        const uint32_t child = GetMaxActiveLeafCount(tree, children[c]);
        // A 1D node weights at most two neighbouring children at once.
        if (node.m_BlendType == Simple1d)
            count = std::max(count, child + previous);
        else
            count += child;
        previous = child;
    }
    return count;
}

uint32_t GetBlendTreeMaxActiveLeafCount(const BlendTreeConstant& tree)
{
    return tree.m_NodeArray.count == 0 ? 0 : GetMaxActiveLeafCount(tree, 0);
}

// The caller may ask for a stricter alignment than the type's own, never a looser one. The node is
// constructed in place so that its defaults hold, among them the kNoClip that makes it a blend
// node until a clip is set.
BlendTreeNodeConstant* NewBlendTreeNodeConstant(memory::Allocator& allocator, size_t alignment)
{
    void* block = allocator.Allocate(sizeof(BlendTreeNodeConstant), std::max(alignment, alignof(BlendTreeNodeConstant)));
    return block ? new (block) BlendTreeNodeConstant() : nullptr;
}

BlendTreeConstant* CreateSingleClipBlendTree(uint32_t clipID, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = memory::NewRecord<BlendTreeConstant>(allocator);
    OffsetPtr<BlendTreeNodeConstant>* links = memory::NewRecordArray<OffsetPtr<BlendTreeNodeConstant>>(1, allocator);
    BlendTreeNodeConstant* leaf = NewBlendTreeNodeConstant(allocator, kRecordAlignment);
    // The three allocations are tested together, so any of them may be null here while the others
    // need freeing.
    if (!tree || !links || !leaf)
    {
        memory::SafeDeallocate(leaf, allocator);
        memory::SafeDeallocate(links, allocator);
        memory::SafeDeallocate(tree, allocator);
        return nullptr;
    }
    leaf->m_ClipID = clipID;
    // The default factor of 0 would scale the clip's length to nothing; 1 keeps it as it is.
    leaf->m_Duration = 1;
    links[0].Set(leaf);
    tree->m_NodeArray.count = 1;
    tree->m_NodeArray.data.Set(links);
    return tree;
}
}  // namespace kelvara
