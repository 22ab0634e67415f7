// The controller binding set: which values a controller's clips animate, in the shared order, and
// which curve of each slot's clip feeds each of them.

#include <gtest/gtest.h>

#include "ControllerFixture.h"
#include "Runtime/Animation/Evaluation/Values/NamedValues.h"
#include "Runtime/Objects/ClassRegistry.h"

using namespace kelvara;

// Curves are numbered in binding order, dense ones first and constants after: clip a has the
// rotation at 0 to 3 and the position at 4 to 6.
TEST_F(ControllerBindingSetTest, AHeldPositionIsConstantAfterEveryAnimatedTransform)
{
    // Both clips hold path 7 at (0, 1, 0) and animate path 9's rotation.
    AnimationClip* a = Clip({Rotation(9), Position(7)}, 4, {0, 1, 0});
    // All seven curves of clip b are constants, so the position takes 0 to 2 and the rotation (0,
    // 0, 0, 1) takes 3 to 6.
    AnimationClip* b = Clip({Position(7), Rotation(9)}, 0, {0, 1, 0, 0, 0, 0, 1});
    const ControllerBindingSet& set = Build(Controller(2), {a, b});

    ASSERT_EQ(2u, set.m_TransformBindingCount);
    // Clip a keys the rotation, which is enough to make it animated for both slots. Animated
    // transforms come first, so path 9 stands before path 7 and m_AnimatedTransformCount marks
    // where the held ones begin.
    EXPECT_EQ(1u, set.m_AnimatedTransformCount);
    EXPECT_EQ(9u, set.m_TransformBindings[0].path);
    EXPECT_EQ(2u, set.m_TransformBindings[0].attribute);
    EXPECT_EQ(7u, set.m_TransformBindings[1].path);
    EXPECT_EQ(1u, set.m_TransformBindings[1].attribute);
    ASSERT_EQ(3u, set.m_ConstantValueCount);
    EXPECT_EQ(0.0f, set.m_ConstantValues[0]);
    EXPECT_EQ(1.0f, set.m_ConstantValues[1]);
    EXPECT_EQ(0.0f, set.m_ConstantValues[2]);
    EXPECT_EQ(std::vector<uint32_t>{7}, ValueIDs(PositionValue));
    EXPECT_EQ(std::vector<uint32_t>{9}, ValueIDs(QuaternionValue));
    // Clip b's rotation is constant there: its map names b's curve 3, and b samples nothing.
    EXPECT_EQ(0, Slot(0, 0).m_QuaternionIndex[0]);
    EXPECT_EQ(4, Slot(0, 0).m_PositionIndex[0]);
    EXPECT_EQ(3, Slot(0, 1).m_QuaternionIndex[0]);
    // Clip a's count covers its four rotation curves and leaves out the held position at 4 to 6.
    // Clip b's rotation ends at curve 6, so its count has to reach 7.
    EXPECT_EQ(4u, Slot(0, 0).m_CurveCount);
    EXPECT_EQ(7u, Slot(0, 1).m_CurveCount);
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

// A position held at (0, 1, 0) can be a shared constant only if the second clip holds the same
// value. A different constant and a keyed curve both have to make it animated.
TEST_F(ControllerBindingSetTest, APositionThatDiffersOrIsStreamedSomewhereIsAnimated)
{
    const struct
    {
        const char* name;
        uint32_t animated;
        std::vector<float> constants;
    } cases[] = {
        {"held at (0, 2, 0)", 0, {0, 2, 0}},
        {"keyed", 3, {}},
    };
    for (const auto& c : cases)
    {
        AnimationClip* held = Clip({Position(7)}, 0, {0, 1, 0});
        AnimationClip* second = Clip({Position(7)}, c.animated, c.constants);
        const ControllerBindingSet& set = Build(Controller(2), {held, second});
        EXPECT_EQ(1u, set.m_AnimatedTransformCount) << c.name;
        EXPECT_EQ(0u, set.m_ConstantValueCount) << c.name;
        EXPECT_EQ(0, Slot(0, 0).m_PositionIndex[0]) << c.name;
        EXPECT_EQ(0, Slot(0, 1).m_PositionIndex[0]) << c.name;
        // The held clip samples its constant curves too, once the value is animated.
        EXPECT_EQ(3u, Slot(0, 0).m_CurveCount) << c.name;
        // Build overwrites m_Set, so each pass destroys its own set first. The pointer is then
        // cleared because TearDown passes m_Set to the same destroy call.
        DestroyControllerBindingSet(m_Set, m_SetAllocator);
        m_Set = nullptr;
    }
}

TEST_F(ControllerBindingSetTest, AnAnimatorSelfCurveShiftsTheNextCurveAndBindsNothing)
{
    const uint32_t gravity = GetNamedValueID(kGravityWeightNamedValue);
    // The three curves are numbered as listed: 0 is the one with custom type 8, 1 the Light, 2 the
    // gravity weight. The first binds nothing but still uses up a number.
    AnimationClip* clip = Clip({Property(ClassID::Animator, 1234, 0, 8), Property(ClassID::Light, 55),
                                Property(ClassID::Animator, gravity)},
                               3);
    const ControllerBindingSet& set = Build(Controller(1), {clip});
    ASSERT_EQ(2u, set.m_FloatBindingCount);
    EXPECT_EQ(gravity, set.m_FloatBindings[0].attribute);
    EXPECT_EQ(55u, set.m_FloatBindings[1].attribute);
    EXPECT_EQ((std::vector<uint32_t>{gravity, 55}), ValueIDs(FloatValue));
    // The map is indexed by value, not by curve: gravity is value 0 and reads curve 2, the Light
    // is value 1 and reads curve 1.
    EXPECT_EQ(2, Slot(0, 0).m_FloatIndex[0]);
    EXPECT_EQ(1, Slot(0, 0).m_FloatIndex[1]);
    EXPECT_EQ(0, set.m_AnimationSet->m_GravityWeightIndex);
    EXPECT_EQ(4, set.m_AnimationSet->m_ObjectReferenceStride);
    // "GravityWeight" is no parameter; speed has no curve.
    EXPECT_EQ(-1, set.m_AnimationSet->m_ParameterCurveIndex[0]);
}

TEST_F(ControllerBindingSetTest, TheLaterCurveOfAParameterInValueOrderWins)
{
    AnimationClip* clip = Clip({Property(ClassID::Animator, kSpeed, 5), Property(ClassID::Animator, kSpeed, 3)}, 2);
    const ControllerBindingSet& set = Build(Controller(1), {clip});
    ASSERT_EQ(2u, set.m_FloatBindingCount);
    EXPECT_EQ(3u, set.m_FloatBindings[0].path);
    EXPECT_EQ(5u, set.m_FloatBindings[1].path);
    // Sorting puts path 3 at value 0 and path 5 at value 1. Both match the speed parameter, and
    // the higher value keeps it although the clip lists that curve first.
    EXPECT_EQ(1, set.m_AnimationSet->m_ParameterCurveIndex[0]);
    EXPECT_EQ(-1, set.m_AnimationSet->m_GravityWeightIndex);
}

TEST_F(ControllerBindingSetTest, ObjectReferenceCurvesBecomeIntValuesWithTheClipsMapping)
{
    GenericBinding sprite = Property(ClassID::SpriteRenderer, 77, 4, 23);
    sprite.isPPtrCurve = 1;
    AnimationClip* clip = Clip({sprite, Position(4)}, 4);
    // The mapping is filled before Build because the slot records its count and the address of its
    // storage; growing it later could move the data away from that address.
    clip->GetBindingConstant().pptrCurveMapping.push_back(PPtr<Object>(clip));
    const ControllerBindingSet& set = Build(Controller(1), {clip});
    ASSERT_EQ(1u, set.m_IntBindingCount);
    EXPECT_EQ(0u, set.m_FloatBindingCount);
    EXPECT_EQ(0, Slot(0, 0).m_IntIndex[0]);
    // The sprite curve takes one number, as a float does, so the position starts at curve 1.
    EXPECT_EQ(1, Slot(0, 0).m_PositionIndex[0]);
    EXPECT_EQ(1u, Slot(0, 0).m_ObjectReferenceCount);
    EXPECT_EQ(reinterpret_cast<const uint8_t*>(clip->GetBindingConstant().pptrCurveMapping.data()),
              Slot(0, 0).m_ObjectReferenceCurveMapping);
}

TEST_F(ControllerBindingSetTest, MissingDeletedAndShortListedClipsLeaveTheirSlotsEmpty)
{
    AnimationClip* kept = Clip({Position(7)}, 3);
    // Three position and four rotation curves make this clip complete, so only its destruction can
    // keep path 8 out of the set.
    AnimationClip* deleted = Clip({Position(8), Rotation(8)}, 7);
    AnimationClip* plain = NewClip();
    const AnimationClipVector clips{kept, deleted, plain};
    DestroyObjectLocked(deleted);
    // Five slots, three listed.
    const ControllerBindingSet& set = Build(Controller(5), clips);
    EXPECT_EQ(1u, set.m_TransformBindingCount);
    for (uint32_t s = 1; s < 5; ++s)
    {
        EXPECT_EQ(nullptr, Slot(0, s).m_Clip) << s;
        EXPECT_EQ(nullptr, Slot(0, s).m_PositionIndex) << s;
        EXPECT_EQ(int32_t(s), Slot(0, s).m_ClipIndex);
    }
    EXPECT_EQ(nullptr, CreateControllerBindingSet(nullptr, clips, m_SetAllocator));
}

TEST_F(ControllerBindingSetTest, CurvesBeyondTheClipBindNothingAndAnOversizedClipIsLeftOutNamed)
{
    // The position's constant curves would run past the two constants stored.
    AnimationClip* shortConstants = Clip({Rotation(9), Position(7)}, 4, {0, 1});
    AnimationClip* huge = Clip({Property(ClassID::Light, 3)}, kMaxBoundClipCurves + 1);
    huge->SetName("Huge");
    const ControllerBindingSet& set = Build(Controller(2), {shortConstants, huge});
    ASSERT_EQ(1u, set.m_TransformBindingCount);
    // Four animated and two constant curves make six, numbered 0 to 5, while the position needs 4
    // to 6. It is dropped whole, and the rotation on curves 0 to 3 still binds.
    EXPECT_EQ(9u, set.m_TransformBindings[0].path);
    // The Light binding uses curve 0, well inside the limit, yet it is absent: a clip over the
    // limit loses its bindings altogether.
    EXPECT_EQ(0u, set.m_FloatBindingCount);
    EXPECT_EQ(nullptr, Slot(0, 1).m_Clip);
    EXPECT_EQ(1, m_Log.Count("The animation clip 'Huge' has 32768 curves, more than the 32767 an animator "
                             "controller can play; its states play nothing"))
        << m_Log.AllText();
    m_Log.Clear();
}

TEST_F(ControllerBindingSetTest, LayerMasksKeepFloatsAndTheTransformsOfWeightedPaths)
{
    ControllerConstant* constant = Controller(1, 2);
    // Layer 1 lists path 7 at weight 0 and path 9 at weight 1; layer 0's mask is empty.
    constant->m_LayerArray.data.Get()[0]->m_SkeletonMask.Set(memory::NewRecord<SkeletonMask>(m_Constants));
    SkeletonMask* mask = memory::NewRecord<SkeletonMask>(m_Constants);
    SkeletonMaskElement* elements = memory::NewRecordArray<SkeletonMaskElement>(2, m_Constants);
    elements[0] = {7, 0.0f};
    elements[1] = {9, 1.0f};
    mask->m_Data.count = 2;
    mask->m_Data.data.Set(elements);
    constant->m_LayerArray.data.Get()[1]->m_SkeletonMask.Set(mask);
    // Path 7's position takes curves 0 to 2, path 9's 3 to 5, the rotation 6 to 9 and the Light
    // 10: eleven in all.
    AnimationClip* clip = Clip({Position(7), Position(9), Rotation(7), Property(ClassID::Light, 5)}, 11);
    const ControllerBindingSet& set = Build(constant, {clip, clip});

    const ValueArrayMask& all = *set.m_AnimationSet->m_LayerValuesMask[0];
    const ValueArrayMask& masked = *set.m_AnimationSet->m_LayerValuesMask[1];
    ASSERT_EQ(2u, masked.m_PositionCount);
    EXPECT_TRUE(all.m_PositionValues.Get()[0] && all.m_PositionValues.Get()[1] && all.m_QuaternionValues.Get()[0] &&
                all.m_FloatValues.Get()[0]);
    EXPECT_FALSE(masked.m_PositionValues.Get()[0]);
    EXPECT_TRUE(masked.m_PositionValues.Get()[1]);
    EXPECT_FALSE(masked.m_QuaternionValues.Get()[0]);
    // The Light curve has path 0, which the mask does not list; floats pass regardless.
    EXPECT_TRUE(masked.m_FloatValues.Get()[0]);
    // Each layer's slot maps the same clip.
    EXPECT_EQ(3, Slot(1, 0).m_PositionIndex[1]);
}

TEST_F(ControllerBindingSetTest, ManySlotsTakeTheirScratchFromTheHeap)
{
    // 300 pointers are past the stack's 2000 bytes.
    AnimationClip* clip = Clip({Position(7)}, 3);
    const ControllerBindingSet& set = Build(Controller(300), AnimationClipVector(300, clip));
    // All 300 slots name one clip, so their bindings merge into a single value.
    EXPECT_EQ(1u, set.m_AnimatedTransformCount);
    EXPECT_EQ(0, Slot(0, 299).m_PositionIndex[0]);
}
