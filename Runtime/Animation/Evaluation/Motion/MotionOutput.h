#pragma once
// The root motion of one evaluated clip, leaf blend, layer or whole animator, and the operations
// that clear, copy, mix and layer it. Which parts an operation touches follows from the avatar's
// kind and the layer's body mask, so that a layer that does not own the root or the legs leaves
// them alone. The operations work in place, allocate nothing and cannot fail.

#include "Runtime/Animation/Evaluation/Human/HumanPoseMask.h"
#include "Runtime/Animation/Evaluation/Math/Xform.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
struct alignas(16) MotionOutput
{
    DECLARE_SERIALIZE(MotionOutput)
    // The root delta of this evaluation.
    xform m_DX;
    // The motion transform at the current clip time, the clip's start and its stop.
    xform m_MotionX;
    xform m_MotionStartX;
    xform m_MotionStopX;
    // Root and feet at the previous time.
    xform m_PrevRootX;
    xform m_PrevLeftFootX;
    xform m_PrevRightFootX;
    // Where the target part will be at the target time.
    xform m_TargetX;
    float m_GravityWeight = 0;
};

// Identity transforms and gravity weight 0; null when the allocator refuses.
MotionOutput* CreateMotionOutput(memory::Allocator& allocator);
void DestroyMotionOutput(MotionOutput* output, memory::Allocator& allocator);

// rootMotion: the avatar (or, when layering, the layer) carries root motion; human: the avatar is
// human, and mask is the layer's body mask.
void MotionOutputClear(MotionOutput& output);
void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                      const HumanPoseMask& mask);
void MotionOutputBlend(MotionOutput& destination, const MotionOutput* const* outputs, const float* weights,
                       uint32_t count, bool rootMotion, bool human, const HumanPoseMask& mask);
// Layer 0 is copied whole; another layer is laid over the output only with a weight above 0.
void BlendLayerMotion(const MotionOutput& layer, uint32_t layerIndex, float weight, bool additive,
                      MotionOutput& output, bool rootMotion, bool human, const HumanPoseMask& mask);
void MotionOutputAddLayer(MotionOutput& output, const MotionOutput& layer, float weight, bool rootMotion,
                          bool human, const HumanPoseMask& mask);
void MotionOutputLerpLayer(MotionOutput& output, const MotionOutput& layer, float weight, bool rootMotion,
                           bool human, const HumanPoseMask& mask);

template <class TransferFunction>
void MotionOutput::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_DX);
    TRANSFER(m_MotionX);
    TRANSFER(m_MotionStartX);
    TRANSFER(m_MotionStopX);
    TRANSFER(m_PrevRootX);
    TRANSFER(m_PrevLeftFootX);
    TRANSFER(m_PrevRightFootX);
    TRANSFER(m_TargetX);
    TRANSFER(m_GravityWeight);
}
}  // namespace kelvara
