/*
 * Samples a clip's curves at a time, all at once or singly, and checks that a loaded clip is
 * consistent enough to be sampled. Dense and constant curves are read straight from the clip, but
 * streamed curves depend on ClipMemory, which keeps the current cubic of each curve and a cursor
 * into the stream. That memory is created for one clip and must stay with it, as its cache and
 * cursor mean nothing for another. Every streamed sample seeks first, then evaluates the cached
 * cubics.
 */
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Core/Logging/FormatString.h"

namespace kelvara
{
namespace
{
constexpr uint32_t kFrameHeaderWords = 2;
constexpr uint32_t kKeyWords = 5;

float WordAsFloat(uint32_t word)
{
    float value;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// A held key has c0..c2 at zero and so gives c3 at any finite time; a zeroed cache entry gives 0.
float EvaluateKey(const StreamedClipKey& key, float time)
{
    const float x = time - key.m_Time;
    return ((key.m_Coefficient[0] * x + key.m_Coefficient[1]) * x + key.m_Coefficient[2]) * x + key.m_Coefficient[3];
}

// Null for an empty array, so the dense samplers may be called only for a clip that has samples.
const float* DenseSamples(const DenseClip& clip)
{
    return clip.m_SampleArray.count ? clip.m_SampleArray.data.Get() : nullptr;
}
}  // namespace

// Whatever is neither streamed nor dense counts as constant: of 10 curves with 6 streamed and 3
// dense, 1 is left. The total must not be below the other two together, or the unsigned
// subtraction wraps.
ClipMemory* CreateClipMemory(const Clip& clip, int32_t totalCurveCount, memory::Allocator& allocator)
{
    ClipMemory* clipMemory = memory::NewRecord<ClipMemory>(allocator);
    if (!clipMemory)
        return nullptr;
    // Lies before every finite time, so the first seek reads the stream forward.
    clipMemory->m_LastSampleTime = -std::numeric_limits<float>::infinity();
    clipMemory->m_ConstantCurveCount =
        uint32_t(totalCurveCount) - clip.m_StreamedClip.curveCount - clip.m_DenseClip.m_CurveCount;
    if (InitStreamedClipMemory(clip.m_StreamedClip, *clipMemory, allocator))
        return clipMemory;
    // The caller gets a complete memory or null, never a record without its cache.
    allocator.Deallocate(clipMemory);
    return nullptr;
}

void DestroyClipMemory(ClipMemory* clipMemory, memory::Allocator& allocator)
{
    if (!clipMemory)
        return;
    ReleaseStreamedClipMemory(*clipMemory, allocator);
    allocator.Deallocate(clipMemory);
}

bool InitStreamedClipMemory(const StreamedClip& clip, ClipMemory& clipMemory, memory::Allocator& allocator)
{
    clipMemory.m_CacheCount = 0;
    clipMemory.m_KeyCache = nullptr;
    // Having no streamed curves is a success without a cache, so false means just a refused
    // allocation.
    if (clip.curveCount == 0)
        return true;
    void* cache = allocator.Allocate(clip.curveCount * sizeof(StreamedClipKey), alignof(StreamedClipKey));
    if (!cache)
        return false;
    clipMemory.m_KeyCache = static_cast<StreamedClipKey*>(cache);
    // Curves whose first key has not been reached evaluate to 0.
    std::memset(cache, 0, clip.curveCount * sizeof(StreamedClipKey));
    clipMemory.m_CacheCount = clip.curveCount;
    return true;
}

void ReleaseStreamedClipMemory(ClipMemory& clipMemory, memory::Allocator& allocator)
{
    memory::SafeDeallocate(clipMemory.m_KeyCache, allocator);
    clipMemory.m_KeyCache = nullptr;
    // With a count of 0 a later seek skips every key instead of writing through the null cache.
    clipMemory.m_CacheCount = 0;
}

ClipOutput* CreateClipOutput(uint32_t curveCount, memory::Allocator& allocator)
{
    ClipOutput* output = memory::NewRecord<ClipOutput>(allocator);
    // With no curves the record is returned without a value array, so null still means a refused
    // allocation.
    if (!output || curveCount == 0)
        return output;
    output->m_Values = memory::NewRecordArray<float>(curveCount, allocator);
    if (output->m_Values)
        return output;
    allocator.Deallocate(output);
    return nullptr;
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (!output)
        return;
    memory::SafeDeallocate(output->m_Values, allocator);
    allocator.Deallocate(output);
}

// Applies each frame up to and including time, later keys overwriting earlier ones, so the cache
// ends with each curve's last key at or before time. Going forward reads just the new frames.
void SeekStreamedClip(const StreamedClip& clip, ClipMemory& clipMemory, float time)
{
    // Sampling many curves singly at one time costs one seek.
    if (time == clipMemory.m_LastSampleTime)
        return;
    // Keys can't be undone, so going back rereads from the first word. With frames at 0, 1 and 2,
    // moving from 1.5 to 0.5 applies frame 0 again and stops at frame 1.
    if (time < clipMemory.m_LastSampleTime)
    {
        clipMemory.m_LastSampleTime = -std::numeric_limits<float>::infinity();
        clipMemory.m_ReadPosition = 0;
    }
    const uint32_t* words = clip.data.count ? clip.data.data.Get() : nullptr;
    const uint32_t wordCount = clip.data.count;
    // The position is kept in bytes, the loop counts words.
    uint32_t at = clipMemory.m_ReadPosition / 4;
    // The reader also stops at the data's end, whatever the last frame's time.
    while (wordCount >= kFrameHeaderWords && at <= wordCount - kFrameHeaderWords)
    {
        const float frameTime = WordAsFloat(words[at]);
        // Written as a negation so that a NaN on either side also stops the loop.
        if (!(frameTime <= time))
            break;
        const uint32_t keyCount = words[at + 1];
        // Dividing the words left, rather than multiplying the key count, can't overflow. With 12
        // words and a frame at 0, (12 - 2) / 5 allows 2 keys.
        if (keyCount > (wordCount - at - kFrameHeaderWords) / kKeyWords)
            break;
        const uint32_t* key = words + at + kFrameHeaderWords;
        // The next frames are read soon after, when sampling moves forward.
        const uint32_t ahead = at + kFrameHeaderWords + keyCount * kKeyWords + 16;
        if (ahead < wordCount)
            __builtin_prefetch(words + ahead);
        for (uint32_t k = 0; k < keyCount; ++k, key += kKeyWords)
        {
            // Keeps a key with an unknown curve index from writing outside the cache.
            if (key[0] >= clipMemory.m_CacheCount)
                continue;
            StreamedClipKey& cached = clipMemory.m_KeyCache[key[0]];
            cached.m_Time = frameTime;
            for (int c = 0; c < 4; ++c)
                cached.m_Coefficient[c] = WordAsFloat(key[1 + c]);
        }
        at += kFrameHeaderWords + keyCount * kKeyWords;
    }
    // Points at the first frame not yet applied, where the next forward seek goes on.
    clipMemory.m_ReadPosition = at * 4;
    clipMemory.m_LastSampleTime = time;
}

void SampleStreamedClip(const StreamedClip& clip, ClipMemory& clipMemory, float time, float* destination)
{
    SeekStreamedClip(clip, clipMemory, time);
    const StreamedClipKey* keys = clipMemory.m_KeyCache;
    for (uint32_t i = 0; i < clipMemory.m_CacheCount; ++i)
        destination[i] = EvaluateKey(keys[i], time);
}

// The index is not checked here and must be below the cache count.
float SampleStreamedClipCurve(const StreamedClip& clip, ClipMemory& clipMemory, uint32_t index, float time)
{
    SeekStreamedClip(clip, clipMemory, time);
    return EvaluateKey(clipMemory.m_KeyCache[index], time);
}

// Finds the two frames around time and the blend between them. At 30 samples a second from begin
// time 0, time 0.05 is position 1.5: frames 1 and 2, fraction 0.5. Past the end both frames clamp
// to the last one, so the fraction has no effect.
void FindDenseClipFrames(const DenseClip& clip, float time, int32_t& first, int32_t& second, float& fraction)
{
    const float position = (time - clip.m_BeginTime) * clip.m_SampleRate;
    const float integral = std::trunc(position);
    fraction = position - integral;
    const float last = float(clip.m_FrameCount > 0 ? clip.m_FrameCount - 1 : 0);
    // Clamped as floats, so that a far time (or NaN, which gives frame 0) never overflows an int.
    auto clamp = [last](float frame) { return frame > 0 ? (frame < last ? int32_t(frame) : int32_t(last)) : 0; };
    first = clamp(integral);
    second = clamp(integral + 1);
}

void SampleDenseClip(const DenseClip& clip, float time, float* destination)
{
    int32_t first, second;
    float fraction;
    FindDenseClipFrames(clip, time, first, second, fraction);
    const float* samples = DenseSamples(clip);
    // Frames lie one after another, so with 3 curves, curve 1 of frame 2 is sample 2 * 3 + 1 = 7.
    // The cast comes before the product, to form it in size_t.
    const float* a = samples + size_t(first) * clip.m_CurveCount;
    const float* b = samples + size_t(second) * clip.m_CurveCount;
    for (uint32_t i = 0; i < clip.m_CurveCount; ++i)
        destination[i] = a[i] + (b[i] - a[i]) * fraction;
}

float SampleDenseClipCurve(const DenseClip& clip, uint32_t index, float time)
{
    int32_t first, second;
    float fraction;
    FindDenseClipFrames(clip, time, first, second, fraction);
    const float* samples = DenseSamples(clip);
    const float a = samples[size_t(first) * clip.m_CurveCount + index];
    const float b = samples[size_t(second) * clip.m_CurveCount + index];
    return a + (b - a) * fraction;
}

void SampleConstantClip(const ConstantClip& clip, uint32_t count, float* destination)
{
    // With no values the array's pointer is not touched.
    if (count)
        std::memcpy(destination, clip.data.data.Get(), count * sizeof(float));
}

float SampleConstantClipCurve(const ConstantClip& clip, uint32_t index)
{
    return clip.data.data.Get()[index];
}

// Writes values in curve numbering order, so output needs room for the three counts together.
// Parts without curves are skipped, which the dense sampler relies on, as its sample pointer may
// then be null.
void SampleClip(const Clip& clip, const ClipInput& input, ClipMemory& clipMemory, ClipOutput& output)
{
    float* values = output.m_Values;
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    const uint32_t dense = clip.m_DenseClip.m_CurveCount;
    if (streamed)
        SampleStreamedClip(clip.m_StreamedClip, clipMemory, input.m_Time, values);
    if (dense)
        SampleDenseClip(clip.m_DenseClip, input.m_Time, values + streamed);
    if (clipMemory.m_ConstantCurveCount)
        SampleConstantClip(clip.m_ConstantClip, clipMemory.m_ConstantCurveCount, values + streamed + dense);
}

// Takes off the size of each part until the index falls inside one. With 6 streamed and 3 dense
// curves, index 7 is dense curve 1 and index 9 is constant value 0.
float SampleClipCurve(const Clip& clip, const ClipInput& input, ClipMemory& clipMemory, uint32_t index)
{
    const uint32_t streamed = clip.m_StreamedClip.curveCount;
    if (index < streamed)
        return SampleStreamedClipCurve(clip.m_StreamedClip, clipMemory, index, input.m_Time);
    index -= streamed;
    if (index < clip.m_DenseClip.m_CurveCount)
        return SampleDenseClipCurve(clip.m_DenseClip, index, input.m_Time);
    return SampleConstantClipCurve(clip.m_ConstantClip, index - clip.m_DenseClip.m_CurveCount);
}

// Returns the first problem as the end of a sentence, or an empty string when there is none, also
// for a constant without a clip. It covers the counts and indices that the samplers use unchecked.
std::string CheckClipMuscleConstant(const ClipMuscleConstant& constant)
{
    if (constant.m_Clip.IsNull())
        return std::string();
    const Clip& clip = *constant.m_Clip.Get();
    const StreamedClip& streamed = clip.m_StreamedClip;
    const uint32_t* words = streamed.data.count ? streamed.data.data.Get() : nullptr;
    // Each pass advances by at least the two header words and, after the key count check, at most
    // to the end of the data, so the loop ends.
    for (uint32_t at = 0; at < streamed.data.count;)
    {
        if (streamed.data.count - at < kFrameHeaderWords)
            return FormatString("its streamed frame at word %u is cut off by the end of its %u words", at,
                                streamed.data.count);
        const uint32_t keyCount = words[at + 1];
        if (keyCount > (streamed.data.count - at - kFrameHeaderWords) / kKeyWords)
            return FormatString("its streamed frame at word %u holds %u keys that run past its %u words", at, keyCount,
                                streamed.data.count);
        for (uint32_t k = 0; k < keyCount; ++k)
        {
            const uint32_t curve = words[at + kFrameHeaderWords + k * kKeyWords];
            // SeekStreamedClip would skip such a key silently; here it is reported.
            if (curve >= streamed.curveCount)
                return FormatString("a streamed key names curve %u of its %u streamed curves", curve,
                                    streamed.curveCount);
        }
        at += kFrameHeaderWords + keyCount * kKeyWords;
    }
    const DenseClip& dense = clip.m_DenseClip;
    if (dense.m_CurveCount != 0)
    {
        if (dense.m_FrameCount < 1)
            return FormatString("its %u dense curves have %d frames", dense.m_CurveCount, dense.m_FrameCount);
        // Widened to 64 bits before multiplying, so that large counts can't wrap around to a
        // matching value.
        const uint64_t expected = uint64_t(dense.m_FrameCount) * dense.m_CurveCount;
        if (dense.m_SampleArray.count != expected)
            return FormatString("its dense part holds %u samples for %d frames of %u curves",
                                dense.m_SampleArray.count, dense.m_FrameCount, dense.m_CurveCount);
    }
    const uint64_t curveCount = constant.m_ValueArrayDelta.count;
    const uint64_t sampledCount = uint64_t(streamed.curveCount) + dense.m_CurveCount;
    // The first comparison guards the subtraction in the second from wrapping. With 10 deltas, 6
    // streamed and 3 dense curves, exactly 1 constant value must be stored.
    if (curveCount < sampledCount || clip.m_ConstantClip.data.count != curveCount - sampledCount)
        return FormatString("it has %u curves, of which %u streamed, %u dense and %u constant values",
                            constant.m_ValueArrayDelta.count, streamed.curveCount, dense.m_CurveCount,
                            clip.m_ConstantClip.data.count);
    return std::string();
}
}  // namespace kelvara
