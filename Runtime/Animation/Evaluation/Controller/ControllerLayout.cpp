/*
 * Turns plain descriptions held in vectors into the linked records that evaluation reads. Work
 * goes from the inside out: blend trees are built first and handed to the state descriptions,
 * BuildStateMachine turns those into machines, and BuildController puts layers over the machines.
 * Each builder copies its description's values into records from the given allocator, so the
 * vectors may go away afterwards. Trees, machines and parameters are passed on as pointers,
 * however, and should come from the same allocator as the records that link to them.
 */
#include "Runtime/Animation/Evaluation/Controller/ControllerLayout.h"

#include <cmath>

namespace kelvara
{
namespace
{
// Copies a vector into a new array in the allocator and links it. Count and data are set together,
// and an empty vector gives count 0.
template <class T>
void FillArray(BlobArray<T>& array, const std::vector<T>& values, memory::Allocator& allocator)
{
    array.count = uint32_t(values.size());
    T* data = memory::NewRecordArray<T>(values.size(), allocator);
    for (size_t i = 0; i < values.size(); ++i)
        data[i] = values[i];
    array.data.Set(data);
}

float Length(const float2& point)
{
    return std::sqrt(point.x * point.x + point.y * point.y);
}
}  // namespace

BlendNodeDescription LeafNode(uint32_t clipID, float duration)
{
    BlendNodeDescription leaf;
    leaf.clipID = clipID;
    leaf.duration = duration;
    return leaf;
}

// Lays out the tables of a 2D node: n positions, n magnitudes, n * n pair vectors, n * n pair
// scales and n neighbour lists, where n is the number of positions. Tables and lists supplied by
// the description must already have these sizes, as they are not resized here.
Blend2dDataConstant* Build2dData(const BlendNodeDescription& node, memory::Allocator& allocator)
{
    const size_t n = node.positions.size();
    Blend2dDataConstant* data = memory::NewRecord<Blend2dDataConstant>(allocator);
    FillArray(data->m_ChildPositionArray, node.positions, allocator);
    std::vector<float> magnitudes(n);
    for (size_t i = 0; i < n; ++i)
        magnitudes[i] = Length(node.positions[i]);
    FillArray(data->m_ChildMagnitudeArray, magnitudes, allocator);

    std::vector<float2> pairVectors = node.pairVectors;
    std::vector<float> pairAvgMagInv = node.pairAvgMagInv;
    // An empty pairVectors decides for both tables: either both are derived here, or both are
    // taken from the description. A pairAvgMagInv given without pairVectors is overwritten.
    if (pairVectors.empty())
    {
        pairVectors.resize(n * n);
        pairAvgMagInv.resize(n * n);
        for (size_t i = 0; i < n; ++i)
        {
            for (size_t j = 0; j < n; ++j)
            {
                const float2& a = node.positions[i];
                const float2& b = node.positions[j];
                // The vector points from child i to child j, so swapping the two flips its sign;
                // both orders are stored.
                float2 vector{b.x - a.x, b.y - a.y};
                float scale = 0;
                if (node.blendType == FreeformDirectional2d)
                {
                    // Angle from i to j, and the magnitude difference over the pair's mean length.
                    const float angle = std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y);
                    const float mean = (magnitudes[i] + magnitudes[j]) * 0.5f;
                    // With magnitudes 1 and 2 the mean is 1.5, the scale about 0.667 and the
                    // second component (2 - 1) * 0.667. Two children at the origin have mean 0,
                    // and the test keeps the division from yielding infinity.
                    scale = mean > 0 ? 1 / mean : 0;
                    vector = float2{angle, (magnitudes[j] - magnitudes[i]) * scale};
                }
                else
                {
                    // Other blend types keep the plain difference with its inverse squared length:
                    // from (1, 0) to (4, 4) the vector is (3, 4) and the scale 1 / 25 = 0.04.
                    // Coinciding points, including each child paired with itself, get scale 0.
                    const float squared = vector.x * vector.x + vector.y * vector.y;
                    scale = squared > 0 ? 1 / squared : 0;
                }
                // The first child of the pair runs fastest: with n = 3, the pair i = 1, j = 2 is
                // stored at 1 + 2 * 3 = 7. Tables given by a description must use the same order.
                pairVectors[i + j * n] = vector;
                pairAvgMagInv[i + j * n] = scale;
            }
        }
    }
    FillArray(data->m_ChildPairVectorArray, pairVectors, allocator);
    FillArray(data->m_ChildPairAvgMagInvArray, pairAvgMagInv, allocator);

    data->m_ChildNeighborListArray.count = uint32_t(n);
    MotionNeighborList* lists = memory::NewRecordArray<MotionNeighborList>(n, allocator);
    data->m_ChildNeighborListArray.data.Set(lists);
    for (size_t i = 0; i < n; ++i)
    {
        // Given lists are taken by child index, so there must be one per child even where it is
        // empty. Without lists, child 1 of 3 gets the neighbours 0 and 2.
        std::vector<uint32_t> neighbours;
        if (!node.neighbours.empty())
            neighbours = node.neighbours[i];
        else
            for (size_t j = 0; j < n; ++j)
                if (j != i)
                    neighbours.push_back(uint32_t(j));
        FillArray(lists[i].m_NeighborArray, neighbours, allocator);
    }
    return data;
}

// Nodes keep the order of the descriptions, so the child indices in a description are positions in
// that same vector and can be copied unchanged.
BlendTreeConstant* BuildBlendTree(const std::vector<BlendNodeDescription>& nodes,
                                  const std::vector<uint32_t>& parameterIDs, memory::Allocator& allocator)
{
    BlendTreeConstant* tree = memory::NewRecord<BlendTreeConstant>(allocator);
    tree->m_NodeArray.count = uint32_t(nodes.size());
    OffsetPtr<BlendTreeNodeConstant>* links =
        memory::NewRecordArray<OffsetPtr<BlendTreeNodeConstant>>(nodes.size(), allocator);
    tree->m_NodeArray.data.Set(links);
    for (size_t i = 0; i < nodes.size(); ++i)
    {
        const BlendNodeDescription& description = nodes[i];
        BlendTreeNodeConstant* node = memory::NewRecord<BlendTreeNodeConstant>(allocator);
        links[i].Set(node);
        node->m_BlendType = description.blendType;
        node->m_BlendEventID = description.eventID;
        node->m_BlendEventYID = description.eventYID;
        FillArray(node->m_ChildIndices, description.children, allocator);
        node->m_ClipID = description.clipID;
        node->m_Duration = description.duration;
        node->m_CycleOffset = description.cycleOffset;
        node->m_Mirror = description.mirror;
        // The 1D record depends on both the blend type and the thresholds, whereas the 2D record
        // below depends on positions alone. A node that gets neither keeps both links null.
        if (description.blendType == Simple1d && !description.thresholds.empty())
        {
            Blend1dDataConstant* data = memory::NewRecord<Blend1dDataConstant>(allocator);
            FillArray(data->m_ChildThresholdArray, description.thresholds, allocator);
            node->m_Blend1dData.Set(data);
        }
        if (!description.positions.empty())
            node->m_Blend2dData.Set(Build2dData(description, allocator));
    }
    // Without parameter IDs the tree's value constant stays null. Otherwise slot i is a float
    // value carrying parameterIDs[i].
    if (!parameterIDs.empty())
    {
        ValueArrayConstant* constant =
            CreateValueArrayConstantOfType(FloatValue, uint32_t(parameterIDs.size()), allocator);
        for (size_t i = 0; i < parameterIDs.size(); ++i)
            constant->m_ValueArray.data.Get()[i].m_ID = parameterIDs[i];
        tree->m_BlendEventArrayConstant.Set(constant);
    }
    return tree;
}

// Copies a transition and gives each condition a record of its own, reached through an array of
// links in the description's order.
TransitionConstant* BuildTransition(const TransitionDescription& description, memory::Allocator& allocator)
{
    TransitionConstant* transition = memory::NewRecord<TransitionConstant>(allocator);
    transition->m_DestinationState = description.destination;
    transition->m_TransitionDuration = description.duration;
    transition->m_TransitionOffset = description.offset;
    transition->m_Atomic = description.atomic;
    const size_t n = description.conditions.size();
    transition->m_ConditionConstantArray.count = uint32_t(n);
    OffsetPtr<ConditionConstant>* links = memory::NewRecordArray<OffsetPtr<ConditionConstant>>(n, allocator);
    transition->m_ConditionConstantArray.data.Set(links);
    for (size_t i = 0; i < n; ++i)
    {
        ConditionConstant* condition = memory::NewRecord<ConditionConstant>(allocator);
        condition->m_ConditionMode = description.conditions[i].mode;
        condition->m_EventID = description.conditions[i].eventID;
        condition->m_EventThreshold = description.conditions[i].threshold;
        condition->m_ExitTime = description.conditions[i].exitTime;
        links[i].Set(condition);
    }
    return transition;
}

// Builds the states with their own transitions first, then the transitions from any state, and
// passes both lists to CreateStateMachineConstant. Destinations and the default state are indices
// into description.states, whose order is kept.
StateMachineConstant* BuildStateMachine(const StateMachineDescription& description, memory::Allocator& allocator)
{
    std::vector<StateConstant*> states;
    for (const StateDescription& state : description.states)
    {
        std::vector<TransitionConstant*> transitions;
        for (const TransitionDescription& transition : state.transitions)
            transitions.push_back(BuildTransition(transition, allocator));
        // Each state ends up with exactly one tree slot per motion set. One tree with a
        // motionSetCount of 3 becomes that tree and two nulls; trees beyond the count are dropped.
        std::vector<BlendTreeConstant*> trees = state.trees;
        trees.resize(description.motionSetCount, nullptr);
        // A path ID of 0 counts as not given and is replaced by the name ID, so a state cannot be
        // given a real path ID of 0.
        states.push_back(CreateStateConstant(transitions.data(), uint32_t(transitions.size()), state.speed, state.ikOnFeet,
                                             state.mirror, state.cycleOffset, trees.data(), uint32_t(trees.size()),
                                             state.nameID, state.pathID ? state.pathID : state.nameID, state.tagID, true,
                                             allocator));
    }
    std::vector<TransitionConstant*> anyState;
    for (const TransitionDescription& transition : description.anyStateTransitions)
        anyState.push_back(BuildTransition(transition, allocator));
    return CreateStateMachineConstant(states.data(), uint32_t(states.size()), description.defaultState,
                                      anyState.data(), uint32_t(anyState.size()), description.motionSetCount,
                                      allocator);
}

// The constant is made from the types alone, so the IDs are written in a second pass; both passes
// follow the order of the descriptions.
ValueArrayConstant* BuildParameters(const std::vector<ParameterDescription>& parameters,
                                    memory::Allocator& allocator)
{
    std::vector<uint32_t> types;
    for (const ParameterDescription& parameter : parameters)
        types.push_back(parameter.type);
    ValueArrayConstant* constant = CreateValueArrayConstant(types.data(), uint32_t(types.size()), allocator);
    for (size_t i = 0; i < parameters.size(); ++i)
        constant->m_ValueArray.data.Get()[i].m_ID = parameters[i].id;
    return constant;
}

// Layers come out grouped by machine and, within a machine, by motion set. Machines with 1 and 2
// sets give three layers, with machine and set (0, 0), (1, 0) and (1, 1). This order fixes the
// layer index by which weights and clips are later found.
ControllerConstant* BuildController(const std::vector<StateMachineConstant*>& machines,
                                    ValueArrayConstant* parameters, memory::Allocator& allocator)
{
    std::vector<LayerConstant*> layers;
    for (size_t i = 0; i < machines.size(); ++i)
        for (uint32_t set = 0; set < machines[i]->m_MotionSetCount; ++set)
        {
            LayerConstant* layer = CreateLayerConstant(uint32_t(i), set, allocator);
            // CreateLayerConstant leaves the weight at 0; with 1, each layer starts at full
            // weight.
            layer->m_DefaultWeight = 1;
            layers.push_back(layer);
        }
    // Default values are made from the parameters' own constant so that the two match in layout;
    // without parameters both links are null.
    return CreateControllerConstant(uint32_t(layers.size()), layers.data(), uint32_t(machines.size()),
                                    machines.data(), parameters,
                                    parameters ? CreateValueArray(parameters, allocator) : nullptr, allocator);
}
}  // namespace kelvara
