#pragma once
// A clip's curves laid out as a Clip record: keyframed float curves encoded as a streamed clip, one
// cubic key per Hermite segment, and the three parts of a Clip made in an allocator.

#include <cstdint>
#include <vector>

#include "Runtime/Animation/Evaluation/Clips/Clip.h"
#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Core/Math/AnimationCurve.h"

namespace kelvara
{
// A frame at every key time: each curve whose key lies there starts its Hermite segment to the
// next key, or holds its last value; a curve that starts late holds its first value from the first
// frame. A closing frame at +infinity ends the stream.
std::vector<uint32_t> EncodeStreamedCurves(const std::vector<AnimationCurve>& curves);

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

// Null when the allocator refuses.
Clip* BuildClip(const ClipParts& parts, memory::Allocator& allocator);
}  // namespace kelvara
