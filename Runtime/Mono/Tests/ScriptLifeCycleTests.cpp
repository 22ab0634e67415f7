/*
 * Runs real managed test scripts inside the engine and compares the order of their callbacks with
 * a comma-separated list of event names. A typical test makes a game object, adds a script by
 * class name, drives frames, and reads the log with TakeEvents, which also empties it, so each
 * expectation covers just what happened since the last read. The first group covers one script's
 * life from Awake to OnDestroy, including scripts that destroy their own object halfway through.
 * The second checks which methods count as per-frame handlers, and the third checks call order
 * when several scripts share a frame and earlier calls are repeated. Flags and targets are set on
 * the managed class rather than on an instance, so they have to be in place before the callback
 * that reads them runs.
 */
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "ScriptComponentFixture.h"

namespace
{
class ScriptLifeCycleTest : public ScriptComponentTest
{
};

TEST_F(ScriptLifeCycleTest, AnAddedScriptAwakesAndEnablesAtOnceAndStartsBeforeItsFirstFrame)
{
    Orvun::GameObject& gameObject = MakeGameObject("Player");
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    ASSERT_NE(script, nullptr);
    // Both callbacks have already run when AddScript returns; Start has not, and waits for the
    // first frame.
    EXPECT_EQ(TakeEvents(), "Awake,OnEnable");
    EXPECT_TRUE(script->IsInstanceAlive());
    EXPECT_STREQ(script->GetName(), "Player");

    Frame();
    EXPECT_EQ(TakeEvents(), "Start,FixedUpdate,Update,LateUpdate");
    // The second argument sets how many fixed steps the frame makes: with 2, FixedUpdate is logged
    // twice before the single Update. Start is absent because it ran in the frame before.
    Frame(0.02f, 2);
    EXPECT_EQ(TakeEvents(), "FixedUpdate,FixedUpdate,Update,LateUpdate");

    // Enabling and disabling call the script at once, inside SetEnabled, so the events are there
    // without a frame in between.
    script->SetEnabled(false);
    EXPECT_EQ(TakeEvents(), "OnDisable");
    Frame();
    EXPECT_EQ(TakeEvents(), "");
    script->SetEnabled(true);
    EXPECT_EQ(TakeEvents(), "OnEnable") << "Awake and Start run once";
    Orvun::DestroyObjectWithChecks(&gameObject);
    // Destroying an enabled script disables it first, so OnDisable comes before OnDestroy.
    EXPECT_EQ(TakeEvents(), "OnDisable,OnDestroy");
}

TEST_F(ScriptLifeCycleTest, AScriptWithStartAndNoUpdateStartsAtTheNextDispatch)
{
    Orvun::GameObject& gameObject = MakeGameObject("Starter");
    ASSERT_NE(AddScript(gameObject, "StartOnly"), nullptr);
    EXPECT_EQ(TakeEvents(), "");
    // Start is tied to particular passes: the end-of-frame pass leaves the script waiting and the
    // startup pass runs it. The passes are called one by one here because a whole Frame would not
    // show which of them did it.
    m_Calls->Update(kEndOfFrame);
    EXPECT_EQ(TakeEvents(), "") << "the end-of-frame pass is not one of Start's";
    m_Calls->Update(kRunStartupFrame);
    EXPECT_EQ(TakeEvents(), "Start");
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptLifeCycleTest, EnabledAndDisabledBeforeAnyDispatchNeverStarts)
{
    Orvun::GameObject& gameObject = MakeGameObject("Blink");
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    // OnEnable has already run inside AddScript, so the script is waiting for Start when it is
    // disabled. Disabling has to withdraw that pending Start too, or the next frame would call
    // into a disabled script.
    script->SetEnabled(false);
    EXPECT_EQ(TakeEvents(), "Awake,OnEnable,OnDisable");
    Frame();
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_FALSE(script->DidStart());
}

TEST_F(ScriptLifeCycleTest, AScriptWhoseAwakeThrowsIsDisabledAndGetsOnlyOnDisable)
{
    // Awake runs inside AddScript, so the flag must be set on the class before any instance
    // exists.
    SetFlag("LifeCycle", "throwInAwake", true);
    Orvun::GameObject& gameObject = MakeGameObject("Thrower");
    LogCapture capture;
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(capture.Count("Awake failed"), 1);
    EXPECT_FALSE(script->GetEnabled());
    // The exception turns the script off before OnEnable is reached, yet OnDisable is still
    // delivered. AddScript returns the component all the same, with its enabled flag cleared.
    EXPECT_EQ(TakeEvents(), "Awake,OnDisable");
    Frame();
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

// A script read from a file: made without a game object, given its script and its stored
// enabled flag, attached, then loaded.
struct LoadCase
{
    // The name becomes the suffix of the generated test, so it must be unique in the list and hold
    // only characters that GoogleTest accepts in a test name.
    const char* name;
    bool enabled;
    bool active;
    // Makes the script enable itself from within Awake, which matters when the stored flag is off.
    bool enableInAwake;
    // Events expected from OnLoaded alone; firstFrame holds those of the single frame that
    // follows.
    const char* atLoad;
    const char* firstFrame;
};

class ScriptLoadTest : public ScriptComponentTest, public testing::WithParamInterface<LoadCase>
{
};

TEST_P(ScriptLoadTest, LoadedScriptsFollowTheirEnabledFlagAndGameObject)
{
    const LoadCase& c = GetParam();
    SetFlag("LifeCycle", "enableInAwake", c.enableInAwake);
    Orvun::GameObject& gameObject = MakeGameObject("Loaded");
    // The active state is set before the script is attached and loaded, because OnLoaded decides
    // from it whether Awake may run at all.
    gameObject.SetActive(c.active);
    MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    MonoClass* klass = ScriptingTestEnvironment::TestClass("LifeCycle");
    MonoScript* asset = GetMonoManager().FindMonoScriptForClass(klass);
    // An asset already known for the class is used again; a new one is made only when the lookup
    // gives null.
    script->SetScript(asset ? asset : GetMonoManager().CreateMonoScriptForClass(klass));
    script->SetEnabled(c.enabled);
    gameObject.AttachComponent(script);
    script->OnLoaded(kLoadModeDefault);
    EXPECT_EQ(TakeEvents(), c.atLoad);
    Frame();
    EXPECT_EQ(TakeEvents(), c.firstFrame);
    // An inactive object holds Awake back instead of dropping it. Activation delivers it late,
    // followed by OnEnable only if the stored flag was on: "InactiveGetsNothing" then logs
    // "Awake,OnEnable", and "InactiveAndDisabled" logs just "Awake".
    if (!c.active)
    {
        gameObject.SetActive(true);
        EXPECT_EQ(TakeEvents(), c.enabled ? "Awake,OnEnable" : "Awake");
    }
}

// Awake depends on the object being active, OnEnable and the frame calls also on the enabled flag.
// "EnabledInAwake" starts with the flag off but turns it on during Awake, so it ends up with the
// same events as "Enabled".
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLoadTest,
    testing::Values(LoadCase{"Enabled", true, true, false, "Awake,OnEnable", "Start,FixedUpdate,Update,LateUpdate"},
                    LoadCase{"DisabledAwakesOnly", false, true, false, "Awake", ""},
                    LoadCase{"EnabledInAwake", false, true, true, "Awake,OnEnable",
                             "Start,FixedUpdate,Update,LateUpdate"},
                    LoadCase{"InactiveGetsNothing", true, false, false, "", ""},
                    LoadCase{"InactiveAndDisabled", false, false, false, "", ""}),
    [](const testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

TEST_F(ScriptLifeCycleTest, AScriptThatDestroysItsObjectInStartGetsNoUpdate)
{
    SetFlag("LifeCycle", "destroyInStart", true);
    Orvun::GameObject& gameObject = MakeGameObject("Short");
    // The ID is read while the object lives. After the frame the reference is dangling, and only a
    // lookup by ID can tell whether the object is gone.
    const int instanceID = gameObject.GetInstanceID();
    AddScript(gameObject, "LifeCycle");
    TakeEvents();
    Frame();
    // Start runs ahead of FixedUpdate in the frame, so a script that dies there misses every
    // per-frame call, not only Update.
    EXPECT_EQ(TakeEvents(), "Start,OnDisable,OnDestroy");
    EXPECT_FALSE(Exists(instanceID));
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptLifeCycleTest, AScriptThatDestroysItsObjectInAStartRunByItsFirstUpdateGetsNoUpdate)
{
    SetFlag("LifeCycle", "destroyInStart", true);
    Orvun::GameObject& gameObject = MakeGameObject("Early");
    const int instanceID = gameObject.GetInstanceID();
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    TakeEvents();
    // As for a script added during the update pass: its Update comes before the delayed Start.
    script->Update();
    // Update finds that Start has not run and runs it first. Since Start deletes the behaviour,
    // Update must return without touching its members or calling the managed method.
    EXPECT_EQ(TakeEvents(), "Start,OnDisable,OnDestroy");
    EXPECT_FALSE(Exists(instanceID));
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptLifeCycleTest, AScriptThatDestroysItsObjectInOnEnableIsNotTouchedAfterwards)
{
    Orvun::GameObject& gameObject = MakeGameObject("Flicker");
    const int instanceID = gameObject.GetInstanceID();
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    script->SetEnabled(false);
    // Set only after the script has been enabled once and disabled again; set earlier, the object
    // would be destroyed inside AddScript and no pointer would be left to enable.
    SetFlag("LifeCycle", "destroyInOnEnable", true);
    TakeEvents();
    script->SetEnabled(true);
    // OnDisable and OnDestroy are nested in the OnEnable call, so the behaviour is already deleted
    // when control comes back to SetEnabled.
    EXPECT_EQ(TakeEvents(), "OnEnable,OnDisable,OnDestroy");
    EXPECT_FALSE(Exists(instanceID));
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptLifeCycleTest, AScriptThatDestroysItsObjectInUpdateIsNotCalledAgain)
{
    SetFlag("LifeCycle", "destroyInUpdate", true);
    Orvun::GameObject& gameObject = MakeGameObject("Once");
    AddScript(gameObject, "LifeCycle");
    TakeEvents();
    Frame();
    // The object dies in the middle of the frame: the calls before Update have been made, and the
    // LateUpdate walk no longer finds the script.
    EXPECT_EQ(TakeEvents(), "Start,FixedUpdate,Update,OnDisable,OnDestroy");
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptLifeCycleTest, DestroyingFromOnDestroyIsRefusedOnce)
{
    SetFlag("LifeCycle", "destroyInOnDestroy", true);
    Orvun::GameObject& gameObject = MakeGameObject("Again");
    AddScript(gameObject, "LifeCycle");
    TakeEvents();
    LogCapture capture;
    // The script's OnDestroy asks for its own object to be destroyed while that destruction is
    // under way. The nested request is turned down with one message, so OnDestroy does not run a
    // second time.
    Orvun::DestroyObjectWithChecks(&gameObject);
    EXPECT_EQ(TakeEvents(), "OnDisable,OnDestroy");
    EXPECT_EQ(capture.Count("Destroying object multiple times."), 1) << capture.AllText();
}

TEST_F(ScriptLifeCycleTest, AScriptAddedAtRunTimeJoinsTheNextFrame)
{
    Orvun::GameObject& gameObject = MakeGameObject("Late");
    AddScript(gameObject, "StartOnly");
    Frame();
    EXPECT_EQ(TakeEvents(), "Start");
    AddScript(gameObject, "LifeCycle");
    EXPECT_EQ(TakeEvents(), "Awake,OnEnable");
    // The StartOnly script has had its Start in the frame before, so all the events here come from
    // the script added last.
    Frame();
    EXPECT_EQ(TakeEvents(), "Start,FixedUpdate,Update,LateUpdate");
}

TEST_F(ScriptLifeCycleTest, DeactivatingTheGameObjectDisablesAndActivatingEnablesAgain)
{
    Orvun::GameObject& gameObject = MakeGameObject("Toggle");
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    Frame();
    TakeEvents();
    gameObject.SetActive(false);
    EXPECT_EQ(TakeEvents(), "OnDisable");
    // Deactivation takes the script out of the frame calls as well as calling OnDisable.
    // Activating again brings OnEnable without a second Awake.
    EXPECT_FALSE(script->IsRegistered());
    gameObject.SetActive(true);
    EXPECT_EQ(TakeEvents(), "OnEnable");
}

TEST_F(ScriptLifeCycleTest, AMissingScriptWarnsAndLeavesTheComponentWithoutInstance)
{
    Orvun::GameObject& gameObject = MakeGameObject("Empty");
    MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    // Attached before the capture begins, so that the exact comparison of messages below covers
    // SetScript alone.
    gameObject.AttachComponent(script);
    LogCapture capture;
    script->SetScript(PPtr<MonoScript>());
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"The referenced script on this Behaviour is missing!"});
    EXPECT_EQ(script->GetInstance(), nullptr);
    // Loading and running a frame with no managed instance has to be a quiet no-op: the component
    // stays on its object but has nothing to call.
    script->OnLoaded(kLoadModeDefault);
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptLifeCycleTest, AScriptWhoseClassTheAssemblyLacksSaysWhichAndHowToMendIt)
{
    Orvun::GameObject& gameObject = MakeGameObject("Spinning");
    MonoScript* asset = CheckedObjectCast<MonoScript>(
        CreateObjectFromClassId(MonoScript::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    asset->SetName("Spinner");
    // The arguments are the class name, its namespace and its assembly; the message expected below
    // joins the first two as 'Game.Spinner'. The assembly is one that exists, so the lookup fails
    // on the class.
    asset->Init("Spinner", "Game", "MonoTestScripts.dll", false);
    asset->Rebuild();
    MonoBehaviour* script = CheckedObjectCast<MonoBehaviour>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AttachComponent(script);
    LogCapture capture;
    script->SetScript(PPtr<MonoScript>(asset));
    EXPECT_EQ(capture.Messages(),
              std::vector<std::string>{"The class defined in script file named 'Spinner' does not match the file name!\n"
                                       "The assembly 'MonoTestScripts.dll' has no class 'Game.Spinner': rebuild the "
                                       "bundle with orvun-content against the assembly the scripts were compiled into."});
    EXPECT_EQ(script->GetInstance(), nullptr);
}

TEST_F(ScriptLifeCycleTest, TheSupportedMessageMaskNamesTheCollisionHandlers)
{
    Orvun::GameObject& gameObject = MakeGameObject("Mask");
    MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
    EXPECT_EQ(script->GetSupportedMessageMask(), 0u);
}
// Gives the script asset of a test class, creating one only when none is registered, so repeated
// calls do not pile up assets for the same class.
MonoScript* ScriptAssetFor(const char* className)
{
    MonoClass* klass = ScriptingTestEnvironment::TestClass(className);
    MonoScript* asset = GetMonoManager().FindMonoScriptForClass(klass);
    return asset ? asset : GetMonoManager().CreateMonoScriptForClass(klass);
}

TEST_F(ScriptLifeCycleTest, ReplacingAScriptWhoseOnDisableDestroysItsObjectStopsThere)
{
    Orvun::GameObject& gameObject = MakeGameObject("Replaced");
    MonoBehaviour* script = AddScript(gameObject, "DestroysInOnDisable");
    ASSERT_NE(script, nullptr);
    // Both IDs are taken up front because SetScript deletes the behaviour and its object before it
    // returns, after which neither may be dereferenced.
    const int scriptID = script->GetInstanceID();
    const int gameObjectID = gameObject.GetInstanceID();
    LogCapture log;
    // Replacing the script disables the old one first, and that callback destroys the object.
    // SetScript must notice the deletion and stop; had it gone on, LifeCycle's "Awake" would
    // appear in the events.
    script->SetScript(ScriptAssetFor("LifeCycle"));
    // Destroying the object disables the script once more, whose second destroy is refused.
    EXPECT_EQ(TakeEvents(), "OnDisable,OnDisable") << "the new script was never made";
    EXPECT_EQ(log.Messages(), std::vector<std::string>{"Cannot destroy GameObject while it is being activated or deactivated."});
    EXPECT_FALSE(Exists(scriptID));
    EXPECT_FALSE(Exists(gameObjectID));
}

// Reloading clears the method registry that script caches point into; the caches are built again.
TEST_F(ScriptLifeCycleTest, ScriptsAnswerMessagesAfterEachOfTwoReloads)
{
    for (int reload = 1; reload <= 2; ++reload)
    {
        SCOPED_TRACE(reload);
        // A script added before the reload makes sure the caches are filled when the registry is
        // cleared. The second round repeats this with caches that were built after the first
        // reload.
        ASSERT_NE(AddScript(MakeGameObject("BeforeReload"), "LifeCycle"), nullptr);
        {
            LogCapture capture;
            ASSERT_TRUE(ScriptingTestEnvironment::Manager().LoadAllAssemblies());
        }
        // Drops whatever the older script and the reload logged, so that the checks below see the
        // new script alone.
        TakeEvents();
        Orvun::GameObject& gameObject = MakeGameObject("AfterReload");
        MonoBehaviour* script = AddScript(gameObject, "LifeCycle");
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(TakeEvents(), "Awake,OnEnable");
        Frame();
        EXPECT_EQ(TakeEvents(), "Start,FixedUpdate,Update,LateUpdate");
        // Looks the method up by name, a different route from the per-frame calls above; it too
        // has to work against the rebuilt registry.
        EXPECT_TRUE(script->CallMethodByName("OnDisable"));
        EXPECT_EQ(TakeEvents(), "OnDisable");
    }
}
}  // namespace

namespace
{
class ScriptDispatchTest : public ScriptComponentTest
{
};

// The per-frame calls reach the same code whatever the script's class is built from.
TEST_F(ScriptDispatchTest, PerFrameMethodsOfGenericBasesOverridesAndValueResultsAreCalled)
{
    struct Case
    {
        const char* className;
        // Events of two whole frames run back to back, including anything Start logs in the first.
        const char* twoFrames;
    };
    // For "ValueUpdate" the first frame logs "Start,Update" and the second "Update,Start resumed":
    // the rest of Start runs one frame later, after that frame's Update.
    const Case cases[] = {
        {"StringGenericUpdate", "Update String StringGenericUpdate,Update String StringGenericUpdate"},
        {"IntGenericUpdate", "Update Int32 IntGenericUpdate,Update Int32 IntGenericUpdate"},
        {"OverridingFrameMethods", "override Update,base Update,base LateUpdate,override Update,base Update,base LateUpdate"},
        {"ValueUpdate", "Start,Update,Update,Start resumed"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.className);
        Orvun::GameObject& gameObject = MakeGameObject(c.className);
        LogCapture capture;
        ASSERT_NE(AddScript(gameObject, c.className), nullptr);
        Frame();
        Frame();
        EXPECT_EQ(TakeEvents(), c.twoFrames);
        EXPECT_EQ(capture.AllText(), "");
        // Each case removes its object and clears the log, otherwise its script would go on
        // logging into the next case's frames.
        Orvun::DestroyObjectWithChecks(&gameObject);
        TakeEvents();
    }
}

// No call by name can give a method its type arguments: one that has type parameters of its own
// answers no message, and the runtime is never asked to run it (it would abort the process).
TEST_F(ScriptDispatchTest, AGenericMethodNamedUpdateIsNoMessageHandler)
{
    Orvun::GameObject& gameObject = MakeGameObject("GenericMethod");
    LogCapture capture;
    MonoBehaviour* script = AddScript(gameObject, "GenericMethodUpdate");
    ASSERT_NE(script, nullptr);
    Frame();
    Frame();
    EXPECT_EQ(TakeEvents(), "Update,LateUpdate,Update,LateUpdate");
    // The call by name reports false and logs neither an event nor an error, just as if the class
    // had no such method.
    EXPECT_FALSE(script->CallMethodByName("Refresh"));
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_EQ(capture.AllText(), "");
}
}  // namespace

namespace
{
// Frames whose script calls are made together, and frames that repeat the last walk's calls
// without walking: what an Update does to a behaviour later in the frame holds at once.
class ScriptBatchedFrameTest : public ScriptComponentTest
{
protected:
    // Leaves three scripts called in the order A, B, C, with their calls already repeated once, so
    // each test begins in the repeating state. Reading the events here also empties the log.
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        for (const char* name : {"A", "B", "C"})
            m_Neighbours.push_back(AddScript(MakeGameObject(name), "Neighbour"));
        // The first frame starts them, the second walks them all together, the third repeats it.
        for (int i = 0; i < 3; ++i)
            Frame();
        EXPECT_EQ(TakeEvents(), "Update A,Update B,Update C,Update A,Update B,Update C,Update A,Update B,Update C");
    }

    void TearDown() override
    {
        // The static fields belong to the class and would outlast this test's objects, so they are
        // cleared before the fixture is torn down.
        SetTarget("", nullptr);
        ScriptComponentTest::TearDown();
    }

    // Sets what the Neighbour scripts do during Update, and to whom. The fields are static, so one
    // call reaches all of them. The class and vtable are looked up on each call because a reload
    // replaces the class.
    void SetTarget(const char* action, MonoBehaviour* target)
    {
        MonoClass* klass = ScriptingTestEnvironment::TestClass("Neighbour");
        MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
        mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, "action"),
                                    NewManagedStringOrEmpty(action));
        // For a field of reference type Mono takes the object pointer itself, not the address of a
        // variable that holds it. A null target clears the field.
        mono_field_static_set_value(vtable, mono_class_get_field_from_name(klass, "target"),
                                    target ? target->GetInstance() : nullptr);
    }

    // Indices 0, 1 and 2 are A, B and C. The pointers are not cleared when a test destroys a
    // script, so a destroyed entry must not be used again.
    std::vector<MonoBehaviour*> m_Neighbours;
};

TEST_F(ScriptBatchedFrameTest, ABehaviourDisabledByAnEarlierUpdateMissesTheFrameAndReturnsAtTheEnd)
{
    SetTarget("disable", m_Neighbours[1]);
    Frame();
    // A's Update disables B before B's turn, so the repeated calls have to skip B within this very
    // frame, not from the next one on.
    EXPECT_EQ(TakeEvents(), "Update A,Update C");
    Frame();
    EXPECT_EQ(TakeEvents(), "Update A,Update C");
    m_Neighbours[1]->SetEnabled(true);
    Frame();
    Frame();
    // Enabling again counts as joining anew: B goes behind C instead of back to its old place, and
    // keeps that place in the following frame.
    EXPECT_EQ(TakeEvents(), "Update A,Update C,Update B,Update A,Update C,Update B");
}

TEST_F(ScriptBatchedFrameTest, ABehaviourDestroyedOrDeactivatedByAnEarlierUpdateIsNeverCalledAgain)
{
    const int destroyed = m_Neighbours[1]->GetInstanceID();
    SetTarget("destroy", m_Neighbours[1]);
    Frame();
    EXPECT_FALSE(Exists(destroyed));
    EXPECT_EQ(TakeEvents(), "Update A,Update C");
    // B no longer exists, so the target moves on to C. A deactivates it before its turn, which
    // leaves A as the only script called in both frames.
    SetTarget("deactivate", m_Neighbours[2]);
    Frame();
    Frame();
    EXPECT_EQ(TakeEvents(), "Update A,Update A");
}

// The destroyed script's call slot goes to the script that comes next, which is called once, in
// its own place, in the frames that repeat the others' calls.
TEST_F(ScriptBatchedFrameTest, AScriptAddedAfterAnotherWasDestroyedIsCalledOnceAtTheEnd)
{
    SetTarget("destroy", m_Neighbours[0]);
    Frame();
    // A is removed only after its own call was logged, and B and C still get theirs in the same
    // frame.
    EXPECT_EQ(TakeEvents(), "Update A,Update B,Update C");
    SetTarget("", nullptr);
    MonoBehaviour* added = AddScript(MakeGameObject("D"), "Neighbour");
    ASSERT_NE(added, nullptr);
    // Three frames, as in SetUp, take D through its start, a walk and a repeat; D must show up
    // once in each, after C.
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(TakeEvents(), "Update B,Update C,Update D,Update B,Update C,Update D,Update B,Update C,Update D");
}

// The destroyed script's slot goes to a script of an earlier bucket: each bucket's calls stay in
// their place.
TEST_F(ScriptBatchedFrameTest, AScriptJoiningAnEarlierBucketAfterALaterOnesScriptWasDestroyedKeepsTheOrder)
{
    MonoScript* neighbour = m_Neighbours[0]->GetScriptAsset();
    ASSERT_NE(neighbour, nullptr);
    // The order is stored on the asset shared by all Neighbours. Each one is then switched off and
    // on so that it registers again under the new order, behind the LifeCycle scripts.
    neighbour->SetExecutionOrder(5);
    for (MonoBehaviour* behaviour : m_Neighbours)
    {
        behaviour->SetEnabled(false);
        behaviour->SetEnabled(true);
    }
    ASSERT_NE(AddScript(MakeGameObject("L"), "LifeCycle"), nullptr);
    // Zero fixed steps keep FixedUpdate out of the log, leaving Update and LateUpdate to show the
    // order of the buckets.
    Frame(0.02f, 0);
    Frame(0.02f, 0);
    TakeEvents();
    SetTarget("destroy", m_Neighbours[2]);
    Frame(0.02f, 0);
    EXPECT_EQ(TakeEvents(), "Update,Update A,Update B,LateUpdate");
    SetTarget("", nullptr);
    // M belongs to the earlier bucket, so both plain "Update" events must come before "Update A",
    // even though the free slot came from the later bucket.
    ASSERT_NE(AddScript(MakeGameObject("M"), "LifeCycle"), nullptr);
    TakeEvents();
    for (int i = 0; i < 3; ++i)
        Frame(0.02f, 0);
    // The frame's start-up step starts the new script before the walks.
    EXPECT_EQ(TakeEvents(), "Start,Update,Update,Update A,Update B,LateUpdate,LateUpdate,"
                            "Update,Update,Update A,Update B,LateUpdate,LateUpdate,"
                            "Update,Update,Update A,Update B,LateUpdate,LateUpdate");
    // The order sits on the asset, not on this test's scripts, so it is set back for whoever uses
    // the class next.
    neighbour->SetExecutionOrder(0);
}

// A reload takes every script's instance, and with it the calls the frames repeated.
TEST_F(ScriptBatchedFrameTest, AfterAReloadTheRepeatedFramesCallOnlyScriptsOfTheNewAssemblies)
{
    {
        LogCapture capture;
        ASSERT_TRUE(ScriptingTestEnvironment::Manager().LoadAllAssemblies());
    }
    TakeEvents();
    LogCapture capture;
    Frame();
    // The components outlive the reload but their managed instances do not. A repeated call would
    // reach into an unloaded assembly, so the frame must log nothing.
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_FALSE(m_Neighbours[0]->IsInstanceAlive());
    MonoBehaviour* added = AddScript(MakeGameObject("D"), "Neighbour");
    ASSERT_NE(added, nullptr);
    for (int i = 0; i < 3; ++i)
        Frame();
    EXPECT_EQ(TakeEvents(), "Update D,Update D,Update D");
    EXPECT_TRUE(capture.Messages().empty()) << capture.AllText();
}

// The new script's LateUpdate walk is the first to see it, and starts it.
TEST_F(ScriptBatchedFrameTest, AScriptAddedByAnUpdateJoinsTheWalksAfterItAtTheirEnd)
{
    SetTarget("add", m_Neighbours[2]);
    Frame(0.02f, 0);
    // A's Update adds the script, whose Awake and OnEnable run on the spot. The Update walk under
    // way leaves it out, so its first frame has Start and LateUpdate but no Update.
    EXPECT_EQ(TakeEvents(), "Update A,Awake,OnEnable,Update B,Update C,Start,LateUpdate");
    Frame(0.02f, 0);
    Frame(0.02f, 0);
    EXPECT_EQ(TakeEvents(), "Update A,Update B,Update C,Update,LateUpdate,Update A,Update B,Update C,Update,LateUpdate");
}
}  // namespace
