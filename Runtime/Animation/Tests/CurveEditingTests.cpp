// Editing of keyframed curves: keys added and moved, range copies with and without a loop frame,
// quaternion continuity and component writes.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimationClipFixture.h"
#include "Runtime/Animation/CurveEditing.h"

namespace
{
Keyframe Key(float time, float value, float inSlope, float outSlope)
{
    Keyframe key(time, value);
    key.inSlope = inSlope;
    key.outSlope = outSlope;
    return key;
}

AnimationCurve FloatKeys(std::initializer_list<Keyframe> keys)
{
    AnimationCurve curve;
    for (const Keyframe& key : keys)
        curve.AddKey(key);
    return curve;
}
}  // namespace

TEST(CurveEditing, AddKeySmoothedInsertsOrRefuses)
{
    struct Case
    {
        const char* name;
        std::initializer_list<Keyframe> keys;
        float time;
        int index;
        int count;
        float inSlope;
    };
    // The value added is 2 in each case. After the last key only the left side has a slope, (2 -
    // 0) / (2 - 0) = 1, and with no neighbour the slope is 0.
    const Case cases[] = {
        {"empty curve", {}, 1.0f, 0, 1, 0.0f},
        {"taken time", {Keyframe(1, 5)}, 1.0f, -1, 1, 0.0f},
        // The slopes 2 (from the left) and 4 (to the right) are averaged.
        {"between two keys", {Keyframe(0, 0), Keyframe(2, 6)}, 1.0f, 1, 3, 3.0f},
        {"after the last key", {Keyframe(0, 0)}, 2.0f, 1, 2, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationCurve curve = FloatKeys(c.keys);
        const int index = AddKeySmoothed(curve, c.time, 2.0f);
        EXPECT_EQ(c.index, index);
        ASSERT_EQ(c.count, curve.GetKeyCount());
        if (index < 0)
        {
            EXPECT_EQ(5.0f, curve.GetKey(0).value);
            continue;
        }
        EXPECT_EQ(c.inSlope, curve.GetKey(index).inSlope);
        EXPECT_EQ(c.inSlope, curve.GetKey(index).outSlope);
    }
}

TEST(CurveEditing, MoveKeyKeepsTheOldTimeNearANeighbour)
{
    struct Case
    {
        const char* name;
        float time;
        int index;
        float placedAt;
    };
    // Key 1, at time 1, is the one moved. Too near a neighbour, it stays at time 1 but still takes
    // the new value 7. Moved to 2.5 it passes the key at 2, so its index becomes 2.
    const Case cases[] = {
        {"within 1e-5 of the next key", 2.000001f, 1, 1.0f},
        {"within 1e-5 of the previous key", 0.000004f, 1, 1.0f},
        {"free time", 2.5f, 2, 2.5f},
        {"after the last key", 4.0f, 3, 4.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationCurve curve = FloatKeys({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2), Keyframe(3, 3)});
        EXPECT_EQ(c.index, MoveKey(curve, 1, Keyframe(c.time, 7)));
        ASSERT_EQ(4, curve.GetKeyCount());
        EXPECT_EQ(c.placedAt, curve.GetKey(c.index).time);
        EXPECT_EQ(7.0f, curve.GetKey(c.index).value);
    }
}

TEST(CurveEditing, ARefusedMoveKeepsTheKey)
{
    AnimationCurve curve = FloatKeys({Keyframe(0, 0), Keyframe(1, 1), Keyframe(2, 2)});
    // Time 0 is exactly the first key's time, and the move is refused: unlike a near miss, it
    // changes neither time nor value.
    EXPECT_EQ(-1, MoveKey(curve, 1, Keyframe(0, 9)));
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(1.0f, curve.GetKey(1).time);
    EXPECT_EQ(1.0f, curve.GetKey(1).value);
}

TEST(CurveEditing, FindClosestKeyPrefersTheEarlierOnATie)
{
    const AnimationCurve curve = FloatKeys({Keyframe(0, 0), Keyframe(1, 0), Keyframe(3, 0)});
    // 0.5 lies midway between the keys at 0 and 1, and 2.0 midway between those at 1 and 3; both
    // go to the earlier. Times outside the keys get the first or last.
    const float times[] = {-1.0f, 0.5f, 0.6f, 2.0f, 2.1f, 9.0f};
    const int expected[] = {0, 0, 1, 1, 2, 2};
    for (size_t k = 0; k < std::size(times); ++k)
        EXPECT_EQ(expected[k], FindClosestKeyIndex(curve, times[k])) << times[k];
}

TEST(CurveEditing, InterpolateKeyIsTheHermiteSegment)
{
    // The end values and facing slopes all lie on the line value = time, so the curve at 1 must
    // have value 1 and slope 1.
    const Keyframe k0 = Key(0, 0, 0, 1);
    const Keyframe k1 = Key(2, 2, 1, 0);
    const Keyframe middle = InterpolateKey(k0, k1, 1.0f);
    EXPECT_FLOAT_EQ(1.0f, middle.value);
    EXPECT_FLOAT_EQ(1.0f, middle.inSlope);
    EXPECT_EQ(middle.inSlope, middle.outSlope);
    // Before the first key the result holds that key's value with a flat slope; following the line
    // would give -1.
    const Keyframe before = InterpolateKey(k0, k1, -1.0f);
    EXPECT_EQ(0.0f, before.value);
    EXPECT_EQ(0.0f, before.inSlope);
    // An infinite slope marks a step: the left value 3 still holds at the middle, and the new key
    // passes the step on.
    const float step = std::numeric_limits<float>::infinity();
    const Keyframe stepped = InterpolateKey(Key(0, 3, 0, step), k1, 1.0f);
    EXPECT_EQ(3.0f, stepped.value);
    EXPECT_EQ(step, stepped.outSlope);
    // A segment too short to divide by gets the steep slope.
    const Keyframe steep = InterpolateKey(Keyframe(0, 0), Keyframe(1e-7f, 1), 5e-8f);
    // Dividing would give about 1 / 1e-7 = 1e7, so this slope is not the quotient.
    EXPECT_EQ(5729578.0f, steep.inSlope);
}

TEST_F(AnimationClipTest, CopyClipRangeCutsTheWindowAndMayCloseTheLoop)
{
    struct Case
    {
        const char* name;
        bool loopFrame;
        int keys;
    };
    const Case cases[] = {{"without the loop frame", false, 2}, {"with the loop frame", true, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* source = NewClip();
        Vector3Curve position;
        position.path = "Hips";
        position.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(0, 0, 0)));
        position.curve.AddKey(AnimationCurveVec3::Keyframe(1, Vector3f(2, 4, 6)));
        source->GetPositionCurves().push_back(position);
        Vector3Curve single;
        single.path = "Head";
        single.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(1, 1, 1)));
        source->GetScaleCurves().push_back(single);
        AnimationClip* copy = NewClip();
        // The later time is passed first; the window still runs from 0.5 to 1.5. The curve ends at
        // 1, so the cut has the interpolated start and the key at 1, moved back by 0.5.
        CopyClipRange(*source, *copy, 1.5f, 0.5f, c.loopFrame);
        EXPECT_TRUE(copy->GetScaleCurves().empty()) << "a one-key curve is not copied";
        ASSERT_EQ(1u, copy->GetPositionCurves().size());
        const Vector3Curve& cut = copy->GetPositionCurves()[0];
        EXPECT_EQ("Hips", cut.path);
        ASSERT_EQ(c.keys, cut.curve.GetKeyCount());
        EXPECT_EQ(0.0f, cut.curve.GetKey(0).time);
        EXPECT_EQ(0.5f, cut.curve.GetKey(1).time);
        // Linear keys at 0 and 1 with flat tangents: the Hermite middle is half way.
        EXPECT_FLOAT_EQ(1.0f, cut.curve.GetKey(0).value.x);
        EXPECT_EQ(Vector3f(2, 4, 6), cut.curve.GetKey(1).value);
        EXPECT_EQ(kWrapModeClamp, cut.curve.GetPreInfinity());
        if (c.loopFrame)
        {
            // The loop key is placed by the window's length, 1.5 - 0.5 = 1, plus a sixtieth of a
            // second, not by the last key at 0.5.
            EXPECT_FLOAT_EQ(1.0f + 1.0f / 60.0f, cut.curve.GetKey(2).time);
            EXPECT_EQ(cut.curve.GetKey(0).value, cut.curve.GetKey(2).value);
        }
    }
}

TEST(CurveEditing, ExtractRangeRefusesTooShortWindows)
{
    AnimationCurve source = FloatKeys({Keyframe(0, 0), Keyframe(1, 1)});
    // The key at time 5 shows what a call does to the destination: a refusal leaves it alone, and
    // a success replaces it, giving two keys rather than three.
    AnimationCurve destination = FloatKeys({Keyframe(5, 5)});
    EXPECT_FALSE(ExtractCurveRange(source, destination, 2.0f, 3.0f)) << "both ends clamp to 1";
    EXPECT_FALSE(ExtractCurveRange(FloatKeys({Keyframe(0, 0)}), destination, 0.0f, 1.0f));
    EXPECT_EQ(1, destination.GetKeyCount());
    EXPECT_TRUE(ExtractCurveRange(source, destination, 0.0f, 1.0f));
    EXPECT_EQ(2, destination.GetKeyCount());
}

TEST(CurveEditing, ContinuityFlipsAgainstThePreviousKeyStartingWithTheLast)
{
    struct Case
    {
        const char* name;
        float w[3];
        float expected[3];
    };
    // For {1, 1, -1}, key 0 is compared with the last key and turns to -1, key 1 then turns to
    // match it, and key 2 already agrees.
    const Case cases[] = {
        {"all in one hemisphere", {1, 1, 1}, {1, 1, 1}},
        {"the first against the last", {-1, 1, 1}, {1, 1, 1}},
        // The first follows the last as it was, and each later key follows the flipped one.
        {"the last against the first", {1, 1, -1}, {-1, -1, -1}},
        {"one key in the middle", {1, -1, 1}, {1, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        QuaternionCurve record;
        // With x, y and z at 0, the dot product of two keys is the product of their w values, so
        // the signs of w alone decide the flips.
        for (int k = 0; k < 3; ++k)
            record.curve.AddKey(AnimationCurveQuat::Keyframe(float(k), Quaternionf(0, 0, 0, c.w[k])));
        EnsureContinuity(record.curve);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(c.expected[k], record.curve.GetKey(k).value.w) << k;
    }
}

TEST(CurveEditing, ComponentWritesFillAnEmptyCurveThenAddKeysByInterpolation)
{
    AnimationCurveVec3 position;
    const AnimationCurve x = FloatKeys({Key(0, 0, 1, 1), Key(2, 2, 1, 1)});
    // An empty curve takes over the source's key times, values and slopes; the other components
    // start at 0.
    SetVector3CurveComponent(x, 0, position);
    ASSERT_EQ(2, position.GetKeyCount());
    EXPECT_EQ(Vector3f(2, 0, 0), position.GetKey(1).value);
    EXPECT_EQ(Vector3f(1, 0, 0), position.GetKey(1).inSlope);
    const AnimationCurve y = FloatKeys({Keyframe(1, 5), Keyframe(2, 7)});
    // The key at 2 exists already and only receives y; time 1 is new, which makes three keys.
    SetVector3CurveComponent(y, 1, position);
    ASSERT_EQ(3, position.GetKeyCount());
    EXPECT_EQ(1.0f, position.GetKey(1).time);
    EXPECT_FLOAT_EQ(1.0f, position.GetKey(1).value.x) << "x interpolated at the new key";
    EXPECT_EQ(5.0f, position.GetKey(0).value.y) << "before y's first key y holds its first value";
    EXPECT_EQ(5.0f, position.GetKey(1).value.y);
    EXPECT_EQ(7.0f, position.GetKey(2).value.y);
    EXPECT_EQ(0.0f, position.GetKey(2).value.z);

    AnimationCurveQuat rotation;
    // Component 3 is w. With the others at 0, a w of 1 gives the identity rotation.
    SetQuaternionCurveComponent(FloatKeys({Keyframe(0, 1)}), 3, rotation);
    ASSERT_EQ(1, rotation.GetKeyCount());
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), rotation.GetKey(0).value);
}
