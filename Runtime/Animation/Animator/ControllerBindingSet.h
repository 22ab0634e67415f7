#pragma once
// Which values a controller's clips animate, in the one order every clip shares: transform
// positions, rotations and scales by path hash, then generic float properties, then object
// references. Built once per controller from its constant and its clip list (one clip per slot of
// the controller's animation set); each slot learns which of its clip's curves feeds each value,
// transform values that no clip changes keep their constant values, and each layer gets the mask
// of the values it may write. The set and everything in it live in the allocator it was made in.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"
#include "Runtime/Objects/GenericBinding.h"
#include "Runtime/Objects/PPtr.h"

class AnimationClip;

struct TransformBinding
{
    uint32_t path;
    uint32_t attribute;
};

struct ControllerBindingSet
{
    uint32_t m_FloatBindingCount = 0;
    GenericBinding* m_FloatBindings = nullptr;
    uint32_t m_IntBindingCount = 0;
    GenericBinding* m_IntBindings = nullptr;
    // The first this many transform bindings vary in some clip; the rest are constant.
    uint32_t m_AnimatedTransformCount = 0;
    uint32_t m_TransformBindingCount = 0;
    TransformBinding* m_TransformBindings = nullptr;
    // For each constant transform binding in order, its 3 (position, scale) or 4 (rotation) values.
    uint32_t m_ConstantValueCount = 0;
    float* m_ConstantValues = nullptr;
    kelvara::AnimationSet* m_AnimationSet = nullptr;
    // The slots whose clip has events; with none an animator fires nothing and copies nothing. A
    // clip whose events change tells its controller, which builds its set again.
    uint32_t m_EventClipCount = 0;
};

typedef std::vector<PPtr<AnimationClip>> AnimationClipVector;

// The largest curve count of a clip the set can map (its curve maps are 16-bit); a clip with more
// is left out of the set with an error naming it.
constexpr uint32_t kMaxBoundClipCurves = 32767;

// Null for a null constant. Slots beyond the clip list, clips that do not resolve and clips without
// a muscle clip stay empty; a binding whose curves lie beyond its clip's curves binds nothing.
ControllerBindingSet* CreateControllerBindingSet(const kelvara::ControllerConstant* constant,
                                                 const AnimationClipVector& clips,
                                                 kelvara::memory::Allocator& allocator);
void DestroyControllerBindingSet(ControllerBindingSet* set, kelvara::memory::Allocator& allocator);
