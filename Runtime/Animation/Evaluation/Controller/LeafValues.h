#pragma once
// The generic values of the leaves of one layer: a sampled clip turned into values with the mask of
// what it animates, its loop start and stop values, and the leaves mixed into the layer. Nothing
// here allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Controller/AnimationSet.h"
#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

namespace kelvara
{
// Values the clip animates are read from the sampled curves and set in the mask; the others take
// their defaults and are cleared. An int curve selects an entry of the clip's object-reference
// mapping; one that selects no entry counts as not animated.
void ClipOutputToValues(const ValueArray* defaults, const AnimationSet::Clip& clip, const float* curves,
                        int32_t objectReferenceStride, ValueArray* values, ValueArrayMask* mask);

// For every position, rotation, scale and float value the mask holds, the start and stop values of
// its curves' value deltas: the clip's pose at its start and stop times. A curve the clip keeps no
// delta for takes its sampled value from values for both.
void GetLoopBlendValues(const AnimationSet::Clip& clip, const ValueArrayMask* mask, const ValueArray* values,
                        ValueArray* loopStart, ValueArray* loopStop);

// The leaves mixed into the layer's values under the layer mask; a single leaf of weight 1 is
// copied. With output given, leaf 0 was sampled straight into it, and a single such leaf needs no
// copy at all: the result is then true. With a snapshot given it receives the result and its mask
// the layer mask.
bool BlendLeafValues(const ValueArray* defaults, const ValueArrayMask* layerMask, ValueArray** leafValues,
                     const float* weights, uint32_t count, ValueArray* layerValues, ValueArray* snapshot,
                     ValueArrayMask* snapshotMask, ValueArray* output);
}  // namespace kelvara
