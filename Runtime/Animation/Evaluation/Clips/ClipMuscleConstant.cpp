/*
 * Describes the stored layout of a muscle clip once, for writing, reading, reference remapping and
 * type trees alike. The constant transfers its own fields in order and hands the nested clip to
 * small node objects, which carry the allocator down to the arrays and links that need it. The
 * order of the transfer calls is the order of the stored data, so moving one changes the format.
 */
#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"

#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"

#include <algorithm>
#include <new>

#include "Runtime/Animation/Evaluation/Memory/BlobTransfer.h"
#include "Runtime/Core/Serialize/BinaryReadTransfer.h"
#include "Runtime/Core/Serialize/BinaryWriteTransfer.h"
#include "Runtime/Core/Serialize/PPtrRemapTransfer.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"

namespace kelvara
{
namespace
{
// Pairs a record with the allocator, because a nested Transfer receives just the transfer object.
// The node owns neither pointer; both must outlive the call. The type name is a template argument,
// so that each record type reports its own.
template <class Record, const char* kType>
struct RecordNode
{
    static const char* GetTypeString() { return kType; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
    Record* record;
    memory::Allocator* allocator;
};

// Named arrays are needed here, since a string literal can't be a template argument.
constexpr char kStreamedClip[] = "StreamedClip";
constexpr char kDenseClip[] = "DenseClip";
constexpr char kConstantClip[] = "ConstantClip";
constexpr char kClip[] = "Clip";

template <>
template <class TransferFunction>
void RecordNode<StreamedClip, kStreamedClip>::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, record->data, "data", *allocator);
    transfer.Transfer(record->curveCount, "curveCount");
}

template <>
template <class TransferFunction>
void RecordNode<DenseClip, kDenseClip>::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(record->m_FrameCount, "m_FrameCount");
    transfer.Transfer(record->m_CurveCount, "m_CurveCount");
    transfer.Transfer(record->m_SampleRate, "m_SampleRate");
    transfer.Transfer(record->m_BeginTime, "m_BeginTime");
    TransferBlobArray(transfer, record->m_SampleArray, "m_SampleArray", *allocator);
}

template <>
template <class TransferFunction>
void RecordNode<ConstantClip, kConstantClip>::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, record->data, "data", *allocator);
}

// The three parts are embedded in the clip, so their nodes point straight into the record, while
// the binding is a link and goes through an OffsetPtrNode.
template <>
template <class TransferFunction>
void RecordNode<Clip, kClip>::Transfer(TransferFunction& transfer)
{
    RecordNode<StreamedClip, kStreamedClip> streamed{&record->m_StreamedClip, allocator};
    transfer.Transfer(streamed, "m_StreamedClip");
    RecordNode<DenseClip, kDenseClip> dense{&record->m_DenseClip, allocator};
    transfer.Transfer(dense, "m_DenseClip");
    RecordNode<ConstantClip, kConstantClip> constant{&record->m_ConstantClip, allocator};
    transfer.Transfer(constant, "m_ConstantClip");
    // The stored form always holds a binding, empty where the clip has none.
    ValueArrayConstant fallback;
    // The fallback is declared before the node and so lives through the transfer that may use it.
    OffsetPtrNode<ValueArrayConstantNode> binding{{LinkTarget(record->m_Binding, fallback, *allocator), allocator}};
    transfer.Transfer(binding, "m_Binding");
}
}  // namespace

ClipMuscleConstant::ClipMuscleConstant()
{
    // -1 marks a slot without a curve, which EvaluateGenericRootMotion tests for. Zero would name
    // curve 0 instead.
    std::fill(std::begin(m_IndexArray), std::end(m_IndexArray), -1);
}

ClipMuscleConstant* CreateClipMuscleConstant(memory::Allocator& allocator)
{
    return memory::NewRecord<ClipMuscleConstant>(allocator);
}

template <class TransferFunction>
void ClipMuscleConstant::Transfer(TransferFunction& transfer, memory::Allocator& allocator)
{
    transfer.SetVersion(2);
    TRANSFER(m_DeltaPose);
    TRANSFER(m_StartX);
    TRANSFER(m_LeftFootStartX);
    TRANSFER(m_RightFootStartX);
    TRANSFER(m_MotionStartX);
    TRANSFER(m_MotionStopX);
    TRANSFER(m_AverageSpeed);
    Clip fallback;
    OffsetPtrNode<RecordNode<Clip, kClip>> clip{{LinkTarget(m_Clip, fallback, allocator), &allocator}};
    transfer.Transfer(clip, "m_Clip");
    TRANSFER(m_StartTime);
    TRANSFER(m_StopTime);
    TRANSFER(m_OrientationOffsetY);
    TRANSFER(m_Level);
    TRANSFER(m_CycleOffset);
    TRANSFER(m_AverageAngularSpeed);
    // All kIndexCount entries are stored, the unused -1 slots included.
    TransferStaticArray(transfer, m_IndexArray, "m_IndexArray");
    // Its count is also the clip's total number of curves, against which CheckClipMuscleConstant
    // compares the three encodings.
    TransferBlobArray(transfer, m_ValueArrayDelta, "m_ValueArrayDelta", allocator);
    TRANSFER(m_Mirror);
    TRANSFER(m_LoopTime);
    TRANSFER(m_LoopBlend);
    TRANSFER(m_LoopBlendOrientation);
    TRANSFER(m_LoopBlendPositionY);
    TRANSFER(m_LoopBlendPositionXZ);
    TRANSFER(m_KeepOriginalOrientation);
    TRANSFER(m_KeepOriginalPositionY);
    TRANSFER(m_KeepOriginalPositionXZ);
    TRANSFER(m_HeightFromFeet);
    // One alignment closes the whole run of bools, so a new flag belongs above this line.
    transfer.Align();
}

// The template's body is visible in this source alone, so each transfer type used elsewhere needs
// its instantiation here, or linking fails.
template void ClipMuscleConstant::Transfer(BinaryWriteTransfer&, memory::Allocator&);
template void ClipMuscleConstant::Transfer(BinaryReadTransfer&, memory::Allocator&);
template void ClipMuscleConstant::Transfer(PPtrRemapTransfer&, memory::Allocator&);
template void ClipMuscleConstant::Transfer(TypeTreeTransfer&, memory::Allocator&);
}  // namespace kelvara
