/*
 * Sends messages by name to test scripts and checks which handlers run, how the argument reaches
 * them, and what is logged when a call cannot be made. Most tests add the managed Receiver class
 * to a game object, send with SendScriptMessage or its broadcast and upwards forms, then read the
 * handlers' events through TakeEvents. The boolean result and the log are checked separately,
 * since a send can return true without the handler having run. Later tests cover coroutines
 * started by handlers, delayed invokes, which fire only as frames advance the time, and the
 * refusal to remove a component that a script requires.
 */
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Objects/ComponentRequirements.h"
#include "Runtime/Objects/Transform.h"
#include "ScriptComponentFixture.h"

namespace
{
class ScriptMessageTest : public ScriptComponentTest
{
protected:
    // Boxing copies the value into a new managed object, so passing the address of the parameter
    // is enough.
    MonoObject* BoxInt(int value) { return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value); }
    MonoObject* BoxDouble(double value) { return mono_value_box(mono_domain_get(), mono_get_double_class(), &value); }
    MonoObject* String(const char* text) { return reinterpret_cast<MonoObject*>(NewManagedStringOrEmpty(text)); }

    // The child is parented before its Receiver is added. The returned reference lets a test hang
    // a further level below it.
    Orvun::GameObject& Child(Orvun::GameObject& parent, const char* name)
    {
        Orvun::GameObject& child = MakeGameObject(name);
        child.GetTransform()->SetParent(parent.GetTransform());
        AddScript(child, "Receiver");
        return child;
    }
};

TEST_F(ScriptMessageTest, ArgumentsAreConvertedToTheParameter)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    MonoBehaviour* receiver = AddScript(gameObject, "Receiver");
    struct Case
    {
        const char* method;
        MonoObject* argument;
        const char* events;
    };
    // Numbers are converted to the parameter's type, and a double given to an int is cut toward
    // zero: 2.7 becomes 2 and -2.7 becomes -2, where rounding down would give -3.
    const Case cases[] = {
        {"TakeFloat", BoxInt(5), "float 5"},
        {"TakeFloat", BoxDouble(2.5), "float 2.5"},
        {"TakeInt", BoxDouble(2.7), "int 2"},
        {"TakeInt", BoxDouble(-2.7), "int -2"},
        {"TakeDouble", BoxInt(3), "double 3"},
        {"TakeString", String("text"), "string text"},
        {"TakeObject", String("passed"), "object passed"},
        {"TakeReceiver", receiver->GetInstance(), "receiver"},
        {"TakeOne", BoxInt(1), "one"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.method);
        EXPECT_TRUE(SendScriptMessage(gameObject, c.method, c.argument));
        EXPECT_EQ(TakeEvents(), c.events);
    }
}

TEST_F(ScriptMessageTest, AnArgumentNoDirectConversionFitsGoesThroughReflection)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, "Receiver");
    LogCapture capture;
    // The send still returns true, because a method of that name was found; the failure shows only
    // in the log and in the absence of an event.
    EXPECT_TRUE(SendScriptMessage(gameObject, "TakeReceiver", String("not a receiver")));
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_EQ(capture.Count("MissingMethodException: Method 'ScriptingTests.Receiver.TakeReceiver' not found."), 1)
        << capture.AllText();
}

TEST_F(ScriptMessageTest, ParameterCountMismatchesAreReportedAndNothingIsCalled)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, "Receiver");
    LogCapture capture;
    SendScriptMessage(gameObject, "TakeTwo", BoxInt(1));
    // A null argument means "no parameters", not one parameter that is null, hence the wording of
    // the second message.
    SendScriptMessage(gameObject, "TakeOne", nullptr);
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Failed to call function TakeTwo of class Receiver\nCalling function TakeTwo "
                                        "with 1 parameter but the function requires 2.",
                                        "Failed to call function TakeOne of class Receiver\nCalling function TakeOne "
                                        "with no parameters but the function requires 1."}));
}

TEST_F(ScriptMessageTest, AnInactiveObjectReceivesNothingAndAnUnknownNameCallsNothing)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, "Receiver");
    // An unknown name is no error: the send returns false and calls nothing.
    EXPECT_FALSE(SendScriptMessage(gameObject, "NoSuchMethod", nullptr));
    gameObject.SetActive(false);
    // Receiver does have a Ping handler, so the false result here comes from the object being
    // inactive.
    EXPECT_FALSE(SendScriptMessage(gameObject, "Ping", nullptr));
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptMessageTest, BroadcastReachesChildrenAndUpwardsReachesAncestors)
{
    Orvun::GameObject& root = MakeGameObject("Root");
    AddScript(root, "Receiver");
    Orvun::GameObject& child = Child(root, "Child");
    Child(child, "Grandchild");
    Child(root, "Second");
    EXPECT_TRUE(BroadcastScriptMessage(root, "Ping", nullptr));
    // The broadcast goes depth first: Grandchild is reached before Second, although Second is a
    // direct child of the root.
    EXPECT_EQ(TakeEvents(), "Ping Root,Ping Child,Ping Grandchild,Ping Second");
    EXPECT_TRUE(SendScriptMessageUpwards(child, "Ping", nullptr));
    // The upward walk begins with the object itself and then follows its parents; Grandchild and
    // Second are not on that path.
    EXPECT_EQ(TakeEvents(), "Ping Child,Ping Root");
}

TEST_F(ScriptMessageTest, AReceiverThatDestroysItsObjectEndsTheWalk)
{
    Orvun::GameObject& root = MakeGameObject("Root");
    AddScript(root, "Receiver");
    Orvun::GameObject& child = Child(root, "Child");
    Child(child, "Grandchild");
    const int rootID = root.GetInstanceID();
    // Child destroys itself in the handler, so the walk must not ask it for its parent afterwards.
    // Root is therefore neither called nor destroyed.
    EXPECT_TRUE(SendScriptMessageUpwards(child, "DestroySelf", nullptr));
    EXPECT_EQ(TakeEvents(), "DestroySelf Child");
    // Checked with ASSERT because the broadcast below uses the root reference, which would dangle
    // if the root were gone.
    ASSERT_TRUE(Exists(rootID));
    EXPECT_TRUE(BroadcastScriptMessage(root, "DestroySelf", nullptr));
    EXPECT_EQ(TakeEvents(), "DestroySelf Root");
    EXPECT_FALSE(Exists(rootID));
}

TEST_F(ScriptMessageTest, AHandlerThatDestroysItsOwnObjectStartsNoCoroutineAndStillHasItsExceptionLogged)
{
    Orvun::GameObject& first = MakeGameObject("First");
    const int firstID = first.GetInstanceID();
    AddScript(first, "Receiver");
    EXPECT_TRUE(SendScriptMessage(first, "DestroySelfAndReturnRoutine", nullptr));
    EXPECT_EQ(TakeEvents(), "DestroySelfAndReturnRoutine") << "a deleted behaviour runs no coroutine";
    EXPECT_FALSE(Exists(firstID));

    Orvun::GameObject& second = MakeGameObject("Second");
    const int secondID = second.GetInstanceID();
    AddScript(second, "Receiver");
    LogCapture capture;
    EXPECT_TRUE(SendScriptMessage(second, "DestroySelfAndThrow", nullptr));
    // The exception outlives the behaviour that threw it, so it has to be logged without relying
    // on the deleted component.
    EXPECT_EQ(capture.Count("gone"), 1) << capture.AllText();
    EXPECT_FALSE(Exists(secondID));
    // One more frame shows that nothing was left behind to resume for either destroyed object.
    Frame();
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptMessageTest, AMessageHandlerReturningAnEnumeratorStartsACoroutine)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    AddScript(gameObject, "Receiver");
    EXPECT_TRUE(SendScriptMessage(gameObject, "Routine", nullptr));
    // The part up to the first yield runs within the send; the rest waits for the next frame.
    EXPECT_EQ(TakeEvents(), "Routine");
    Frame();
    EXPECT_EQ(TakeEvents(), "Routine resumed");
}

TEST_F(ScriptMessageTest, InvokesFireAtTheirTimeAndRepeatUntilCancelled)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    MonoBehaviour* receiver = AddScript(gameObject, "Receiver");
    // Fire is due once at 0.05, and Tick at 0.01 and then every 0.1. The frames end at 0.02, 0.04,
    // 0.06 and 0.16, so Tick fires in the first, nothing in the second, Fire in the third, and
    // Tick again in the fourth for its 0.11 turn.
    ASSERT_TRUE(InvokeDelayed(*receiver, "Fire", 0.05f, 0.0f));
    ASSERT_TRUE(InvokeDelayed(*receiver, "Tick", 0.01f, 0.1f));
    EXPECT_TRUE(IsInvoking(*receiver, "Fire"));
    EXPECT_TRUE(IsInvokingAny(*receiver));
    Frame(0.02f);
    EXPECT_EQ(TakeEvents(), "Tick");
    Frame(0.02f);
    EXPECT_EQ(TakeEvents(), "");
    Frame(0.02f);
    EXPECT_EQ(TakeEvents(), "Fire");
    // A repeat rate of zero means a single call, so Fire leaves the queue once it has run.
    EXPECT_FALSE(IsInvoking(*receiver, "Fire"));
    Frame(0.1f);
    EXPECT_EQ(TakeEvents(), "Tick");
    CancelInvoke(*receiver, "Fire");
    EXPECT_TRUE(IsInvoking(*receiver, "Tick")) << "cancelling one name leaves the others";
    CancelAllInvokes(*receiver);
    EXPECT_FALSE(IsInvokingAny(*receiver));
    // A full second would cover many turns of Tick, so an empty log shows that cancelling removed
    // the repeats as well.
    Frame(1.0f);
    EXPECT_EQ(TakeEvents(), "");
}

TEST_F(ScriptMessageTest, InvokeRepeatRatesMustBeZeroOrAboveTheMinimum)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    MonoBehaviour* receiver = AddScript(gameObject, "Receiver");
    // Zero is valid because it stands for "do not repeat". Other rates must reach a minimum, which
    // lies above 0.000001 and no higher than 0.001.
    EXPECT_TRUE(IsValidInvokeRepeatRate(0.0f));
    EXPECT_TRUE(IsValidInvokeRepeatRate(0.001f));
    EXPECT_FALSE(IsValidInvokeRepeatRate(0.000001f));
    EXPECT_FALSE(IsValidInvokeRepeatRate(-1.0f));
    // A refused rate queues nothing at all, not even the first call.
    EXPECT_FALSE(InvokeDelayed(*receiver, "Tick", 0.0f, -1.0f));
    EXPECT_FALSE(IsInvokingAny(*receiver));
}

TEST_F(ScriptMessageTest, AnInvokeOfAMissingMethodOrADestroyedScriptDoesNothing)
{
    Orvun::GameObject& gameObject = MakeGameObject("Target");
    MonoBehaviour* receiver = AddScript(gameObject, "Receiver");
    // The name is not reported when it turns out to have no method: the call comes due, finds
    // nothing and is dropped without a message.
    InvokeDelayed(*receiver, "NoSuchMethod", 0.0f, 0.0f);
    InvokeDelayed(*receiver, "Fire", 0.5f, 0.0f);
    LogCapture capture;
    Frame();
    // Fire is due at 0.5 and the object goes before that. The long frame passes the due time, and
    // the empty queue shows that the entry did not linger.
    Orvun::DestroyObjectWithChecks(&gameObject);
    Frame(1.0f);
    EXPECT_EQ(TakeEvents(), "");
    EXPECT_EQ(capture.Entries().size(), 0u) << capture.AllText();
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
}

TEST_F(ScriptMessageTest, ARemovedComponentThatAScriptRequiresIsRefusedNamingTheScript)
{
    // A required script class is added through its script asset.
    MonoClass* receiverClass = ScriptingTestEnvironment::TestClass("Receiver");
    if (!GetMonoManager().FindMonoScriptForClass(receiverClass))
        GetMonoManager().CreateMonoScriptForClass(receiverClass);
    Orvun::GameObject& gameObject = MakeGameObject("Needy");
    MonoBehaviour* needy = AddScript(gameObject, "NeedsReceiver");
    ASSERT_NE(needy, nullptr);
    // Adding NeedsReceiver brings in Receiver ahead of it, which puts Receiver at index 1 and
    // NeedsReceiver last.
    ASSERT_EQ(gameObject.GetComponentCount(), 3) << "the required Receiver is added first";
    Orvun::Component* receiver = gameObject.GetComponentAtIndex(1);
    std::string error;
    EXPECT_FALSE(Orvun::CanRemoveComponent(*receiver, -1, &error));
    EXPECT_EQ(error, "Can't remove Receiver (Script) because NeedsReceiver (Script) depends on it");
    // The requirement goes one way only: the script that needs Receiver may itself be removed.
    EXPECT_TRUE(Orvun::CanRemoveComponent(*needy, -1, &error));
}
}  // namespace
