// Engine messages, the GUI, render and audio hooks, the stored form and copies of script components.

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptComponentServices.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/ObjectCloning.h"
#include "ScriptComponentFixture.h"
#include "StoredForm.h"

namespace
{
// Adds nothing to the shared fixture; the derived name only puts the message tests in a suite of
// their own.
class EngineMessageTest : public ScriptComponentTest
{
};

TEST_F(EngineMessageTest, RegisteredMessagesReachTheScriptWithTheirArgument)
{
    // Four messages go out, with a bool, an int, no argument and a collision, and each handler
    // writes its argument into the event list. Their order in the expected string is therefore the
    // order of sending.
    Orvun::GameObject& gameObject = MakeGameObject("Taker");
    MonoBehaviour* script = AddScript(gameObject, "MessageTaker");
    MessageData paused = MessageData::FromBool(true);
    gameObject.SendMessage(kOnApplicationPauseMessage, paused);
    MessageData level = MessageData::FromInt(3);
    gameObject.SendMessage(kOnLevelWasLoadedMessage, level);
    MessageData none;
    gameObject.SendMessage(kOnWillRenderObjectMessage, none);
    MessageData collision(kMessageCollisionParameter, 0);
    gameObject.SendMessage(kOnCollisionEnterMessage, collision);
    EXPECT_EQ(TakeEvents(), "pause True,level 3,will render,collision");
    // The mask is 2 + 16 = 18, although four handlers ran: the pause and level messages add no bit
    // to it.
    EXPECT_EQ(script->GetSupportedMessageMask(), 2u | 16u) << "OnCollisionEnter and OnWillRenderObject";

    // Taking the events above also emptied the list, so the next expected string holds only what
    // arrives after disabling. The pause message still gets through, while the render one is
    // dropped.
    script->SetEnabled(false);
    gameObject.SendMessage(kOnApplicationPauseMessage, paused);
    gameObject.SendMessage(kOnWillRenderObjectMessage, none);
    EXPECT_EQ(TakeEvents(), "pause True") << "a disabled script misses the messages for enabled ones";
}

// Each value reaches its one-argument handler unchanged, and a handler's exception is logged with
// its own location without keeping the next message from arriving.
TEST_F(EngineMessageTest, OneArgumentHandlersGetTheirValuesAndTheirExceptionsAreLoggedWithTheLocation)
{
    Orvun::GameObject& gameObject = MakeGameObject("Taker");
    ASSERT_NE(AddScript(gameObject, "ArgumentTaker"), nullptr);
    // 250.75 has an exact binary form, so the managed text can be compared literally without
    // rounding getting in the way.
    MessageData force = MessageData::FromFloat(250.75f);
    gameObject.SendMessage(kOnJointBreakMessage, force);
    MessageData paused = MessageData::FromBool(false);
    gameObject.SendMessage(kOnApplicationPauseMessage, paused);
    MessageData collision(kMessageCollisionParameter, 0);
    gameObject.SendMessage(kOnCollisionEnterMessage, collision);
    // The capture starts after the three harmless messages, so the counts below cover the throwing
    // call and the one after it.
    LogCapture capture;
    // 13 is the value this handler throws on, before it writes an event: the list below has no
    // "level 13". The -4 sent next shows both that a negative int survives and that the exception
    // did not stop later delivery.
    MessageData unlucky = MessageData::FromInt(13);
    gameObject.SendMessage(kOnLevelWasLoadedMessage, unlucky);
    MessageData level = MessageData::FromInt(-4);
    gameObject.SendMessage(kOnLevelWasLoadedMessage, level);
    EXPECT_EQ(TakeEvents(), "break 250.75,pause False,collision none,level -4");
    EXPECT_EQ(capture.Count("InvalidOperationException: unlucky level"), 1) << capture.AllText();
    EXPECT_EQ(capture.Count("Behaviours.cs Line: "), 1) << capture.AllText();
}

// Each send starts a separate coroutine, which runs up to its first yield inside SendMessage. That
// is why both "quit" events exist before any frame has run, and why one frame then resumes two
// coroutines.
TEST_F(EngineMessageTest, AHandlerWrittenAsACoroutineStartsOneEachTime)
{
    Orvun::GameObject& gameObject = MakeGameObject("Quitter");
    AddScript(gameObject, "MessageTaker");
    MessageData none;
    gameObject.SendMessage(kOnApplicationQuitMessage, none);
    gameObject.SendMessage(kOnApplicationQuitMessage, none);
    EXPECT_EQ(TakeEvents(), "quit,quit");
    Frame();
    EXPECT_EQ(TakeEvents(), "quit resumed,quit resumed");
}

TEST_F(EngineMessageTest, AManagedArgumentOfAnotherClassIsReportedAndNotPassed)
{
    Orvun::GameObject& gameObject = MakeGameObject("Hit");
    AddScript(gameObject, "HitTaker");
    MonoBehaviour* receiver = AddScript(gameObject, "Receiver");
    // This kind of message carries its argument in managedObject; the int given to the constructor
    // stays 0.
    MessageData hit(kMessageManagedObjectParameter, 0);
    // A managed string stands where the handler declares a Receiver. Passing it on unchecked would
    // give managed code an object of the wrong type, so the class has to be compared before the
    // call.
    hit.managedObject = reinterpret_cast<MonoObject*>(NewManagedStringOrEmpty("not a hit"));
    LogCapture capture;
    gameObject.SendMessage(kOnControllerColliderHitMessage, hit);
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"OnControllerColliderHit couldn't be called because the "
                                                           "expected parameter Receiver doesn't match String."});
    // The Receiver component's own managed instance has the declared class, so this second send is
    // delivered. The single "hit" below also proves that the first send never reached the handler.
    hit.managedObject = receiver->GetInstance();
    gameObject.SendMessage(kOnControllerColliderHitMessage, hit);
    EXPECT_EQ(TakeEvents(), "hit");
}

TEST_F(EngineMessageTest, AScriptObjectAwakesAndEnablesAtLoadAndDisablesBeforeItGoes)
{
    MonoClass* klass = ScriptingTestEnvironment::TestClass("Settings");
    // An asset for the class is reused if there is one. One made here is not in the fixture's list
    // of earlier scripts, so TearDown removes it.
    MonoScript* asset = GetMonoManager().FindMonoScriptForClass(klass);
    if (!asset)
        asset = GetMonoManager().CreateMonoScriptForClass(klass);
    // The behaviour is created on its own, without a game object, so no component machinery sends
    // the life cycle calls. The test drives them by hand: script first, then load, unload and
    // destruction.
    MonoBehaviour* settings = CheckedObjectCast<MonoBehaviour>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    settings->SetScript(asset);
    settings->OnLoaded(kLoadModeDefault);
    EXPECT_EQ(TakeEvents(), "Awake,OnEnable");
    EXPECT_TRUE(settings->PrepareForUnload());
    EXPECT_EQ(TakeEvents(), "OnDisable");
    // The list was emptied after PrepareForUnload, so this step sends an OnDisable of its own
    // before OnDestroy.
    settings->OnOwnerDestroying();
    EXPECT_EQ(TakeEvents(), "OnDisable,OnDestroy");
    // The object is not in m_GameObjects, so TearDown would not destroy it.
    DestroyObjectLocked(settings);
}

// Stand-ins for the GUI, render and audio modules, which come later.
class ScriptServicesTest : public ScriptComponentTest
{
protected:
    // The base part runs first because SetFlag and the scripts need the prepared environment. The
    // lambdas capture nothing, so what they record lives in static members; these outlast a test,
    // and the counters and recorded pointers must be reset here.
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        ScriptComponentServices& services = GetScriptComponentServices();
        services.guiScripts = [] { return &s_GUIScripts; };
        services.renderObjectScripts = [] { return &s_RenderScripts; };
        services.createObjectGUIState = [] { return static_cast<void*>(&s_ObjectState); };
        services.destroyObjectGUIState = [](void*) { ++s_DestroyedStates; };
        // Entering hands out a token for the saved event state, and leaving must give that same
        // token back. Recording both ends lets a test check the pairing.
        services.enterObjectGUIState = [](void* state) {
            s_Entered = state;
            return static_cast<void*>(&s_SavedState);
        };
        services.leaveObjectGUIState = [](void* saved, void* state, bool) {
            s_Restored = saved;
            s_LeftState = state;
        };
        services.currentEventType = [] { return s_EventType; };
        // s_Filters counts living filters: up on creation, down on deletion.
        services.newScriptFilter = [](MonoBehaviour*) {
            ++s_Filters;
            return static_cast<void*>(&s_Filter);
        };
        services.deleteScriptFilter = [](void*) { --s_Filters; };
        services.filterDsp = [](void*) { return static_cast<void*>(&s_Dsp); };
        services.setDspBypass = [](void*, bool bypass) { s_Bypass = bypass ? 1 : 0; };
        s_Entered = s_Restored = s_LeftState = nullptr;
        SetFlag("Hooked", "destroyInOnGUI", false);
        s_Filters = s_DestroyedStates = 0;
        // -1 means the bypass hook has not been called, which keeps it apart from 0 (filter
        // running) and 1 (bypassed).
        s_Bypass = -1;
        s_EventType = 0;
    }

    // The order matters: the base destroys the game objects, and their scripts still call the
    // hooks to give up GUI states and filters. Only afterwards may the services go back to their
    // defaults.
    void TearDown() override
    {
        ScriptComponentTest::TearDown();
        GetScriptComponentServices() = ScriptComponentServices();
    }

    // The lists link nodes that sit inside the components and do not own them, so a script has to
    // leave its lists before it is freed.
    static List<MonoBehaviour> s_GUIScripts;
    static List<MonoBehaviour> s_RenderScripts;
    // The first four ints serve only through their addresses, as recognisable tokens for states,
    // filter and DSP; their values are not read.
    static int s_ObjectState, s_SavedState, s_Filter, s_Dsp, s_Filters, s_DestroyedStates, s_Bypass, s_EventType;
    static void* s_Entered;
    static void* s_Restored;
    static void* s_LeftState;
};

List<MonoBehaviour> ScriptServicesTest::s_GUIScripts;
List<MonoBehaviour> ScriptServicesTest::s_RenderScripts;
int ScriptServicesTest::s_ObjectState, ScriptServicesTest::s_SavedState, ScriptServicesTest::s_Filter,
    ScriptServicesTest::s_Dsp, ScriptServicesTest::s_Filters, ScriptServicesTest::s_DestroyedStates,
    ScriptServicesTest::s_Bypass, ScriptServicesTest::s_EventType;
void* ScriptServicesTest::s_Entered;
void* ScriptServicesTest::s_Restored;
void* ScriptServicesTest::s_LeftState;

TEST_F(ScriptServicesTest, ScriptsWithOnGUIAndOnRenderObjectJoinTheirListsAndAreCalled)
{
    Orvun::GameObject& gameObject = MakeGameObject("Hooked");
    MonoBehaviour* hooked = AddScript(gameObject, "Hooked");
    // Comparing node addresses shows that the component itself was linked in, at the head of the
    // list.
    ASSERT_EQ(s_GUIScripts.First(), &hooked->GetGUINode());
    ASSERT_EQ(s_RenderScripts.First(), &hooked->GetRenderObjectNode());

    s_EventType = 12;
    EXPECT_TRUE(hooked->DoGUI(1, 0));
    EXPECT_EQ(s_Entered, &s_ObjectState);
    EXPECT_EQ(s_Restored, &s_SavedState);
    hooked->CallOnRenderObject();
    EXPECT_EQ(TakeEvents(), "OnGUI,OnRenderObject");

    // Disabling must unlink the script from both lists at once, while the GUI state survives until
    // the object is destroyed.
    hooked->SetEnabled(false);
    EXPECT_TRUE(s_GUIScripts.IsEmpty());
    EXPECT_TRUE(s_RenderScripts.IsEmpty());
    // Destroying the object early is fine for TearDown, which looks each one up by instance ID and
    // skips those no longer found.
    Orvun::DestroyObjectWithChecks(&gameObject);
    EXPECT_EQ(s_DestroyedStates, 1) << "the GUI state goes with the script";
}

TEST_F(ScriptServicesTest, AnOnGUIThatDestroysItsObjectRestoresTheEventStateWithoutTheFreedScriptState)
{
    Orvun::GameObject& gameObject = MakeGameObject("Closer");
    // The ID is taken now because the reference dangles once OnGUI has destroyed the object.
    const int instanceID = gameObject.GetInstanceID();
    MonoBehaviour* hooked = AddScript(gameObject, "Hooked");
    SetFlag("Hooked", "destroyInOnGUI", true);
    s_EventType = 12;
    // The component is freed during this call, yet DoGUI must still finish and answer true. From
    // here on hooked may not be dereferenced; the checks use only the ID and the static records.
    EXPECT_TRUE(hooked->DoGUI(1, 0));
    EXPECT_EQ(TakeEvents(), "OnGUI");
    EXPECT_FALSE(Exists(instanceID));
    EXPECT_EQ(s_DestroyedStates, 1);
    EXPECT_EQ(s_Restored, &s_SavedState) << "the event's own state comes back";
    // Null is also the value SetUp left here, so the check on s_Restored above is what proves that
    // the leave hook ran at all.
    EXPECT_EQ(s_LeftState, nullptr) << "the script's freed state is not handed on";
}

TEST_F(ScriptServicesTest, DoGUIWithoutOnGUIAnswersFalseAndLeavesTheGUIStateAlone)
{
    Orvun::GameObject& gameObject = MakeGameObject("Plain");
    MonoBehaviour* plain = AddScript(gameObject, "LifeCycle");
    s_EventType = 12;
    // The event type is the same as in the tests where OnGUI runs, so the false answer comes from
    // the missing handler. s_Entered is still null from SetUp, hence the enter hook was not
    // called.
    EXPECT_FALSE(plain->DoGUI(0, 0));
    EXPECT_EQ(s_Entered, nullptr);
    EXPECT_TRUE(s_GUIScripts.IsEmpty());
}

TEST_F(ScriptServicesTest, TheAudioFilterIsMadeOnAnActiveObjectAndBypassedWhenDisabled)
{
    Orvun::GameObject& gameObject = MakeGameObject("Audio");
    // The object is switched off before the script is added, so creation of the filter has to wait
    // for activation: the count goes 0, then 1, and the bypass goes from -1 to 0.
    gameObject.SetActive(false);
    MonoBehaviour* hooked = AddScript(gameObject, "Hooked");
    EXPECT_EQ(s_Filters, 0) << "no filter on an inactive object";
    EXPECT_EQ(hooked->GetAudioFilterDsp(), nullptr);
    gameObject.SetActive(true);
    EXPECT_EQ(s_Filters, 1);
    EXPECT_EQ(s_Bypass, 0);
    hooked->SetEnabled(false);
    EXPECT_EQ(s_Bypass, 1);
    EXPECT_EQ(s_Filters, 1) << "disabling bypasses the filter instead of deleting it";
    Orvun::DestroyObjectWithChecks(&gameObject);
    EXPECT_EQ(s_Filters, 0);
}

// Keeps the tests of stored bytes and copying in their own suite, on the unchanged shared fixture.
class ScriptStoredFormTest : public ScriptComponentTest
{
};

TEST_F(ScriptStoredFormTest, TheBaseFieldsAreStoredAndReadingHandsTheScriptOver)
{
    Orvun::GameObject& gameObject = MakeGameObject("Stored");
    MonoBehaviour* source = AddScript(gameObject, "StartOnly");
    const int scriptID = source->GetScript().GetInstanceID();
    const dynamic_array<UInt8> stored = WriteStored(*source);
    // The bytes are the game object reference (ID and a zero), the enabled byte with three bytes
    // of padding, the script reference and the empty name: 8 + 4 + 8 + 4 = 24 bytes. StartOnly
    // adds no fields of its own, so the stream ends there.
    EXPECT_EQ(AsText(stored), StoredBytes()
                                  .Int(gameObject.GetInstanceID())
                                  .Int(0)
                                  .Byte(1)
                                  .Byte(0)
                                  .Byte(0)
                                  .Byte(0)
                                  .Int(scriptID)
                                  .Int(0)
                                  .String("")
                                  .Text());

    // The target starts without a script; reading the stored reference has to assign it and create
    // the managed instance.
    MonoBehaviour* read = CheckedObjectCast<MonoBehaviour>(
        CreateObjectFromClassId(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadStored(*read, stored));
    EXPECT_EQ(read->GetScript().GetInstanceID(), scriptID);
    EXPECT_NE(read->GetInstance(), nullptr) << "the script's class was instantiated";
    read->SetName("Loose");
    EXPECT_STREQ(read->GetName(), "Loose") << "without a game object the name is the script's own";
    DestroyObjectLocked(read);
}

TEST_F(ScriptStoredFormTest, ACopiedGameObjectGetsItsScriptsWithNewInstances)
{
    Orvun::GameObject& gameObject = MakeGameObject("Original");
    MonoBehaviour* original = AddScript(gameObject, "LifeCycle");
    // Drops the events of the original's own creation, so that those checked below belong to the
    // copy.
    TakeEvents();
    Orvun::GameObject* copy = CheckedObjectCast<Orvun::GameObject>(DuplicateObject(&gameObject));
    ASSERT_NE(copy, nullptr);
    // Registers the copy for TearDown, which knows only the objects in this list.
    m_GameObjects.push_back(copy->GetInstanceID());
    // Index 0 is the Transform every fixture object is created with; the script comes next.
    MonoBehaviour* copied = CheckedObjectCast<MonoBehaviour>(copy->GetComponentAtIndex(1));
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetScript(), original->GetScript());
    EXPECT_NE(copied->GetInstance(), original->GetInstance());
    EXPECT_EQ(copied->GetClass(), original->GetClass());
    EXPECT_EQ(TakeEvents(), "Awake,OnEnable");
    Frame();
    // The original has not run a frame yet either, so both scripts start here. Each phase finishes
    // for both scripts before the next phase begins, hence the pairs.
    EXPECT_EQ(TakeEvents(), "Start,Start,FixedUpdate,FixedUpdate,Update,Update,LateUpdate,LateUpdate");
}
}  // namespace
