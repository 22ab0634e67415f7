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
constexpr float kSingleLeafTolerance = 1e-6f;

// Four-lane values of n curves from c, the remaining lanes at fill.
float4 ReadLanes(const float* curves, int16_t c, int n, float fill)
{
    float lanes[4] = {fill, fill, fill, fill};
    for (int i = 0; i < n; ++i)
        lanes[i] = curves[c + i];
    return float4{lanes[0], lanes[1], lanes[2], lanes[3]};
}

// Walks one four-lane part: mapped entries read from the curves, the others from the defaults.
void ToLanes(const int16_t* map, uint32_t count, const float* curves, int n, float fill, const float4* defaults,
             float4* values, bool* mask)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        const int16_t c = map ? map[i] : int16_t(-1);
        mask[i] = c != -1;
        values[i] = c != -1 ? ReadLanes(curves, c, n, fill) : defaults[i];
    }
}

// A curve whose clip keeps no start and stop value (a clip made without them) stands still over the
// loop: its sampled value serves as both.
void DeltaLanes(const int16_t* map, uint32_t count, const bool* mask, const ValueDelta* deltas, uint32_t deltaCount,
                int n, float fill, const float4* values, float4* start, float4* stop)
{
    for (uint32_t i = 0; i < count; ++i)
    {
        if (!mask[i] || !map || map[i] == -1)
            continue;
        if (uint32_t(map[i]) + uint32_t(n) > deltaCount)
        {
            start[i] = stop[i] = values[i];
            continue;
        }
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
    ToLanes(clip.m_PositionIndex, values->m_PositionCount, curves, 3, 0, defaults->m_PositionValues.Get(),
            values->m_PositionValues.Get(), mask->m_PositionValues.Get());
    ToLanes(clip.m_QuaternionIndex, values->m_QuaternionCount, curves, 4, 0, defaults->m_QuaternionValues.Get(),
            values->m_QuaternionValues.Get(), mask->m_QuaternionValues.Get());
    ToLanes(clip.m_ScaleIndex, values->m_ScaleCount, curves, 3, 1, defaults->m_ScaleValues.Get(),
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
        loopStart->m_FloatValues.Get()[i] = curve < deltaCount ? deltas[curve].m_Start : values->m_FloatValues.Get()[i];
        loopStop->m_FloatValues.Get()[i] = curve < deltaCount ? deltas[curve].m_Stop : values->m_FloatValues.Get()[i];
    }
}

bool BlendLeafValues(const ValueArray* defaults, const ValueArrayMask* layerMask, ValueArray** leafValues,
                     const float* weights, uint32_t count, ValueArray* layerValues, ValueArray* snapshot,
                     ValueArrayMask* snapshotMask, ValueArray* output)
{
    bool inOutput = false;
    if (count == 0)
        CopyValueArrayMasked(defaults, layerValues, layerMask);
    else if (count == 1 && std::fabs(weights[0] - 1) < kSingleLeafTolerance)
    {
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
