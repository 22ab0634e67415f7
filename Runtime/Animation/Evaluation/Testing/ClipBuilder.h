#pragma once
// Clips made by tests and benchmarks: float curves encoded as a streamed clip, and a Clip record
// with its three parts in an allocator.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Clips/Clip.h"
#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Core/Math/AnimationCurve.h"

namespace kelvara
{
// A frame at every key time: each curve whose key lies there starts its Hermite segment to the
// next key, or holds its last value; a curve that starts late holds its first value from the first
// frame. A closing frame at +infinity ends the stream.
std::vector<uint32_t> EncodeStreamedCurves(const std::vector<AnimationCurve>& curves);

// The byte offset of each frame of a streamed clip's words, and the frames' times.
void ListStreamedFrames(const std::vector<uint32_t>& words, std::vector<uint32_t>& offsets,
                        std::vector<float>& times);

struct ClipParts
{
    std::vector<uint32_t> streamedWords;
    uint32_t streamedCurveCount = 0;
    int32_t frameCount = 0;
    uint32_t denseCurveCount = 0;
    float sampleRate = 0;
    float beginTime = 0;
    std::vector<float> samples;
    std::vector<float> constants;
};

Clip* BuildClip(const ClipParts& parts, memory::Allocator& allocator);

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
}  // namespace kelvara
