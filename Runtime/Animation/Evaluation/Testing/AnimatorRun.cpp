/*
 * Sets up one animator completely in its constructor and then runs frames on it. The bound clips
 * become per-part curve maps, which are placed in the animation set's slots by leaf clip ID. The
 * set, the default values and the node bindings are gathered in one bindings record, and the
 * animator's records are bound to the set last. Evaluate passes the same input, output, memory and
 * workspace records from stage to stage, so each stage works on what the earlier ones left there.
 * The layer masks belong to the set and stay changed between frames.
 */
#include "Runtime/Animation/Evaluation/Testing/AnimatorRun.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Avatar/AvatarSkeletonPasses.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Controller/ControllerEvaluation.h"
#include "Runtime/Animation/Evaluation/Controller/LayerEvaluation.h"

namespace kelvara
{
namespace
{
// Returns the address of the map pointer, not the map, so that MakeSetClip can use it both to
// install a new map and to find one to write to. A type without a curve map gives null, which the
// caller must test.
int16_t** ClipMapOf(AnimationSet::Clip& clip, uint32_t type)
{
    switch (type)
    {
    case PositionValue: return &clip.m_PositionIndex;
    case QuaternionValue: return &clip.m_QuaternionIndex;
    case ScaleValue: return &clip.m_ScaleIndex;
    case FloatValue: return &clip.m_FloatIndex;
    case IntValue: return &clip.m_IntIndex;
    default: return nullptr;
    }
}

// The clip's curve maps, one per part, from its per-entry curves.
AnimationSet::Clip MakeSetClip(const BoundClip& bound, int32_t index, const ValueArrayConstant& values,
                               const ValueArray& shape, memory::Allocator& allocator)
{
    AnimationSet::Clip clip;
    clip.m_Clip = bound.clip;
    clip.m_ClipIndex = index;
    clip.m_CurveCount = GetMuscleClipCurveCount(*bound.clip);
    const struct
    {
        uint32_t type, count;
    } parts[] = {{PositionValue, shape.m_PositionCount}, {QuaternionValue, shape.m_QuaternionCount},
                 {ScaleValue, shape.m_ScaleCount},       {FloatValue, shape.m_FloatCount},
                 {IntValue, shape.m_IntCount}};
    // A part without values gets no map. That is enough for the entry loop below, since an entry
    // of a type means that the part's count is at least 1.
    for (const auto& part : parts)
        if (part.count)
        {
            int16_t* map = memory::NewRecordArray<int16_t>(part.count, allocator);
            // -1 marks a value that no curve of this clip animates.
            std::fill_n(map, part.count, int16_t(-1));
            *ClipMapOf(clip, part.type) = map;
        }
    const ValueConstant* entries = values.m_ValueArray.data.Get();
    // Goes from entry order to part order. With entries float, position, float of m_Index 0, 0, 1
    // and curves {4, 0, 7}, the float map becomes {4, 7} and the position map {0}. A curve list
    // shorter than the entries leaves the rest at -1, and surplus curves are ignored.
    for (uint32_t e = 0; e < values.m_ValueArray.count && e < bound.curves.size(); ++e)
        if (int16_t** map = ClipMapOf(clip, entries[e].m_Type))
            (*map)[entries[e].m_Index] = bound.curves[e];
    if (!bound.objectReferences.empty())
    {
        int32_t* references = memory::NewRecordArray<int32_t>(uint32_t(bound.objectReferences.size()), allocator);
        std::copy(bound.objectReferences.begin(), bound.objectReferences.end(), references);
        // The field is a byte pointer, so the element size is lost here; the set's
        // m_ObjectReferenceStride, set in the constructor, has to stay the size of int32_t to
        // match.
        clip.m_ObjectReferenceCurveMapping = reinterpret_cast<const uint8_t*>(references);
        clip.m_ObjectReferenceCount = uint32_t(bound.objectReferences.size());
    }
    return clip;
}

// Puts a copy of each clip into the slots of every layer whose leaves name its ID. The vectors
// clips and bound run in parallel: index c means the same clip in both. If two bound clips share
// an ID the later one wins, and a leaf ID without a bound clip leaves its slot as the set was
// created.
void FillSlots(AnimationSet& set, const ControllerConstant& controller, const std::vector<AnimationSet::Clip>& clips,
               const std::vector<BoundClip>& bound)
{
    for (uint32_t i = 0; i < controller.m_LayerArray.count; ++i)
    {
        const LayerConstant& layer = *controller.m_LayerArray.data.Get()[i].Get();
        if (layer.m_StateMachineIndex == kNoStateMachine)
            continue;
        const StateMachineConstant& machine = *controller.m_StateMachineArray.data.Get()[layer.m_StateMachineIndex].Get();
        for (uint32_t s = 0; s < machine.m_StateConstantArray.count; ++s)
        {
            // The leaf list depends on the layer's motion set as well as on the state, so layers
            // sharing a machine can still play different clips.
            const LeafInfoConstant& leaves =
                machine.m_StateConstantArray.data.Get()[s]->m_LeafInfoArray.Get()[layer.m_StateMachineMotionSetIndex];
            // A leaf's slot is the state's offset plus its place in the list: with m_IndexOffset
            // 3, the second leaf (n = 1) fills slot 4.
            for (uint32_t n = 0; n < leaves.m_IDArray.count; ++n)
                for (size_t c = 0; c < bound.size(); ++c)
                    if (bound[c].clipID == leaves.m_IDArray.data.Get()[n])
                        set.m_ClipConstant[i][leaves.m_IndexOffset + n] = clips[c];
        }
    }
}
}  // namespace

AnimatorRun::AnimatorRun(const AvatarConstant& avatar, const ControllerConstant& controller,
                         const std::vector<uint32_t>& valueTypes, const std::vector<BoundClip>& clips,
                         memory::Allocator& heap, const std::vector<int32_t>& nodeValueIndices)
    : heap(heap), records(heap)
{
    ValueArrayConstant* values = CreateValueArrayConstant(valueTypes.data(), uint32_t(valueTypes.size()), allocator);
    set = CreateAnimationSet(controller, heap);
    // Leaves m_Bound false and the bindings unfinished. Evaluate dereferences those bindings, so
    // it needs an animator for which Bound() is true.
    if (!values || !set)
        return;
    set->m_ObjectReferenceStride = sizeof(int32_t);
    bindings.m_DefaultValues = CreateValueArray(values, allocator);
    std::vector<AnimationSet::Clip> setClips;
    for (size_t c = 0; c < clips.size(); ++c)
        setClips.push_back(MakeSetClip(clips[c], int32_t(c), *values, *bindings.m_DefaultValues, allocator));
    FillSlots(*set, controller, setClips, clips);
    for (uint32_t i = 0; i < set->m_LayerCount; ++i)
    {
        // Masks come from heap, which also made the set and destroys it, and not from the member
        // allocator. They start with everything set, so a layer writes all its values until
        // RestrictLayer narrows it.
        set->m_LayerValuesMask[i] = CreateValueArrayMask(values, heap);
        SetValueArrayMask(set->m_LayerValuesMask[i], true);
    }

    bindings.m_ValuesConstant = values;
    // The neutral rotation is w = 1, as four zeros are no rotation at all; scales likewise start
    // at 1 so that an unanimated node keeps its size.
    for (uint32_t i = 0; i < bindings.m_DefaultValues->m_QuaternionCount; ++i)
        bindings.m_DefaultValues->m_QuaternionValues.Get()[i] = float4{0, 0, 0, 1};
    for (uint32_t i = 0; i < bindings.m_DefaultValues->m_ScaleCount; ++i)
        bindings.m_DefaultValues->m_ScaleValues.Get()[i] = float4{1, 1, 1, 1};
    const uint32_t nodes = avatar.m_AvatarSkeleton.IsNull() ? 0 : avatar.m_AvatarSkeleton->m_Count;
    // Three indices per node, plus one spare so that the array is not empty without a skeleton.
    // Two nodes give 7 entries, 6 of them used; a nodeValueIndices of only 3 elements then binds
    // node 0 and leaves node 1 at -1, while elements past the sixth are not copied.
    bindings.m_SkeletonNodeValueIndices = memory::NewRecordArray<int32_t>(3 * nodes + 1, allocator);
    std::fill_n(bindings.m_SkeletonNodeValueIndices, 3 * nodes + 1, -1);
    std::copy_n(nodeValueIndices.begin(), std::min<size_t>(nodeValueIndices.size(), 3 * nodes),
                bindings.m_SkeletonNodeValueIndices);
    bindings.m_LayerRootMotion = memory::NewRecordArray<uint8_t>(set->m_LayerCount + 1, allocator);
    std::fill_n(bindings.m_LayerRootMotion, set->m_LayerCount + 1, uint8_t(1));
    bindings.m_AvatarConstant = &avatar;
    bindings.m_ControllerConstant = &controller;
    bindings.m_AnimationSet = set;
    m_Bound = records.Bind(avatar, controller, *set, values);
}

AnimatorRun::~AnimatorRun()
{
    // The records were bound to the set, so they go before it.
    records.Release();
    DestroyAnimationSet(set, heap);
}

void AnimatorRun::Evaluate(float deltaTime)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    records.input->m_DeltaTime = deltaTime;
    EvaluateStateMachines(avatar, *records.input, *records.output, *records.avatarMemory, *records.workspace,
                          bindings.m_ControllerConstant);
    EvaluateLayers(bindings, *records.input, *records.output, *records.avatarMemory, *records.workspace,
                   *records.setMemory);
    IntegrateRootMotion(avatar, *records.input, *records.output, *records.avatarMemory);
    // The write-back steps, which only humanoids run.
    AvatarEvaluateRetarget(avatar, *records.input, *records.output, *records.avatarMemory, *records.workspace,
                           bindings.m_ControllerConstant);
    AvatarEvaluateIK(avatar, *records.input, *records.output, *records.avatarMemory, *records.workspace,
                     bindings.m_ControllerConstant);
    AvatarEvaluateEnd(avatar, *records.input, *records.output, *records.avatarMemory, *records.workspace);
    // An evaluation with zero time leaves the flag as it is, so a pose can be sampled at 0 first
    // and the next real step still counts as the first.
    if (deltaTime != 0)
        records.avatarMemory->m_FirstEval = false;
}

// Clears the layer's whole mask before setting the listed entries, so calls replace one another
// and an empty list mutes the layer. Neither the layer nor the entries are range-checked.
void AnimatorRun::RestrictLayer(uint32_t layer, const std::vector<uint32_t>& entries)
{
    ValueArrayMask& mask = *set->m_LayerValuesMask[layer];
    SetValueArrayMask(&mask, false);
    const ValueConstant* constants = bindings.m_ValuesConstant->m_ValueArray.data.Get();
    for (uint32_t e : entries)
    {
        // The list counts entries across all types, whereas the mask has one array per part, so
        // the entry's own type and index choose the flag.
        const ValueConstant& c = constants[e];
        switch (c.m_Type)
        {
        case PositionValue: mask.m_PositionValues.Get()[c.m_Index] = true; break;
        case QuaternionValue: mask.m_QuaternionValues.Get()[c.m_Index] = true; break;
        case ScaleValue: mask.m_ScaleValues.Get()[c.m_Index] = true; break;
        case FloatValue: mask.m_FloatValues.Get()[c.m_Index] = true; break;
        case IntValue: mask.m_IntValues.Get()[c.m_Index] = true; break;
        default: break;
        }
    }
}
}  // namespace kelvara
