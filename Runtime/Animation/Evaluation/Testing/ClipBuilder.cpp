/*
 * Makes clip data for tests by laying out samples directly. Both muscle clip builders use two
 * dense frames at a sample rate of 1, which makes a clip of one second, and store all curves of
 * the first frame before all curves of the second. The streamed frame lister instead walks
 * existing words from header to header.
 */
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Animation/Evaluation/Clips/MuscleClipCurves.h"

namespace kelvara
{
void ListStreamedFrames(const std::vector<uint32_t>& words, std::vector<uint32_t>& offsets, std::vector<float>& times)
{
    // A frame is a time word, a curve count word and five words per curve. A frame of 2 curves
    // takes 12 words, so the one after it starts at byte offset 48. The condition makes sure that
    // both header words exist before they are read.
    for (size_t at = 0; at + 2 <= words.size(); at += 2 + 5 * size_t(words[at + 1]))
    {
        offsets.push_back(uint32_t(at * 4));
        float time;
        // The word holds the bits of a float, so it is copied and not converted.
        std::memcpy(&time, &words[at], sizeof(time));
        times.push_back(time);
    }
}

ClipMuscleConstant* BuildLinearMuscleClip(const std::vector<LinearSlotCurve>& curves, memory::Allocator& allocator)
{
    ClipParts parts;
    parts.frameCount = 2;
    parts.denseCurveCount = uint32_t(curves.size());
    parts.sampleRate = 1;
    parts.samples.resize(2 * curves.size());
    ClipMuscleConstant* constant = CreateClipMuscleConstant(allocator);
    ValueDelta* deltas = memory::NewRecordArray<ValueDelta>(curves.size(), allocator);
    for (size_t c = 0; c < curves.size(); ++c)
    {
        parts.samples[c] = curves[c].start;
        // With start 2 and slope 3 the curve's samples are 2 and 5, and its delta below gets the
        // same two ends.
        parts.samples[curves.size() + c] = curves[c].start + curves[c].slope;
        constant->m_IndexArray[curves[c].slot] = int32_t(c);
        deltas[c].m_Start = curves[c].start;
        deltas[c].m_Stop = curves[c].start + curves[c].slope;
    }
    constant->m_Clip.Set(BuildClip(parts, allocator));
    constant->m_ValueArrayDelta.count = uint32_t(curves.size());
    constant->m_ValueArrayDelta.data.Set(deltas);
    constant->m_StartTime = 0;
    constant->m_StopTime = 1;
    return constant;
}

ClipMuscleConstant* BuildStraightMuscleClip(const std::vector<float>& start, const std::vector<float>& stop,
                                            float rootSpeed, memory::Allocator& allocator)
{
    // Root motion x, y, z and the rotation's four lanes.
    constexpr uint32_t kMotionCurves = 7;
    ClipMuscleConstant* muscle = CreateClipMuscleConstant(allocator);
    const uint32_t bound = uint32_t(start.size());
    const uint32_t curves = bound + (rootSpeed != 0 ? kMotionCurves : 0);
    ClipParts parts;
    parts.frameCount = 2;
    parts.denseCurveCount = curves;
    parts.sampleRate = 1;
    parts.samples.assign(2 * curves, 0.0f);
    std::copy(start.begin(), start.end(), parts.samples.begin());
    // The second frame starts after all curves of the first, root curves included. start alone
    // sizes the samples, so stop must have the same length.
    std::copy(stop.begin(), stop.end(), parts.samples.begin() + curves);
    if (rootSpeed != 0)
    {
        // Root curve 6 is the rotation's w; at 1 in both frames, with x, y and z left 0, it holds
        // the identity.
        parts.samples[bound + 6] = parts.samples[curves + bound + 6] = 1;
        parts.samples[curves + bound] = rootSpeed;
        for (uint32_t m = 0; m < kMotionCurves; ++m)
            muscle->m_IndexArray[kMotionCurveSlot + m] = int32_t(bound + m);
        // Repeats the root's last x sample, so the stop transform and the curves agree on the
        // distance covered.
        muscle->m_MotionStopX.t.x = rootSpeed;
    }
    muscle->m_Clip.Set(BuildClip(parts, allocator));
    muscle->m_StartTime = 0;
    muscle->m_StopTime = 1;
    return muscle;
}
}  // namespace kelvara
