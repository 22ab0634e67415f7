/*
 * Turns keyframed curves into the word stream that SeekStreamedClip reads, and copies finished
 * clip parts into records owned by an allocator. Encoding takes the union of all key times as
 * frames and writes into each the curves that change there, so a reader going forward can keep
 * just the latest key of a curve. BuildClip then stores such words beside dense samples and
 * constants.
 */
#include "Runtime/Animation/Evaluation/Clips/ClipEncoding.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kelvara
{
namespace
{
uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

template <class T>
void FillArray(BlobArray<T>& array, const std::vector<T>& values, memory::Allocator& allocator)
{
    array.count = uint32_t(values.size());
    T* elements = memory::NewRecordArray<T>(values.size(), allocator);
    std::copy(values.begin(), values.end(), elements);
    array.data.Set(elements);
}

void AppendKey(std::vector<uint32_t>& words, uint32_t curve, double c0, double c1, double c2, double c3)
{
    words.push_back(curve);
    for (double c : {c0, c1, c2, c3})
        words.push_back(FloatWord(float(c)));
}
}  // namespace

std::vector<uint32_t> EncodeStreamedCurves(const std::vector<AnimationCurve>& curves)
{
    std::vector<float> times;
    for (const AnimationCurve& curve : curves)
        for (int k = 0; k < curve.GetKeyCount(); ++k)
            times.push_back(curve.GetKey(k).time);
    std::sort(times.begin(), times.end());
    // Curves with a key at exactly the same time share one frame. Keys at 0 and 1 on one curve and
    // at 0.5 on another give frames 0, 0.5 and 1.
    times.erase(std::unique(times.begin(), times.end()), times.end());
    std::vector<uint32_t> words;
    for (size_t f = 0; f < times.size(); ++f)
    {
        const size_t header = words.size();
        words.push_back(FloatWord(times[f]));
        // Holds the place of the key count, which is raised below as curves add keys.
        words.push_back(0);
        for (uint32_t c = 0; c < curves.size(); ++c)
        {
            const AnimationCurve& curve = curves[c];
            const int count = curve.GetKeyCount();
            int k = 0;
            while (k < count && curve.GetKey(k).time < times[f])
                ++k;
            // The Hermite segment is rewritten as a cubic in seconds since the key, hence the
            // divisions by powers of dt. Values 0 and 1 one second apart with flat slopes give
            // c0..c3 = -2, 3, 0, 0, which is 0.5 halfway.
            if (k < count && curve.GetKey(k).time == times[f] && k + 1 < count)
            {
                const Keyframe& a = curve.GetKey(k);
                const Keyframe& b = curve.GetKey(k + 1);
                const double dt = double(b.time) - a.time;
                const double v0 = a.value, v1 = b.value, m0 = a.outSlope, m1 = b.inSlope;
                AppendKey(words, c, (2 * (v0 - v1) + (m0 + m1) * dt) / (dt * dt * dt),
                          (3 * (v1 - v0) - (2 * m0 + m1) * dt) / (dt * dt), m0, v0);
            }
            else if (k < count && curve.GetKey(k).time == times[f])
                AppendKey(words, c, 0, 0, 0, curve.GetKey(k).value);
            else if (f == 0 && count > 0)
                AppendKey(words, c, 0, 0, 0, curve.GetKey(0).value);
            else
                continue;
            ++words[header + 1];
        }
    }
    // No finite time reaches this frame, so a reader stops here with every real key applied.
    words.push_back(FloatWord(std::numeric_limits<float>::infinity()));
    words.push_back(0);
    return words;
}

// The counts are copied as given and must agree with the arrays: samples needs frameCount *
// denseCurveCount values. The binding is not set here.
Clip* BuildClip(const ClipParts& parts, memory::Allocator& allocator)
{
    Clip* clip = memory::NewRecord<Clip>(allocator);
    if (!clip)
        return nullptr;
    FillArray(clip->m_StreamedClip.data, parts.streamedWords, allocator);
    clip->m_StreamedClip.curveCount = parts.streamedCurveCount;
    clip->m_DenseClip.m_FrameCount = parts.frameCount;
    clip->m_DenseClip.m_CurveCount = parts.denseCurveCount;
    clip->m_DenseClip.m_SampleRate = parts.sampleRate;
    clip->m_DenseClip.m_BeginTime = parts.beginTime;
    FillArray(clip->m_DenseClip.m_SampleArray, parts.samples, allocator);
    FillArray(clip->m_ConstantClip.data, parts.constants, allocator);
    return clip;
}
}  // namespace kelvara
