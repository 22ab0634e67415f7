// Events dispatched to real scripts: each parameter kind receives its field of the event,
// unsupported signatures log their error at every firing, and a handler runs with immediate
// destruction refused, its exceptions logged and its enumerators started as coroutines.

#include <gtest/gtest.h>

#include <string>

#include "AnimationTestScripts.h"
#include "Runtime/Animation/AnimationClasses.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Player/PlayerClasses.h"

namespace
{
// Starts one scripting host before the first test and stops it after the last, so the tests share
// its loaded assemblies.
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        // Holds the log of the start, so that a failed start can print it with the assertion.
        LogCapture capture;
        // The manager's pass reads its clock from the time manager.
        AnnouncePlayerClasses();
        const std::string folder =
            ScriptingHost::MakeTemporaryDataFolder({"OrvunEngine.dll", "AnimationTestScripts.dll"});
        ASSERT_TRUE(ScriptingHost::Start(folder, {"OrvunEngine.dll", "", "AnimationTestScripts.dll"},
                                         &ConnectAnimation))
            << capture.AllText();
    }

    void TearDown() override { ScriptingHost::Stop(); }
};

// Registered during static initialisation, before the tests run; the framework owns the
// environment and deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

// Gives each test a fresh object with a Transform and an EventTarget script, plus a delayed-call
// manager driven by the fixture's own clock. Scripts report what they ran as text, which TakeCalls
// returns and empties.
class AnimationEventTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Drops calls left over from an earlier test, so the first comparison sees this test's
        // alone.
        TakeCalls();
        m_Calls = CheckedObjectCast<DelayedCallManager>(
            CreateObjectFromClassId(DelayedCallManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        m_Calls->SetClock(&m_Clock);
        SetGameManager(kDelayedCallManagerSlot, m_Calls);
        m_Object = Orvun::CreateGameObject("Dancer", "Transform", nullptr);
        // The ID is kept because a test may destroy the object, after which m_Object must not be
        // used.
        m_ObjectID = m_Object->GetInstanceID();
        m_Target = AddScriptComponent(*m_Object, TestClass("EventTarget"));
        ASSERT_NE(nullptr, m_Target);
    }

    void TearDown() override
    {
        // Looked up by ID: the object may already be gone, as after the deferred destruction test.
        if (Object* object = GetInstanceIdMap()->Find(m_ObjectID))
            Orvun::DestroyObjectWithChecks(object);
        // The slot is emptied first, so it never points at a destroyed manager.
        SetGameManager(kDelayedCallManagerSlot, nullptr);
        DestroyObjectLocked(m_Calls);
    }

    // Advances the clock by 0.02 and runs a script frame; deferred destruction and waiting
    // coroutines proceed here, not in Fire.
    void Frame() { RunScriptFrame(*m_Calls, m_Clock, 0.02f, 1); }

    // The Transform is the first component named at creation, hence index 0; scripts are added
    // after it.
    Orvun::Component& Transform() { return *m_Object->GetComponentAtIndex(0); }

    bool Fire(AnimationEvent event) { return FireAnimationEvent(event, nullptr, Transform()); }

    // Each parameter kind has its own recognisable value, so the reported text shows which field
    // arrived. The integer also feeds the enum handler, where 1 is reported as Right.
    static AnimationEvent Event(const char* name)
    {
        AnimationEvent event;
        event.functionName = name;
        event.floatParameter = 2.5f;
        event.intParameter = 1;
        event.data = "left";
        return event;
    }

    ScriptFrameClock m_Clock;
    DelayedCallManager* m_Calls = nullptr;
    Orvun::GameObject* m_Object = nullptr;
    int m_ObjectID = 0;
    MonoBehaviour* m_Target = nullptr;
    LogCapture m_Log;
};
}  // namespace

TEST_F(AnimationEventTest, EachParameterKindReceivesItsFieldOfTheEvent)
{
    struct Case
    {
        const char* method;
        const char* call;
    };
    // WithObject gets no reference here, so it reports null; Missing names a method the script
    // does not have and expects no call.
    const Case cases[] = {
        {"NoArgument", "none;"},   {"WithFloat", "float 2.5;"}, {"WithInt", "int 1;"},
        {"WithString", "string left;"}, {"WithEnum", "enum Right;"}, {"WithObject", "object null;"},
        {"Missing", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        // The result is true even for Missing, so it does not tell whether a handler ran.
        EXPECT_TRUE(Fire(Event(c.method)));
        EXPECT_EQ(c.call, TakeCalls());
    }
    // The same method again, now with the object's instance ID as reference: it must resolve to
    // the live object and report its name.
    AnimationEvent withObject = Event("WithObject");
    withObject.objectReferenceParameter = PPtr<Object>(m_ObjectID);
    Fire(withObject);
    EXPECT_EQ("object Dancer;", TakeCalls());
    // Covers the whole test, so an event without a receiver must not log either.
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

TEST_F(AnimationEventTest, UnsupportedSignaturesLogAtEveryFiringAndOthersStillRun)
{
    AddScriptComponent(*m_Object, TestClass("SecondTarget"));
    for (const char* method : {"TwoParameters", "WithStruct"})
    {
        SCOPED_TRACE(method);
        // Cleared for each method, so that the count below covers just its own two firings.
        m_Log.Clear();
        Fire(Event(method));
        Fire(Event(method));
        const std::string error = std::string("Failed to call AnimationEvent ") + method +
                                  " of class EventTarget.\nThe function must have either 0 or 1 parameters and the "
                                  "parameter can only be: string, float, int, enum, Object and AnimationEvent.";
        // Exactly two entries for two firings: an error reported once per method would give 1 and
        // fail.
        EXPECT_EQ(2, m_Log.Count(error)) << m_Log.AllText();
    }
    // The second script's one-parameter method of the same name is called both times.
    EXPECT_EQ("second two 1;second two 1;", TakeCalls());
}

// Here the result is false, unlike an active object whose scripts lack the method.
TEST_F(AnimationEventTest, AnInactiveObjectDispatchesNothing)
{
    m_Object->SetActive(false);
    EXPECT_FALSE(Fire(Event("NoArgument")));
    EXPECT_EQ("", TakeCalls());
}

// EventTarget throws first; SecondTarget, added later, must still get the event, and the
// exception's text must reach the log.
TEST_F(AnimationEventTest, AnExceptionIsLoggedAndTheNextComponentStillRuns)
{
    AddScriptComponent(*m_Object, TestClass("SecondTarget"));
    EXPECT_TRUE(Fire(Event("Throws")));
    EXPECT_EQ("second;", TakeCalls());
    EXPECT_TRUE(m_Log.Contains("boom")) << m_Log.AllText();
}

// An immediate destruction inside a handler is refused with a log entry while the handler runs on
// to its end; a deferred one is accepted silently and takes effect in the next frame.
TEST_F(AnimationEventTest, AHandlerMayDestroyOnlyDeferred)
{
    Fire(Event("DestroyNow"));
    EXPECT_EQ("after immediate;", TakeCalls());
    EXPECT_NE(nullptr, GetInstanceIdMap()->Find(m_ObjectID));
    EXPECT_FALSE(m_Log.Entries().empty());
    // The refusal must end with the dispatch, or later immediate destruction outside handlers
    // would be refused too.
    EXPECT_FALSE(GetDisableImmediateDestroy());
    m_Log.Clear();
    Fire(Event("DestroyLater"));
    EXPECT_EQ("after deferred;", TakeCalls());
    // Still alive after the dispatch; the frame below removes it.
    EXPECT_NE(nullptr, GetInstanceIdMap()->Find(m_ObjectID));
    Frame();
    EXPECT_EQ(nullptr, GetInstanceIdMap()->Find(m_ObjectID));
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
}

// The handler runs to its first yield inside Fire and leaves an active coroutine on the script;
// the next frame resumes it.
TEST_F(AnimationEventTest, AReturnedEnumeratorRunsAsACoroutine)
{
    Fire(Event("Routine"));
    EXPECT_EQ("routine start;", TakeCalls());
    EXPECT_FALSE(m_Target->GetActiveCoroutines().IsEmpty());
    Frame();
    EXPECT_EQ("routine resumed;", TakeCalls());
}

TEST_F(AnimationEventTest, AClipFiresTheEventsOfEachWindowInListOrder)
{
    AnimationClip* clip = static_cast<AnimationClip*>(
        CreateObjectFromClassId(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Added latest first, yet the first window below expects 0, 0.5, 1: the firing order follows
    // the times, not the order of adding.
    for (float time : {1.0f, 0.5f, 0.0f})
    {
        AnimationEvent event = Event("WithFloat");
        event.time = time;
        // The parameter repeats the time, so each reported call identifies its event.
        event.floatParameter = time;
        clip->AddEvent(event);
    }
    struct Case
    {
        float from;
        float to;
        const char* calls;
    };
    // A window leaves out an event at its start, as 0.5 in the second row, but one starting at 0
    // includes the event at 0. When the end lies before the start the window wraps: from 0.9 to
    // 0.5 it fires 1, then 0, and not the event at 0.5 itself. An empty window fires nothing.
    const Case cases[] = {
        {0.0f, 1.0f, "float 0;float 0.5;float 1;"},
        {0.5f, 1.0f, "float 1;"},
        {0.9f, 0.5f, "float 1;float 0;"},
        {0.5f, 0.5f, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        clip->FireAnimationEvents(c.from, c.to, Transform());
        EXPECT_EQ(c.calls, TakeCalls());
    }
    DestroyObjectLocked(clip);
}
