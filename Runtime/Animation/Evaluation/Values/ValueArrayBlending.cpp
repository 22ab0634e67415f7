/*
 * Mixes sets of animated values part by part. Positions and floats combine by weighted sums,
 * scales by multiplying powers, rotations by normalized sums or quaternion products, and ints by
 * picking one input. BlendValueArrays builds one set from several. BlendValueArrayLayer lays a set
 * over an output that earlier layers may have written, so layer order matters. SubtractValueArray
 * produces the differences that the additive layer mode puts back. State passes between calls only
 * through the caller's arrays and the first-write mask.
 */
#include "Runtime/Animation/Evaluation/Values/ValueArrayBlending.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
// The rotation scaled by t, its real part kept.
Float4 Weighted(Float4 q, float t)
{
    // Shrinking the imaginary part scales the tangent of the half angle, which approximates a
    // fraction of the turn. For 90 degrees about x, (0.707, 0, 0, 0.707), t = 0.5 gives (0.447, 0,
    // 0, 0.894), about 53 degrees rather than 45.
    return Normalize(Float4{t * q[0], t * q[1], t * q[2], q[3]});
}

Float4 Abs(Float4 s)
{
    return Float4{std::fabs(s[0]), std::fabs(s[1]), std::fabs(s[2]), std::fabs(s[3])};
}

// |s| to the power t, component by component.
Float4 Power(Float4 s, float t)
{
    // The absolute value keeps pow defined for negative scales; callers put the sign back. A power
    // of 0 gives the neutral factor 1.
    return Float4{std::pow(std::fabs(s[0]), t), std::pow(std::fabs(s[1]), t), std::pow(std::fabs(s[2]), t),
                  std::pow(std::fabs(s[3]), t)};
}

// Null for an empty part, so the pointer may be read only inside a loop bounded by that part's
// count.
template <class Array>
float4* Positions(const Array* a) { return a->m_PositionCount ? a->m_PositionValues.Get() : nullptr; }
template <class Array>
float4* Quaternions(const Array* a) { return a->m_QuaternionCount ? a->m_QuaternionValues.Get() : nullptr; }
template <class Array>
float4* Scales(const Array* a) { return a->m_ScaleCount ? a->m_ScaleValues.Get() : nullptr; }

const bool* Flags(uint32_t count, const OffsetPtr<bool>& link) { return count ? link.Get() : nullptr; }

void BlendInts(const ValueArray* const* values, const float* weights, uint32_t count, const ValueArrayMask* mask,
               ValueArray* output)
{
    if (count == 0)
        return;
    uint32_t best = 0;
    // Ints are not averaged: the heaviest array supplies them all, and the defaults take no part.
    // The strict comparison lets the earliest win a tie, so weights 0.4, 0.4, 0.2 pick array 0.
    for (uint32_t k = 1; k < count; ++k)
        if (weights[k] > weights[best])
            best = k;
    const bool* flags = Flags(mask->m_IntCount, mask->m_IntValues);
    int32_t* out = output->m_IntCount ? output->m_IntValues.Get() : nullptr;
    const int32_t* source = values[best]->m_IntCount ? values[best]->m_IntValues.Get() : nullptr;
    for (uint32_t i = 0; i < output->m_IntCount; ++i)
        if (flags[i])
            out[i] = source[i];
}
}  // namespace

// Each part is walked array by array, accumulating into the output's masked entries, so that the
// inner loops run over contiguous entries with their pointers resolved once.
void BlendValueArrays(const ValueArray* defaults, ValueArray* output, const ValueArray* const* values,
                      const float* weights, uint32_t count, const ValueArrayMask* mask)
{
    float sum = 0;
    for (uint32_t k = 0; k < count; ++k)
        sum += weights[k];
    // Weights 0.5 and 0.3 leave 0.2 for the defaults, walked as one more source at the end. With
    // no arrays the defaults get weight 1. A sum above 1 is not scaled back, which enlarges
    // positions and floats.
    const bool topUp = sum < 1.0f;
    const float rest = 1.0f - sum;
    const uint32_t sources = count + (topUp ? 1 : 0);
    auto source = [&](uint32_t k) { return k < count ? values[k] : defaults; };
    auto weightOf = [&](uint32_t k) { return k < count ? weights[k] : rest; };

    const bool* flags = Flags(mask->m_PositionCount, mask->m_PositionValues);
    float4* out = Positions(output);
    // Masked entries are cleared before the inputs are read, so the output must not also be an
    // input or the defaults.
    for (uint32_t i = 0; i < output->m_PositionCount; ++i)
        if (flags[i])
            out[i] = float4{0, 0, 0, 0};
    for (uint32_t k = 0; k < sources; ++k)
    {
        const float4* in = Positions(source(k));
        const Float4 w = Splat(weightOf(k));
        for (uint32_t i = 0; i < output->m_PositionCount; ++i)
            if (flags[i])
                Store(out[i], Load(out[i]) + w * Load(in[i]));
    }

    flags = Flags(mask->m_QuaternionCount, mask->m_QuaternionValues);
    out = Quaternions(output);
    for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
        if (flags[i])
            out[i] = float4{0, 0, 0, 0};
    for (uint32_t k = 0; k < sources; ++k)
    {
        const float4* in = Quaternions(source(k));
        const Float4 w = Splat(weightOf(k));
        for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
        {
            if (!flags[i])
                continue;
            // q and -q are the same rotation, so an input pointing away from the running sum is
            // subtracted. Otherwise half of (0, 0, 0, 1) and half of (0, 0, 0, -1) would cancel to
            // zero.
            const Float4 a = Load(out[i]);
            const Float4 q = Load(in[i]);
            Store(out[i], Dot(a, q) < 0 ? a - w * q : a + w * q);
        }
    }
    for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
        if (flags[i])
            Store(out[i], Normalize(Load(out[i])));

    // The magnitudes multiply; each component keeps the sign of its last factor.
    flags = Flags(mask->m_ScaleCount, mask->m_ScaleValues);
    out = Scales(output);
    for (uint32_t i = 0; i < output->m_ScaleCount; ++i)
        if (flags[i])
            out[i] = float4{1, 1, 1, 1};
    for (uint32_t k = 0; k < sources; ++k)
    {
        const float4* in = Scales(source(k));
        const float w = weightOf(k);
        for (uint32_t i = 0; i < output->m_ScaleCount; ++i)
        {
            if (!flags[i])
                continue;
            const Float4 s = Load(in[i]);
            const Float4 sign = Sign(s);
            // This builds a weighted geometric mean: 4 and 1 at 0.5 each give 2 * 1 = 2, where a
            // sum would give 2.5. With a top-up the defaults come last and so decide the sign.
            Store(out[i], sign * Abs(Load(out[i]) * sign * Power(s, w)));
        }
    }

    flags = Flags(mask->m_FloatCount, mask->m_FloatValues);
    float* floats = output->m_FloatCount ? output->m_FloatValues.Get() : nullptr;
    for (uint32_t i = 0; i < output->m_FloatCount; ++i)
        if (flags[i])
            floats[i] = 0;
    for (uint32_t k = 0; k < sources; ++k)
    {
        const float* in = source(k)->m_FloatCount ? source(k)->m_FloatValues.Get() : nullptr;
        const float w = weightOf(k);
        for (uint32_t i = 0; i < output->m_FloatCount; ++i)
            if (flags[i])
                floats[i] += w * in[i];
    }

    BlendInts(values, weights, count, mask, output);
}

// An entry starts from its default on the first write and from the accumulated output afterwards.
// With a default of 2, a layer of 6 at 0.5 gives 4, and a following layer of 8 at 0.25 gives 5.
// The caller sets the first-write mask before the first layer and hands the same mask to the later
// ones.
void BlendValueArrayLayer(const ValueArray* defaults, const ValueArray* layer, const ValueArrayMask* layerMask,
                          float weight, bool additive, ValueArray* output, ValueArrayMask* firstWrite)
{
    const Float4 w = Splat(weight);
    const bool* flags = Flags(layerMask->m_PositionCount, layerMask->m_PositionValues);
    bool* fresh = firstWrite->m_PositionCount ? firstWrite->m_PositionValues.Get() : nullptr;
    for (uint32_t i = 0; i < layer->m_PositionCount; ++i)
    {
        if (!flags[i])
            continue;
        const Float4 base = Load(fresh[i] ? Positions(defaults)[i] : Positions(output)[i]);
        const Float4 s = Load(Positions(layer)[i]);
        // From weight 1 up an override copies the layer's value exactly and never overshoots; an
        // additive layer has no such cap.
        Store(Positions(output)[i], additive ? base + w * s : weight < 1 ? base + w * (s - base) : s);
        fresh[i] = false;
    }

    flags = Flags(layerMask->m_QuaternionCount, layerMask->m_QuaternionValues);
    fresh = firstWrite->m_QuaternionCount ? firstWrite->m_QuaternionValues.Get() : nullptr;
    for (uint32_t i = 0; i < layer->m_QuaternionCount; ++i)
    {
        if (!flags[i])
            continue;
        const Float4 base = Load(fresh[i] ? Quaternions(defaults)[i] : Quaternions(output)[i]);
        Float4 s = Load(Quaternions(layer)[i]);
        Float4 result = s;
        // The difference goes on the right to match SubtractValueArray: reference *
        // (conjugate(reference) * value) gives the value back.
        if (additive)
            result = Multiply(base, Weighted(s, weight));
        else if (weight < 1)
        {
            if (Dot(base, s) < 0)
                s = -s;
            result = Normalize(base + w * (s - base));
        }
        Store(Quaternions(output)[i], result);
        fresh[i] = false;
    }

    flags = Flags(layerMask->m_ScaleCount, layerMask->m_ScaleValues);
    fresh = firstWrite->m_ScaleCount ? firstWrite->m_ScaleValues.Get() : nullptr;
    for (uint32_t i = 0; i < layer->m_ScaleCount; ++i)
    {
        if (!flags[i])
            continue;
        const Float4 base = Load(fresh[i] ? Scales(defaults)[i] : Scales(output)[i]);
        const Float4 s = Load(Scales(layer)[i]);
        Float4 result = s;
        // An override interpolates sizes by powers: base 2 and layer 8 at 0.5 give 1.41 * 2.83 =
        // 4. The sign cannot be blended, so it switches to the layer's only above 0.5.
        if (additive)
            result = base * Sign(s) * Power(s, weight);
        else if (weight < 1)
            result = (weight > 0.5f ? Sign(s) : Sign(base)) * Power(base, 1 - weight) * Power(s, weight);
        Store(Scales(output)[i], result);
        fresh[i] = false;
    }

    flags = Flags(layerMask->m_FloatCount, layerMask->m_FloatValues);
    fresh = firstWrite->m_FloatCount ? firstWrite->m_FloatValues.Get() : nullptr;
    for (uint32_t i = 0; i < layer->m_FloatCount; ++i)
    {
        if (!flags[i])
            continue;
        float* out = output->m_FloatValues.Get();
        const float base = fresh[i] ? defaults->m_FloatValues.Get()[i] : out[i];
        const float s = layer->m_FloatValues.Get()[i];
        out[i] = additive ? base + weight * s : weight < 1 ? (1 - weight) * base + weight * s : s;
        fresh[i] = false;
    }

    flags = Flags(layerMask->m_IntCount, layerMask->m_IntValues);
    fresh = firstWrite->m_IntCount ? firstWrite->m_IntValues.Get() : nullptr;
    for (uint32_t i = 0; i < layer->m_IntCount; ++i)
    {
        if (!flags[i])
            continue;
        int32_t* out = output->m_IntValues.Get();
        const int32_t base = fresh[i] ? defaults->m_IntValues.Get()[i] : out[i];
        // The additive flag has no effect on ints, and at exactly 0.5 the base stays. Writing the
        // base back matters on a first write: the entry receives its default before its flag is
        // cleared.
        out[i] = weight > 0.5f ? layer->m_IntValues.Get()[i] : base;
        fresh[i] = false;
    }
}

// Works in place and leaves ints unchanged. A position of 5 against a reference of 3 becomes 2,
// and a scale of 6 against 2 becomes the ratio 3; an additive layer at weight 1 over that
// reference restores 5 and 6.
void SubtractValueArray(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask)
{
    const bool* flags = Flags(mask->m_PositionCount, mask->m_PositionValues);
    for (uint32_t i = 0; i < values->m_PositionCount; ++i)
        if (flags[i])
            Store(Positions(values)[i], Load(Positions(values)[i]) - Load(Positions(reference)[i]));
    flags = Flags(mask->m_QuaternionCount, mask->m_QuaternionValues);
    for (uint32_t i = 0; i < values->m_QuaternionCount; ++i)
        if (flags[i])
            Store(Quaternions(values)[i],
                  Normalize(Multiply(Conjugate(Load(Quaternions(reference)[i])), Load(Quaternions(values)[i]))));
    flags = Flags(mask->m_ScaleCount, mask->m_ScaleValues);
    for (uint32_t i = 0; i < values->m_ScaleCount; ++i)
        if (flags[i])
            Store(Scales(values)[i], Load(Scales(values)[i]) * Reciprocal(Load(Scales(reference)[i])));
    flags = Flags(mask->m_FloatCount, mask->m_FloatValues);
    for (uint32_t i = 0; i < values->m_FloatCount; ++i)
        if (flags[i])
            values->m_FloatValues.Get()[i] -= reference->m_FloatValues.Get()[i];
}

// Combines a subtraction and an additive layer without storing the difference: floats 5 and 2 at
// 0.5 add 1.5. Ints stay as they are.
void AddValueArrayDelta(const ValueArray* a, const ValueArray* b, ValueArray* output, float weight,
                        const ValueArrayMask* mask)
{
    const Float4 w = Splat(weight);
    const bool* flags = Flags(mask->m_PositionCount, mask->m_PositionValues);
    for (uint32_t i = 0; i < output->m_PositionCount; ++i)
        if (flags[i])
            Store(Positions(output)[i],
                  Load(Positions(output)[i]) + w * (Load(Positions(a)[i]) - Load(Positions(b)[i])));
    flags = Flags(mask->m_QuaternionCount, mask->m_QuaternionValues);
    for (uint32_t i = 0; i < output->m_QuaternionCount; ++i)
    {
        if (!flags[i])
            continue;
        const Float4 delta = Multiply(Conjugate(Load(Quaternions(b)[i])), Load(Quaternions(a)[i]));
        Store(Quaternions(output)[i], Normalize(Multiply(Load(Quaternions(output)[i]), Weighted(delta, weight))));
    }
    flags = Flags(mask->m_ScaleCount, mask->m_ScaleValues);
    for (uint32_t i = 0; i < output->m_ScaleCount; ++i)
    {
        if (!flags[i])
            continue;
        // The ratio is weighted, not the difference: a = 8 and b = 2 at 0.5 give 4 to the power
        // 0.5, so the output doubles.
        const Float4 r = Load(Scales(a)[i]) * Reciprocal(Load(Scales(b)[i]));
        Store(Scales(output)[i], Load(Scales(output)[i]) * Sign(r) * Power(r, weight));
    }
    flags = Flags(mask->m_FloatCount, mask->m_FloatValues);
    for (uint32_t i = 0; i < output->m_FloatCount; ++i)
        if (flags[i])
            output->m_FloatValues.Get()[i] += weight * (a->m_FloatValues.Get()[i] - b->m_FloatValues.Get()[i]);
}
}  // namespace kelvara
