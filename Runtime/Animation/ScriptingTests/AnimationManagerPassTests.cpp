// The manager's pass while the updates it runs change its list: real scripts, called by an
// Animation's events or switched off by its curves, disable, destroy or enable Animations that
// stand later in the list.

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "AnimationTestScripts.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// (method, data) of an event; a dancer's events come 0.01 s apart from 0.04 s.
typedef std::pair<const char*, const char*> EventCall;

class AnimationManagerPassTest : public testing::Test
{
protected:
    void SetUp() override
    {
        TakeCalls();
        m_Time = static_cast<TimeManager*>(CreateGameManagerFromCode(TimeManager::kClassID));
        ASSERT_NE(nullptr, m_Time);
        SetGameManager(kTimeManagerSlot, m_Time);
        // Each pass is 0.1 s later; the first steps of a new clock are not whole frames.
        m_Time->SetCaptureFramerate(10);
        m_Time->Update();
        m_Time->Update();
        m_Stage = Orvun::CreateGameObject("Stage", "Transform", nullptr);
        m_StageID = m_Stage->GetInstanceID();
    }

    void TearDown() override
    {
        if (Object* stage = GetInstanceIdMap()->Find(m_StageID))
            Orvun::DestroyObjectWithChecks(stage);
        for (AnimationClip* clip : m_Clips)
            DestroyObjectLocked(clip);
        SetGameManager(kTimeManagerSlot, nullptr);
        DestroyObjectLocked(m_Time);
    }

    Orvun::GameObject& AddChild(Orvun::GameObject& parent, const char* name)
    {
        Orvun::GameObject* child = Orvun::CreateGameObject(name, "Transform", nullptr);
        child->GetTransform()->SetParent(parent.GetTransform());
        return *child;
    }

    // A dancer on the stage: its PassDriver receives the events of its one-second clip "Move",
    // which it plays from now.
    Animation& AddDancer(const char* name, std::initializer_list<EventCall> events)
    {
        Orvun::GameObject& dancer = AddChild(*m_Stage, name);
        EXPECT_NE(nullptr, AddScriptComponent(dancer, TestClass("PassDriver")));
        AnimationClip* clip = static_cast<AnimationClip*>(
            CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemAnimation, kCreateObjectDefault));
        m_Clips.push_back(clip);
        clip->SetName("Move");
        Vector3Curve move;
        move.curve.AddKey(AnimationCurveVec3::Keyframe(0, Vector3f(0, 0, 0)));
        move.curve.AddKey(AnimationCurveVec3::Keyframe(1, Vector3f(1, 0, 0)));
        clip->GetPositionCurves().push_back(move);
        float time = 0.04f;
        for (const EventCall& call : events)
        {
            AnimationEvent event;
            event.time = time;
            time += 0.01f;
            event.functionName = call.first;
            event.data = call.second;
            clip->AddEvent(event);
        }
        clip->ClipWasModified(false);
        Animation* animation = static_cast<Animation*>(Orvun::ProduceAndAddComponent(dancer, Animation::kClassID, nullptr));
        EXPECT_NE(nullptr, animation);
        animation->SetPlayAutomatically(false);
        animation->SetClips(Animation::Clips{PPtr<AnimationClip>(clip->GetInstanceID())});
        animation->Play("Move", kStopSameLayer);
        return *animation;
    }

    // The player loop's entry after the scripts' Update, one frame later.
    std::string Pass()
    {
        m_Time->Update();
        UpdateAnimationManager();
        return TakeCalls();
    }

    // The frame list, as the names of the components' game objects.
    static std::vector<std::string> FrameList()
    {
        std::vector<std::string> names;
        const List<Animation>& list = GetAnimationManager()->GetList(kAnimationUpdateList);
        for (const ListNode<Animation>* node = list.First(); node; node = list.Next(*node))
            names.push_back(node->GetOwner()->GetGameObject()->GetName());
        return names;
    }

    TimeManager* m_Time = nullptr;
    Orvun::GameObject* m_Stage = nullptr;
    int m_StageID = 0;
    std::vector<AnimationClip*> m_Clips;
    LogCapture m_Log;
};

typedef std::vector<std::string> Names;
}  // namespace

TEST_F(AnimationManagerPassTest, AnAnimationDisabledByAnEarlierOnesEventIsSkippedAndThePassGoesOn)
{
    AddDancer("First", {{"Mark", "first"}, {"Disable", "Second"}});
    Animation& second = AddDancer("Second", {{"Mark", "second"}});
    AddDancer("Third", {{"Mark", "third"}});
    ASSERT_EQ(FrameList(), (Names{"First", "Second", "Third"}));

    EXPECT_EQ(Pass(), "first;disable Second;third;");
    EXPECT_FALSE(second.GetEnabled());
    EXPECT_EQ(FrameList(), (Names{"First", "Third"}));
    EXPECT_EQ(Pass(), "");
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AnimationManagerPassTest, AnAnimationDestroyedByAScriptItsPredecessorSwitchesOffIsSkipped)
{
    Animation& first = AddDancer("First", {{"Mark", "first"}});
    // First's clip switches its child "Switch" off, whose script then destroys "Second" at once.
    Orvun::GameObject& switched = AddChild(*first.GetGameObject(), "Switch");
    ASSERT_NE(nullptr, AddScriptComponent(switched, TestClass("DestroysSecondOnDisable")));
    AnimationClip& clip = *m_Clips.back();
    FloatCurve active;
    active.path = "Switch";
    active.classID = ClassID::GameObject;
    active.attribute = "m_IsActive";
    active.curve.AddKey(AnimationCurve::Keyframe(0, 0));
    active.curve.AddKey(AnimationCurve::Keyframe(1, 0));
    clip.GetFloatCurves().push_back(active);
    clip.ClipWasModified(false);
    Animation& second = AddDancer("Second", {{"Mark", "second"}});
    const int secondID = second.GetInstanceID();
    AddDancer("Third", {{"Mark", "third"}});
    ASSERT_EQ(FrameList(), (Names{"First", "Second", "Third"}));

    EXPECT_EQ(Pass(), "first;destroy Second;third;");
    EXPECT_FALSE(switched.IsActive());
    EXPECT_EQ(nullptr, GetInstanceIdMap()->Find(secondID));
    EXPECT_EQ(FrameList(), (Names{"First", "Third"}));
    EXPECT_EQ(Pass(), "");
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AnimationManagerPassTest, AnAnimationEnabledDuringThePassWaitsBehindTheCursorForTheNextPass)
{
    AddDancer("First", {{"Mark", "first"}, {"Enable", "Late"}});
    Animation& late = AddDancer("Late", {{"Mark", "late"}});
    late.SetEnabled(false);
    AddDancer("Third", {{"Mark", "third"}});
    ASSERT_EQ(FrameList(), (Names{"First", "Third"}));

    // Linked behind First, the one being updated: Third still comes this pass, Late does not.
    EXPECT_EQ(Pass(), "first;enable Late;third;");
    EXPECT_TRUE(late.GetEnabled());
    EXPECT_EQ(FrameList(), (Names{"First", "Late", "Third"}));
    EXPECT_EQ(Pass(), "late;");
    EXPECT_EQ(FrameList(), (Names{"First", "Late", "Third"}));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}
