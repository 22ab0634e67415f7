// A muscle clip read from content: sound curves load and sample as written; curves that would send
// sampling out of their data take the clip's damaged path, named in its message.

#include <gtest/gtest.h>

#include "AnimationClipFixture.h"
#include "Runtime/Animation/Evaluation/Clips/ClipSampling.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ClipBuilder.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
using namespace kelvara;

// Sends hand-built curve data through writing and reading, so that the checks made on loading see
// it as stored content.
class MuscleClipLoadTest : public AnimationClipTest
{
protected:
    // An animator clip whose muscle clip holds these curves, written and read back.
    AnimationClip* LoadWith(const ClipParts& parts, uint32_t curveCount)
    {
        AnimationClip* source = NewClip();
        source->SetName("walk");
        source->SetAnimationType(2);
        StoredForm(*source);  // makes the default muscle clip
        ClipMuscleConstant* constant = source->GetStoredMuscleClip();
        constant->m_Clip.Set(BuildClip(parts, m_Allocator));
        // The count is passed apart from the parts, so a test can state a total that the curves do
        // not add up to.
        constant->m_ValueArrayDelta.count = curveCount;
        constant->m_ValueArrayDelta.data.Set(memory::NewRecordArray<ValueDelta>(curveCount, m_Allocator));
        const dynamic_array<UInt8> bytes = StoredForm(*source);
        constant->m_Clip.Set(nullptr);  // the built parts are not the clip's to keep
        // The delta array also came from the fixture's allocator, so the source clip lets go of it
        // once the bytes are written.
        constant->m_ValueArrayDelta.count = 0;
        AnimationClip* copy = NewClip();
        ReadObjectFromMemory(*copy, bytes, 0);
        copy->OnLoaded(0);
        return copy;
    }

    // A member, so that what it hands out outlasts LoadWith and can also serve the sampling memory
    // in the tests.
    memory::ChainedAllocator m_Allocator{4096};
};

// One curve with two keys, value 1 at time 0 and value 3 at time 1, encoded into stream words. The
// damaged cases below alter these words.
std::vector<uint32_t> OneCurveStream()
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(0, 1));
    curve.AddKey(Keyframe(1, 3));
    return EncodeStreamedCurves({curve});
}

// Puts one curve in each of the three kinds of storage. The sampled values come out in the order
// streamed, dense, constant.
TEST_F(MuscleClipLoadTest, SoundCurvesLoadAndSampleAsWritten)
{
    ClipParts parts;
    parts.streamedWords = OneCurveStream();
    parts.streamedCurveCount = 1;
    parts.frameCount = 2;
    parts.denseCurveCount = 1;
    parts.sampleRate = 1;
    parts.samples = {10, 20};
    parts.constants = {7};
    AnimationClip* clip = LoadWith(parts, 3);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    // Asserted because the next line dereferences the muscle clip.
    ASSERT_NE(nullptr, clip->GetStoredMuscleClip());
    const Clip& loaded = *clip->GetStoredMuscleClip()->m_Clip.Get();
    ClipMemory* memory = CreateClipMemory(loaded, 3, m_Allocator);
    float values[3];
    ClipOutput output{values};
    // At 0.5 the streamed curve is halfway from 1 to 3, which is 2. At one frame a second the
    // dense curve is halfway between its two frames, so 10 and 20 give 15. The constant stays 7.
    SampleClip(loaded, ClipInput{0.5f}, *memory, output);
    EXPECT_FLOAT_EQ(2.0f, values[0]);
    EXPECT_FLOAT_EQ(15.0f, values[1]);
    EXPECT_EQ(7.0f, values[2]);
    DestroyClipMemory(memory, m_Allocator);
}

// Each case breaks one rule that sampling relies on to stay inside its arrays. Loading must then
// drop the muscle clip and say why.
TEST_F(MuscleClipLoadTest, CurvesOutsideTheirDataTakeTheDamagedPath)
{
    std::vector<uint32_t> badCurve = OneCurveStream();
    // Word 2 holds the first key's curve index, and with one streamed curve only 0 is valid.
    badCurve[2] = 9;
    std::vector<uint32_t> cut = OneCurveStream();
    // Five words cut the stream off inside the first frame's single key.
    cut.resize(5);
    struct Case
    {
        const char* name;
        ClipParts parts;
        uint32_t curveCount;
        const char* reason;
    };
    // The numbers after the stream words begin with the streamed curve count, the frame count, the
    // dense curve count and the sample rate. In the fourth case 2 frames of 2 curves need 4
    // samples but have 3, and in the last 0 + 0 + 1 curves fall short of the stated 2.
    const Case cases[] = {
        {"a key's curve index beyond the streamed curves", {badCurve, 1, 0, 0, 0, 0, {}, {}}, 1,
         "a streamed key names curve 9 of its 1 streamed curves"},
        {"keys beyond the data", {cut, 1, 0, 0, 0, 0, {}, {}}, 1,
         "its streamed frame at word 0 holds 1 keys that run past its 5 words"},
        {"dense curves without frames", {{}, 0, 0, 2, 30, 0, {}, {}}, 2, "its 2 dense curves have 0 frames"},
        {"dense samples short of frames times curves", {{}, 0, 2, 2, 30, 0, {1, 2, 3}, {}}, 2,
         "its dense part holds 3 samples for 2 frames of 2 curves"},
        {"constant values short of the constant curves", {{}, 0, 0, 0, 0, 0, {}, {1}}, 2,
         "it has 2 curves, of which 0 streamed, 0 dense and 1 constant values"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        AnimationClip* clip = LoadWith(c.parts, c.curveCount);
        // The whole message is compared, and 'walk' is the name that LoadWith gave the clip before
        // writing it.
        const std::string expected = std::string("The animation clip 'walk' is damaged: ") + c.reason +
                                     "; it loads without its curves, events and muscle clip";
        ASSERT_EQ(1u, m_Log.Messages().size()) << m_Log.AllText();
        EXPECT_EQ(expected, m_Log.Messages()[0]);
        EXPECT_EQ(nullptr, clip->GetStoredMuscleClip());
        // Asking for the muscle clip must not bring back a damaged one, so both getters are
        // checked.
        EXPECT_EQ(nullptr, clip->GetMuscleClip());
    }
}
}  // namespace
