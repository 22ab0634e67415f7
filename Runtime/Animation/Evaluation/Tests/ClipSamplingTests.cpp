/*
 * Tests how animation clips are sampled from their streamed, dense and constant parts, alone and
 * together. Most tests build a clip from ClipParts, create a ClipMemory for it and sample at
 * chosen times. That memory carries the read position, the cached keys and the last sample time
 * from call to call, so the order of the sampling calls decides what is read. The last test
 * samples nothing: it wraps clips with contradictory counts in a muscle clip constant and expects
 * the checker to describe the fault.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Clips/ClipMuscleConstant.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"

namespace
{
using namespace kelvara;

AnimationCurve Curve(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}

Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

// Three curves whose keys fall at 0, 0.25, 0.5, 0.6, 0.7 and 0.9.
std::vector<AnimationCurve> ThreeCurves()
{
    // The first curve has a kink at 0.5, arriving with slope 1 and leaving with slope -1. The
    // third has keys at 0.25 and 0.7 alone, so tests can sample outside its range while other
    // curves still have keys to read.
    return {Curve({Key(0, 0, 0, 1), Key(0.5f, 0.5f, 1, -1), Key(0.9f, 0.2f, 0, 0)}),
            Curve({Key(0, 1, 0, 0), Key(0.25f, 0.5f, -2, -2), Key(0.6f, 0.75f, 0.5f, 0.5f), Key(0.9f, 1, 0, 0)}),
            Curve({Key(0.25f, 0.3f, 0, 0.5f), Key(0.7f, -0.4f, 0, 0)})};
}

class ClipSamplingTest : public testing::Test
{
protected:
    Clip* Streamed(const std::vector<AnimationCurve>& curves)
    {
        ClipParts parts;
        parts.streamedWords = EncodeStreamedCurves(curves);
        parts.streamedCurveCount = uint32_t(curves.size());
        return BuildClip(parts, m_Allocator);
    }
    ClipMemory* Memory(const Clip& clip, int32_t curveCount)
    {
        return CreateClipMemory(clip, curveCount, m_Allocator);
    }

    memory::ChainedAllocator m_Allocator{4096};
};

// offsets[i] is where frame i begins, so a read position of offsets[3] means that frames 0 to 2
// have been consumed. A frame whose time equals the sample time is read as well.
TEST_F(ClipSamplingTest, SamplingForwardReadsOnlyTheFramesPassedAndBackwardRestarts)
{
    const std::vector<AnimationCurve> curves = ThreeCurves();
    const std::vector<uint32_t> words = EncodeStreamedCurves(curves);
    std::vector<uint32_t> offsets;
    std::vector<float> times;
    ListStreamedFrames(words, offsets, times);
    ASSERT_EQ(7u, times.size());  // six key times and the closing frame
    Clip* clip = Streamed(curves);
    ClipMemory* memory = Memory(*clip, 3);
    ASSERT_NE(nullptr, memory);
    EXPECT_EQ(0u, memory->m_ReadPosition);
    // Minus infinity lies before every finite time, so the first sample counts as a step forward
    // whatever time it asks for.
    EXPECT_EQ(-INFINITY, memory->m_LastSampleTime);
    EXPECT_EQ(3u, memory->m_CacheCount);
    EXPECT_EQ(0u, memory->m_ConstantCurveCount);

    SeekStreamedClip(clip->m_StreamedClip, *memory, 0.5f);
    EXPECT_EQ(offsets[3], memory->m_ReadPosition);  // frames 0, 0.25, 0.5 read; 0.6 next
    SeekStreamedClip(clip->m_StreamedClip, *memory, 0.7f);
    EXPECT_EQ(offsets[5], memory->m_ReadPosition);  // and 0.6, 0.7
    // The curve keyed at 0.6 and the one keyed at 0.7 moved on; the first still holds its 0.5 key.
    EXPECT_EQ(0.5f, memory->m_KeyCache[0].m_Time);
    EXPECT_EQ(0.6f, memory->m_KeyCache[1].m_Time);
    EXPECT_EQ(0.7f, memory->m_KeyCache[2].m_Time);

    float back[3], fresh[3];
    // 0.2 is earlier than the last seek to 0.7, so the reader starts again, passes the frame at 0
    // and stops before 0.25. The fresh memory is the reference: keys left in the cache from 0.7
    // would change the values.
    SampleStreamedClip(clip->m_StreamedClip, *memory, 0.2f, back);
    ClipMemory* other = Memory(*clip, 3);
    SampleStreamedClip(clip->m_StreamedClip, *other, 0.2f, fresh);
    EXPECT_EQ(other->m_ReadPosition, memory->m_ReadPosition);
    EXPECT_EQ(offsets[1], memory->m_ReadPosition);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(fresh[i], back[i]) << i;
}

TEST_F(ClipSamplingTest, SamplingTwiceAtOneTimeKeepsTheReadPosition)
{
    Clip* clip = Streamed(ThreeCurves());
    ClipMemory* memory = Memory(*clip, 3);
    // At 0.3 the frames at 0 and 0.25 have been read. Asking for the same time again must neither
    // restart the reader nor move it on.
    const float first = SampleStreamedClipCurve(clip->m_StreamedClip, *memory, 1, 0.3f);
    const uint32_t position = memory->m_ReadPosition;
    EXPECT_EQ(first, SampleStreamedClipCurve(clip->m_StreamedClip, *memory, 1, 0.3f));
    EXPECT_EQ(position, memory->m_ReadPosition);
    EXPECT_EQ(0.3f, memory->m_LastSampleTime);
}

// Hermite keys encoded as cubics sample like the curves themselves, forward at 60 Hz and back.
TEST_F(ClipSamplingTest, AStreamedClipSamplesItsHermiteCurves)
{
    std::vector<AnimationCurve> curves = ThreeCurves();
    Clip* clip = Streamed(curves);
    ClipMemory* memory = Memory(*clip, 3);
    float values[3];
    for (int pass = 0; pass < 2; ++pass)
        for (int frame = 0; frame <= 60; ++frame)
        {
            // The first pass goes from 0 to 1 and reads on from where it stood. The second goes
            // from 1 back to 0 with the same memory, so each step after its first asks for an
            // earlier time.
            const float time = (pass == 0 ? frame : 60 - frame) / 60.0f;
            SampleStreamedClip(clip->m_StreamedClip, *memory, time, values);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(curves[c].Evaluate(time), values[c], 1e-6) << "curve " << c << " at " << time;
        }
    // Before its first key a late curve holds its first value; after the last key the last value.
    SampleStreamedClip(clip->m_StreamedClip, *memory, 0.1f, values);
    EXPECT_FLOAT_EQ(0.3f, values[2]);
    SampleStreamedClip(clip->m_StreamedClip, *memory, 5.0f, values);
    EXPECT_FLOAT_EQ(0.2f, values[0]);
    EXPECT_FLOAT_EQ(-0.4f, values[2]);
}

struct DenseCase
{
    const char* name;
    float time;
    int32_t first;
    int32_t second;
    float fraction;
    float value;  // of the curve whose frame i holds i * i
};

TEST_F(ClipSamplingTest, DenseFramesInterpolateAndExtrapolateHalfAFrameBeforeTheFirst)
{
    ClipParts parts;
    parts.frameCount = 31;
    parts.denseCurveCount = 2;
    parts.sampleRate = 30;
    // Samples are stored frame by frame with the two curves side by side. Squares make the step
    // between neighbouring frames differ from pair to pair, so a wrong pair shows in the value.
    for (int i = 0; i < 31; ++i)
    {
        parts.samples.push_back(float(i * i));
        parts.samples.push_back(100.0f - i);
    }
    Clip* clip = BuildClip(parts, m_Allocator);
    // 10.25 / 30 seconds is frame position 10.25, which gives 100 + 0.25 * (121 - 100) = 105.25.
    // Half a frame before the start still uses frames 0 and 1, with fraction -0.5, which gives 0 -
    // 0.5 * (1 - 0) = -0.5. A full second before, both indices are 0 and the value stays 0.
    const DenseCase cases[] = {
        {"midpoint of frames 0 and 1", 1 / 60.0f, 0, 1, 0.5f, 0.5f},
        {"beyond the last frame", 2.0f, 30, 30, 30.0f, 900.0f},
        {"half a frame before the first", -1 / 60.0f, 0, 1, -0.5f, -0.5f},
        {"far before the first", -1.0f, 0, 0, 0.0f, 0.0f},
        {"between frames 10 and 11", 10.25f / 30, 10, 11, 0.25f, 105.25f},
    };
    for (const DenseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        int32_t first, second;
        float fraction;
        FindDenseClipFrames(clip->m_DenseClip, c.time, first, second, fraction);
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.second, second);
        // With both indices equal a frame is blended with itself, so the fraction cannot affect
        // the value and is not compared.
        if (c.first != c.second)
        {
            EXPECT_NEAR(c.fraction, fraction, 1e-5);
        }
        float values[2];
        SampleDenseClip(clip->m_DenseClip, c.time, values);
        EXPECT_NEAR(c.value, values[0], 1e-4);
        EXPECT_EQ(values[1], SampleDenseClipCurve(clip->m_DenseClip, 1, c.time));
    }
}

TEST_F(ClipSamplingTest, AWholeClipFillsStreamedThenDenseThenConstantValues)
{
    ClipParts parts;
    parts.streamedWords = EncodeStreamedCurves({Curve({Key(0, 1, 0, 0)}), Curve({Key(0, 2, 0, 0)})});
    parts.streamedCurveCount = 2;
    parts.frameCount = 2;
    parts.denseCurveCount = 3;
    parts.sampleRate = 1;
    // Both dense frames are equal, so sampling halfway between them still gives 10, 20 and 30.
    parts.samples = {10, 20, 30, 10, 20, 30};
    parts.constants = {100, 200, 300, 400};
    Clip* clip = BuildClip(parts, m_Allocator);
    ClipMemory* memory = Memory(*clip, 9);
    EXPECT_EQ(4u, memory->m_ConstantCurveCount);
    ClipOutput* output = CreateClipOutput(9, m_Allocator);
    ASSERT_NE(nullptr, output);
    SampleClip(*clip, ClipInput{0.5f}, *memory, *output);
    const float expected[] = {1, 2, 10, 20, 30, 100, 200, 300, 400};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(expected[i], output->m_Values[i]) << i;
    // Curve indices run through the parts in order: 0 and 1 are streamed, 2 to 4 dense and 5 to 8
    // constant. Indices 4 and 5 lie on either side of a border.
    EXPECT_EQ(30.0f, SampleClipCurve(*clip, ClipInput{0.5f}, *memory, 4));
    EXPECT_EQ(100.0f, SampleClipCurve(*clip, ClipInput{0.5f}, *memory, 5));
    EXPECT_EQ(2.0f, SampleClipCurve(*clip, ClipInput{0.5f}, *memory, 1));
    EXPECT_EQ(nullptr, CreateClipOutput(0, m_Allocator)->m_Values);
    DestroyClipOutput(output, m_Allocator);
    DestroyClipMemory(memory, m_Allocator);
    DestroyClipMemory(nullptr, m_Allocator);
}

// A stream whose last frame is not late enough, or is cut off, still stops at the data's end.
TEST_F(ClipSamplingTest, TheReaderStopsAtTheEndOfTheData)
{
    std::vector<uint32_t> words = EncodeStreamedCurves({Curve({Key(0, 1, 0, 0), Key(1, 3, 0, 0)})});
    words.resize(words.size() - 2);  // no closing frame
    ClipParts parts;
    parts.streamedWords = words;
    parts.streamedCurveCount = 1;
    Clip* clip = BuildClip(parts, m_Allocator);
    ClipMemory* memory = Memory(*clip, 1);
    // No later frame is there to stop the reader at time 100, so the end of the data has to. The
    // read position counts bytes, four to a word.
    EXPECT_EQ(3.0f, SampleStreamedClipCurve(clip->m_StreamedClip, *memory, 0, 100.0f));
    EXPECT_EQ(words.size() * 4, memory->m_ReadPosition);
}

struct DamagedCase
{
    const char* name;
    ClipParts parts;
    uint32_t curveCount;
    const char* message;
};

TEST_F(ClipSamplingTest, CheckingAMuscleClipNamesWhatIsWrongWithItsCurves)
{
    // In the first frame word 1 is the number of keys and word 2 the curve index of its first key.
    // Five words end inside that key.
    std::vector<uint32_t> stream = EncodeStreamedCurves({Curve({Key(0, 1, 0, 0), Key(1, 3, 0, 0)})});
    std::vector<uint32_t> badCurve = stream;
    badCurve[2] = 5;
    std::vector<uint32_t> cut(stream.begin(), stream.begin() + 5);
    std::vector<uint32_t> tooManyKeys = stream;
    tooManyKeys[1] = 40;
    // The sound clip has one streamed, one dense and one constant curve, 3 in all. The short one
    // needs 3 * 2 = 6 samples and has 5; the last claims 3 curves while its parts add up to 2.
    DamagedCase cases[] = {
        {"sound", {stream, 1, 2, 1, 30, 0, {1, 2}, {5}}, 3, ""},
        {"curve index", {badCurve, 1, 0, 0, 0, 0, {}, {}}, 1, "a streamed key names curve 5 of its 1 streamed curves"},
        {"cut frame", {cut, 1, 0, 0, 0, 0, {}, {}}, 1, "its streamed frame at word 0 holds 1 keys that run past its 5 words"},
        {"key count", {tooManyKeys, 1, 0, 0, 0, 0, {}, {}}, 1, "its streamed frame at word 0 holds 40 keys that run past"},
        {"no frames", {{}, 0, 0, 2, 30, 0, {}, {}}, 2, "its 2 dense curves have 0 frames"},
        {"short samples", {{}, 0, 3, 2, 30, 0, {1, 2, 3, 4, 5}, {}}, 2,
         "its dense part holds 5 samples for 3 frames of 2 curves"},
        {"constants", {{}, 0, 0, 0, 0, 0, {}, {1, 2}}, 3, "it has 3 curves, of which 0 streamed, 0 dense and 2 constant"},
    };
    for (const DamagedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClipMuscleConstant* constant = CreateClipMuscleConstant(m_Allocator);
        constant->m_Clip.Set(BuildClip(c.parts, m_Allocator));
        constant->m_ValueArrayDelta.count = c.curveCount;
        constant->m_ValueArrayDelta.data.Set(memory::NewRecordArray<ValueDelta>(c.curveCount, m_Allocator));
        const std::string fault = CheckClipMuscleConstant(*constant);
        if (*c.message == 0)
        {
            EXPECT_EQ("", fault);
        }
        else
        {
            // The message is searched for and not compared whole, so an expected text may stop
            // early, as the one for the key count does.
            EXPECT_NE(std::string::npos, fault.find(c.message)) << fault;
        }
    }
}
}  // namespace
