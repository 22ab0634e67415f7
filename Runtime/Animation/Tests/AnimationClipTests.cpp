// The clip as an object: its range, events order, the muscle clip's life, consistency and the
// class set-up.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "AnimationClipFixture.h"
#include "Runtime/Core/Serialize/ConversionTables.h"

namespace
{
// The name goes into functionName, which the order test reads back to tell events of equal time
// apart.
AnimationEvent Event(float time, const char* name)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = name;
    return event;
}

// The keys carry a time and nothing else; the range depends on when an object reference is set,
// not on which object it is.
PPtrCurve ObjectCurve(std::initializer_list<float> times)
{
    PPtrCurve record;
    for (float time : times)
    {
        PPtrKeyframe key;
        key.time = time;
        record.curve.push_back(key);
    }
    return record;
}

Vector3Curve PositionCurve(std::initializer_list<float> times)
{
    Vector3Curve record;
    for (float time : times)
        record.curve.AddKey(AnimationCurveVec3::Keyframe(time, Vector3f(time, 1, 2)));
    return record;
}
}  // namespace

// Each case edits a fresh clip directly and gives the expected first and last second. Without keys
// or events the range is 0 to 1.
TEST_F(AnimationClipTest, TheRangeCoversCurvesObjectKeysForOneFrameAndEvents)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough because the builders capture nothing and get the clip
        // as their argument.
        void (*build)(AnimationClip&);
        float start;
        float stop;
    };
    const Case cases[] = {
        {"empty clip", [](AnimationClip&) {}, 0.0f, 1.0f},
        {"object-reference curve at 30 frames a second",
         [](AnimationClip& clip) {
             // An object key holds for one frame, so the last key at 2 ends the range at 2 + 1/30,
             // about 2.033.
             clip.SetSampleRate(30);
             clip.GetPPtrCurves().push_back(ObjectCurve({0, 2}));
         },
         0.0f, 2.0f + 1.0f / 30.0f},
        {"rotation and position curves",
         [](AnimationClip& clip) {
             // Start and stop may come from different curves: -1 is the first position key, while
             // 1.5 is the last rotation key.
             clip.GetRotationCurves().push_back(RotationCurve("a", {0.5f, 1.5f}));
             clip.GetPositionCurves().push_back(PositionCurve({-1.0f, 0.25f}));
         },
         -1.0f, 1.5f},
        {"events beyond the curves",
         [](AnimationClip& clip) {
             // The curve alone would give 0.5 to 1. The event at 0.25 moves the start and the one
             // at 3 the stop, with no extra frame added.
             clip.GetPositionCurves().push_back(PositionCurve({0.5f, 1.0f}));
             clip.AddEvent(Event(0.25f, "A"));
             clip.AddEvent(Event(3.0f, "B"));
         },
         0.25f, 3.0f},
        {"a curve without keys counts for nothing",
         [](AnimationClip& clip) { clip.GetScaleCurves().push_back(Vector3Curve()); }, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AnimationClip* clip = NewClip();
        c.build(*clip);
        // The builders write through the getters, which the clip can't notice, so it has to be
        // told before its range is read.
        clip->ClipWasModified(false);
        const std::pair<float, float> range = clip->GetRange();
        EXPECT_FLOAT_EQ(c.start, range.first);
        EXPECT_FLOAT_EQ(c.stop, range.second);
    }
}

// The range is a stored result, not worked out from the current sample rate on each call. Whoever
// changes the rate must give the notice to see the new end.
TEST_F(AnimationClipTest, AChangedSampleRateKeepsTheComputedRangeUntilTheNextNotice)
{
    AnimationClip* clip = NewClip();
    clip->GetPPtrCurves().push_back(ObjectCurve({0, 1}));
    clip->ClipWasModified(false);
    // The new clip's rate is 60, so the object key at 1 lasts until 1 + 1/60.
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 60.0f, clip->GetRange().second);
    clip->SetSampleRate(10);
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 60.0f, clip->GetRange().second);
    clip->ClipWasModified(false);
    EXPECT_FLOAT_EQ(1.1f, clip->GetRange().second);
}

// AddEvent keeps the list sorted by time and puts a new event in front of those with the same
// time, so "second" lands before "first" at 0.5.
TEST_F(AnimationClipTest, EventsOfEqualTimeGoBeforeTheEarlierAdded)
{
    AnimationClip* clip = NewClip();
    clip->AddEvent(Event(1.0f, "late"));
    clip->AddEvent(Event(0.5f, "first"));
    clip->AddEvent(Event(0.5f, "second"));
    clip->AddEvent(Event(0.0f, "start"));
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip->GetEvents())
        names.push_back(event.functionName);
    // The extra parentheses keep the commas of the braced list from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<std::string>{"start", "second", "first", "late"}), names);
}

TEST_F(AnimationClipTest, AnUnknownAnimationTypeBecomesLegacyWithoutMuscleClip)
{
    AnimationClip* source = NewClip();
    source->SetAnimationType(7);
    AnimationClip* clip = ReadBack(StoredForm(*source));
    // Reading keeps the unknown 7 and the stored muscle clip; the checks below then show that
    // CheckConsistency is what changes both.
    ASSERT_EQ(7, clip->GetAnimationType());
    ASSERT_NE(nullptr, clip->GetStoredMuscleClip());
    clip->CheckConsistency();
    EXPECT_EQ(1, clip->GetAnimationType());
    EXPECT_EQ(nullptr, clip->GetStoredMuscleClip());
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_FALSE(clip->IsAnimatorMotion());
}

// An edit makes the built muscle clip stale, so the clip, its size and its bindings go together.
TEST_F(AnimationClipTest, AddingAnEventToAnAnimatorClipDropsItsMuscleClip)
{
    AnimationClip* clip = AnimatorClipWithMuscleClip();
    ASSERT_TRUE(clip->IsAnimatorMotion());
    ASSERT_NE(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(1u, clip->GetBindingConstant().genericBindings.size());
    clip->AddEvent(Event(0.5f, "Step"));
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
    EXPECT_EQ(0u, clip->GetMuscleClipSize());
    EXPECT_TRUE(clip->GetBindingConstant().genericBindings.empty());
}

TEST_F(AnimationClipTest, TheClipModifiedCallbackHearsChangesAndTheClipsEnd)
{
    // The callback captures nothing, so it needs a static list to write to. The list outlives the
    // test and is cleared for a repeated run.
    static std::vector<AnimationClip*> heard;
    heard.clear();
    AnimationClip::SetDidModifyClipCallback([](AnimationClip* clip, List<AnimationState>&) { heard.push_back(clip); });
    AnimationClip* clip = NewClip();
    clip->AddEvent(Event(0, "A"));
    clip->SetSampleRate(30);
    // The end of the clip is reported with a null pointer, so a listener can't learn from it which
    // clip has gone.
    DestroyObjectLocked(clip);
    // The callback is set for the class, not for one clip; left in place it would go on recording
    // clips of later tests.
    AnimationClip::SetDidModifyClipCallback(nullptr);
    EXPECT_EQ((std::vector<AnimationClip*>{clip, nullptr}), heard);
}

TEST_F(AnimationClipTest, TheClassSetUpRegistersTheTwoFieldRenames)
{
    const FieldNameConversionTable* table = GetFieldNameConversionTable();
    ASSERT_NE(nullptr, table);
    // The key is the class with the field's name, and the entry is a set of other names accepted
    // for that field.
    const auto compressed = table->find(std::make_pair("AnimationClip", "m_Compressed"));
    ASSERT_NE(table->end(), compressed);
    EXPECT_EQ(1u, compressed->second.count("m_UseCompression"));
    const auto settings = table->find(std::make_pair("AnimationClip", "m_AnimationClipSettings"));
    ASSERT_NE(table->end(), settings);
    EXPECT_EQ(1u, settings->second.count("m_MuscleClipInfo"));
}
