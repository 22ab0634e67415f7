/*
 * Sampled curves become typed values here, and the leaves of a layer are then combined by weight.
 * The clip's index maps drive the first part: each gives a value's first curve, or -1 where the
 * clip does not animate it. ClipOutputToValues fills values and mask, and GetLoopBlendValues reads
 * both, so it has to run second for the same clip. BlendLeafValues takes the finished leaf arrays
 * and tells through its result whether the layer's values are in the layer array or stayed in the
 * output.
 */
#include "Runtime/Animation/Evaluation/Controller/LeafValues.h"

#include <cmath>
#include <cstring>
#include <utility>

#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Values/ValueArrayBlending.h"

namespace kelvara
{
namespace
{
// A weight closer to 1 than this counts as 1: 0.9999995 takes the copy path, 0.9999 is blended.
constexpr float kSingleLeafTolerance = 1e-6f;

// Four-lane values of N curves from c, the remaining lanes at fill.
template <int N>
float4 ReadLanes(const float* curves, int16_t c, float fill)
{
    // The map holds only the first curve and the value's others follow it directly, so a rotation
    // at 7 reads curves 7 to 10.
    const float* from = curves + c;
    return float4{from[0], from[1], from[2], N == 4 ? from[3] : fill};
}

// Walks one four-lane part: mapped entries read from the curves, the others from the defaults.
template <int N>
void ToLanes(const int16_t* map, uint32_t count, const float* curves, float fill, const float4* defaults,
             float4* values, bool* mask)
{
    // A null map means the clip animates nothing of this kind. The mask is still written, so no
    // flag of an earlier clip stays set.
    if (!map)
    {
        for (uint32_t i = 0; i < count; ++i)
        {
            mask[i] = false;
            values[i] = defaults[i];
        }
        return;
    }
    for (uint32_t i = 0; i < count; ++i)
    {
        const int16_t c = map[i];
        mask[i] = c != -1;
        values[i] = c != -1 ? ReadLanes<N>(curves, c, fill) : defaults[i];
    }
}

// A curve whose clip keeps no start and stop value (a clip made without them) stands still over the
// loop: its sampled value serves as both.
void DeltaLanes(const int16_t* map, uint32_t count, const bool* mask, const ValueDelta* deltas, uint32_t deltaCount,
                int n, float fill, const float4* values, float4* start, float4* stop)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        // Skipped slots keep whatever start and stop held before, so a reader has to go by the
        // mask.
        if (!mask[i] || !map || map[i] == -1)
            continue;
        // The value's whole run of curves must have deltas. With 8 deltas, a rotation at curve 5
        // needs 5 + 4 = 9, so all four lanes take the sampled value although curves 5 to 7 have
        // deltas.
        if (uint32_t(map[i]) + uint32_t(n) > deltaCount)
        {
            start[i] = stop[i] = values[i];
            continue;
        }
        // With three curves, lane 3 stays at fill and so matches what ReadLanes put into the
        // sampled value.
        float a[4] = {fill, fill, fill, fill}, b[4] = {fill, fill, fill, fill};
        for (int k = 0; k < n; ++k)
        {
            a[k] = deltas[map[i] + k].m_Start;
            b[k] = deltas[map[i] + k].m_Stop;
        }
        start[i] = float4{a[0], a[1], a[2], a[3]};
        stop[i] = float4{b[0], b[1], b[2], b[3]};
    }
}
}  // namespace

void ClipOutputToValues(const ValueArray* defaults, const AnimationSet::Clip& clip, const float* curves,
                        int32_t objectReferenceStride, ValueArray* values, ValueArrayMask* mask)
{
    // The unused fourth lane becomes 0 for positions and 1 for scales; rotations read four curves,
    // so their fill has no effect.
    ToLanes<3>(clip.m_PositionIndex, values->m_PositionCount, curves, 0, defaults->m_PositionValues.Get(),
               values->m_PositionValues.Get(), mask->m_PositionValues.Get());
    ToLanes<4>(clip.m_QuaternionIndex, values->m_QuaternionCount, curves, 0, defaults->m_QuaternionValues.Get(),
               values->m_QuaternionValues.Get(), mask->m_QuaternionValues.Get());
    ToLanes<3>(clip.m_ScaleIndex, values->m_ScaleCount, curves, 1, defaults->m_ScaleValues.Get(),
               values->m_ScaleValues.Get(), mask->m_ScaleValues.Get());
    for (uint32_t i = 0; i < values->m_FloatCount; ++i)
    {
        const int16_t c = clip.m_FloatIndex ? clip.m_FloatIndex[i] : int16_t(-1);
        mask->m_FloatValues.Get()[i] = c != -1;
        values->m_FloatValues.Get()[i] = c != -1 ? curves[c] : defaults->m_FloatValues.Get()[i];
    }
    for (uint32_t i = 0; i < values->m_IntCount; ++i)
    {
        const int16_t c = clip.m_IntIndex ? clip.m_IntIndex[i] : int16_t(-1);
        // A damaged or extrapolated curve may select no entry of the mapping.
        const float entry = c != -1 ? curves[c] : -1.0f;
        // The curve holds an entry number as a float, and the cast below drops the fraction: 2.7
        // picks entry 2. The range is tested on the float before the cast, and a NaN fails the
        // test too.
        const bool mapped = clip.m_ObjectReferenceCurveMapping && entry >= 0 &&
                            entry < float(clip.m_ObjectReferenceCount);
        int32_t value = defaults->m_IntValues.Get()[i];
        if (mapped)
            std::memcpy(&value, clip.m_ObjectReferenceCurveMapping + size_t(entry) * size_t(objectReferenceStride),
                        sizeof(value));
        values->m_IntValues.Get()[i] = value;
        mask->m_IntValues.Get()[i] = mapped;
    }
}

// Deltas are numbered like the sampled curves, so the clip's maps serve for both. Int values get
// no start or stop here.
void GetLoopBlendValues(const AnimationSet::Clip& clip, const ValueArrayMask* mask, const ValueArray* values,
                        ValueArray* loopStart, ValueArray* loopStop)
{
    const ValueDelta* deltas = clip.m_Clip->m_ValueArrayDelta.data.Get();
    const uint32_t deltaCount = clip.m_Clip->m_ValueArrayDelta.count;
    DeltaLanes(clip.m_PositionIndex, loopStart->m_PositionCount, mask->m_PositionValues.Get(), deltas, deltaCount, 3,
               0, values->m_PositionValues.Get(), loopStart->m_PositionValues.Get(), loopStop->m_PositionValues.Get());
    DeltaLanes(clip.m_QuaternionIndex, loopStart->m_QuaternionCount, mask->m_QuaternionValues.Get(), deltas,
               deltaCount, 4, 0, values->m_QuaternionValues.Get(), loopStart->m_QuaternionValues.Get(),
               loopStop->m_QuaternionValues.Get());
    DeltaLanes(clip.m_ScaleIndex, loopStart->m_ScaleCount, mask->m_ScaleValues.Get(), deltas, deltaCount, 3, 1,
               values->m_ScaleValues.Get(), loopStart->m_ScaleValues.Get(), loopStop->m_ScaleValues.Get());
    for (uint32_t i = 0; i < loopStart->m_FloatCount; ++i)
    {
        if (!mask->m_FloatValues.Get()[i] || !clip.m_FloatIndex || clip.m_FloatIndex[i] == -1)
            continue;
        const uint32_t curve = uint32_t(clip.m_FloatIndex[i]);
        // With 8 deltas, curve 7 uses its delta and curve 8 the sampled value.
        loopStart->m_FloatValues.Get()[i] = curve < deltaCount ? deltas[curve].m_Start : values->m_FloatValues.Get()[i];
        loopStop->m_FloatValues.Get()[i] = curve < deltaCount ? deltas[curve].m_Stop : values->m_FloatValues.Get()[i];
    }
}

bool BlendLeafValues(const ValueArray* defaults, const ValueArrayMask* layerMask, ValueArray** leafValues,
                     const float* weights, uint32_t count, ValueArray* layerValues, ValueArray* snapshot,
                     ValueArrayMask* snapshotMask, ValueArray* output)
{
    bool inOutput = false;
    // Without leaves the defaults go into the layer's own array, even when output is given.
    if (count == 0)
        CopyValueArrayMasked(defaults, layerValues, layerMask);
    else if (count == 1 && std::fabs(weights[0] - 1) < kSingleLeafTolerance)
    {
        // The layer array is not written on this path, so on a true result the caller has to read
        // output instead.
        if (output)
            inOutput = true;
        else
            CopyValueArrayMasked(leafValues[0], layerValues, layerMask);
    }
    else
    {
        // Leaf 0 of layer 0 was sampled into the output; its slot stands in for it meanwhile.
        if (output)
            std::swap(leafValues[0], output);
        BlendValueArrays(defaults, layerValues, leafValues, weights, count, layerMask);
        // The second swap gives the caller its pointer array back as it was.
        if (output)
            std::swap(leafValues[0], output);
    }
    if (snapshot)
    {
        // The output holds the single leaf's values when the layer's own array was skipped.
        CopyValueArrayMasked(inOutput ? output : layerValues, snapshot, layerMask);
        CopyValueArrayMask(snapshotMask, layerMask);
    }
    return inOutput;
}
}  // namespace kelvara
