// The per-frame work of the Animation component: advancing its states, starting queued plays,
// binding its clips' curves and blending the sampled values into the targets.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/TemporaryArray.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// States at or below this weight take no part in blending. UpdateAnimation relies on the value
// when it gives a stopped state a weight just above it.
constexpr float kMinimumWeight = 0.0001f;
constexpr float kMinimumRotationLength = 0.00001f;

bool Contributes(const AnimationState& state)
{
    return state.GetClip() && state.IsEnabled() && state.GetWeight() > kMinimumWeight;
}

// The layered weight rule: the highest layer takes weight first, lower layers share what is
// left; the result sums to 1 when anything takes part. Groups change only where a taking-part
// state's layer differs from its neighbour's before it.
void CalculateWeights(AnimationState* const* states, int count, const bool* participates, float* weights)
{
    TemporaryArray<int> groups(count);
    // One entry more than there are states, because even an empty list forms one group.
    TemporaryArray<float> sums(count + 1);
    int group = 0;
    for (int index = 0; index < count; ++index)
    {
        if (participates[index] && index > 0 && states[index]->GetLayer() != states[index - 1]->GetLayer())
            ++group;
        groups[index] = group;
    }
    const int groupCount = group + 1;
    for (int g = 0; g < groupCount; ++g)
        sums[g] = 0.0f;
    for (int index = 0; index < count; ++index)
    {
        if (participates[index])
            sums[groups[index]] += states[index]->GetWeight();
    }
    TemporaryArray<float> factors(groupCount);
    float remaining = 1.0f;
    for (int g = 0; g < groupCount; ++g)
    {
        // A group whose weights exceed 1 is scaled down to fit; a lighter one keeps its weights
        // and passes the rest on. With 0.75 on the upper layer and 1 on the lower, the factors are
        // 1 and 0.25, giving weights of 0.75 and 0.25. Two states of weight 1 on one layer get 0.5
        // each and leave nothing for lower layers.
        factors[g] = remaining / std::max(sums[g], 1.0f);
        remaining = std::max(remaining * (1.0f - sums[g]), 0.0f);
    }
    float total = 0.0f;
    for (int index = 0; index < count; ++index)
    {
        weights[index] = participates[index] ? states[index]->GetWeight() * factors[groups[index]] : 0.0f;
        total += weights[index];
    }
    // Scaling to a sum of 1 lets a lone state of weight 0.3 drive its target fully. When next to
    // nothing takes part, every weight becomes 0 instead of being divided by a tiny total.
    const float scale = total > kMinimumWeight ? 1.0f / total : 0.0f;
    for (int index = 0; index < count; ++index)
        weights[index] *= scale;
}

// The curve table holds untyped pointers, so the caller must choose the accessor by the kind of
// the bound curve at the same index. A wrong choice reads the curve as another type.
const AnimationCurveVec3& Vector3CurveAt(const AnimationState& state, size_t index)
{
    return *static_cast<const AnimationCurveVec3*>(state.GetCurves()[index]);
}
const AnimationCurveQuat& RotationCurveAt(const AnimationState& state, size_t index)
{
    return *static_cast<const AnimationCurveQuat*>(state.GetCurves()[index]);
}
const AnimationCurve& FloatCurveAt(const AnimationState& state, size_t index)
{
    return *static_cast<const AnimationCurve*>(state.GetCurves()[index]);
}

// The curves keep an evaluation cache, which is not part of their value.
template <class Curve>
auto EvaluateAt(const Curve& curve, float time)
{
    return const_cast<Curve&>(curve).EvaluateClamp(time);
}

bool HasCurve(const AnimationState& state, size_t index)
{
    // A state has no table until the first rebuild. An empty slot means the state does not animate
    // that property.
    return state.GetCurves() && state.GetCurves()[index];
}

// q and -q are the same rotation, so a quaternion pointing away from the sum is negated to keep
// the two from cancelling. The first one meets a zero sum, has a dot product of 0 and is added
// unchanged.
void AccumulateRotation(Quaternionf& sum, const Quaternionf& q, float weight)
{
    if (Dot(q, sum) < 0.0f)
        sum += -q * weight;
    else
        sum += q * weight;
}

Quaternionf NormalizeOrIdentity(const Quaternionf& q)
{
    // Opposed rotations can cancel to almost nothing. Identity is returned then, which avoids
    // dividing by a length near 0.
    const float length = Magnitude(q);
    return length < kMinimumRotationLength ? Quaternionf::identity : q / length;
}

// Writes a blended float and tells raw-field owners once per run of writes to the same object.
class FloatWriter
{
public:
    // The last object written has no later write to trigger its notification, so it is told when
    // the writer goes out of scope at the end of the blend.
    ~FloatWriter()
    {
        if (m_Pending)
            NotifyBoundObject(*m_Pending);
    }
    void Write(const LegacyBoundCurve& bound, float value)
    {
        // Other kinds of target neither send nor delay a notification. Raw writes to objects A, A,
        // B notify A once before B is written and B at the end, while A, B, A notifies A twice.
        const bool rawField = bound.Kind() == kLegacyFloatField || bound.Kind() == kLegacyBoolField;
        if (rawField && m_Pending && m_Pending->targetObject != bound.targetObject)
            NotifyBoundObject(*m_Pending);
        WriteBoundCurveValue(bound, value);
        // Points into the list of bound curves, which must not be changed while the writer lives.
        if (rawField)
            m_Pending = &bound;
    }

private:
    const LegacyBoundCurve* m_Pending = nullptr;
};

struct CurveOfKey
{
    LegacyBindingKey key;
    // Refers to the curve inside the clip's record, so it is valid only while the clip's curve
    // lists stay unchanged.
    const void* curve;
    int keyCount;
};

// The keys of a clip's curves in binding order: rotation, position, scale, then float curves.
// Missing hashes are computed and kept in the records.
template <class Visit>
void VisitClipCurves(AnimationClip& clip, Visit visit)
{
    auto transformCurves = [&](auto& records, const char* attribute) {
        for (auto& record : records)
        {
            // 0 stands for a hash not yet computed. The result is stored in the clip, so other
            // states that use the same clip find it ready.
            if (record.hash == 0)
                record.hash = LegacyBindingHash(record.path, attribute);
            CurveOfKey entry{{record.path, ClassID::Transform, attribute, nullptr, record.hash}, &record.curve,
                             record.curve.GetKeyCount()};
            visit(entry);
        }
    };
    transformCurves(clip.GetRotationCurves(), "m_LocalRotation");
    transformCurves(clip.GetPositionCurves(), "m_LocalPosition");
    transformCurves(clip.GetScaleCurves(), "m_LocalScale");
    // Unlike the transform curves, these carry their own class and script in the key, so equal
    // attribute names on different components bind separately.
    for (FloatCurve& record : clip.GetFloatCurves())
    {
        if (record.hash == 0)
            record.hash = LegacyBindingHash(record.path, record.attribute);
        CurveOfKey entry{{record.path, record.classID, record.attribute, record.script.Get(), record.hash},
                         &record.curve, record.curve.GetKeyCount()};
        visit(entry);
    }
}

int TransformChannelMask(const std::string& attribute)
{
    // The numbers 15 and 12 are the lengths of the names, so an attribute with a component suffix
    // matches as well. An unknown attribute adds no bit to the change mask.
    if (attribute.compare(0, 15, "m_LocalRotation") == 0)
        return 2;
    if (attribute.compare(0, 15, "m_LocalPosition") == 0)
        return 1;
    if (attribute.compare(0, 12, "m_LocalScale") == 0)
        return 8;
    return 0;
}

// Walks down from the given transform and stops at the first marked one on each branch. If a hip
// and the leg below it are both marked, only the hip is listed, so no listed transform lies
// beneath another.
void CollectAffectedRoots(Transform& transform, const std::unordered_set<Transform*>& marked,
                          std::vector<Transform*>& roots)
{
    if (marked.count(&transform))
    {
        roots.push_back(&transform);
        return;
    }
    for (int index = 0; index < transform.GetChildrenCount(); ++index)
    {
        if (Transform* child = transform.GetChild(index))
            CollectAffectedRoots(*child, marked, roots);
    }
}
}  // namespace

// Synchronised layers are aligned before any state advances. Then each state steps, queued plays
// may start, and the pose is sampled once if something contributes. Event handlers can run inside
// the walk and change the list of states, which is why it goes by index and rechecks what it kept.
void Animation::UpdateAnimation(double time)
{
    for (size_t index = 0; index < m_SyncedLayers.size(); ++index)
        SyncLayerTime(m_SyncedLayers[index]);

    // Sized by the states present now. Handlers may add more during the walk, so storing below is
    // bounded by this size.
    TemporaryArray<AnimationState*> stopped(m_AnimationStates.size());
    size_t stoppedCount = 0;
    bool needsSampling = false;
    for (size_t index = 0; index < m_AnimationStates.size();)
    {
        AnimationState* state = m_AnimationStates[index];
        if (state->IsEnabled())
        {
            // The state's update may run scripts that delete it. The watch is asked before the
            // pointer is used again.
            AnimationStateWatch watch(state);
            const bool stoppedNow = state->UpdateTime(time, *this);
            // An event handler removed the state: the states behind it moved down.
            if (!watch.Alive())
                continue;
            if (stoppedNow && !state->ShouldCleanup() && stoppedCount < stopped.Size())
                stopped[stoppedCount++] = state;
        }
        if (Contributes(*state))
            needsSampling = true;
        // The flags are collected before a finished state is destroyed, so a rebind or resort it
        // asked for is not lost with it.
        m_DirtyMask |= state->TakeDirtyMask();
        if (state->ShouldCleanup())
        {
            // The index is not advanced, because the next state moves into the freed place.
            DestroyState(index);
            continue;
        }
        ++index;
    }
    UpdateQueuedAnimations(needsSampling);

    // Handlers may have removed states that stopped earlier in the walk.
    size_t kept = 0;
    for (size_t index = 0; index < stoppedCount; ++index)
    {
        if (HasState(*stopped[index]))
            stopped[kept++] = stopped[index];
    }
    stoppedCount = kept;
    if (stoppedCount == 0)
    {
        if (needsSampling)
            SampleInternal();
        return;
    }
    // A state that ran out on this update is posed at its last frame once more.
    for (size_t index = 0; index < stoppedCount; ++index)
    {
        AnimationState& state = *stopped[index];
        state.SwapSavedWrappedTime();
        state.SetSavedWeight(state.GetWeight());
        // Just above the 0.0001 threshold, so the state passes the contribution test but hardly
        // disturbs others on the same curve. Where it is the only one, normalising raises this
        // weight to 1 and its last frame is applied in full.
        state.SetWeight(0.0001001f);
        state.SetEnabledFlag(true);
    }
    SampleInternal();
    // Undoes the temporary changes: the second swap brings back the wrapped time, the saved weight
    // returns, and the state ends up disabled.
    for (size_t index = 0; index < stoppedCount; ++index)
    {
        AnimationState& state = *stopped[index];
        state.SwapSavedWrappedTime();
        state.SetWeight(state.GetSavedWeight());
        state.SetEnabledFlag(false);
    }
}

// Gives the enabled states of a layer one common phase, the weighted mean of their normalised
// times and speeds. Take lengths 2 and 4, equal weights and speed 1: the normalised speeds 0.5 and
// 0.25 average to 0.375. The states then get speeds 0.75 and 1.5, and both need about 2.67 seconds
// for a cycle.
void Animation::SyncLayerTime(int layer)
{
    float weightSum = 0.0f;
    float speedSum = 0.0f;
    float timeSum = 0.0f;
    for (AnimationState* state : m_AnimationStates)
    {
        const float length = state->GetRangeStop();
        // A state of length 0 has no normalised time and would cause a division by zero.
        if (!state->IsEnabled() || state->GetLayer() != layer || !(length != 0.0f))
            continue;
        const float weight = state->GetWeight() > 0.0f ? state->GetWeight() : 0.0f;
        weightSum += weight;
        speedSum += weight * (state->GetSpeed() / length);
        timeSum += weight * float(state->GetTime() / length);
    }
    // Written as a negation so that a sum that is not a number also leaves the layer alone.
    if (!(weightSum > kMinimumWeight))
        return;
    const float normalizedSpeed = speedSum / weightSum;
    const float normalizedTime = timeSum / weightSum;
    for (AnimationState* state : m_AnimationStates)
    {
        // States left out of the mean are set too: one of weight 0 follows the common phase, and
        // one of length 0 gets time and speed 0.
        if (!state->IsEnabled() || state->GetLayer() != layer)
            continue;
        const float length = state->GetRangeStop();
        state->SetSyncedSpeed(length * normalizedSpeed);
        state->SetTime(length * normalizedTime);
    }
}

void Animation::UpdateQueuedAnimations(bool& needsSampling)
{
    // A negative value means not computed yet. Computed values start from 0 and only grow, so they
    // cannot be mistaken for it.
    float layerRemaining = -1.0f;
    float allRemaining = -1.0f;
    int lastLayer = std::numeric_limits<int>::min();
    // Finds how long the longest-running enabled state still has, over all layers and in the given
    // one. States that do not play just once count as infinite, and with nothing playing the
    // result is 0.
    auto compute = [&](int layer) {
        float all = 0.0f;
        float own = 0.0f;
        for (AnimationState* state : m_AnimationStates)
        {
            if (!state->IsEnabled())
                continue;
            const float contribution =
                (state->GetWrapMode() == kAnimationWrapDefault || state->GetWrapMode() == kAnimationWrapOnce)
                    ? float(state->GetRangeStop() - state->GetTime())
                    : std::numeric_limits<float>::infinity();
            all = std::max(all, contribution);
            if (state->GetLayer() == layer)
                own = std::max(own, contribution);
        }
        allRemaining = all;
        layerRemaining = own;
        lastLayer = layer;
    };
    for (size_t index = 0; index < m_Queued.size();)
    {
        // Copied, because the entry is erased from the queue before its fade starts.
        const QueuedAnimation entry = m_Queued[index];
        const int layer = entry.state->GetLayer();
        float remaining;
        // An entry that stops everything waits for all layers, any other only for its own. The
        // figure for all layers does not depend on the layer, so it needs no check against the
        // last one.
        if (entry.mode == kStopAll)
        {
            if (allRemaining < 0.0f)
                compute(layer);
            remaining = allRemaining;
        }
        else
        {
            if (layerRemaining < 0.0f || layer != lastLayer)
                compute(layer);
            remaining = layerRemaining;
        }
        // The fade begins early enough to overlap what is ending: a fade of 0.3 starts once 0.3
        // seconds or less remain. While a looping state counts, the remaining time is infinite and
        // a finite fade keeps waiting.
        if (entry.fadeLength >= remaining)
        {
            m_Queued.erase(m_Queued.begin() + index);
            CrossFade(*entry.state, entry.fadeLength, entry.mode, false);
            needsSampling = true;
            // The state just started changes what is playing, so later entries must measure again
            // and may now have to wait for it.
            layerRemaining = allRemaining = -1.0f;
            continue;
        }
        ++index;
    }
}

// A destroyed target no longer resolves from its instance ID to the stored pointer. The pointer is
// only compared, not followed, and one mismatch drops all bindings and requests a rebind.
void Animation::ValidateBoundCurves()
{
    for (const LegacyBoundCurve& bound : m_BoundCurves)
    {
        if (bound.targetObject && Object::IDToPointer(bound.targetInstanceID) != bound.targetObject)
        {
            ClearBoundCurves();
            m_DirtyMask |= kAnimationRebind;
            return;
        }
    }
}

// Higher layers come first, which CalculateWeights needs to hand out weight from the top. Within a
// layer the name decides, in descending order.
void Animation::SortAnimationStates()
{
    std::sort(m_AnimationStates.begin(), m_AnimationStates.end(), [](const AnimationState* a, const AnimationState* b) {
        if (a->GetLayer() != b->GetLayer())
            return a->GetLayer() > b->GetLayer();
        return a->GetName() > b->GetName();
    });
    m_DirtyMask &= ~kAnimationResort;
    // The slots of the active states follow the sorted order, so emptying the cache forces the
    // curve masks to be built again.
    m_ActiveAnimationStatesSize = 0;
}

// The order of steps matters: stale bindings are dropped before the rebuild they request, and
// sorting precedes the choice of active states. Blending writes the values that the additive
// states then build on, and transforms are notified last, when their values are final.
void Animation::SampleInternal()
{
    ValidateBoundCurves();
    if (m_DirtyMask & kAnimationRebind)
        RebuildBoundCurves();
    if (m_DirtyMask & kAnimationResort)
        SortAnimationStates();
    if (m_BoundCurves.empty())
        return;
    int count = 0;
    bool tooMany = false;
    RebuildActiveStateCache(count, tooMany);
    // With more blending states than slots, the per-curve masks cannot be used and weights are
    // worked out over all states.
    if (tooMany)
        BlendGeneral();
    else if (count > 0)
        BlendMasked(count);
    BlendAdditive();
    const int mask = m_AffectedChangeMask | (m_AnimatePhysics ? 0x10 : 0);
    for (Transform* root : m_AffectedRootTransforms)
        root->NotifyTransformChanged(mask);
}

void Animation::RebuildActiveStateCache(int& count, bool& tooMany)
{
    AnimationState* active[kMaxActiveStates];
    count = 0;
    tooMany = false;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!Contributes(*state) || state->GetBlendMode() != kAnimationBlend)
            continue;
        // Each slot is one bit of a curve's mask, so the number of states is limited. Emptying the
        // cache makes the masks be rebuilt when the count fits again.
        if (count == kMaxActiveStates)
        {
            tooMany = true;
            m_ActiveAnimationStatesSize = 0;
            return;
        }
        active[count++] = state;
    }
    // The masks depend on which states are active and in what order, not on their weights or
    // times. With the same states as last time they are still right.
    if (count == m_ActiveAnimationStatesSize &&
        std::equal(active, active + count, m_ActiveAnimationStates))
        return;
    std::copy(active, active + count, m_ActiveAnimationStates);
    m_ActiveAnimationStatesSize = count;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        // A curve that the states in slots 0 and 2 animate gets the mask 5. With a mask of 0 it is
        // skipped and its target keeps its value.
        uint32_t mask = 0;
        for (int slot = 0; slot < count; ++slot)
        {
            if (HasCurve(*m_ActiveAnimationStates[slot], index))
                mask |= 1u << slot;
        }
        m_BoundCurves[index].mask = mask;
    }
}

void Animation::BlendMasked(int count)
{
    AnimationState* const* states = m_ActiveAnimationStates;
    float weights[kMaxActiveStates];
    bool participates[kMaxActiveStates];
    // Curves with mask 0 are skipped, so the first curve handled always differs from this and gets
    // its weights computed.
    uint32_t previousMask = 0;
    FloatWriter floats;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        LegacyBoundCurve& bound = m_BoundCurves[index];
        if (bound.mask == 0 || bound.Kind() == kLegacyUnbound)
            continue;
        // States do not change during the loop, so equal masks mean equal weights. Neighbouring
        // curves with the same mask share one calculation.
        if (bound.mask != previousMask)
        {
            for (int slot = 0; slot < count; ++slot)
                participates[slot] = (bound.mask >> slot) & 1u;
            CalculateWeights(states, count, participates, weights);
            previousMask = bound.mask;
        }
        switch (bound.Kind())
        {
            case kLegacyLocalPosition:
            case kLegacyLocalScale:
            {
                Vector3f sum(0, 0, 0);
                for (int slot = 0; slot < count; ++slot)
                {
                    if (participates[slot])
                        sum += EvaluateAt(Vector3CurveAt(*states[slot], index), states[slot]->GetWrappedTime()) * weights[slot];
                }
                *reinterpret_cast<Vector3f*>(bound.value) = sum;
                // The value was written straight into the transform's memory, so its scale kind
                // has to be brought up to date separately.
                if (bound.Kind() == kLegacyLocalScale)
                    static_cast<Transform*>(bound.targetObject)->UpdateTransformScaleKind();
                break;
            }
            case kLegacyLocalRotation:
            {
                Quaternionf sum(0, 0, 0, 0);
                for (int slot = 0; slot < count; ++slot)
                {
                    if (participates[slot])
                        AccumulateRotation(sum, EvaluateAt(RotationCurveAt(*states[slot], index), states[slot]->GetWrappedTime()),
                                           weights[slot]);
                }
                *reinterpret_cast<Quaternionf*>(bound.value) = NormalizeOrIdentity(sum);
                break;
            }
            // Everything that is neither unbound nor a transform channel is a single float, and
            // its owner may need to be told.
            default:
            {
                float sum = 0.0f;
                for (int slot = 0; slot < count; ++slot)
                {
                    if (participates[slot])
                        sum += EvaluateAt(FloatCurveAt(*states[slot], index), states[slot]->GetWrappedTime()) * weights[slot];
                }
                floats.Write(bound, sum);
                break;
            }
        }
    }
}

// Handles any number of states by testing every state for every curve. It applies the same weight
// rule as the masked path but keeps nothing between curves, so it costs more.
void Animation::BlendGeneral()
{
    const int count = int(m_AnimationStates.size());
    AnimationState* const* states = m_AnimationStates.data();
    TemporaryArray<float> weights(count);
    TemporaryArray<bool> participates(count);
    FloatWriter floats;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        LegacyBoundCurve& bound = m_BoundCurves[index];
        if (bound.Kind() == kLegacyUnbound)
            continue;
        for (int i = 0; i < count; ++i)
            participates[i] = Contributes(*states[i]) && HasCurve(*states[i], index) &&
                              states[i]->GetBlendMode() == kAnimationBlend;
        CalculateWeights(states, count, participates.Data(), weights.Data());
        bool any = false;
        Vector3f vector(0, 0, 0);
        Quaternionf rotation(0, 0, 0, 0);
        float value = 0.0f;
        for (int i = 0; i < count; ++i)
        {
            // Also skips states that do not take part, whose weight is 0 and whose curve slot may
            // be empty.
            if (!(weights[i] > kMinimumWeight))
                continue;
            any = true;
            const float time = states[i]->GetWrappedTime();
            if (bound.Kind() == kLegacyLocalPosition || bound.Kind() == kLegacyLocalScale)
                vector += EvaluateAt(Vector3CurveAt(*states[i], index), time) * weights[i];
            else if (bound.Kind() == kLegacyLocalRotation)
                AccumulateRotation(rotation, EvaluateAt(RotationCurveAt(*states[i], index), time), weights[i]);
            else
                value += EvaluateAt(FloatCurveAt(*states[i], index), time) * weights[i];
        }
        // Without a contributor the sums are still zero, and writing them would overwrite the
        // target with a value no curve gave.
        if (!any)
            continue;
        if (bound.Kind() == kLegacyLocalPosition || bound.Kind() == kLegacyLocalScale)
        {
            *reinterpret_cast<Vector3f*>(bound.value) = vector;
            if (bound.Kind() == kLegacyLocalScale)
                static_cast<Transform*>(bound.targetObject)->UpdateTransformScaleKind();
        }
        else if (bound.Kind() == kLegacyLocalRotation)
        {
            *reinterpret_cast<Quaternionf*>(bound.value) = NormalizeOrIdentity(rotation);
        }
        else
        {
            floats.Write(bound, value);
        }
    }
}

// Adds each additive state's change since its first key on top of the value already in the target.
// Layers do not share weight here: each state's own weight, limited to 0 to 1, scales its change.
void Animation::BlendAdditive()
{
    TemporaryArray<AnimationState*> additive(m_AnimationStates.size());
    size_t count = 0;
    for (AnimationState* state : m_AnimationStates)
    {
        if (Contributes(*state) && state->GetBlendMode() == kAnimationAdditive)
            additive[count++] = state;
    }
    if (count == 0)
        return;
    for (size_t index = 0; index < m_BoundCurves.size(); ++index)
    {
        LegacyBoundCurve& bound = m_BoundCurves[index];
        const int kind = bound.Kind();
        // Additive states act on position, rotation and scale only; their float curves are left
        // out.
        if (kind != kLegacyLocalPosition && kind != kLegacyLocalRotation && kind != kLegacyLocalScale)
            continue;
        bool any = false;
        if (kind == kLegacyLocalRotation)
        {
            Quaternionf value = *reinterpret_cast<Quaternionf*>(bound.value);
            for (size_t i = 0; i < count; ++i)
            {
                if (!HasCurve(*additive[i], index))
                    continue;
                any = true;
                const float weight = std::min(std::max(additive[i]->GetWeight(), 0.0f), 1.0f);
                const AnimationCurveQuat& curve = RotationCurveAt(*additive[i], index);
                // Key 0 exists, because the rebuild leaves curves with fewer than two keys out of
                // the table.
                const Quaternionf key0 = curve.GetKey(0).value;
                const float keyLength = SqrMagnitude(key0);
                // Dividing the conjugate by the squared length gives the true inverse even for a
                // key that is not normalised. A zero key has none, so identity stands in.
                const Quaternionf inverse = keyLength > 0.0f ? Conjugate(key0) / keyLength : Quaternionf::identity;
                Quaternionf relative = inverse * EvaluateAt(curve, additive[i]->GetWrappedTime());
                // Choosing the sign with a positive w makes the blend from identity take the
                // shorter way round.
                if (relative.w < 0.0f)
                    relative = -relative;
                // A straight blend from identity, normalised afterwards. For a turn of 90 degrees
                // about z at weight 0.5, z is about 0.354 and w about 0.854, which normalises to a
                // turn of 45 degrees.
                const Quaternionf scaled = Quaternionf::identity + (relative - Quaternionf::identity) * weight;
                value = value * NormalizeOrIdentity(scaled);
            }
            if (any)
                *reinterpret_cast<Quaternionf*>(bound.value) = NormalizeOrIdentity(value);
            continue;
        }
        Vector3f value = *reinterpret_cast<Vector3f*>(bound.value);
        for (size_t i = 0; i < count; ++i)
        {
            if (!HasCurve(*additive[i], index))
                continue;
            any = true;
            const float weight = std::min(std::max(additive[i]->GetWeight(), 0.0f), 1.0f);
            const AnimationCurveVec3& curve = Vector3CurveAt(*additive[i], index);
            // Only the distance from the first key counts: with 1 at the first key, 3 now and a
            // weight of 0.5, the target gains 1.
            value += (EvaluateAt(curve, additive[i]->GetWrappedTime()) - curve.GetKey(0).value) * weight;
        }
        if (!any)
            continue;
        *reinterpret_cast<Vector3f*>(bound.value) = value;
        if (kind == kLegacyLocalScale)
            static_cast<Transform*>(bound.targetObject)->UpdateTransformScaleKind();
    }
}

// Works in two passes over the clips. The first gives each distinct property one index and binds
// it to its target. The second gives every state a table of curve pointers with those same
// indices, so blending can look up any state's curve for a property directly.
void Animation::RebuildBoundCurves()
{
    std::unordered_map<LegacyBindingKey, int, LegacyBindingKeyHasher> indices;
    std::vector<LegacyBindingKey> keys;
    for (AnimationState* state : m_AnimationStates)
    {
        if (!state->GetClip())
            continue;
        VisitClipCurves(*state->GetClip(), [&](const CurveOfKey& entry) {
            // emplace succeeds only for a key not seen before, so clips that animate the same
            // property share one index. That index is the key's position in the list.
            if (indices.emplace(entry.key, int(keys.size())).second)
                keys.push_back(entry.key);
        });
    }
    ClearBoundCurves();
    m_BoundCurves.assign(keys.size(), LegacyBoundCurve());
    Orvun::GameObject* gameObject = GetGameObject();
    Transform* root = gameObject ? gameObject->GetTransform() : nullptr;
    if (root)
    {
        std::unordered_set<Transform*> marked;
        for (size_t index = 0; index < keys.size(); ++index)
        {
            BindCurveKey(keys[index], *root, m_BoundCurves[index]);
            // Only bound transforms are marked, and their channels are gathered into one mask
            // shared by all notified roots.
            if (keys[index].classID == ClassID::Transform && m_BoundCurves[index].targetObject)
            {
                marked.insert(static_cast<Transform*>(m_BoundCurves[index].targetObject));
                m_AffectedChangeMask |= TransformChannelMask(keys[index].attribute);
            }
        }
        CollectAffectedRoots(*root, marked, m_AffectedRootTransforms);
    }
    for (AnimationState* state : m_AnimationStates)
    {
        // The trailing parentheses set every pointer to null, which HasCurve reads as not
        // animated. A state without a clip gets an empty table too, and the size is at least 1.
        AnimationState::CurvePointer* curves = new AnimationState::CurvePointer[keys.size() ? keys.size() : 1]();
        state->SetCurves(curves, true);
        if (!state->GetClip())
            continue;
        VisitClipCurves(*state->GetClip(), [&](const CurveOfKey& entry) {
            // A curve of fewer than two keys is never sampled.
            if (entry.keyCount < 2)
                return;
            const int index = indices[entry.key];
            const LegacyBoundCurve& bound = m_BoundCurves[index];
            const int kind = bound.Kind();
            // A transform outside the state's mix leaves the slot null, so the state takes no
            // share of the weight there and others fill it. Float curves are not filtered this
            // way.
            if ((kind == kLegacyLocalPosition || kind == kLegacyLocalRotation || kind == kLegacyLocalScale) &&
                !state->ShouldMixTransform(*static_cast<Transform*>(bound.targetObject)))
                return;
            curves[index] = entry.curve;
        });
    }
    // The bound curves are new and have no masks yet, so the next sample must not reuse the cached
    // active states.
    m_ActiveAnimationStatesSize = 0;
    m_DirtyMask &= ~kAnimationRebind;
}
