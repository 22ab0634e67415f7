#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"

#include <algorithm>
#include <cstring>

namespace kelvara
{
void ListStreamedFrames(const std::vector<uint32_t>& words, std::vector<uint32_t>& offsets, std::vector<float>& times)
{
    for (size_t at = 0; at + 2 <= words.size(); at += 2 + 5 * size_t(words[at + 1]))
    {
        offsets.push_back(uint32_t(at * 4));
        float time;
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
}  // namespace kelvara
