/*
 * Checks the queue that carries messages from native code to script objects, and the conversion of
 * its arguments to managed values. One script runtime is started for the whole binary. Senders
 * only queue an object name, a method and a text; a dispatch on the main thread looks up each
 * object, converts the text and hands it to the installed receiver, here a native function that
 * records what it gets. The fixture installs that receiver and a target object before each test
 * and removes both afterwards. The last test sends while the process exits.
 */
#include <gtest/gtest.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/object.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Classes/CursorBindings.h"
#include "Classes/ScriptMessageQueue.h"
#include "Classes/SystemInfoBindings.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Graphics/GraphicsClasses.h"
#include "Runtime/Mono/ScriptingStrings.h"
#include "Runtime/Mono/Testing/ScriptingHost.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"

namespace
{
// One script runtime for the binary: the messages' arguments become managed values, and the
// shell's own bindings are there for the scripts.
class Environment : public testing::Environment
{
public:
    void SetUp() override
    {
        // The runtime's log is captured so that a failed start can print its reason with the
        // assertion.
        LogCapture capture;
        RegisterSystemInfoBindings();
        RegisterCursorBindings();
        const std::string data = ScriptingHost::MakeTemporaryDataFolder({"OrvunEngine.dll"});
        // The texture classes, so that textures have managed wrappers for the cursor.
        ASSERT_TRUE(ScriptingHost::Start(data, {"OrvunEngine.dll"}, &AnnounceGraphicsClasses)) << capture.AllText();
        // The active game object lists the scene lookup walks.
        ClassRegistry::CallInitializeCallbacks();
    }

    // The runtime is stopped once, after the last test; the tests share it and must not stop it
    // themselves.
    void TearDown() override { ScriptingHost::Stop(); }
};

// A global environment has to be added before the tests run, and the initializer of a static does
// that without a main function here. The test framework takes ownership of the object, so it is
// not deleted here.
const testing::Environment* const s_Environment = testing::AddGlobalTestEnvironment(new Environment);

// The managed value as text: null, a string in quotes, int:N, float:N, or [a, b].
std::string Describe(MonoObject* value)
{
    // The class is compared exactly, and whatever matches none of the known ones is read as an
    // array of objects without a check. Only values of the listed kinds may be passed in.
    if (!value)
        return "null";
    MonoClass* klass = mono_object_get_class(value);
    if (klass == mono_get_string_class())
        return "\"" + ConvertManagedString(reinterpret_cast<MonoString*>(value)) + "\"";
    // Numbers arrive boxed, so the unboxed pointer leads to the value inside the managed object.
    if (klass == mono_get_int32_class())
        return "int:" + std::to_string(*static_cast<int32_t*>(mono_object_unbox(value)));
    // The standard conversion writes six decimals, so 1.5 reads as 1.500000 in the expected texts.
    if (klass == mono_get_single_class())
        return "float:" + std::to_string(*static_cast<float*>(mono_object_unbox(value)));
    MonoArray* array = reinterpret_cast<MonoArray*>(value);
    std::string text = "[";
    // Elements are described by the same function, so nested lists come out as nested brackets and
    // a null element as null.
    for (uintptr_t i = 0; i < mono_array_length(array); ++i)
        text += (i ? ", " : "") + Describe(mono_array_get(array, MonoObject*, i));
    return text + "]";
}

// The texts are copies, so a record stays valid after its game object is destroyed or its managed
// value is collected. The value is the described form, which is why tests compare a text together
// with its quotes.
struct Received
{
    std::string object;
    std::string method;
    std::string value;
};

// A native receiver standing in for the scripts: objects whose name starts with "Script" take
// every method except "Missing"; the test can act while a message is delivered.
std::vector<Received> s_Received;
// This is a plain function pointer, so a test can assign only lambdas without captures; what they
// share with the test must be static.
void (*s_OnReceive)(const Received&) = nullptr;

bool NativeReceiver(Orvun::GameObject& target, const char* method, MonoObject* value)
{
    // Answering false is how a receiver says that the object has no such method, and the queue
    // then logs that. The search at position 0 compared with 0 is a test for the prefix.
    if (std::string(target.GetName()).rfind("Script", 0) != 0 || std::string(method) == "Missing")
        return false;
    s_Received.push_back({target.GetName(), method, Describe(value)});
    // The message is recorded before the callback runs, so the callback can already see it in the
    // list. The reference points into that list and holds only until the next message is added.
    if (s_OnReceive)
        s_OnReceive(s_Received.back());
    return true;
}

class ScriptMessageQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The records and the callback are static and would otherwise carry over from the test
        // before.
        s_Received.clear();
        s_OnReceive = nullptr;
        SetScriptMessageReceiver(&NativeReceiver);
        m_Target = Orvun::CreateGameObject("ScriptTarget", "Transform", nullptr);
        ASSERT_NE(nullptr, m_Target);
    }
    void TearDown() override
    {
        // The receiver is removed first, so no message can reach it while the objects are being
        // destroyed.
        SetScriptMessageReceiver(nullptr);
        // Latest first, so children go before their parents.
        for (auto object = m_Made.rbegin(); object != m_Made.rend(); ++object)
            Orvun::DestroyGameObjectHierarchy(**object);
        Orvun::DestroyGameObjectHierarchy(*m_Target);
    }

    // Objects made here are destroyed in reverse order by TearDown. A test with a hierarchy must
    // therefore make the parent before the child, or the child would already be gone when its own
    // turn comes.
    Orvun::GameObject* Make(const char* name)
    {
        Orvun::GameObject* object = Orvun::CreateGameObject(name, "Transform", nullptr);
        m_Made.push_back(object);
        return object;
    }

    std::vector<std::string> Values() const
    {
        // Each record is written as the method with its value in brackets, so a text yes sent to
        // OnAnswer reads OnAnswer("yes").
        std::vector<std::string> values;
        for (const Received& received : s_Received)
            values.push_back(received.method + "(" + received.value + ")");
        return values;
    }

    Orvun::GameObject* m_Target = nullptr;
    std::vector<Orvun::GameObject*> m_Made;
};
}  // namespace

TEST_F(ScriptMessageQueueTest, AnEmptyQueueDeliversNothingAndSaysNothing)
{
    LogCapture log;
    DispatchScriptMessages();
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_TRUE(s_Received.empty());
}

TEST_F(ScriptMessageQueueTest, MessagesWaitForTheFrameAndArriveOnceInOrder)
{
    SendScriptMessage("ScriptTarget", "OnLocation", "52.5,13.4");
    SendScriptMessage("ScriptTarget", "OnLanguage", "pt");
    // Sending only queues: nothing may reach a script before the dispatch, even when the sender is
    // on the main thread.
    EXPECT_TRUE(s_Received.empty());

    LogCapture log;
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"OnLocation(\"52.5,13.4\")", "OnLanguage(\"pt\")"}), Values());
    // The first dispatch emptied the queue, so the second one adds nothing and the count stays at
    // two.
    DispatchScriptMessages();
    EXPECT_EQ(2u, s_Received.size());
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScriptMessageQueueTest, AMissingObjectOrMethodIsSaidAndTheMessageDropped)
{
    // The object exists, but the native receiver refuses names without its prefix, so this message
    // fails at the receiver and not at the lookup.
    Make("Plain");
    Orvun::GameObject* hidden = Make("ScriptHidden");
    // The lookup walks active objects only. A hidden one is therefore reported as not found,
    // although its name would satisfy the receiver.
    hidden->SetActive(false);
    SendScriptMessage("Nobody", "OnAnswer", "YES");
    SendScriptMessage("Plain", "OnAnswer", "YES");
    SendScriptMessage("ScriptTarget", "Missing", "YES");
    SendScriptMessage("ScriptHidden", "OnAnswer", "YES");
    // The one good message comes last, to show that four failed ones before it do not stop the
    // walk.
    SendScriptMessage("ScriptTarget", "OnAnswer", "NO");

    LogCapture log;
    DispatchScriptMessages();
    const std::vector<std::string> expected = {
        "SendMessage: object Nobody not found!\n",
        "SendMessage: object Plain does not have receiver for function OnAnswer!\n",
        "SendMessage: object ScriptTarget does not have receiver for function Missing!\n",
        "SendMessage: object ScriptHidden not found!\n",
    };
    EXPECT_EQ(expected, log.Messages());
    EXPECT_EQ((std::vector<std::string>{"OnAnswer(\"NO\")"}), Values());
    // Failed messages are dropped and not kept for another try, so the next dispatch has nothing
    // to report.
    log.Clear();
    DispatchScriptMessages();
    EXPECT_TRUE(log.Entries().empty());
}

TEST_F(ScriptMessageQueueTest, WithoutAReceiverNoObjectHasOne)
{
    // The object is still looked up without a receiver, so the log blames the absent function and
    // not the object.
    SetScriptMessageReceiver(nullptr);
    SendScriptMessage("ScriptTarget", "OnAnswer", "YES");
    LogCapture log;
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"SendMessage: object ScriptTarget does not have receiver for function OnAnswer!\n"}),
              log.Messages());
}

TEST_F(ScriptMessageQueueTest, ObjectsAreFoundByPathAndRootsByALeadingSlash)
{
    Orvun::GameObject* parent = Make("Login");
    Orvun::GameObject* child = Make("ScriptPanel");
    // Once it has a parent, the panel is no longer a root. Its path from the parent finds it,
    // while the same name behind a leading slash does not.
    ASSERT_TRUE(child->GetTransform()->SetParent(parent->GetTransform()));
    SendScriptMessage("Login/ScriptPanel", "OnPage", "ok");
    SendScriptMessage("/ScriptPanel", "OnPage", "not a root");
    SendScriptMessage("/ScriptTarget", "OnPage", "root");

    LogCapture log;
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"OnPage(\"ok\")", "OnPage(\"root\")"}), Values());
    EXPECT_EQ((std::vector<std::string>{"SendMessage: object /ScriptPanel not found!\n"}), log.Messages());
}

TEST_F(ScriptMessageQueueTest, MessagesFromThreeThreadsArriveInTheOrderTheyWereSent)
{
    for (const char* text : {"A", "B", "C"})
    {
        // Each thread is joined before the next one starts, which fixes the order of sending and
        // makes the expected order certain.
        std::thread sender([text] { SendScriptMessage("ScriptTarget", "OnReply", text); });
        sender.join();
    }
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"OnReply(\"A\")", "OnReply(\"B\")", "OnReply(\"C\")"}), Values());
}

TEST_F(ScriptMessageQueueTest, ConcurrentSendersEachKeepTheirOrderAndNothingIsLost)
{
    constexpr int kPerThread = 200;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 3; ++thread)
    {
        // The thread number is copied into the lambda, because the loop variable changes while the
        // thread runs.
        senders.emplace_back([thread] {
            for (int i = 0; i < kPerThread; ++i)
            {
                // The text is gone at the end of each pass, long before the dispatch, so the queue
                // must have copied it by the time the send returns.
                const std::string text = std::to_string(thread) + ":" + std::to_string(i);
                SendScriptMessage("ScriptTarget", "OnReply", text.c_str());
            }
        });
    }
    // All senders finish before the dispatch, so one walk must find all 3 * 200 = 600 messages.
    for (std::thread& sender : senders)
        sender.join();
    DispatchScriptMessages();

    ASSERT_EQ(3u * kPerThread, s_Received.size());
    // The three threads may interleave in any way, but within each one the index must go up by one
    // from 0. A lost, repeated or swapped message breaks that count.
    int next[3] = {0, 0, 0};
    for (const Received& received : s_Received)
    {
        // The value still has its quotes: in "1:57" position 0 is the quote, 1 the thread digit
        // and 2 the colon. The index starts at 3, and the number parser stops at the closing
        // quote.
        const int thread = received.value[1] - '0';
        const int index = std::atoi(received.value.c_str() + 3);
        EXPECT_EQ(next[thread], index) << received.value;
        next[thread] = index + 1;
    }
}

TEST_F(ScriptMessageQueueTest, ASenderOnAnotherThreadDuringDeliveryWaitsForTheNextFrame)
{
    // The thread is static because the callback cannot capture, yet the test has to join it.
    static std::thread s_Late;
    s_OnReceive = [](const Received& received) {
        if (received.value == "\"first\"")
            s_Late = std::thread([] { SendScriptMessage("ScriptTarget", "OnReply", "late"); });
    };
    SendScriptMessage("ScriptTarget", "OnReply", "first");
    SendScriptMessage("ScriptTarget", "OnReply", "second");
    DispatchScriptMessages();
    // The join waits until the dispatch is over. Joining inside the callback would hang if the
    // queue holds other senders back until its walk ends.
    s_Late.join();
    EXPECT_EQ((std::vector<std::string>{"OnReply(\"first\")", "OnReply(\"second\")"}), Values());

    // The join above guarantees that the late message is queued by now, so this dispatch must
    // deliver it.
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"OnReply(\"first\")", "OnReply(\"second\")", "OnReply(\"late\")"}), Values());
}

TEST_F(ScriptMessageQueueTest, AMessageSentWhileDeliveringOnTheMainThreadArrivesInTheSameWalk)
{
    // Here the sender is the thread that is walking the queue, so the send must neither wait for
    // the walk nor upset it. The new message goes behind those already queued, which puts the
    // answer after OnOther.
    s_OnReceive = [](const Received& received) {
        if (received.value == "\"ask\"")
            SendScriptMessage("ScriptTarget", "OnAnswer", "at once");
    };
    SendScriptMessage("ScriptTarget", "OnAsk", "ask");
    SendScriptMessage("ScriptTarget", "OnOther", "queued before");
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"OnAsk(\"ask\")", "OnOther(\"queued before\")", "OnAnswer(\"at once\")"}),
              Values());
}

TEST_F(ScriptMessageQueueTest, AnEmptyTextArrivesAsAnEmptyStringAndAbsentNamesReadAsEmpty)
{
    SendScriptMessage("ScriptTarget", "OnAnswer", "");
    // A null object name is read as an empty one and goes through the normal lookup, so the log
    // has two spaces where the name would be.
    SendScriptMessage(nullptr, "OnAnswer", "x");
    LogCapture log;
    DispatchScriptMessages();
    EXPECT_EQ((std::vector<std::string>{"OnAnswer(\"\")"}), Values());
    EXPECT_EQ((std::vector<std::string>{"SendMessage: object  not found!\n"}), log.Messages());
}

TEST_F(ScriptMessageQueueTest, EveryArgumentKindConverts)
{
    ScriptMessageArgument list;
    list.kind = ScriptMessageArgument::kList;
    list.children.resize(5);
    list.children[0].kind = ScriptMessageArgument::kInteger;
    list.children[0].integer = 7;
    list.children[1].kind = ScriptMessageArgument::kFloat;
    list.children[1].number = 1.5f;
    list.children[2].kind = ScriptMessageArgument::kText;
    // The last two bytes are one character in UTF-8. It must survive the way into a managed string
    // and back.
    list.children[2].text = "h\xC3\xA9";
    // children[3] keeps the kind a fresh child has: none.
    list.children[4].kind = static_cast<ScriptMessageArgument::Kind>(9);
    EXPECT_EQ("[int:7, float:1.500000, \"h\xC3\xA9\", null, null]", Describe(ConvertScriptMessageArgument(list)));
}

TEST_F(ScriptMessageQueueTest, ListsNestedElevenDeepHoldNullAtTheEleventhLevel)
{
    ScriptMessageArgument outer;
    // The pointer moves down into the child just created. It stays valid because each list is
    // resized once, before the pointer to its element is taken.
    ScriptMessageArgument* level = &outer;
    for (int depth = 1; depth <= 11; ++depth)
    {
        level->kind = ScriptMessageArgument::kList;
        level->children.resize(1);
        level = &level->children[0];
    }
    // The text sits below the eleventh list. That list is already replaced by null, so the word
    // does not show up in the result.
    level->kind = ScriptMessageArgument::kText;
    level->text = "deep";
    // Ten arrays, the tenth holding null where the eleventh list was.
    EXPECT_EQ("[[[[[[[[[[null]]]]]]]]]]", Describe(ConvertScriptMessageArgument(outer)));
    // The counter is back at zero: the next conversion nests as deep again.
    EXPECT_EQ("[[[[[[[[[[null]]]]]]]]]]", Describe(ConvertScriptMessageArgument(outer)));
}

namespace
{
// Runs after the static destructors of everything made after it was registered.
void SendAfterStaticDestruction()
{
    // Enough to make the array grow several times.
    for (int i = 0; i < 64; ++i)
        SendScriptMessage("Late", "OnLate", "after exit");
}
}  // namespace

// A native thread can answer while the process exits; the queue outlives the static destructors.
// A destroyed queue shows as a use of freed memory in the asan build.
TEST(ScriptMessageQueueLifetimeTest, SendingWorksWhileTheProcessExits)
{
    // In this style the child process starts the binary again and runs only this test, so no
    // earlier test has made the queue there. With a plain fork the queue could already exist when
    // the handler is registered, and the handler would then run before the queue's destruction and
    // show nothing.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::atexit(&SendAfterStaticDestruction);
            // The queue is first made after the handler is registered, so it would be destroyed
            // before the handler runs.
            SendScriptMessage("Early", "OnEarly", "");
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}
