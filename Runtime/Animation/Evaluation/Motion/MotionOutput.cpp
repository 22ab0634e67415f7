/*
 * Combines motion outputs in two stages: a weighted blend of several outputs into one, then the
 * stacking of layers, each overriding or adding to the result so far. In both, a Selection built
 * from the root motion flag, the human flag and the mask decides which transforms take part, and
 * ForEachSelected applies one operation to those. Copying and layering leave the other transforms
 * as they were, while the blend resets them. Layer 0 has to be applied first, because it replaces
 * the whole output that later layers build on.
 */
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"

#include <algorithm>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
// Which parts of a motion output an operation touches.
struct Selection
{
    // The delta serves both root motion and a human whose mask has the root bit. With root motion
    // off and that bit set, m_DX, the gravity weight and m_TargetX are selected, but not the three
    // motion transforms.
    Selection(bool rootMotion, bool human, const HumanPoseMask& mask)
        : delta(rootMotion || (human && mask.Test(kRootBit))),
          motion(rootMotion),
          previous(human && MaskHasLegs(mask)),
          target(human && mask.Test(kRootBit))
    {
    }
    // m_DX with the gravity weight; m_MotionX, m_MotionStartX and m_MotionStopX; the three
    // previous-time transforms; m_TargetX.
    bool delta, motion, previous, target;
};

// Calls function(destination part, source part) for each selected transform.
template <class Function>
void ForEachSelected(MotionOutput& destination, const MotionOutput& source, const Selection& selection,
                     Function function)
{
    if (selection.delta)
        function(destination.m_DX, source.m_DX);
    if (selection.motion)
    {
        function(destination.m_MotionX, source.m_MotionX);
        function(destination.m_MotionStartX, source.m_MotionStartX);
        function(destination.m_MotionStopX, source.m_MotionStopX);
    }
    if (selection.previous)
    {
        function(destination.m_PrevRootX, source.m_PrevRootX);
        function(destination.m_PrevLeftFootX, source.m_PrevLeftFootX);
        function(destination.m_PrevRightFootX, source.m_PrevRightFootX);
    }
    if (selection.target)
        function(destination.m_TargetX, source.m_TargetX);
}
}  // namespace

MotionOutput* CreateMotionOutput(memory::Allocator& allocator)
{
    return memory::NewRecord<MotionOutput>(allocator);
}

void DestroyMotionOutput(MotionOutput* output, memory::Allocator& allocator)
{
    memory::SafeDeallocate(output, allocator);
}

void MotionOutputClear(MotionOutput& output)
{
    output = MotionOutput();
}

void MotionOutputCopy(MotionOutput& destination, const MotionOutput& source, bool rootMotion, bool human,
                      const HumanPoseMask& mask)
{
    const Selection selection(rootMotion, human, mask);
    ForEachSelected(destination, source, selection, [](xform& to, const xform& from) { to = from; });
    if (selection.delta)
        destination.m_GravityWeight = source.m_GravityWeight;
}

void MotionOutputBlend(MotionOutput& destination, const MotionOutput* const* outputs, const float* weights,
                       uint32_t count, bool rootMotion, bool human, const HumanPoseMask& mask)
{
    const Selection selection(rootMotion, human, mask);
    // Unselected parts get the same start and keep it: nothing reads them afterwards.
    xform start;
    // The rotation starts at zero rather than identity because it is a running sum. Scale is not
    // accumulated below, so it stays 1 in the result.
    start.q = float4{0, 0, 0, 0};
    for (xform* part : {&destination.m_DX, &destination.m_MotionX, &destination.m_MotionStartX,
                        &destination.m_MotionStopX, &destination.m_PrevRootX, &destination.m_PrevLeftFootX,
                        &destination.m_PrevRightFootX, &destination.m_TargetX})
        *part = start;
    destination.m_GravityWeight = 0;

    float sum = 0;
    for (uint32_t k = 0; k < count; ++k)
    {
        const float w = weights[k];
        sum += w;
        ForEachSelected(destination, *outputs[k], selection, [w](xform& to, const xform& from) {
            // q and -q are the same rotation but would cancel in a sum, so each one is added with
            // the sign that agrees with the sum so far. The first meets a zero sum, whose dot
            // product is 0, and keeps its own sign.
            const Float4 q = Load(from.q), accumulated = Load(to.q);
            Store(to.t, Load(to.t) + Splat(w) * Load(from.t));
            Store(to.q, accumulated + Splat(Dot(accumulated, q) < 0 ? -w : w) * q);
        });
        if (selection.delta)
            destination.m_GravityWeight += w * outputs[k]->m_GravityWeight;
    }
    // Weight missing from 1 goes to the identity rotation: a half turn about y at weight 0.25 sums
    // to (0, 0.25, 0, 0.75), about 37 degrees once normalised. With no outputs this gives identity
    // instead of a division by zero. Translation gets no such step, since a missing share simply
    // adds nothing.
    const float rest = std::min(1.0f, std::max(0.0f, 1 - sum));
    ForEachSelected(destination, destination, selection, [rest](xform& to, const xform&) {
        Store(to.q, Normalize(Load(to.q) + Float4{0, 0, 0, rest}));
    });
    // Unlike translation, the gravity weight becomes a true average: two outputs of gravity weight
    // 1 at 0.25 each give 0.5 / 0.5 = 1.
    if (sum > 0)
        destination.m_GravityWeight /= sum;
}

void BlendLayerMotion(const MotionOutput& layer, uint32_t layerIndex, float weight, bool additive,
                      MotionOutput& output, bool rootMotion, bool human, const HumanPoseMask& mask)
{
    // The base layer is copied whole, whatever its weight, flags or mask.
    if (layerIndex == 0)
    {
        output = layer;
        return;
    }
    if (weight <= 0)
        return;
    if (additive)
        MotionOutputAddLayer(output, layer, weight, rootMotion, human, mask);
    else
        MotionOutputLerpLayer(output, layer, weight, rootMotion, human, mask);
}

void MotionOutputAddLayer(MotionOutput& output, const MotionOutput& layer, float weight, bool rootMotion,
                          bool human, const HumanPoseMask& mask)
{
    const Selection selection(rootMotion, human, mask);
    // The weighted layer is composed on the right, so its translation is scaled and turned by the
    // output's own transform before being added. At weight 0.5 a layer scale of 4 multiplies the
    // output's scale by 2.
    ForEachSelected(output, layer, selection,
                    [weight](xform& to, const xform& from) { to = Compose(to, XformWeight(from, weight)); });
    if (selection.delta)
        output.m_GravityWeight += weight * layer.m_GravityWeight;
}

void MotionOutputLerpLayer(MotionOutput& output, const MotionOutput& layer, float weight, bool rootMotion,
                           bool human, const HumanPoseMask& mask)
{
    // From full weight on the layer's values are taken exactly, so a weight above 1 never
    // extrapolates.
    if (weight >= 1)
    {
        MotionOutputCopy(output, layer, rootMotion, human, mask);
        return;
    }
    const Selection selection(rootMotion, human, mask);
    const Float4 w = Splat(weight);
    ForEachSelected(output, layer, selection, [w, weight](xform& to, const xform& from) {
        // The layer's rotation is negated when it points away from the output's, so that the blend
        // takes the shorter way round.
        const Float4 q = Load(to.q), other = Load(from.q);
        Store(to.t, Load(to.t) + w * (Load(from.t) - Load(to.t)));
        Store(to.q, Normalize(q + w * ((Dot(other, q) < 0 ? -other : other) - q)));
        // Scale is mixed as a product of powers: halfway between 1 and 4 is 2, not 2.5.
        Store(to.s, Pow(Load(to.s), 1 - weight) * Pow(Load(from.s), weight));
    });
    if (selection.delta)
        output.m_GravityWeight += weight * (layer.m_GravityWeight - output.m_GravityWeight);
}
}  // namespace kelvara
