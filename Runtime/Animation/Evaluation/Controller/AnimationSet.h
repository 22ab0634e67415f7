#pragma once
// Which clip plays in which leaf slot of a controller's layers, the per-animator sampling memory of
// those clips, and the animator's binding of the set that the evaluation reads. A set lives with
// its controller; its slot contents, value constant and masks are filled by the binding-set
// builder. A create that cannot finish releases what it made and returns null; every destroy
// accepts null.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerConstant.h"

namespace kelvara
{
struct AvatarConstant;
struct ClipMuscleConstant;

struct AnimationSet
{
    struct Clip
    {
        const ClipMuscleConstant* m_Clip = nullptr;
        int32_t m_ClipIndex = -1;
        uint32_t m_CurveCount = 0;
        // Per value of each part, the clip curve that animates it (-1 for none).
        int16_t* m_PositionIndex = nullptr;
        int16_t* m_QuaternionIndex = nullptr;
        int16_t* m_ScaleIndex = nullptr;
        int16_t* m_FloatIndex = nullptr;
        int16_t* m_IntIndex = nullptr;
        // Object references of the clip's reference curves, m_ObjectReferenceStride bytes each; a
        // sampled int curve selects one by entry number.
        const uint8_t* m_ObjectReferenceCurveMapping = nullptr;
        uint32_t m_ObjectReferenceCount = 0;
    };

    // 2 × the largest active leaf count of any tree (at least 1): sizes every leaf list.
    uint32_t m_LeafCapacity = 0;
    uint32_t m_LayerCount = 0;
    uint32_t* m_ClipPerLayer = nullptr;
    Clip** m_ClipConstant = nullptr;
    uint32_t m_ParameterCount = 0;
    // Per parameter, the curve value it reads, -1 for none.
    int32_t* m_ParameterCurveIndex = nullptr;
    ValueArrayConstant* m_ValuesConstant = nullptr;
    ValueArrayMask** m_LayerValuesMask = nullptr;
    int32_t m_GravityWeightIndex = -1;
    int32_t m_ObjectReferenceStride = -1;
};

struct AnimationSetMemory
{
    uint32_t m_LayerCount = 0;
    uint32_t* m_ClipPerLayer = nullptr;
    // Per layer, one per slot; null for a slot without a muscle clip.
    ClipMemory*** m_ClipMemory = nullptr;
    // Sized for the largest curve count of any slot.
    ClipOutput* m_ClipOutput = nullptr;
};

// An animator's binding of a set to its transforms and properties.
struct AnimationSetBindings
{
    // Every bound value, and their defaults.
    ValueArrayConstant* m_ValuesConstant = nullptr;
    ValueArray* m_DefaultValues = nullptr;
    // Per avatar skeleton node: position, rotation and scale value index, -1 when not animated.
    int32_t* m_SkeletonNodeValueIndices = nullptr;
    // Per layer: whether its skeleton mask holds the root-motion node with a weight above 0.
    uint8_t* m_LayerRootMotion = nullptr;
    const AvatarConstant* m_AvatarConstant = nullptr;
    const ControllerConstant* m_ControllerConstant = nullptr;
    const AnimationSet* m_AnimationSet = nullptr;
};

AnimationSet* CreateAnimationSet(const ControllerConstant& constant, memory::Allocator& allocator);
void DestroyAnimationSet(AnimationSet* set, memory::Allocator& allocator);
// boundCurvesOnly: a slot's clip memory covers only the curves the set binds, else every curve
// of the clip.
AnimationSetMemory* CreateAnimationSetMemory(const AnimationSet& set, bool boundCurvesOnly,
                                             memory::Allocator& allocator);
void DestroyAnimationSetMemory(AnimationSetMemory* memory, memory::Allocator& allocator);
}  // namespace kelvara
