/*
 * Merges the bindings of a controller's clips into one set of values and works out, for each clip
 * slot, which curve drives which value. A first pass over the clips collects the distinct bindings
 * and decides whether each is animated or holds one constant; only then are kinds and indices
 * given out, because a later clip can still turn a constant into an animated value. The curve
 * maps, the value list, the layer masks and the parameter links are all built on those indices, in
 * that order. The result owns the animation set and its own binding arrays, but its slots point
 * into the clips, which must outlive it.
 */
#include "Runtime/Animation/Animator/ControllerBindingSet.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"
#include "Runtime/Animation/Evaluation/Values/NamedValues.h"
#include "Runtime/Animation/TemporaryArray.h"
#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Objects/AnimationBindingCache.h"

namespace
{
// BindingLess sorts transform bindings by these numbers, so their order is also the order of the
// value kinds.
constexpr uint32_t kPositionAttribute = 1;
constexpr uint32_t kRotationAttribute = 2;
constexpr uint32_t kScaleAttribute = 3;
constexpr uint16_t kAnimatorClass = ClassID::Animator;

bool IsTransform(const GenericBinding& binding)
{
    return binding.classID == ClassID::Transform;
}

// A clip stores no curve number per binding: the number is the sum of these counts over the
// bindings before it. A position, a rotation and a float thus start at curves 0, 3 and 7.
uint32_t CurveCount(const GenericBinding& binding)
{
    if (!IsTransform(binding))
        return 1;
    if (binding.attribute == kPositionAttribute || binding.attribute == kScaleAttribute)
        return 3;
    return binding.attribute == kRotationAttribute ? 4 : 1;
}

// Transforms first, positions before rotations before scales, each by path hash.
struct BindingLess
{
    bool operator()(const GenericBinding& a, const GenericBinding& b) const
    {
        // Nothing but attribute and path is compared here, so transform bindings that differ in
        // any other field share one key.
        if (IsTransform(a) && IsTransform(b))
        {
            if (a.attribute != b.attribute)
                return a.attribute < b.attribute;
            return a.path < b.path;
        }
        const int rankA = IsTransform(a) ? -1 : int(a.classID);
        const int rankB = IsTransform(b) ? -1 : int(b.classID);
        if (rankA != rankB)
            return rankA < rankB;
        if (a.isPPtrCurve != b.isPPtrCurve)
            return a.isPPtrCurve < b.isPPtrCurve;
        if (a.customType != b.customType)
            return a.customType < b.customType;
        if (a.path != b.path)
            return a.path < b.path;
        if (a.script.GetInstanceID() != b.script.GetInstanceID())
            return a.script.GetInstanceID() < b.script.GetInstanceID();
        // With the attribute last, bindings of the same object and script end up side by side.
        return a.attribute < b.attribute;
    }
};

// A key is new only until Collect has handled its first binding. It may then go from constant to
// animated, but not back.
enum BindingState
{
    kNewBinding,
    kConstantBinding,
    kAnimatedBinding,
};

// What the collect pass learns of a key, then where the value list puts it.
struct KeyState
{
    BindingState state = kNewBinding;
    // Meaningful only while the state is constant; four floats hold the largest binding, a
    // rotation.
    float constant[4] = {};
    uint32_t kind = kelvara::UnboundValue;
    // Stays -1 for an unbound key; otherwise counts from 0 within the kind.
    int32_t index = -1;
};

// Map iterators survive insertions, and walking the map gives the sorted order that the index
// assignment relies on.
typedef std::map<GenericBinding, KeyState, BindingLess> KeyMap;

// A present slot: its record and its clip.
struct SlotClip
{
    kelvara::AnimationSet::Clip* record;
    AnimationClip* clip;
};

uint32_t TotalCurves(const kelvara::ClipMuscleConstant& muscle)
{
    return kelvara::GetMuscleClipCurveCount(muscle);
}

// Streamed and dense curves are numbered before the constant ones, so a curve number below this
// sum is animated, and any other minus this sum is an index into the constant data.
uint32_t AnimatedCurves(const kelvara::ClipMuscleConstant& muscle)
{
    const kelvara::Clip& clip = *muscle.m_Clip.Get();
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount;
}

// The clip's muscle clip when the set can map it; an oversized one is reported and left out.
const kelvara::ClipMuscleConstant* BindableMuscleClip(AnimationClip& clip)
{
    const kelvara::ClipMuscleConstant* muscle = clip.GetMuscleClip();
    if (!muscle || muscle->m_Clip.IsNull())
        return nullptr;
    // MapClipCurves stores curve numbers as int16_t with -1 for none, so the count has to be
    // bounded before a clip is accepted.
    const uint32_t curves = TotalCurves(*muscle);
    if (curves <= kMaxBoundClipCurves)
        return muscle;
    ErrorStringObject(FormatString("The animation clip '%s' has %u curves, more than the %u an animator controller "
                                   "can play; its states play nothing",
                                   clip.GetName(), curves, kMaxBoundClipCurves),
                      clip.GetInstanceID());
    return nullptr;
}

// Adds one clip's bindings to the keys. A transform stays constant only if each clip that binds it
// holds the same constant; the first differing or animated one makes it animated.
void Collect(const SlotClip& slot, KeyMap& keys)
{
    const kelvara::ClipMuscleConstant& muscle = *slot.record->m_Clip;
    const uint32_t total = TotalCurves(muscle);
    const uint32_t animated = AnimatedCurves(muscle);
    const float* constants = muscle.m_Clip.Get()->m_ConstantClip.data.data.Get();
    uint32_t curve = 0;
    for (const GenericBinding& binding : slot.clip->GetBindingConstant().genericBindings)
    {
        const uint32_t n = CurveCount(binding);
        // The sum is taken in 64 bits so that it cannot wrap. A binding that reaches past the
        // clip's curves creates no key.
        if (uint64_t(curve) + n <= total)
        {
            KeyState& key = keys[binding];
            // Bindings other than transforms count as animated even when their curve is constant,
            // so constants are kept for transforms alone.
            if (!IsTransform(binding) || curve < animated)
                key.state = kAnimatedBinding;
            else if (key.state == kNewBinding)
            {
                key.state = kConstantBinding;
                // With 7 animated curves, a rotation that starts at curve 9 copies constants 2 to
                // 5.
                std::memcpy(key.constant, constants + (curve - animated), n * sizeof(float));
            }
            else if (key.state == kConstantBinding &&
                     std::memcmp(key.constant, constants + (curve - animated), n * sizeof(float)) != 0)
                key.state = kAnimatedBinding;
        }
        // Skipped bindings advance the number too; otherwise every later binding would read the
        // wrong curve.
        curve += n;
    }
}

template <class T>
T* CopyToAllocator(const std::vector<T>& items, kelvara::memory::Allocator& allocator)
{
    T* copy = kelvara::memory::NewRecordArray<T>(items.size(), allocator);
    if (copy)
        std::copy(items.begin(), items.end(), copy);
    return copy;
}

// Returns the address of the record's pointer, so that the same lookup serves to set, fill and
// free a map. Null means the kind has no map.
int16_t** MapOfKind(kelvara::AnimationSet::Clip& record, uint32_t kind)
{
    switch (kind)
    {
    case kelvara::PositionValue: return &record.m_PositionIndex;
    case kelvara::QuaternionValue: return &record.m_QuaternionIndex;
    case kelvara::ScaleValue: return &record.m_ScaleIndex;
    case kelvara::FloatValue: return &record.m_FloatIndex;
    case kelvara::IntValue: return &record.m_IntIndex;
    default: return nullptr;
    }
}

// Loops over this list dereference MapOfKind's result without a test, so each kind here needs a
// case there.
const uint32_t kMappedKinds[] = {kelvara::PositionValue, kelvara::QuaternionValue, kelvara::ScaleValue,
                                 kelvara::FloatValue, kelvara::IntValue};

// Gives a slot one map per kind, from value index to the clip's first curve for that value. If a
// position key has index 2 and this clip's binding for it starts at curve 6, m_PositionIndex[2]
// becomes 6. Values the clip does not drive keep -1.
void MapClipCurves(const SlotClip& slot, const KeyMap& keys, const uint32_t* kindCounts,
                   kelvara::memory::Allocator& allocator)
{
    kelvara::AnimationSet::Clip& record = *slot.record;
    for (uint32_t kind : kMappedKinds)
    {
        int16_t* map = nullptr;
        // A kind without values gets a null map, as does one whose allocation fails.
        if (kindCounts[kind] != 0)
        {
            void* memory = allocator.Allocate(kindCounts[kind] * sizeof(int16_t), alignof(int16_t));
            map = static_cast<int16_t*>(memory);
            if (map)
                std::fill_n(map, kindCounts[kind], int16_t(-1));
        }
        *MapOfKind(record, kind) = map;
    }
    const uint32_t total = TotalCurves(*record.m_Clip);
    uint32_t curve = 0;
    uint32_t reached = 0;
    for (const GenericBinding& binding : slot.clip->GetBindingConstant().genericBindings)
    {
        const auto found = keys.find(binding);
        const uint32_t n = CurveCount(binding);
        // Both tests are needed: a binding may have a key from another clip and still not fit
        // within this one's curves.
        if (found != keys.end() && uint64_t(curve) + n <= total)
        {
            int16_t** map = MapOfKind(record, found->second.kind);
            // An unbound key has no map, so its index of -1 is not used.
            if (map && *map)
                (*map)[found->second.index] = int16_t(curve);
        }
        curve += n;
        // Constant keys do not extend the range to sample, since their values are kept apart from
        // the curves.
        if (found != keys.end() && found->second.state == kAnimatedBinding)
            reached = curve;
    }
    // Adding one turns the highest curve slot into a count, and -1 into 0. If the bindings reach
    // 10, the highest slot is 12 and 8 curves are animated, the count is max(10, 13, 8) = 13.
    int32_t largestSlot = -1;
    for (int32_t index : record.m_Clip->m_IndexArray)
        largestSlot = std::max(largestSlot, index);
    // Streamed and dense curves are sampled whole, bound or not.
    record.m_CurveCount = std::max({reached, uint32_t(largestSlot + 1), AnimatedCurves(*record.m_Clip)});
}

// Makes one mask per layer, with a flag for each value that the layer may write. The value IDs
// must be set beforehand, because they are compared with the path hashes of the skeleton mask.
void MakeLayerMasks(const kelvara::ControllerConstant& constant, kelvara::AnimationSet& set,
                    kelvara::memory::Allocator& allocator)
{
    const kelvara::ValueArrayConstant* values = set.m_ValuesConstant;
    const uint32_t count = values ? values->m_ValueArray.count : 0;
    for (uint32_t l = 0; l < set.m_LayerCount; ++l)
    {
        kelvara::ValueArrayMask* mask = kelvara::CreateValueArrayMask(values, allocator);
        set.m_LayerValuesMask[l] = mask;
        if (!mask)
            continue;
        const kelvara::SkeletonMask* skeleton = constant.m_LayerArray.data.Get()[l]->m_SkeletonMask.Get();
        const uint32_t elements = skeleton ? skeleton->m_Data.count : 0;
        for (uint32_t v = 0; v < count; ++v)
        {
            const kelvara::ValueConstant& value = values->m_ValueArray.data.Get()[v];
            // A missing or empty skeleton mask lets everything through, and floats pass whatever
            // the mask says.
            bool included = elements == 0 || value.m_Type == kelvara::FloatValue;
            for (uint32_t e = 0; e < elements && !included; ++e)
            {
                const kelvara::SkeletonMaskElement& element = skeleton->m_Data.data.Get()[e];
                // An element with weight 0 counts as absent, so a transform needs a listed path
                // and a positive weight.
                included = element.m_Weight > 0 && element.m_PathHash == value.m_ID;
            }
            bool* part = nullptr;
            switch (value.m_Type)
            {
            case kelvara::IntValue: part = mask->m_IntValues.Get(); break;
            case kelvara::FloatValue: part = mask->m_FloatValues.Get(); break;
            case kelvara::PositionValue: part = mask->m_PositionValues.Get(); break;
            case kelvara::QuaternionValue: part = mask->m_QuaternionValues.Get(); break;
            case kelvara::ScaleValue: part = mask->m_ScaleValues.Get(); break;
            default: break;
            }
            // The index counts within the value's kind, which is why the array for that kind is
            // chosen first.
            if (part)
                part[value.m_Index] = included;
        }
    }
}
}  // namespace

// Returns null without a constant, or when the set or the result record cannot be allocated. The
// same allocator must later be passed to DestroyControllerBindingSet.
ControllerBindingSet* CreateControllerBindingSet(const kelvara::ControllerConstant* constant,
                                                 const AnimationClipVector& clips,
                                                 kelvara::memory::Allocator& allocator)
{
    if (!constant)
        return nullptr;
    kelvara::AnimationSet* set = kelvara::CreateAnimationSet(*constant, allocator);
    if (!set)
        return nullptr;
    set->m_ObjectReferenceStride = 4;

    uint32_t slotCount = 0;
    for (uint32_t l = 0; l < set->m_LayerCount; ++l)
        slotCount += set->m_ClipPerLayer[l];
    // One pointer per slot for each; small controllers keep them on the stack.
    TemporaryArray<kelvara::AnimationSet::Clip*> records(slotCount);
    TemporaryArray<AnimationClip*> slotClips(slotCount);
    uint32_t present = 0;
    // Runs on across layers, matching the flat clip list: with 3 slots in layer 0, the first slot
    // of layer 1 takes clip 3.
    uint32_t k = 0;
    for (uint32_t l = 0; l < set->m_LayerCount; ++l)
    {
        for (uint32_t j = 0; j < set->m_ClipPerLayer[l]; ++j, ++k)
        {
            kelvara::AnimationSet::Clip& record = set->m_ClipConstant[l][j];
            record.m_ClipIndex = int32_t(k);
            // A stored clip list shorter than the slots leaves the rest empty.
            AnimationClip* clip = k < clips.size() ? clips[k].Get() : nullptr;
            const kelvara::ClipMuscleConstant* muscle = clip ? BindableMuscleClip(*clip) : nullptr;
            if (!muscle)
                continue;
            // The record keeps pointers into the clip, both here and for the object reference
            // mapping, so the clip's data must not move while the set is in use.
            record.m_Clip = muscle;
            const AnimationClipBindingConstant& bindings = clip->GetBindingConstant();
            record.m_ObjectReferenceCount = uint32_t(bindings.pptrCurveMapping.size());
            record.m_ObjectReferenceCurveMapping =
                reinterpret_cast<const uint8_t*>(bindings.pptrCurveMapping.data());
            // Both arrays are packed in step, so only their first 'present' entries are filled. A
            // clip used by two slots appears twice, each time with its own record.
            records[present] = &record;
            slotClips[present++] = clip;
        }
    }

    KeyMap keys;
    for (uint32_t s = 0; s < present; ++s)
        Collect(SlotClip{records[s], slotClips[s]}, keys);

    // Animated keys in key order, then the constant ones; kinds and indices by kind.
    std::vector<KeyMap::iterator> order;
    // Putting animated keys first lets a single count split the transform bindings. With A and C
    // animated and B constant, the order is A, C, B.
    for (BindingState pass : {kAnimatedBinding, kConstantBinding})
        for (auto it = keys.begin(); it != keys.end(); ++it)
            if (it->second.state == pass)
                order.push_back(it);
    uint32_t kindCounts[kelvara::UnboundValue + 1] = {};
    std::vector<GenericBinding> floatBindings;
    std::vector<GenericBinding> intBindings;
    std::vector<TransformBinding> transformBindings;
    std::vector<float> constantValues;
    uint32_t animatedTransforms = 0;
    for (KeyMap::iterator it : order)
    {
        const GenericBinding& binding = it->first;
        KeyState& key = it->second;
        // A transform attribute other than the three known ones is left unbound, and so is an
        // animator's self binding unless it is an object reference.
        if (IsTransform(binding))
        {
            key.kind = binding.attribute == kPositionAttribute   ? kelvara::PositionValue
                       : binding.attribute == kRotationAttribute ? kelvara::QuaternionValue
                       : binding.attribute == kScaleAttribute    ? kelvara::ScaleValue
                                                                 : kelvara::UnboundValue;
        }
        else if (binding.isPPtrCurve)
            key.kind = kelvara::IntValue;
        else if (IsAnimatorSelfBinding(binding))
            key.kind = kelvara::UnboundValue;
        else
            key.kind = kelvara::FloatValue;
        // Indices are given in the order in which bindings are appended below, so a float key's
        // index is also its place in floatBindings, and likewise for intBindings.
        if (key.kind != kelvara::UnboundValue)
            key.index = int32_t(kindCounts[key.kind]++);

        if (IsTransform(binding) && key.kind != kelvara::UnboundValue)
        {
            transformBindings.push_back({binding.path, binding.attribute});
            // The size after the last animated transform is the length of the animated part,
            // because no constant one comes before it.
            if (key.state == kAnimatedBinding)
                animatedTransforms = uint32_t(transformBindings.size());
            else
                constantValues.insert(constantValues.end(), key.constant, key.constant + CurveCount(binding));
        }
        else if (key.kind == kelvara::FloatValue)
            floatBindings.push_back(binding);
        else if (key.kind == kelvara::IntValue)
            intBindings.push_back(binding);
    }

    // Has to wait until all keys are numbered: the final counts size the maps.
    for (uint32_t s = 0; s < present; ++s)
        MapClipCurves(SlotClip{records[s], slotClips[s]}, keys, kindCounts, allocator);

    // The set's values: floats, then object references, then transforms.
    std::vector<uint32_t> types;
    // Runs parallel to the types. Within each kind the entries keep the order of the indices given
    // out above, so curve maps and value list agree.
    std::vector<uint32_t> ids;
    for (const GenericBinding& binding : floatBindings)
        types.push_back(kelvara::FloatValue), ids.push_back(binding.attribute);
    for (const GenericBinding& binding : intBindings)
        types.push_back(kelvara::IntValue), ids.push_back(binding.attribute);
    for (const TransformBinding& binding : transformBindings)
    {
        types.push_back(binding.attribute == kPositionAttribute   ? kelvara::PositionValue
                        : binding.attribute == kRotationAttribute ? kelvara::QuaternionValue
                                                                  : kelvara::ScaleValue);
        ids.push_back(binding.path);
    }
    set->m_ValuesConstant = kelvara::CreateValueArrayConstant(types.data(), uint32_t(types.size()), allocator);
    // The masks and the gravity weight lookup below search by these IDs, so they are filled in
    // first.
    if (set->m_ValuesConstant)
        for (uint32_t v = 0; v < set->m_ValuesConstant->m_ValueArray.count; ++v)
            set->m_ValuesConstant->m_ValueArray.data.Get()[v].m_ID = ids[v];

    MakeLayerMasks(*constant, *set, allocator);

    // A later curve for the same parameter wins.
    for (uint32_t f = 0; f < floatBindings.size(); ++f)
    {
        // Only floats bound to the animator itself can drive a controller parameter; the attribute
        // is the parameter's ID.
        if (floatBindings[f].classID != kAnimatorClass)
            continue;
        const int32_t parameter = kelvara::FindValueIndex(constant->m_Values.Get(), floatBindings[f].attribute);
        // Stores the index of the float value, not a clip's curve number. Parameters that no clip
        // animates keep the entry they had.
        if (parameter >= 0)
            set->m_ParameterCurveIndex[parameter] = int32_t(f);
    }
    const int32_t gravity = kelvara::FindValueIndex(
        set->m_ValuesConstant, kelvara::GetNamedValueID(kelvara::kGravityWeightNamedValue));
    // The search yields a position in the whole value list, while the set wants the index within
    // the value's kind.
    set->m_GravityWeightIndex = gravity >= 0 ? int32_t(set->m_ValuesConstant->m_ValueArray.data.Get()[gravity].m_Index)
                                             : -1;

    ControllerBindingSet* result = kelvara::memory::NewRecord<ControllerBindingSet>(allocator);
    if (!result)
    {
        kelvara::DestroyAnimationSet(set, allocator);
        return nullptr;
    }
    result->m_FloatBindingCount = uint32_t(floatBindings.size());
    result->m_FloatBindings = CopyToAllocator(floatBindings, allocator);
    result->m_IntBindingCount = uint32_t(intBindings.size());
    result->m_IntBindings = CopyToAllocator(intBindings, allocator);
    // Transform bindings from this index on are the constant ones.
    result->m_AnimatedTransformCount = animatedTransforms;
    result->m_TransformBindingCount = uint32_t(transformBindings.size());
    result->m_TransformBindings = CopyToAllocator(transformBindings, allocator);
    // Counts floats, not bindings. The values lie packed in the order of the constant transforms:
    // a position followed by a rotation takes floats 0 to 2 and 3 to 6.
    result->m_ConstantValueCount = uint32_t(constantValues.size());
    result->m_ConstantValues = CopyToAllocator(constantValues, allocator);
    result->m_AnimationSet = set;
    // Counts slots rather than distinct clips: one clip with events in two slots adds 2.
    for (uint32_t s = 0; s < present; ++s)
        result->m_EventClipCount += slotClips[s]->HasEvents() ? 1 : 0;
    return result;
}

// Frees what CreateControllerBindingSet allocated and accepts null. The clips are left alone, as
// the set only points into them.
void DestroyControllerBindingSet(ControllerBindingSet* set, kelvara::memory::Allocator& allocator)
{
    if (!set)
        return;
    kelvara::memory::SafeDeallocate(set->m_FloatBindings, allocator);
    kelvara::memory::SafeDeallocate(set->m_IntBindings, allocator);
    kelvara::memory::SafeDeallocate(set->m_TransformBindings, allocator);
    kelvara::memory::SafeDeallocate(set->m_ConstantValues, allocator);
    if (kelvara::AnimationSet* animationSet = set->m_AnimationSet)
    {
        // The slots' curve maps are the builder's; the set frees only its own arrays.
        for (uint32_t l = 0; l < animationSet->m_LayerCount; ++l)
            for (uint32_t j = 0; j < animationSet->m_ClipPerLayer[l]; ++j)
                for (uint32_t kind : kMappedKinds)
                    kelvara::memory::SafeDeallocate(*MapOfKind(animationSet->m_ClipConstant[l][j], kind), allocator);
        // Comes after the loop, which reaches the maps through the set's own arrays.
        kelvara::DestroyAnimationSet(animationSet, allocator);
    }
    allocator.Deallocate(set);
}
