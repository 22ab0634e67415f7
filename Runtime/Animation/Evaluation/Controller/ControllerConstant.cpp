/*
 * Moves an animator controller's tree of linked records between a binary stream and memory, and
 * walks the same tree for remapping references and for building a type tree. All four entry points
 * at the end wrap the root record in a RecordNode, whose Transfer goes through TransferFields, the
 * single list of fields, and from there down into the linked records. One BlobContext travels with
 * the walk and carries the allocator and the first fault found. After a read, CheckController
 * tests the indices and counts that tie the records together, and the controller is returned only
 * if no fault was noted.
 */
#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"

#include <string>
#include <vector>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"
#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace kelvara
{
namespace blob_detail
{
// The blob's allocator, and what a read found wrong first.
struct BlobContext
{
    memory::Allocator* allocator;
    // Empty means that nothing has been found wrong so far; ReadControllerBlob decides by this
    // alone whether a record it got may be returned.
    std::string damage;

    // Keeps the first message and drops later ones, so a check can carry on after a fault and the
    // report still names the earliest one.
    void Damage(const std::string& what)
    {
        if (damage.empty())
            damage = what;
    }
};

// The general template has no body, so using a record type in a node without naming it below fails
// to compile.
template <class Record>
struct RecordName;
#define KELVARA_RECORD_NAME(Record, Name)            \
    template <>                                      \
    struct RecordName<Record>                        \
    {                                                \
        static const char* Get() { return Name; }    \
    };
KELVARA_RECORD_NAME(ControllerConstant, "ControllerConstant")
KELVARA_RECORD_NAME(LayerConstant, "LayerConstant")
KELVARA_RECORD_NAME(SkeletonMask, "SkeletonMask")
KELVARA_RECORD_NAME(StateMachineConstant, "StateMachineConstant")
KELVARA_RECORD_NAME(StateConstant, "StateConstant")
KELVARA_RECORD_NAME(LeafInfoConstant, "LeafInfoConstant")
KELVARA_RECORD_NAME(TransitionConstant, "TransitionConstant")
KELVARA_RECORD_NAME(ConditionConstant, "ConditionConstant")
KELVARA_RECORD_NAME(BlendTreeConstant, "BlendTreeConstant")
KELVARA_RECORD_NAME(BlendTreeNodeConstant, "BlendTreeNodeConstant")
// Stored type trees name the 1D data as the 2D data; files depend on it.
KELVARA_RECORD_NAME(Blend1dDataConstant, "Blend2dDataConstant")
KELVARA_RECORD_NAME(Blend2dDataConstant, "Blend2dDataConstant")
KELVARA_RECORD_NAME(MotionNeighborList, "MotionNeighborList")
KELVARA_RECORD_NAME(ValueArrayConstant, "ValueArrayConstant")
KELVARA_RECORD_NAME(ValueArray, "ValueArray")
#undef KELVARA_RECORD_NAME

template <class TransferFunction, class Record>
void TransferFields(TransferFunction& transfer, Record& record, BlobContext& context);

// One record's node; a read without a target makes one with the record's defaults.
template <class Record>
struct RecordNode
{
    static const char* GetTypeString() { return RecordName<Record>::Get(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The type tree walks a fresh element of every array without a context; it allocates
        // nothing.
        memory::ChainedAllocator scratch(256);
        BlobContext local{&scratch, {}};
        // The owner's context is preferred because records must come from the blob's allocator and
        // faults must reach the caller. Scratch memory ends with this call, so a record made from
        // it could not be kept.
        BlobContext& active = context ? *context : local;
        // The new record stays in the node, where TransferLinkArray and TransferRecordArray pick
        // it up once the walk is over.
        if (!record && (transfer.IsReading() || transfer.IsWriting()))
            record = memory::NewRecord<Record>(*active.allocator);
        // Stands in when there is still no record: on a walk that makes none, or when the record
        // could not be allocated. The fields are then still walked, so a read moves past their
        // bytes and stays in step with the stream.
        Record fallback{};
        TransferFields(transfer, record ? *record : fallback, active);
    }
    Record* record = nullptr;
    BlobContext* context = nullptr;
};

// The arrays whose elements are records of their own, linked or in one run.
template <class Element>
struct NodeArray
{
    using value_type = Element;
    std::vector<Element> nodes;
    BlobContext* context = nullptr;
    // These members give the node list the shape of a container, which the array traits
    // specialised below build on.
    size_t size() const { return nodes.size(); }
    typename std::vector<Element>::iterator begin() { return nodes.begin(); }
    typename std::vector<Element>::iterator end() { return nodes.end(); }
    void resize(size_t n);
};
}  // namespace blob_detail
}  // namespace kelvara

// This has to stand outside the kelvara namespace, where the general SerializeTraits lives, and
// before the first transfer of a NodeArray, since a specialisation must be declared before it is
// used.
template <class Element>
struct SerializeTraits<kelvara::blob_detail::NodeArray<Element>>
    : SerializeTraitsArray<kelvara::blob_detail::NodeArray<Element>>
{
};

namespace kelvara
{
namespace blob_detail
{
// Sizes the list and hands the context to all its nodes. New nodes hold no record, so a read makes
// one for each; without the context those records would come from the scratch memory in
// RecordNode::Transfer and be gone when it returns. Element must have a target member with a
// context, as both node kinds used here do.
template <class Element>
void NodeArray<Element>::resize(size_t n)
{
    nodes.resize(n, Element{});
    for (Element& node : nodes)
        node.target.context = context;
}

// Wraps a record stored by value in the same target member that a linked node has, so NodeArray
// can treat both alike. It passes the transfer straight on and so adds no level of its own around
// the record's fields.
template <class Record>
struct InlineNode
{
    static const char* GetTypeString() { return RecordName<Record>::Get(); }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        target.Transfer(transfer);
    }
    RecordNode<Record> target;
};

// Reads and writes give a null link the record a read makes for it; other walks pass over a
// default one and change nothing.
template <class TransferFunction, class Record>
Record* Target(TransferFunction& transfer, OffsetPtr<Record>& link, Record& fallback, BlobContext& context)
{
    // On the remaining walks a null link gives back the fallback's own address, which
    // TransferLinkArray compares against to recognise it.
    if (!link.IsNull() || transfer.IsReading() || transfer.IsWriting())
        return LinkTarget(link, fallback, *context.allocator);
    return &fallback;
}

template <class TransferFunction, class Record>
void TransferLink(TransferFunction& transfer, OffsetPtr<Record>& link, const char* name, BlobContext& context)
{
    // The node may point at this default record, so it has to live until the transfer below is
    // done.
    Record fallback{};
    OffsetPtrNode<RecordNode<Record>> node{{Target(transfer, link, fallback, context), &context}};
    transfer.Transfer(node, name);
}

template <class TransferFunction, class Record>
void TransferLinkArray(TransferFunction& transfer, BlobArray<OffsetPtr<Record>>& array, const char* name,
                       BlobContext& context)
{
    // The links are carried through a temporary list of nodes. On a read the list starts empty,
    // the transfer sizes it and makes the records, and the blob's own array is built from it
    // afterwards; on the other walks it is filled from the blob first.
    NodeArray<OffsetPtrNode<RecordNode<Record>>> links;
    links.context = &context;
    if (!transfer.IsReading())
    {
        for (uint32_t i = 0; i < array.count; ++i)
        {
            Record fallback{};
            Record* target = Target(transfer, array.data.Get()[i], fallback, context);
            // The fallback ends with this turn of the loop while the node lives on, so its address
            // is swapped for null and RecordNode::Transfer supplies a default of its own.
            links.nodes.push_back({{target == &fallback ? nullptr : target, &context}});
        }
    }
    transfer.Transfer(links, name);
    if (!transfer.IsReading())
        return;
    array.count = uint32_t(links.size());
    // The link array can be made only now, because its length is not known until the stream has
    // been read.
    OffsetPtr<Record>* data = memory::NewRecordArray<OffsetPtr<Record>>(links.size(), *context.allocator);
    array.data.Set(data);
    // The count must not promise links that could not be allocated, as later loops run by the
    // count alone. It also keeps the loop below from running.
    if (!data)
        array.count = 0;
    for (uint32_t i = 0; i < array.count; ++i)
        data[i].Set(links.nodes[i].target.record);
}

// Links are relative to where they sit, so a record moves field by field.
template <class T>
void MoveArray(const BlobArray<T>& from, BlobArray<T>& to)
{
    // The elements stay where they are and only the link is worked out again. With elements at
    // address 1000, a link at 400 holds a distance of 600, while one at 500 needs 500; copying the
    // 600 would lead to 1100.
    to.count = from.count;
    to.data.Set(from.data.Get());
}

// TransferRecordArray needs such an overload for each record type it stores in a run. A field
// added to the record must be added here too, or a read would lose it without any message.
void MoveRecord(const LeafInfoConstant& from, LeafInfoConstant& to)
{
    MoveArray(from.m_IDArray, to.m_IDArray);
    to.m_IndexOffset = from.m_IndexOffset;
}

void MoveRecord(const MotionNeighborList& from, MotionNeighborList& to)
{
    MoveArray(from.m_NeighborArray, to.m_NeighborArray);
}

// Records stored one after another; a read makes them in one run. count is the stored count the
// read found.
template <class TransferFunction, class Record>
void TransferRecordArray(TransferFunction& transfer, uint32_t& count, OffsetPtr<Record>& data, const char* name,
                         BlobContext& context)
{
    // A read makes the elements one by one as separate records, since their number is not known
    // beforehand, and then moves their fields into a single run. The separate records are left
    // behind in the allocator; only the arrays they point to stay in use.
    NodeArray<InlineNode<Record>> elements;
    elements.context = &context;
    if (!transfer.IsReading())
        for (uint32_t i = 0; i < count; ++i)
            elements.nodes.push_back({{data.Get() + i, &context}});
    transfer.Transfer(elements, name);
    if (!transfer.IsReading())
        return;
    // The count is a reference, so the caller sees the number found in the stream, or zero if the
    // run could not be allocated.
    count = uint32_t(elements.size());
    Record* records = memory::NewRecordArray<Record>(count, *context.allocator);
    data.Set(records);
    if (!records)
        count = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        // An element whose record could not be made keeps the defaults of the new run.
        if (const Record* read = elements.nodes[i].target.record)
            MoveRecord(*read, records[i]);
    }
}

// The order of the calls is the order of the fields in the stream, and reading, writing and the
// type tree all follow it, so moving, adding or renaming a line changes the stored format. Arrays
// and links recurse through their nodes into this function again. A record type without a branch
// here compiles and transfers nothing, so a new type needs one.
template <class TransferFunction, class Record>
void TransferFields(TransferFunction& transfer, Record& record, BlobContext& context)
{
    if constexpr (std::is_same_v<Record, ControllerConstant>)
    {
        TransferLinkArray(transfer, record.m_LayerArray, "m_LayerArray", context);
        TransferLinkArray(transfer, record.m_StateMachineArray, "m_StateMachineArray", context);
        TransferLink(transfer, record.m_Values, "m_Values", context);
        TransferLink(transfer, record.m_DefaultValues, "m_DefaultValues", context);
    }
    else if constexpr (std::is_same_v<Record, LayerConstant>)
    {
        transfer.Transfer(record.m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(record.m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(record.m_BodyMask, "m_BodyMask");
        TransferLink(transfer, record.m_SkeletonMask, "m_SkeletonMask", context);
        transfer.Transfer(record.m_Binding, "m_Binding");
        // The cast is part of the stored name; tidying it up would change the type tree.
        transfer.Transfer(record.m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(record.m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(record.m_IKPass, "m_IKPass");
        transfer.Transfer(record.m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        // Brings the stream back to an aligned position after the flags. Reads and writes both
        // pass here, so they agree on where the next data begins.
        transfer.Align();
    }
    else if constexpr (std::is_same_v<Record, SkeletonMask>)
        TransferBlobArray(transfer, record.m_Data, "m_Data", *context.allocator);
    else if constexpr (std::is_same_v<Record, StateMachineConstant>)
    {
        TransferLinkArray(transfer, record.m_StateConstantArray, "m_StateConstantArray", context);
        TransferLinkArray(transfer, record.m_AnyStateTransitionConstantArray, "m_AnyStateTransitionConstantArray",
                          context);
        transfer.Transfer(record.m_DefaultState, "m_DefaultState");
        transfer.Transfer(record.m_MotionSetCount, "m_MotionSetCount");
    }
    else if constexpr (std::is_same_v<Record, StateConstant>)
    {
        TransferLinkArray(transfer, record.m_TransitionConstantArray, "m_TransitionConstantArray", context);
        // This must come before the leaf infos, whose expected number is taken from its count.
        TransferBlobArray(transfer, record.m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray",
                          *context.allocator);
        // The leaf infos are counted by the index array; the stream holds that count again.
        uint32_t leafInfoCount = record.m_BlendTreeConstantIndexArray.count;
        TransferRecordArray(transfer, leafInfoCount, record.m_LeafInfoArray, "m_LeafInfoArray", context);
        // StateConstant keeps no count for its leaf infos, and later code indexes them by the
        // count of the index array, so the two must agree. Two indices followed by three stored
        // leaf infos are damage, and so is a run that could not be allocated, which comes back as
        // zero.
        if (transfer.IsReading() && leafInfoCount != record.m_BlendTreeConstantIndexArray.count)
            context.Damage("a state stores " + std::to_string(leafInfoCount) + " leaf infos for " +
                           std::to_string(record.m_BlendTreeConstantIndexArray.count) + " motion sets");
        TransferLinkArray(transfer, record.m_BlendTreeConstantArray, "m_BlendTreeConstantArray", context);
        transfer.Transfer(record.m_NameID, "m_NameID");
        transfer.Transfer(record.m_PathID, "m_PathID");
        transfer.Transfer(record.m_TagID, "m_TagID");
        transfer.Transfer(record.m_Speed, "m_Speed");
        transfer.Transfer(record.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(record.m_IKOnFeet, "m_IKOnFeet");
        transfer.Transfer(record.m_Loop, "m_Loop");
        transfer.Transfer(record.m_Mirror, "m_Mirror");
        transfer.Align();
    }
    else if constexpr (std::is_same_v<Record, LeafInfoConstant>)
    {
        TransferBlobArray(transfer, record.m_IDArray, "m_IDArray", *context.allocator);
        transfer.Transfer(record.m_IndexOffset, "m_IndexOffset");
    }
    else if constexpr (std::is_same_v<Record, TransitionConstant>)
    {
        TransferLinkArray(transfer, record.m_ConditionConstantArray, "m_ConditionConstantArray", context);
        transfer.Transfer(record.m_DestinationState, "m_DestinationState");
        transfer.Transfer(record.m_ID, "m_ID");
        transfer.Transfer(record.m_UserID, "m_UserID");
        transfer.Transfer(record.m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(record.m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(record.m_Atomic, "m_Atomic");
        transfer.Align();
    }
    else if constexpr (std::is_same_v<Record, ConditionConstant>)
    {
        transfer.Transfer(record.m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(record.m_EventID, "m_EventID");
        transfer.Transfer(record.m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(record.m_ExitTime, "m_ExitTime");
    }
    else if constexpr (std::is_same_v<Record, BlendTreeConstant>)
    {
        TransferLinkArray(transfer, record.m_NodeArray, "m_NodeArray", context);
        TransferLink(transfer, record.m_BlendEventArrayConstant, "m_BlendEventArrayConstant", context);
    }
    else if constexpr (std::is_same_v<Record, BlendTreeNodeConstant>)
    {
        transfer.SetVersion(2);
        transfer.Transfer(record.m_BlendType, "m_BlendType");
        transfer.Transfer(record.m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(record.m_BlendEventYID, "m_BlendEventYID");
        TransferBlobArray(transfer, record.m_ChildIndices, "m_ChildIndices", *context.allocator);
        TransferLink(transfer, record.m_Blend1dData, "m_Blend1dData", context);
        TransferLink(transfer, record.m_Blend2dData, "m_Blend2dData", context);
        transfer.Transfer(record.m_ClipID, "m_ClipID");
        transfer.Transfer(record.m_Duration, "m_Duration");
        transfer.Transfer(record.m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(record.m_Mirror, "m_Mirror");
        transfer.Align();
    }
    else if constexpr (std::is_same_v<Record, Blend1dDataConstant>)
        TransferBlobArray(transfer, record.m_ChildThresholdArray, "m_ChildThresholdArray", *context.allocator);
    else if constexpr (std::is_same_v<Record, Blend2dDataConstant>)
    {
        TransferBlobArray(transfer, record.m_ChildPositionArray, "m_ChildPositionArray", *context.allocator);
        TransferBlobArray(transfer, record.m_ChildMagnitudeArray, "m_ChildMagnitudeArray", *context.allocator);
        TransferBlobArray(transfer, record.m_ChildPairVectorArray, "m_ChildPairVectorArray", *context.allocator);
        TransferBlobArray(transfer, record.m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray",
                          *context.allocator);
        // Unlike the leaf infos, this array has a count of its own, which is passed by reference
        // and takes the number read.
        TransferRecordArray(transfer, record.m_ChildNeighborListArray.count, record.m_ChildNeighborListArray.data,
                            "m_ChildNeighborListArray", context);
    }
    else if constexpr (std::is_same_v<Record, MotionNeighborList>)
        TransferBlobArray(transfer, record.m_NeighborArray, "m_NeighborArray", *context.allocator);
    else if constexpr (std::is_same_v<Record, ValueArrayConstant>)
        TransferBlobArray(transfer, record.m_ValueArray, "m_ValueArray", *context.allocator);
    else if constexpr (std::is_same_v<Record, ValueArray>)
    {
        memory::Allocator& allocator = *context.allocator;
        TransferCountedArray(transfer, record.m_BoolCount, record.m_BoolValues, "m_BoolValues", allocator);
        // The number of bools varies, so the position after them may not suit the integers that
        // follow.
        transfer.Align();
        TransferCountedArray(transfer, record.m_IntCount, record.m_IntValues, "m_IntValues", allocator);
        TransferCountedArray(transfer, record.m_FloatCount, record.m_FloatValues, "m_FloatValues", allocator);
        TransferCountedArray(transfer, record.m_PositionCount, record.m_PositionValues, "m_PositionValues",
                             allocator);
        TransferCountedArray(transfer, record.m_QuaternionCount, record.m_QuaternionValues, "m_QuaternionValues",
                             allocator);
        TransferCountedArray(transfer, record.m_ScaleCount, record.m_ScaleValues, "m_ScaleValues", allocator);
    }
}
}  // namespace blob_detail
}  // namespace kelvara

namespace kelvara
{
namespace
{
using blob_detail::BlobContext;
using blob_detail::RecordNode;

// Entries of each kind, so that every value's slot can be checked against its part.
bool SlotsInRange(const ValueArrayConstant& constant)
{
    // The total of a kind is known only after a full pass, which is why the values are walked
    // twice. With two floats, one bool and one trigger, the float part has two slots and the
    // shared bool part also has two, so slots 0 and 1 pass in either and a float at slot 2 fails.
    uint32_t perKind[16] = {};
    const ValueConstant* values = constant.m_ValueArray.data.Get();
    for (uint32_t i = 0; i < constant.m_ValueArray.count; ++i)
    {
        // Bools and triggers share a part.
        const uint32_t kind = values[i].m_Type == TriggerValue ? BoolValue : values[i].m_Type;
        if (kind < 16)
            ++perKind[kind];
    }
    for (uint32_t i = 0; i < constant.m_ValueArray.count; ++i)
    {
        const uint32_t kind = values[i].m_Type == TriggerValue ? BoolValue : values[i].m_Type;
        if (kind < 16 && values[i].m_Index >= perKind[kind])
            return false;
    }
    return true;
}

// A link is null where its record could not be made, so this belongs before code that follows the
// elements. An empty array passes.
template <class T>
bool AllLinked(const BlobArray<OffsetPtr<T>>& array)
{
    for (uint32_t i = 0; i < array.count; ++i)
        if (!array.data.Get()[i].Get())
            return false;
    return true;
}

// hasParent marks the nodes some earlier node has named: a node shared by two parents would make
// the tree's leaf count grow with every path to it.
void CheckNode(const BlendTreeConstant& tree, uint32_t index, std::vector<bool>& hasParent, BlobContext& context)
{
    // The caller has made sure that the tree's nodes are all linked and that index lies within
    // them.
    const BlendTreeNodeConstant& node = *tree.m_NodeArray.data.Get()[index].Get();
    const uint32_t n = node.m_ChildIndices.count;
    const std::string where = "blend tree node " + std::to_string(index);
    for (uint32_t c = 0; c < n; ++c)
    {
        const uint32_t child = node.m_ChildIndices.data.Get()[c];
        // Children must come after their parent, which rules out loops. In a tree of five nodes,
        // node 2 may name 3 or 4; naming 1 or 2 would lead back, and 5 does not exist. Because the
        // mark is set at once, a child listed twice by the same node is caught as well.
        if (child <= index || child >= tree.m_NodeArray.count)
            context.Damage(where + " names child " + std::to_string(child) + " outside the nodes after it");
        else if (hasParent[child])
            context.Damage(where + " names child " + std::to_string(child) + " that has a parent already");
        else
            hasParent[child] = true;
    }
    // A leaf or a childless node has nothing to blend, so its parameters and tables are not looked
    // at.
    if (IsBlendTreeLeaf(node) || n == 0)
        return;
    const ValueArrayConstant* events = tree.m_BlendEventArrayConstant.Get();
    // Past the leaf test, any type other than Simple1d is held to the 2D rules and needs a second
    // parameter.
    const bool twoD = node.m_BlendType != Simple1d;
    if (FindValueIndex(events, node.m_BlendEventID) < 0 || (twoD && FindValueIndex(events, node.m_BlendEventYID) < 0))
        context.Damage(where + " reads a blend parameter its tree does not list");
    if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
    {
        if (!twoD && data->m_ChildThresholdArray.count != n)
            context.Damage(where + " has " + std::to_string(data->m_ChildThresholdArray.count) +
                           " thresholds for " + std::to_string(n) + " children");
    }
    const Blend2dDataConstant* data = node.m_Blend2dData.Get();
    if (!twoD || !data)
        return;
    // Positions, magnitudes and neighbour lists come one per child, the pair tables one per
    // ordered pair. Three children need 3 entries in each of the former and 9 in each of the
    // latter.
    if (data->m_ChildPositionArray.count != n || data->m_ChildMagnitudeArray.count != n ||
        data->m_ChildNeighborListArray.count != n || data->m_ChildPairVectorArray.count != n * n ||
        data->m_ChildPairAvgMagInvArray.count != n * n)
    {
        context.Damage(where + " has 2D tables that do not match its " + std::to_string(n) + " children");
        // The loop below reads one neighbour list per child, so it may run only when the number of
        // lists matches.
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        const MotionNeighborList& list = data->m_ChildNeighborListArray.data.Get()[i];
        // Neighbours are positions in this node's child list, from 0 to n - 1, and not node
        // numbers of the tree.
        for (uint32_t k = 0; k < list.m_NeighborArray.count; ++k)
            if (list.m_NeighborArray.data.Get()[k] >= n)
                context.Damage(where + " names a neighbour beyond its children");
    }
}

void CheckState(const StateMachineConstant& machine, const StateConstant& state, uint32_t index,
                BlobContext& context)
{
    const std::string where = "state " + std::to_string(index);
    const uint32_t stateCount = machine.m_StateConstantArray.count;
    // Destinations are indices into the states of the same machine.
    for (uint32_t t = 0; t < state.m_TransitionConstantArray.count; ++t)
        if (state.m_TransitionConstantArray.data.Get()[t]->m_DestinationState >= stateCount)
            context.Damage(where + " has a transition to a state that is not there");
    // A state has one entry per motion set, and an entry names the blend tree it plays for that
    // set.
    if (state.m_BlendTreeConstantIndexArray.count != machine.m_MotionSetCount)
        context.Damage(where + " has " + std::to_string(state.m_BlendTreeConstantIndexArray.count) +
                       " motions for " + std::to_string(machine.m_MotionSetCount) + " motion sets");
    for (uint32_t i = 0; i < state.m_BlendTreeConstantIndexArray.count; ++i)
    {
        const int32_t tree = state.m_BlendTreeConstantIndexArray.data.Get()[i];
        // The value -1 stands for no tree and is allowed. With two trees, -1, 0 and 1 pass, while
        // -2 and 2 are damage. The count is cast to a signed type because an unsigned comparison
        // would turn -1 into a huge index.
        if (tree < -1 || tree >= int32_t(state.m_BlendTreeConstantArray.count))
        {
            context.Damage(where + " names blend tree " + std::to_string(tree) + " of " +
                           std::to_string(state.m_BlendTreeConstantArray.count));
            continue;
        }
        // The tree's memory holds one duration per leaf, which the motion set's leaves fill.
        const BlendTreeConstant* constant = tree < 0 ? nullptr : state.m_BlendTreeConstantArray.data.Get()[tree].Get();
        // Counting leaves would follow the missing link, so this motion set is passed over; the
        // loop further down reports the missing node.
        if (constant && !AllLinked(constant->m_NodeArray))
            continue;
        // An entry without a tree must list no leaves at all, and a tree with four leaves must
        // have exactly four ids.
        const uint32_t leaves = constant ? GetBlendTreeLeafCount(*constant) : 0;
        if (state.m_LeafInfoArray.Get()[i].m_IDArray.count != leaves)
            context.Damage(where + " lists " + std::to_string(state.m_LeafInfoArray.Get()[i].m_IDArray.count) +
                           " leaves of motion set " + std::to_string(i) + " for its tree's " +
                           std::to_string(leaves));
    }
    for (uint32_t t = 0; t < state.m_BlendTreeConstantArray.count; ++t)
    {
        const BlendTreeConstant& tree = *state.m_BlendTreeConstantArray.data.Get()[t].Get();
        if (!AllLinked(tree.m_NodeArray))
            context.Damage(where + " has a blend tree with a missing node");
        else
        {
            // Starts afresh for each tree and is shared by all its nodes, so that a second parent
            // is noticed whichever node it is.
            std::vector<bool> hasParent(tree.m_NodeArray.count, false);
            for (uint32_t n = 0; n < tree.m_NodeArray.count; ++n)
                CheckNode(tree, n, hasParent, context);
        }
        if (tree.m_BlendEventArrayConstant.Get() && !SlotsInRange(*tree.m_BlendEventArrayConstant.Get()))
            context.Damage(where + " has a blend parameter outside its values");
    }
}

// A layer has one clip slot per leaf of its motion set over all states; each state's leaves take
// their slots from its offset on.
void CheckLeafSlots(const StateMachineConstant& machine, BlobContext& context)
{
    const uint32_t stateCount = machine.m_StateConstantArray.count;
    // The loops below index the leaf infos of every state by motion set, which is valid only if
    // all states have one entry per set.
    for (uint32_t s = 0; s < stateCount; ++s)
        if (machine.m_StateConstantArray.data.Get()[s]->m_BlendTreeConstantIndexArray.count != machine.m_MotionSetCount)
            return;  // reported by the state's own check
    for (uint32_t set = 0; set < machine.m_MotionSetCount; ++set)
    {
        // Summed in 64 bits, because many 32-bit counts together could wrap round and make the
        // total look too small.
        uint64_t slots = 0;
        for (uint32_t s = 0; s < stateCount; ++s)
            slots += machine.m_StateConstantArray.data.Get()[s]->m_LeafInfoArray.Get()[set].m_IDArray.count;
        for (uint32_t s = 0; s < stateCount; ++s)
        {
            const LeafInfoConstant& leaves = machine.m_StateConstantArray.data.Get()[s]->m_LeafInfoArray.Get()[set];
            // Three states with 2, 3 and 1 leaves share 6 slots. The second may start at 2, since
            // 2 + 3 = 5 fits, but not at 4, since 7 is past the end. The offset is widened before
            // the addition so that a large one cannot wrap back into range.
            if (uint64_t(leaves.m_IndexOffset) + leaves.m_IDArray.count > slots)
                context.Damage("state " + std::to_string(s) + " places its leaves of motion set " +
                               std::to_string(set) + " beyond the layer's clips");
        }
    }
}

// Goes from the outside in: the links of the top arrays, then the layers, then each state machine
// with its states, and last the parameters. A missing record ends the check, because the code
// after it would follow the null link; a bad index or count is noted and the check goes on.
void CheckController(const ControllerConstant& controller, BlobContext& context)
{
    const uint32_t machineCount = controller.m_StateMachineArray.count;
    if (!AllLinked(controller.m_LayerArray) || !AllLinked(controller.m_StateMachineArray))
        return context.Damage("a record could not be made");
    for (uint32_t l = 0; l < controller.m_LayerArray.count; ++l)
    {
        const LayerConstant& layer = *controller.m_LayerArray.data.Get()[l].Get();
        // This comes before the range test because the marker stands for a layer without a machine
        // and is not an index.
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        // The motion set is looked up in the layer's machine, so it is tested only once the
        // machine index is known to be in range.
        if (layer.m_StateMachineIndex >= machineCount)
            context.Damage("layer " + std::to_string(l) + " plays state machine " +
                           std::to_string(layer.m_StateMachineIndex) + " of " + std::to_string(machineCount));
        else if (layer.m_StateMachineMotionSetIndex >=
                 controller.m_StateMachineArray.data.Get()[layer.m_StateMachineIndex]->m_MotionSetCount)
            context.Damage("layer " + std::to_string(l) + " names a motion set its state machine does not have");
    }
    for (uint32_t m = 0; m < machineCount; ++m)
    {
        const StateMachineConstant& machine = *controller.m_StateMachineArray.data.Get()[m].Get();
        const uint32_t stateCount = machine.m_StateConstantArray.count;
        if (!AllLinked(machine.m_StateConstantArray) || !AllLinked(machine.m_AnyStateTransitionConstantArray))
            return context.Damage("a record could not be made");
        // Each motion set belongs to a layer; the evaluation sizes its records by the count.
        if (machine.m_MotionSetCount > controller.m_LayerArray.count)
            context.Damage("state machine " + std::to_string(m) + " has " + std::to_string(machine.m_MotionSetCount) +
                           " motion sets for " + std::to_string(controller.m_LayerArray.count) + " layers");
        // A machine without states has nowhere to start, so its default state is not tested. An
        // any-state transition in such a machine is still damage, since no destination is below
        // zero states.
        if (stateCount > 0 && machine.m_DefaultState >= stateCount)
            context.Damage("state machine " + std::to_string(m) + " starts in state " +
                           std::to_string(machine.m_DefaultState) + " of " + std::to_string(stateCount));
        for (uint32_t t = 0; t < machine.m_AnyStateTransitionConstantArray.count; ++t)
            if (machine.m_AnyStateTransitionConstantArray.data.Get()[t]->m_DestinationState >= stateCount)
                context.Damage("state machine " + std::to_string(m) + " has a transition to a state that is not there");
        for (uint32_t s = 0; s < stateCount; ++s)
            CheckState(machine, *machine.m_StateConstantArray.data.Get()[s].Get(), s, context);
        // Runs after the states, since it returns without a message when their motion set counts
        // differ and relies on CheckState having reported that.
        CheckLeafSlots(machine, context);
    }
    if (controller.m_Values.Get() && !SlotsInRange(*controller.m_Values.Get()))
        context.Damage("a parameter lies outside the parameter values");
}
}  // namespace

// Returns the checked controller, whose records live in the given allocator and last as long as
// its memory does, or null. Records made before a fault was found are not freed here and stay with
// the allocator.
ControllerConstant* ReadControllerBlob(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator,
                                       const char* controllerName)
{
    BlobContext context{&allocator, {}};
    // The node starts without a record, so the transfer makes the root in the allocator just as it
    // makes the linked ones.
    RecordNode<ControllerConstant> node{nullptr, &context};
    transfer.Transfer(node, "m_Controller");
    // The stream has reported a failed read itself; past it the records hold nothing worth naming.
    if (transfer.GetCursor().HasFailed())
        return nullptr;
    // The checks are skipped when the read itself noted damage, because they index arrays by
    // counts that may then not match.
    if (context.damage.empty() && node.record)
        CheckController(*node.record, context);
    // Tested again because CheckController may have added a fault in between.
    if (context.damage.empty() && node.record)
        return node.record;
    // With no fault noted, the only way to get here is a root record that could not be allocated,
    // hence the second wording.
    ErrorString(std::string("The animator controller '") + controllerName + "' is damaged and is not loaded: " +
                (context.damage.empty() ? "a record could not be made" : context.damage) + ".");
    return nullptr;
}

// The controller is not const because a write fills its null links with default records. These
// come from the given allocator and stay linked afterwards, so its memory must last as long as the
// controller does.
void WriteControllerBlob(BinaryWriteTransfer& transfer, ControllerConstant& constant, memory::Allocator& allocator)
{
    BlobContext context{&allocator, {}};
    RecordNode<ControllerConstant> node{&constant, &context};
    transfer.Transfer(node, "m_Controller");
}

// The node points at the caller's own records and not at a copy, so whatever the transfer changes
// is changed in the controller itself.
void RemapControllerBlob(PPtrRemapTransfer& transfer, ControllerConstant& constant, memory::Allocator& allocator)
{
    BlobContext context{&allocator, {}};
    RecordNode<ControllerConstant> node{&constant, &context};
    transfer.Transfer(node, "m_Controller");
}

// No controller is needed: the root node has no record, so the walk goes through default records,
// and an empty link leads to another default one. The scratch memory ends with the function, so
// nothing from the walk may be kept.
void BuildControllerTypeTree(TypeTreeTransfer& transfer)
{
    memory::ChainedAllocator scratch(1024);
    BlobContext context{&scratch, {}};
    RecordNode<ControllerConstant> node{nullptr, &context};
    transfer.Transfer(node, "m_Controller");
}
}  // namespace kelvara
