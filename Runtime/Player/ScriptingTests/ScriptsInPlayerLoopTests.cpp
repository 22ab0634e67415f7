// Script components driven by the real player loop and the real time manager: the frame's order
// and game time decide when scripts, coroutines and invokes run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Utilities/ElapsedRealtime.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptFrames.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/TimeManager.h"

namespace
{
// Stands in for real time: it moves only when Tick adds to it, so results do not depend on the
// machine's speed.
double s_Realtime = 10.0;

double ReadClock()
{
    return s_Realtime;
}

// One script runtime for the binary with the engine assembly and the scripting tests' scripts.
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        SetElapsedRealtimeSource(&ReadClock);
        AnnouncePlayerClasses();
        ConnectPlayer();
        // Collects the log during start-up, so that a failed start prints it with the assertion.
        LogCapture capture;
        const std::string data = ScriptingHost::MakeTemporaryDataFolder({"OrvunEngine.dll", "MonoTestScripts.dll"});
        ASSERT_TRUE(ScriptingHost::Start(data, {"OrvunEngine.dll", "", "MonoTestScripts.dll"})) << capture.AllText();
    }

    void TearDown() override { ScriptingHost::Stop(); }
};

// Registered during static initialization, before the tests run. Googletest takes ownership of the
// environment and deletes it.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

// Gives each test new time and delayed-call managers and one game object, while the script runtime
// is shared by the whole binary.
class ScriptsInPlayerLoopTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The time manager has to be in its slot before GetTimeManager is used below.
        SetGameManager(kTimeManagerSlot, CreateGameManagerFromCode(TimeManager::kClassID));
        SetGameManager(kDelayedCallManagerSlot, CreateGameManagerFromCode(DelayedCallManager::kClassID));
        ConnectDelayedCallClock();
        GetTimeManager().ResetTime();
        m_Object = Orvun::CreateGameObject("Player", "Transform", nullptr);
        // Discards events that an earlier test left in the shared script runtime.
        TakeEvents();
    }

    void TearDown() override
    {
        // The object and its scripts go first, while both managers are still in their slots.
        Orvun::DestroyObjectWithChecks(m_Object);
        for (int slot : {kDelayedCallManagerSlot, kTimeManagerSlot})
        {
            // The pointer is fetched before the slot is emptied, and the manager is destroyed
            // last, so the slot never refers to a destroyed object.
            Object* manager = GetGameManagerIfExists(slot);
            SetGameManager(slot, nullptr);
            DestroyObjectLocked(manager);
        }
    }

    MonoBehaviour* Add(const char* className)
    {
        return AddScriptComponent(
            *m_Object, GetMonoManager().GetClassFromAssembly(className, "ScriptingTests", "MonoTestScripts.dll"));
    }

    // Returns the events recorded since the last call as one comma-separated string; taking them
    // also empties the record, so each expectation sees only what is new.
    std::string TakeEvents()
    {
        ScriptingInvocation take("ScriptingTests", "Events", "Take");
        return ConvertManagedString(reinterpret_cast<MonoString*>(take.Invoke()));
    }

    // One display tick of 20 ms: the fixed step is 20 ms as well.
    void Tick()
    {
        // The clock moves before the loop runs, so the frame sees the 20 ms as its own.
        s_Realtime += 0.02;
        PlayerLoop();
    }

    Orvun::GameObject* m_Object = nullptr;
};

TEST_F(ScriptsInPlayerLoopTest, TheFrameCallsStartFixedUpdateUpdateAndLateUpdateInOrder)
{
    ASSERT_NE(Add("LifeCycle"), nullptr);
    // Both messages are sent while the component is being added, before any frame has run.
    EXPECT_EQ(TakeEvents(), "Awake,OnEnable");
    Tick();
    const std::string first = TakeEvents();
    // Only the beginning of the first frame is checked; the full order is checked on the two
    // frames after it.
    EXPECT_EQ(first.rfind("Start,", 0), 0u) << first;
    Tick();
    Tick();
    EXPECT_EQ(TakeEvents(), "FixedUpdate,Update,LateUpdate,FixedUpdate,Update,LateUpdate");
}

TEST_F(ScriptsInPlayerLoopTest, CoroutinesResumeInThePhasesOfTheRealFrame)
{
    MonoBehaviour* routines = Add("Routines");
    // Lets the component's first frame pass, so that its events do not mix with those of the
    // coroutines.
    Tick();
    TakeEvents();
    StartCoroutineManaged(*routines, "YieldNull", nullptr);
    StartCoroutineManaged(*routines, "YieldFixed", nullptr);
    StartCoroutineManaged(*routines, "YieldEndOfFrame", nullptr);
    // Starting a coroutine runs it up to its first yield, and only YieldNull records something
    // before that.
    EXPECT_EQ(TakeEvents(), "null");
    Tick();
    // The order shows the phases: the fixed step comes before Update, a null yield resumes after
    // Update, and the end of the frame comes last.
    EXPECT_EQ(TakeEvents(), "fixed resumed,Update,null resumed,end of frame resumed");
}

TEST_F(ScriptsInPlayerLoopTest, WaitForSecondsAndInvokesFollowGameTime)
{
    MonoBehaviour* routines = Add("Routines");
    MonoBehaviour* receiver = Add("Receiver");
    Tick();
    TakeEvents();
    StartCoroutineManaged(*routines, "YieldHalfSecond", nullptr);
    InvokeDelayed(*receiver, "Fire", 0.1f, 0.0f);
    // Stays 0 if the event never comes, which fails the lower bound. A repeated event would
    // overwrite it with a later frame and fail the upper one.
    int fired = 0;
    int resumed = 0;
    for (int frame = 1; frame <= 30; ++frame)
    {
        Tick();
        const std::string events = TakeEvents();
        if (events.find("Fire") != std::string::npos)
            fired = frame;
        if (events.find("half second resumed") != std::string::npos)
            resumed = frame;
    }
    // At 20 ms a tick, 0.1 s takes 5 ticks and 0.5 s takes 25. One more frame is allowed for
    // rounding, and the 30 ticks cover 0.6 s.
    EXPECT_GE(fired, 5);
    EXPECT_LE(fired, 6);
    EXPECT_GE(resumed, 25);
    EXPECT_LE(resumed, 26);
}
}  // namespace
