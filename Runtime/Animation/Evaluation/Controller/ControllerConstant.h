#pragma once
// A controller's constant blob: its layers, the state machines they play and the parameters they
// read, all in one chained allocator. The stored form spells links out as their targets' fields;
// a controller read from a file is checked, every count against the bytes left and every index
// against what it names, before anything evaluates it.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Human/HumanPoseMask.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/StateMachines/StateMachineConstant.h"

class BinaryReadTransfer;
class BinaryWriteTransfer;
class PPtrRemapTransfer;
class TypeTreeTransfer;

namespace kelvara
{
struct SkeletonMaskElement
{
    DECLARE_SERIALIZE(SkeletonMaskElement)
    uint32_t m_PathHash = 0;
    float m_Weight = 0;
};

struct SkeletonMask
{
    BlobArray<SkeletonMaskElement> m_Data;
};

constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = 0;
    float m_DefaultWeight = 0;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;
};

struct ControllerConstant
{
    BlobArray<OffsetPtr<LayerConstant>> m_LayerArray;
    BlobArray<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;
};

// A controller over layers and state machines the caller made in the same allocator; null when
// the allocator refuses.
ControllerConstant* CreateControllerConstant(uint32_t layerCount, LayerConstant* const* layers,
                                             uint32_t stateMachineCount, StateMachineConstant* const* stateMachines,
                                             ValueArrayConstant* values, ValueArray* defaultValues,
                                             memory::Allocator& allocator);
// A layer with body mask words 0, no skeleton mask, override blending, an IK pass and weight 0.
LayerConstant* CreateLayerConstant(uint32_t stateMachineIndex, uint32_t motionSetIndex, memory::Allocator& allocator);

// The blob read into the allocator, or null when the bytes are damaged or name what is not there;
// the error names the controller.
ControllerConstant* ReadControllerBlob(BinaryReadTransfer& transfer, memory::ChainedAllocator& allocator,
                                       const char* controllerName);
// Links that are null are first given the records a read would make for them.
void WriteControllerBlob(BinaryWriteTransfer& transfer, ControllerConstant& constant, memory::Allocator& allocator);
void RemapControllerBlob(PPtrRemapTransfer& transfer, ControllerConstant& constant, memory::Allocator& allocator);
void BuildControllerTypeTree(TypeTreeTransfer& transfer);

template <class TransferFunction>
void SkeletonMaskElement::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_PathHash);
    TRANSFER(m_Weight);
}
}  // namespace kelvara
