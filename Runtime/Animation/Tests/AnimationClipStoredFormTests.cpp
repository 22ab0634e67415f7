// The stored form: written clips read back the same (plain and packed rotation curves), the
// fields sit where readers of the format expect them, and damaged bytes load a clip without the
// data they held, with an error naming the clip.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "AnimationClipFixture.h"
#include "Runtime/Core/Serialize/TransferUtility.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Objects/ObjectSerialize.h"

namespace
{
// Copying the bytes avoids reading them through a pointer of another type. The offset is not
// checked, so it has to leave four bytes within the data.
uint32_t Word(const dynamic_array<UInt8>& bytes, size_t offset)
{
    uint32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

void SetWord(dynamic_array<UInt8>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(value));
}

float FloatAt(const dynamic_array<UInt8>& bytes, size_t offset)
{
    float value;
    std::memcpy(&value, bytes.data() + offset, sizeof(value));
    return value;
}

// Offset of the first word equal to value that is followed by follower.
size_t Find(const dynamic_array<UInt8>& bytes, uint32_t value, uint32_t follower)
{
    // Looks at whole words only, at offsets 0, 4, 8 and so on, and stops while two words still
    // fit. Asking for a pair makes a chance match on a common value less likely.
    for (size_t k = 0; k + 8 <= bytes.size(); k += 4)
    {
        if (Word(bytes, k) == value && Word(bytes, k + 4) == follower)
            return k;
    }
    // Callers test for this value before they use the result as an offset.
    return std::string::npos;
}

// Compares bits and not values: 0 and -0 count as different, and a NaN equals itself. The test for
// empty comes first because the data pointer of an empty vector may be null.
template <class Key>
bool SameBits(const std::vector<Key>& a, const std::vector<Key>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(Key)) == 0);
}

// Copies the keys into one contiguous block, which SameBits needs for its memcmp.
template <class Curve>
std::vector<typename Curve::Keyframe> Keys(const Curve& curve)
{
    std::vector<typename Curve::Keyframe> keys;
    for (int k = 0; k < curve.GetKeyCount(); ++k)
        keys.push_back(curve.GetKey(k));
    return keys;
}

// No name, so the fields lie at fixed offsets: name 4, type 4, the two flags with padding 4.
constexpr size_t kRotationCurves = 12;
// Holds when both rotation lists are empty: each is then just a count of 4 bytes, at 12 and 16,
// and the count of position curves follows at 20.
constexpr size_t kPositionCurves = 20;
}  // namespace

class AnimationClipStoredFormTest : public AnimationClipTest
{
protected:
    // Every kind of curve and an event, with one broken tangent in the rotation curve.
    AnimationClip* FullClip()
    {
        AnimationClip* clip = NewClip();
        clip->SetName("walk");
        clip->SetWrapMode(2);
        QuaternionCurve rotation = RotationCurve("hips/spine", {0, 0.5f, 1});
        // Key 1 is taken out and put back with another out-slope, so the curve still has its three
        // keys at 0, 0.5 and 1. Differing slopes force packing to store the out-slopes as well.
        AnimationCurveQuat::Keyframe broken = rotation.curve.GetKey(1);
        broken.outSlope = Quaternionf(0.75f, 0, 0, -0.25f);
        rotation.curve.RemoveKeys(1, 2);
        rotation.curve.AddKey(broken);
        clip->GetRotationCurves().push_back(rotation);
        // Its last key, at 2 s, is the latest in the clip and sets the end of the range that the
        // tests expect.
        clip->GetRotationCurves().push_back(RotationCurve("hips", {0.25f, 2}));
        Vector3Curve position;
        position.path = "hips";
        position.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(1, 2, 3)));
        position.curve.AddKey(AnimationCurveVec3::Keyframe(1.5f, Vector3f(-1, 0.5f, 3)));
        clip->GetPositionCurves().push_back(position);
        // The same record serves as scale curve, so the two lists hold equal keys.
        clip->GetScaleCurves().push_back(position);
        FloatCurve blend;
        blend.path = "body";
        blend.attribute = "blendShape.smile";
        blend.classID = 137;
        blend.curve.AddKey(Keyframe(0, 0));
        blend.curve.AddKey(Keyframe(1, 100));
        clip->GetFloatCurves().push_back(blend);
        PPtrCurve sprite;
        sprite.attribute = "m_Sprite";
        sprite.classID = 212;
        // Two keys without objects: the references keep their defaults, and only the second key's
        // time is set.
        sprite.curve.resize(2);
        sprite.curve[1].time = 0.5f;
        clip->GetPPtrCurves().push_back(sprite);
        AnimationEvent step;
        step.time = 0.5f;
        step.functionName = "Step";
        step.data = "left";
        step.floatParameter = 2.5f;
        step.intParameter = -3;
        step.messageOptions = 1;
        clip->AddEvent(step);
        return clip;
    }
};

// Goes from clip to bytes to clip to bytes. The field checks show which part was lost, and the
// comparison of both byte strings at the end covers what they leave out, such as padding and
// bounds.
TEST_F(AnimationClipStoredFormTest, APlainClipReadsBackBitForBitAndWritesTheSameBytesAgain)
{
    AnimationClip* source = FullClip();
    const dynamic_array<UInt8> bytes = StoredForm(*source);
    AnimationClip* copy = ReadBack(bytes);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_STREQ("walk", copy->GetName());
    EXPECT_EQ(2, copy->GetWrapMode());
    // Fatal on a wrong count, since the loop below indexes both curves.
    ASSERT_EQ(2u, copy->GetRotationCurves().size());
    for (size_t k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_EQ(source->GetRotationCurves()[k].path, copy->GetRotationCurves()[k].path);
        EXPECT_TRUE(SameBits(Keys(source->GetRotationCurves()[k].curve), Keys(copy->GetRotationCurves()[k].curve)));
    }
    EXPECT_TRUE(SameBits(Keys(source->GetPositionCurves()[0].curve), Keys(copy->GetPositionCurves()[0].curve)));
    EXPECT_TRUE(SameBits(Keys(source->GetScaleCurves()[0].curve), Keys(copy->GetScaleCurves()[0].curve)));
    ASSERT_EQ(1u, copy->GetFloatCurves().size());
    EXPECT_EQ("blendShape.smile", copy->GetFloatCurves()[0].attribute);
    EXPECT_EQ(137, copy->GetFloatCurves()[0].classID);
    EXPECT_TRUE(SameBits(Keys(source->GetFloatCurves()[0].curve), Keys(copy->GetFloatCurves()[0].curve)));
    ASSERT_EQ(1u, copy->GetPPtrCurves().size());
    ASSERT_EQ(2u, copy->GetPPtrCurves()[0].curve.size());
    EXPECT_EQ(0.5f, copy->GetPPtrCurves()[0].curve[1].time);
    ASSERT_EQ(1u, copy->GetEvents().size());
    const AnimationEvent& step = copy->GetEvents()[0];
    EXPECT_EQ("Step", step.functionName);
    EXPECT_EQ("left", step.data);
    EXPECT_EQ(2.5f, step.floatParameter);
    EXPECT_EQ(-3, step.intParameter);
    EXPECT_EQ(1, step.messageOptions);
    // From the first key at 0 to the last key of the "hips" rotation at 2; the other curves and
    // the event end earlier.
    EXPECT_EQ(std::make_pair(0.0f, 2.0f), copy->GetRange());

    const dynamic_array<UInt8> again = StoredForm(*copy);
    EXPECT_EQ(std::vector<UInt8>(bytes.begin(), bytes.end()), std::vector<UInt8>(again.begin(), again.end()));
}

// The compressed flag moves the rotation curves from the plain list to the packed one and leaves
// the other curves exact. Rotations are therefore checked within a tolerance, and positions bit
// for bit.
TEST_F(AnimationClipStoredFormTest, ACompressedClipStoresPackedRotationsAndReadsBackWithinAStep)
{
    AnimationClip* source = FullClip();
    source->SetCompressed(true);
    const dynamic_array<UInt8> bytes = StoredForm(*source);
    // After the name "walk", the type and the flags: no plain rotation curves are stored.
    ASSERT_EQ(0u, Find(bytes, 4, 0x6b6c6177));
    // The name takes 8 bytes here, its length and "walk", so the lists start 4 bytes later than
    // kRotationCurves: plain rotations at 16, packed ones at 20.
    EXPECT_EQ(0u, Word(bytes, 16));
    EXPECT_EQ(2u, Word(bytes, 20));
    AnimationClip* copy = ReadBack(bytes);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    ASSERT_EQ(2u, copy->GetRotationCurves().size());
    const AnimationCurveQuat& curve = copy->GetRotationCurves()[0].curve;
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(0.5f, curve.GetKey(1).time);
    EXPECT_EQ(1.0f, curve.GetKey(2).time);
    EXPECT_EQ("hips/spine", copy->GetRotationCurves()[0].path);
    // The broken tangent survives: its out-slope differs from its in-slope.
    EXPECT_NE(curve.GetKey(1).inSlope.w, curve.GetKey(1).outSlope.w);
    EXPECT_TRUE(SameBits(Keys(source->GetPositionCurves()[0].curve), Keys(copy->GetPositionCurves()[0].curve)));

    // Packing truncates, so a loaded clip packed again may lose up to one step per component;
    // the times, slopes' layout and every other field come back the same.
    copy->SetCompressed(true);
    // Times and layout do not change, so the second write has to be exactly as long as the first,
    // even where packed values differ.
    const dynamic_array<UInt8> again = StoredForm(*copy);
    EXPECT_EQ(bytes.size(), again.size());
    AnimationClip* second = ReadBack(again);
    for (size_t c = 0; c < 2; ++c)
    {
        const AnimationCurveQuat& first = copy->GetRotationCurves()[c].curve;
        const AnimationCurveQuat& repacked = second->GetRotationCurves()[c].curve;
        ASSERT_EQ(first.GetKeyCount(), repacked.GetKeyCount());
        for (int k = 0; k < first.GetKeyCount(); ++k)
        {
            EXPECT_EQ(first.GetKey(k).time, repacked.GetKey(k).time);
            // The tolerance is about 0.0049 on components that lie between -1 and 1.
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(first.GetKey(k).value[i], repacked.GetKey(k).value[i], 2.5f / 511.0f) << c << " " << k;
        }
    }
}

// Calls the packing directly, without a write, to look at the bit widths and item counts it picks.
TEST_F(AnimationClipStoredFormTest, PackingStoresTimeStepsInJustEnoughBitsAndSlopesInFour)
{
    AnimationClip* clip = NewClip();
    clip->GetRotationCurves().push_back(RotationCurve("even", {0, 0.5f, 1}));
    AnimationClip::CompressedCurves packed;
    clip->CompressRotationCurves(packed);
    ASSERT_EQ(1u, packed.size());
    EXPECT_EQ(3u, packed[0].m_Times.m_NumItems);
    // The largest step is 50, which needs 6 bits, as 32 <= 50 < 64.
    EXPECT_EQ(6, packed[0].m_Times.m_BitSize);
    uint32_t steps[3];
    packed[0].m_Times.UnpackInts(steps, 3);
    EXPECT_EQ(0u, steps[0]);
    // Steps are differences between neighbouring keys in hundredths of a second: the keys at 0,
    // 0.5 and 1 give 0, 50 and 50.
    EXPECT_EQ(50u, steps[1]);
    EXPECT_EQ(50u, steps[2]);
    // Equal in- and out-slopes: the in-slopes alone.
    EXPECT_EQ(12u, packed[0].m_Slopes.m_NumItems);
    EXPECT_EQ(6, packed[0].m_Slopes.m_BitSize);
}

// Two curves with negative times show that the message comes once for a write and not once for a
// curve, and the second write shows that it is not held back afterwards.
TEST_F(AnimationClipStoredFormTest, NegativeKeyTimesComeBackShiftedWithOneMessageAWrite)
{
    AnimationClip* source = NewClip();
    source->SetName("early");
    source->SetCompressed(true);
    source->GetRotationCurves().push_back(RotationCurve("a", {-0.5f, 0.5f}));
    source->GetRotationCurves().push_back(RotationCurve("b", {-1.0f, 0}));
    const dynamic_array<UInt8> bytes = StoredForm(*source);
    const std::string message = "Animation Clip early contains negative time keys. This may cause your animation to "
                                "look wrong, as negative time keys are not supported in compressed animation clips!";
    EXPECT_EQ(1, m_Log.Count(message)) << m_Log.AllText();
    AnimationClip* copy = ReadBack(bytes);
    ASSERT_EQ(2, copy->GetRotationCurves()[0].curve.GetKeyCount());
    // The curve moves so that its first key lies at 0 and the distance between keys is kept: -0.5
    // and 0.5 become 0 and 1.
    EXPECT_EQ(0.0f, copy->GetRotationCurves()[0].curve.GetKey(0).time);
    EXPECT_EQ(1.0f, copy->GetRotationCurves()[0].curve.GetKey(1).time);
    StoredForm(*source);
    EXPECT_EQ(2, m_Log.Count(message));
}

// Fixes the smallest stored clip byte by byte, then checks that reading it gives no compiled
// muscle clip but a stored default one.
TEST_F(AnimationClipStoredFormTest, AnEmptyClipWritesSixEmptyCurveListsAndADefaultMuscleClip)
{
    AnimationClip* source = NewClip();
    const dynamic_array<UInt8> bytes = StoredForm(*source);
    EXPECT_EQ(1u, Word(bytes, 4));  // legacy clip
    for (size_t list = 0; list < 6; ++list)
        EXPECT_EQ(0u, Word(bytes, kRotationCurves + 4 * list)) << list;
    EXPECT_EQ(60.0f, FloatAt(bytes, kRotationCurves + 24));
    // After the six counts (24 bytes) come the sample rate (4), the wrap mode (4) and the bounds
    // (24), which puts the size at 12 + 56 = 68.
    const size_t muscleClipSize = kRotationCurves + 24 + 4 + 4 + 24;
    EXPECT_EQ(0u, Word(bytes, muscleClipSize));
    // The delta pose: root xform, look-at position and weight, then the goals with their capacity.
    const size_t goals = muscleClipSize + 4 + 48 + 16 + 16;
    EXPECT_EQ(4u, Word(bytes, goals));
    // The rotation is the xform's second vector, after 16 bytes, and w is its fourth float, 12
    // bytes further on.
    EXPECT_EQ(1.0f, FloatAt(bytes, muscleClipSize + 4 + 16 + 12));  // root rotation w

    AnimationClip* copy = ReadBack(bytes);
    // The two getters differ here: a stored size of 0 means there is nothing to evaluate, so
    // GetMuscleClip gives null, while GetStoredMuscleClip still gives the record that was read.
    EXPECT_EQ(nullptr, copy->GetMuscleClip());
    const kelvara::ClipMuscleConstant* constant = copy->GetStoredMuscleClip();
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(1.0f, constant->m_StopTime);
    EXPECT_TRUE(constant->m_KeepOriginalPositionY);
    // Fatal on the first wrong entry, so a broken array gives one message and not one for every
    // index.
    for (int32_t index : constant->m_IndexArray)
        ASSERT_EQ(-1, index);
    ASSERT_NE(nullptr, constant->m_Clip.Get());
    EXPECT_EQ(0u, constant->m_Clip->m_DenseClip.m_SampleArray.count);
    EXPECT_EQ(nullptr, constant->m_Clip->m_DenseClip.m_SampleArray.data.Get());
    ASSERT_NE(nullptr, constant->m_Clip->m_Binding.Get());
    EXPECT_EQ(0u, constant->m_Clip->m_Binding->m_ValueArray.count);
}

// A key is 40 bytes: the time (4), then value, in-slope and out-slope (12 each). Three keys make
// 120, with no padding between them.
TEST_F(AnimationClipStoredFormTest, AThreeKeyPositionCurveIsItsCountAndOneHundredTwentyBytes)
{
    AnimationClip* source = NewClip();
    Vector3Curve position;
    for (int k = 0; k < 3; ++k)
        position.curve.AddKey(AnimationCurveVec3::Keyframe(float(k), Vector3f(1, 2, 3)));
    position.curve.SetPreInfinity(kWrapModePingPong);
    position.curve.SetPostInfinity(kWrapModeLoop);
    source->GetPositionCurves().push_back(position);
    const dynamic_array<UInt8> bytes = StoredForm(*source);
    // The list's count stands at 20, the first curve's key count at 24, and its keys start at 28.
    EXPECT_EQ(1u, Word(bytes, kPositionCurves));
    EXPECT_EQ(3u, Word(bytes, kPositionCurves + 4));
    // 80 bytes are two whole keys, so this is the time of the third.
    EXPECT_EQ(2.0f, FloatAt(bytes, kPositionCurves + 8 + 80));
    // The wrap modes follow the keys in the order before, after: ping-pong is stored as 0 and loop
    // as 1.
    EXPECT_EQ(0u, Word(bytes, kPositionCurves + 8 + 120));
    EXPECT_EQ(1u, Word(bytes, kPositionCurves + 8 + 124));
    EXPECT_EQ(0u, Word(bytes, kPositionCurves + 8 + 128));  // empty path
}

// Reads into a clip that has already been evaluated, which ReadBack cannot do, as it makes a new
// clip. A cache kept over the read would still answer 1 from the old keys.
TEST_F(AnimationClipStoredFormTest, ReadingACurveDropsWhatItsEvaluationCached)
{
    AnimationClip* target = NewClip();
    FloatCurve one;
    one.curve.AddKey(Keyframe(0, 1));
    one.curve.AddKey(Keyframe(1, 1));
    target->GetFloatCurves().push_back(one);
    // Evaluating here is what fills the cache; without this line the test would pass even if
    // reading never cleared it.
    ASSERT_EQ(1.0f, target->GetFloatCurves()[0].curve.Evaluate(0.5f));

    AnimationClip* source = NewClip();
    FloatCurve five = one;
    // Takes out both copied keys, so that the new curve has keys at the same times with the value
    // 5.
    five.curve.RemoveKeys(0, 2);
    five.curve.AddKey(Keyframe(0, 5));
    five.curve.AddKey(Keyframe(1, 5));
    source->GetFloatCurves().push_back(five);
    ReadObjectFromMemory(*target, StoredForm(*source), 0);
    EXPECT_EQ(5.0f, target->GetFloatCurves()[0].curve.Evaluate(0.5f));
}

// Splices two more entries into the stored bytes of a fixed array and raises its count to match.
// The reader has to consume the surplus without storing it, or every field behind the array would
// be read 8 bytes too early.
TEST_F(AnimationClipStoredFormTest, AFixedArrayStoredOverItsCapacityKeepsTheFieldsAfterItReadable)
{
    AnimationClip* source = NewClip();
    AnimationEvent event;
    event.functionName = "After";
    source->AddEvent(event);
    // The first write makes the default muscle clip that the second one stores changed.
    StoredForm(*source);
    source->GetStoredMuscleClip()->m_Mirror = true;
    // A mark inside the capacity, which shows later that the entries that do fit are kept.
    source->GetStoredMuscleClip()->m_IndexArray[133] = 9;
    const dynamic_array<UInt8> bytes = StoredForm(*source);

    // The array is found by its count followed by its first entry, which is still -1, that is
    // 0xFFFFFFFF; entry 133 was changed and not entry 0 so that this search works.
    const size_t indexArray = Find(bytes, kelvara::ClipMuscleConstant::kIndexCount, 0xFFFFFFFFu);
    ASSERT_NE(std::string::npos, indexArray);
    // One past the last entry: the count word, then kIndexCount entries of four bytes.
    const size_t end = indexArray + 4 + 4 * kelvara::ClipMuscleConstant::kIndexCount;
    std::vector<UInt8> spliced(bytes.begin(), bytes.begin() + end);
    const UInt8 seven[4] = {7, 0, 0, 0};
    for (int extra = 0; extra < 2; ++extra)
        spliced.insert(spliced.end(), seven, seven + 4);
    spliced.insert(spliced.end(), bytes.begin() + end, bytes.end());
    dynamic_array<UInt8> grown(kMemSerialization);
    grown.assign(spliced.data(), spliced.data() + spliced.size());
    // The count has to cover the two extra entries, otherwise the reader would take them for the
    // next field.
    SetWord(grown, indexArray, kelvara::ClipMuscleConstant::kIndexCount + 2);

    AnimationClip* copy = ReadBack(grown);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    const kelvara::ClipMuscleConstant* constant = copy->GetStoredMuscleClip();
    ASSERT_NE(nullptr, constant);
    EXPECT_EQ(9, constant->m_IndexArray[133]);
    EXPECT_TRUE(constant->m_Mirror);
    // Events are the last field of a clip, so finding "After" shows that everything between the
    // array and the end was read at the right place.
    ASSERT_EQ(1u, copy->GetEvents().size());
    EXPECT_EQ("After", copy->GetEvents()[0].functionName);
}

// Fixes the names and the order of the fields, the clip's version and a few flags and types, as a
// type tree describes them to readers of the format.
TEST_F(AnimationClipStoredFormTest, TheTypeTreeDescribesVersionFourWithItsMetaFlags)
{
    AnimationClip* clip = NewClip();
    TypeTree tree;
    BuildObjectTypeTree(*clip, tree, 0);
    EXPECT_EQ("AnimationClip", tree.m_Type);
    EXPECT_EQ(4, tree.m_Version);
    // The pointers belong to the tree, which lives to the end of the test.
    std::map<std::string, const TypeTree*> fields;
    for (const TypeTree* child : tree.m_Children)
        fields[child->m_Name] = child;
    const char* const order[] = {"m_Name", "m_AnimationType", "m_Compressed", "m_UseHighQualityCurve",
                                 "m_RotationCurves", "m_CompressedRotationCurves", "m_PositionCurves",
                                 "m_ScaleCurves", "m_FloatCurves", "m_PPtrCurves", "m_SampleRate", "m_WrapMode",
                                 "m_Bounds", "m_MuscleClipSize", "m_MuscleClip", "m_ClipBindingConstant",
                                 "m_Events"};
    // Fatal, because the loop below indexes the children by the length of the expected list.
    ASSERT_EQ(std::size(order), tree.m_Children.size());
    for (size_t k = 0; k < std::size(order); ++k)
        EXPECT_EQ(order[k], tree.m_Children[k]->m_Name);
    // The mask picks out a single bit, so other flags on the field do not matter.
    EXPECT_EQ(0x10, fields["m_Compressed"]->m_MetaFlag & 0x10);
    EXPECT_EQ(1, fields["m_Events"]->m_MetaFlag & 1);
    // A list's first child is its array node, and that node's second child describes the element,
    // here the packed curve.
    EXPECT_EQ("CompressedAnimationCurve", fields["m_CompressedRotationCurves"]->m_Children[0]->m_Children[1]->m_Type);
    EXPECT_EQ("ClipMuscleConstant", fields["m_MuscleClip"]->m_Type);
    EXPECT_EQ(2, fields["m_MuscleClip"]->m_Version);
}

// Damaged bytes of a stored clip: each case loads a clip without the damaged data and names it.
TEST_F(AnimationClipStoredFormTest, DamagedCountsLoadTheClipWithoutItsCurvesAndNameIt)
{
    struct Case
    {
        const char* name;
        void (*damage)(dynamic_array<UInt8>&);
    };
    // With no name and no rotation curves, the count of position curves is at 20 and the first
    // curve's key count at 24. In the second case 0x06666667 keys of 40 bytes come to 4294967320,
    // which is 24 in 32 bits, so a size check done in 32 bits would let the count pass.
    const Case cases[] = {
        {"key count far beyond the bytes", [](dynamic_array<UInt8>& b) { SetWord(b, 24, 0x7FFFFFFF); }},
        {"key count 40 bytes a key over 32 bits", [](dynamic_array<UInt8>& b) { SetWord(b, 24, 0x06666667); }},
        {"negative curve count", [](dynamic_array<UInt8>& b) { SetWord(b, 20, 0x80000000u); }},
        {"cut short", [](dynamic_array<UInt8>& b) { b.resize_uninitialized(b.size() / 2); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        AnimationClip* source = FullClip();
        // Clearing the name and the rotation curves is what puts the position curves at their
        // fixed offset; the ASSERT before the damage proves it.
        source->SetName("");
        source->GetRotationCurves().clear();
        dynamic_array<UInt8> bytes = StoredForm(*source);
        ASSERT_EQ(1u, Word(bytes, kPositionCurves));
        c.damage(bytes);
        // Done by hand instead of through ReadBack, so that the copy has a name before the damaged
        // bytes are read.
        AnimationClip* copy = NewClip();
        copy->SetName("walk");
        ReadObjectFromMemory(*copy, bytes, 0);
        copy->OnLoaded(0);
        EXPECT_TRUE(m_Log.Contains("animation clip '") ) << m_Log.AllText();
        EXPECT_TRUE(copy->GetPositionCurves().empty());
        EXPECT_TRUE(copy->GetEvents().empty());
        EXPECT_EQ(nullptr, copy->GetMuscleClip());
        // The results do not matter: asking for the range and writing the clip again have to work
        // on what the failed read left behind.
        copy->GetRange();
        StoredForm(*copy);
    }
}

// Damages the packed form in memory, between packing and unpacking. Times that cannot be unpacked
// cost the curve its keys; a bad slope count costs the slopes but keeps the keys.
TEST_F(AnimationClipStoredFormTest, DamagedPackedVectorsLeaveTheCurveWithoutKeysOrSlopes)
{
    struct Case
    {
        const char* name;
        void (*damage)(CompressedAnimationCurve&);
        int keys;
        bool slopesZero;
    };
    // Three keys need 12 slope items, or 24 with out-slopes, so 5 fits neither; the times are
    // intact there and 3 keys remain.
    const Case cases[] = {
        {"bit size above 32", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }, 0, true},
        {"more times than the bytes hold", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 1000; }, 0, true},
        {"slopes neither 4n nor 8n but short", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 5; }, 3, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Log.Clear();
        AnimationClip* clip = NewClip();
        clip->GetRotationCurves().push_back(RotationCurve("a", {0, 0.5f, 1}));
        AnimationClip::CompressedCurves packed;
        clip->CompressRotationCurves(packed);
        c.damage(packed[0]);
        // Unpacks into the clip the curves came from, which still holds the three original keys.
        // Expecting none in the first two cases therefore also shows that the old curves are
        // replaced.
        clip->DecompressRotationCurves(packed);
        EXPECT_TRUE(m_Log.Contains("Compressed rotation curve 'a' is damaged")) << m_Log.AllText();
        const AnimationCurveQuat& curve = clip->GetRotationCurves()[0].curve;
        ASSERT_EQ(c.keys, curve.GetKeyCount());
        // RotationCurve gives every key a slope w of 1, so a 0 here can only mean that the slopes
        // were dropped. Where no keys are left, the loop checks nothing.
        for (int k = 0; k < curve.GetKeyCount(); ++k)
            EXPECT_EQ(0.0f, curve.GetKey(k).inSlope.w);
    }
}
