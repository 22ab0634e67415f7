// Clip edits from scripts: one property's curve set or removed, all curves cleared.

#include <gtest/gtest.h>

#include "AnimationClipFixture.h"

namespace
{
// Edits clips one property at a time with straight two-key curves, then reads the clip's curve
// lists, its time range and the log. A Transform's position, rotation or scale components gather
// in one vector record for the path, while other attributes become float curves of their own.
// Passing null instead of a curve removes. Edits that are refused show up as one logged message,
// and some of them still leave a trace in the clip.
AnimationCurve Line(float t0, float v0, float t1, float v1)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(t0, v0));
    curve.AddKey(Keyframe(t1, v1));
    return curve;
}

const int kTransform = ClassID::Transform;
}  // namespace

TEST_F(AnimationClipTest, SetCurveFillsOnePositionRecordFromBothPrefixes)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve y = Line(0, 1, 1, 2);
    const AnimationCurve x = Line(0, 5, 1, 6);
    clip->SetCurve("Hips", kTransform, PPtr<MonoScript>(), "localPosition.y", &y);
    // The other spelling of the same property, so this edit must find the record made by the line
    // above instead of adding a second.
    clip->SetCurve("Hips", kTransform, PPtr<MonoScript>(), "m_LocalPosition.x", &x);
    ASSERT_EQ(1u, clip->GetPositionCurves().size());
    const AnimationCurveVec3& curve = clip->GetPositionCurves()[0].curve;
    // Both curves have their keys at 0 and 1, so the components share two keys and do not make
    // four.
    ASSERT_EQ(2, curve.GetKeyCount());
    // x comes from the second edit and y from the first; z was never set and stays 0.
    EXPECT_EQ(Vector3f(5, 1, 0), curve.GetKey(0).value);
    EXPECT_EQ(Vector3f(6, 2, 0), curve.GetKey(1).value);
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_TRUE(m_Log.Entries().empty());
}

TEST_F(AnimationClipTest, RotationCurvesAreRemovedOnlyWhole)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve w = Line(0, 1, 2, 1);
    clip->SetCurve("Spine", kTransform, PPtr<MonoScript>(), "m_LocalRotation.w", &w);
    ASSERT_EQ(1u, clip->GetRotationCurves().size());
    // Naming a single component with a null curve is refused with a message, and the record stays
    // as it was.
    clip->SetCurve("Spine", kTransform, PPtr<MonoScript>(), "m_LocalRotation.x", nullptr);
    EXPECT_EQ(1u, clip->GetRotationCurves().size());
    EXPECT_EQ(1, m_Log.Count("Can't remove individual animation rotation curve m_LocalRotation.x you must remove "
                             "the entire animation curve with m_LocalRotation."));
    // The property name without a component takes out the whole record, here one that was made by
    // setting w alone.
    clip->SetCurve("Spine", kTransform, PPtr<MonoScript>(), "m_LocalRotation", nullptr);
    EXPECT_TRUE(clip->GetRotationCurves().empty());
    EXPECT_EQ(1u, m_Log.Entries().size());
    // Removing what is not there is silent.
    clip->SetCurve("Spine", kTransform, PPtr<MonoScript>(), "localRotation", nullptr);
    EXPECT_EQ(1u, m_Log.Entries().size());
}

TEST_F(AnimationClipTest, AnInvalidComponentLeavesARecordWithoutKeys)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve curve = Line(0, 1, 1, 2);
    // The property is known as scale before its component is found to be wrong, so the record for
    // "Feet" is there although no key was put into it.
    clip->SetCurve("Feet", kTransform, PPtr<MonoScript>(), "m_LocalScale.q", &curve);
    ASSERT_EQ(1u, clip->GetScaleCurves().size());
    EXPECT_EQ("Feet", clip->GetScaleCurves()[0].path);
    EXPECT_EQ(0, clip->GetScaleCurves()[0].curve.GetKeyCount());
    EXPECT_EQ(1, m_Log.Count("Can't assign curve because m_LocalScale.q is not a valid Transform property."));
}

TEST_F(AnimationClipTest, FloatCurvesDifferByScriptAndOtherTransformAttributesAreFloatCurves)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve curve = Line(0, 1, 3, 2);
    clip->SetCurve("", ClassID::MonoBehaviour, PPtr<MonoScript>(11), "level", &curve);
    clip->SetCurve("", ClassID::MonoBehaviour, PPtr<MonoScript>(12), "level", &curve);
    // Same path, class, script and attribute as the line above: it replaces that curve, so the
    // total is 3 and not 4.
    clip->SetCurve("", ClassID::MonoBehaviour, PPtr<MonoScript>(12), "level", &curve);
    // Belongs to a Transform but is neither position, rotation nor scale, so it lands among the
    // float curves.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "m_Enabled", &curve);
    ASSERT_EQ(3u, clip->GetFloatCurves().size());
    EXPECT_EQ(11, clip->GetFloatCurves()[0].script.GetInstanceID());
    EXPECT_EQ(12, clip->GetFloatCurves()[1].script.GetInstanceID());
    EXPECT_EQ(kTransform, clip->GetFloatCurves()[2].classID);
    // The range ends at the latest key, at time 3.
    EXPECT_EQ(3.0f, clip->GetRange().second);
    clip->SetCurve("", ClassID::MonoBehaviour, PPtr<MonoScript>(11), "level", nullptr);
    ASSERT_EQ(2u, clip->GetFloatCurves().size());
    // Only the curve of script 11 went; that of script 12 moved up to index 0.
    EXPECT_EQ(12, clip->GetFloatCurves()[0].script.GetInstanceID());
}

TEST_F(AnimationClipTest, SetCurveRefusesATypeThatIsNoComponent)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve curve = Line(0, 1, 3, 2);
    clip->SetCurve("", -1, PPtr<MonoScript>(), "level", &curve);
    // Refused before any record is made, unlike a wrong component of a Transform property.
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    EXPECT_EQ(1, m_Log.Count("Can't assign curve because the type does not inherit from Component."));
}

TEST_F(AnimationClipTest, SetCurveOnAnAnimatorClipDropsItsMuscleClip)
{
    AnimationClip* clip = AnimatorClipWithMuscleClip();
    ASSERT_NE(nullptr, clip->GetMuscleClip());
    const AnimationCurve curve = Line(0, 1, 1, 2);
    // The muscle clip would not contain the curve set here, so the edit has to throw it away.
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "localScale.x", &curve);
    EXPECT_EQ(nullptr, clip->GetMuscleClip());
}

TEST_F(AnimationClipTest, ClearCurvesKeepsTheEvents)
{
    AnimationClip* clip = NewClip();
    const AnimationCurve curve = Line(0, 1, 5, 2);
    clip->SetCurve("", kTransform, PPtr<MonoScript>(), "localPosition.z", &curve);
    clip->SetCurve("", ClassID::MonoBehaviour, PPtr<MonoScript>(3), "level", &curve);
    AnimationEvent event;
    event.time = 2;
    event.functionName = "Step";
    clip->AddEvent(event);
    // The curves reach to 5 and outlast the event at 2.
    EXPECT_EQ(5.0f, clip->GetRange().second);
    clip->ClearCurves();
    EXPECT_TRUE(clip->GetPositionCurves().empty());
    EXPECT_TRUE(clip->GetFloatCurves().empty());
    ASSERT_EQ(1u, clip->GetEvents().size());
    // With the curves gone the event alone makes the range, so it starts and ends at 2.
    EXPECT_EQ(std::make_pair(2.0f, 2.0f), clip->GetRange());
}
