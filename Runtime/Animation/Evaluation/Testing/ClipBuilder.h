#pragma once
// Clips made by tests and benchmarks: the frames of a streamed clip, and muscle clips of straight
// curves.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Clips/ClipEncoding.h"
#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Core/Math/AnimationCurve.h"

namespace kelvara
{
// The byte offset of each frame of a streamed clip's words, and the frames' times.
void ListStreamedFrames(const std::vector<uint32_t>& words, std::vector<uint32_t>& offsets,
                        std::vector<float>& times);

// A curve slot of a muscle clip whose value runs straight from start at time 0 to start + slope
// at time 1 (and on beyond, extrapolated).
struct LinearSlotCurve
{
    int slot;
    float start;
    float slope;
};

// A muscle clip from 0 to 1 s of one dense curve per slot (two frames), with each slot's value
// delta; everything else as a new constant has it.
ClipMuscleConstant* BuildLinearMuscleClip(const std::vector<LinearSlotCurve>& curves, memory::Allocator& allocator);

// A muscle clip from 0 to 1 s of dense curves (two frames) running straight from start to stop;
// with a root speed other than 0, the seven root-motion curves follow, the root running along x at
// that speed without turning.
ClipMuscleConstant* BuildStraightMuscleClip(const std::vector<float>& start, const std::vector<float>& stop,
                                            float rootSpeed, memory::Allocator& allocator);
}  // namespace kelvara
