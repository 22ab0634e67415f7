#pragma once
// Weighted mixing of value arrays of one shape: several motions into one set, a layer over the
// accumulated output, a set made relative to a reference, and a weighted difference added on.
// Only entries whose mask entry is set are touched; bools never are. Nothing here allocates.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Values/ValueArray.h"

namespace kelvara
{
// O = the weighted mix of the n arrays, topped up with the defaults when the weights sum below 1.
void BlendValueArrays(const ValueArray* defaults, ValueArray* output, const ValueArray* const* values,
                      const float* weights, uint32_t count, const ValueArrayMask* mask);
// Lays the layer's values over the output (from the defaults where the first-write mask is still
// set) and clears the first-write mask of every entry written.
void BlendValueArrayLayer(const ValueArray* defaults, const ValueArray* layer, const ValueArrayMask* layerMask,
                          float weight, bool additive, ValueArray* output, ValueArrayMask* firstWrite);
// The values become relative to the reference.
void SubtractValueArray(const ValueArray* reference, ValueArray* values, const ValueArrayMask* mask);
// The output receives weight times the difference from b to a.
void AddValueArrayDelta(const ValueArray* a, const ValueArray* b, ValueArray* output, float weight,
                        const ValueArrayMask* mask);
}  // namespace kelvara
