/*
 * Runs C# coroutines of the script class Routines through simulated frames and compares the events
 * they record with an exact expected order. The fixture makes one game object with one script and
 * drops the events of its first frame, so a test begins with an empty record. A test then starts a
 * routine by name, runs frames or single phases, and reads the events with TakeEvents, which also
 * clears them. A derived fixture adds waits on native asynchronous operations, where reference
 * counts are checked beside the events. The last test releases a coroutine's managed handle on a
 * second thread.
 */
#include <mono/metadata/loader.h>

#include <thread>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Mono/Coroutine.h"
#include "Runtime/Mono/ScriptingManager.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "ScriptComponentFixture.h"

namespace
{
class CoroutineTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_Object = &MakeGameObject("Runner");
        m_Script = AddScript(*m_Object, "Routines");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with a
        // null m_Script.
        ASSERT_NE(m_Script, nullptr);
        // The script's first frame runs here and its events are dropped, so a later idle frame
        // records a bare "Update".
        Frame();
        TakeEvents();
    }

    // Runs the routine up to its first wait within this call. The result is null when the routine
    // ends in that step or cannot be started.
    MonoObject* Start(const char* name) { return StartCoroutineManaged(*m_Script, name, nullptr); }

    Orvun::GameObject* m_Object = nullptr;
    MonoBehaviour* m_Script = nullptr;
};

// One frame in detail, to see where a resumption falls: a fixed step, Update, then rendering.
struct YieldCase
{
    const char* method;
    // Length of the frame; 0.25 leaves the half-second wait unfinished, so that case expects
    // Update alone.
    float frameSeconds;
    // Events of the frame after the start, joined by commas in the order they happened.
    const char* nextFrame;
};

class CoroutineYieldTest : public CoroutineTest, public testing::WithParamInterface<YieldCase>
{
};

TEST_P(CoroutineYieldTest, EachYieldKindResumesInItsPhase)
{
    const YieldCase& c = GetParam();
    Start(c.method);
    // Drops what the first step recorded, so that the comparison covers the next frame alone.
    TakeEvents();
    Frame(c.frameSeconds);
    EXPECT_EQ(TakeEvents(), c.nextFrame);
}

// The order inside the text is what is tested: the fixed step comes before Update, so "fixed
// resumed" stands first, while the null, zero-second and other yields resume after Update. The end
// of frame also shows after Update here; the test that runs that phase alone tells it apart.
// Method names become test names, so they must be unique and hold no punctuation.
INSTANTIATE_TEST_SUITE_P(
    Kinds, CoroutineYieldTest,
    testing::Values(YieldCase{"YieldNull", 0.02f, "Update,null resumed"},
                    YieldCase{"YieldZeroSeconds", 0.02f, "Update,zero seconds resumed"},
                    YieldCase{"YieldOther", 0.02f, "Update,other resumed"},
                    YieldCase{"YieldFixed", 0.02f, "fixed resumed,Update"},
                    YieldCase{"YieldEndOfFrame", 0.02f, "Update,end of frame resumed"},
                    YieldCase{"YieldHalfSecond", 0.25f, "Update"}),
    [](const testing::TestParamInfo<YieldCase>& info) { return std::string(info.param.method); });

TEST_F(CoroutineTest, WaitForSecondsResumesOnceItsGameTimeHasPassed)
{
    Start("YieldHalfSecond");
    Frame(0.25f);
    // 0.25 + 0.2 = 0.45 seconds is still short of the half second; the 0.1 below makes 0.55 and
    // resumes the routine.
    Frame(0.2f);
    EXPECT_EQ(TakeEvents(), "Update,Update");
    Frame(0.1f);
    EXPECT_EQ(TakeEvents(), "Update,half second resumed");
}

TEST_F(CoroutineTest, WaitForEndOfFrameResumesInTheFrameThatYieldedIt)
{
    Start("YieldEndOfFrame");
    // Runs this one phase instead of a whole frame: no Update is recorded, and the resumption can
    // come from nowhere else.
    m_Calls->Update(kEndOfFrame);
    EXPECT_EQ(TakeEvents(), "end of frame resumed");
}

TEST_F(CoroutineTest, ACoroutineThatEndsInItsFirstStepHasNoHandle)
{
    EXPECT_EQ(Start("Instant"), nullptr);
    EXPECT_EQ(TakeEvents(), "instant");
    EXPECT_NE(Start("Loop"), nullptr);
    EXPECT_TRUE(m_Script->GetActiveCoroutines().First() != nullptr);
}

TEST_F(CoroutineTest, AnOuterCoroutineResumesInTheDispatchThatEndsTheInnerOne)
{
    Start("Outer");
    EXPECT_EQ(TakeEvents(), "outer,inner");
    Frame();
    // The end of the inner routine resumes the outer one without waiting for another frame, and as
    // the outer one then ends too, the active list is empty.
    EXPECT_EQ(TakeEvents(), "Update,inner done,outer resumed");
    EXPECT_TRUE(m_Script->GetActiveCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, YieldingAFinishedCoroutineResumesAtOnce)
{
    Start("KeepInner");
    Frame();
    TakeEvents();
    // The kept coroutine ended in the frame above, so there is nothing left to wait for and both
    // events fall inside the start call.
    Start("WaitOnKept");
    EXPECT_EQ(TakeEvents(), "waiting,kept resumed");
}

TEST_F(CoroutineTest, ASecondWaiterOnTheSameCoroutineIsReportedAndNeverResumed)
{
    Start("KeepInner");
    Start("WaitOnKept");
    LogCapture capture;
    Start("WaitOnKept");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"Another coroutine is already waiting for this coroutine!\n"
                                                           "Currently only one coroutine can wait for another "
                                                           "coroutine!"});
    TakeEvents();
    // Two frames show that the refused waiter is not merely late: the first ends the inner routine
    // and resumes the one accepted waiter, the second holds nothing but Update.
    Frame();
    Frame();
    EXPECT_EQ(TakeEvents(), "Update,inner done,kept resumed,Update");
}

TEST_F(CoroutineTest, StopCoroutineStopsTheNamedOnesAndLeavesTheOthers)
{
    Start("Loop");
    // Two coroutines share a name here, and one StopCoroutine call has to end both.
    Start("Loop");
    Start("LoopFixed");
    TakeEvents();
    m_Script->StopCoroutine("Loop");
    Frame();
    EXPECT_EQ(TakeEvents(), "loop fixed,Update");
    m_Script->StopAllCoroutines();
    Frame();
    EXPECT_EQ(TakeEvents(), "Update");
    EXPECT_TRUE(m_Script->GetActiveCoroutines().IsEmpty());
    // An empty active list is not enough: a resumption left in the queue would still be counted
    // here.
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
}

TEST_F(CoroutineTest, DeactivationAndDestructionStopCoroutines)
{
    Start("Loop");
    TakeEvents();
    m_Object->SetActive(false);
    m_Object->SetActive(true);
    Frame();
    EXPECT_EQ(TakeEvents(), "Update") << "stopped coroutines do not come back with the object";
    Start("Loop");
    Orvun::DestroyObjectWithChecks(m_Object);
    Frame();
    // This "loop" comes from the first step of the second start; the frame after the destruction
    // adds nothing, not even an Update.
    EXPECT_EQ(TakeEvents(), "loop");
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
}

TEST_F(CoroutineTest, AnExceptionEndsTheCoroutineAndIsLogged)
{
    Start("Throws");
    TakeEvents();
    // Capturing starts after the first step, so the exception counted below was logged during the
    // resumption.
    LogCapture capture;
    Frame();
    EXPECT_EQ(capture.Count("coroutine failed"), 1);
    EXPECT_TRUE(m_Script->GetActiveCoroutines().IsEmpty());
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectOrByAnUnknownNameIsRefused)
{
    LogCapture capture;
    // Tried while the object is still active, so that each refusal has a single cause.
    EXPECT_EQ(Start("NoSuchRoutine"), nullptr);
    m_Object->SetActive(false);
    EXPECT_EQ(Start("Loop"), nullptr);
    EXPECT_EQ(capture.Messages(),
              (std::vector<std::string>{"Coroutine 'NoSuchRoutine' couldn't be started!",
                                        "Coroutine 'Loop' couldn't be started because the the game object 'Runner' "
                                        "is inactive!"}));
}

// An operation completed by hand: done is what a new wait finds, and the tests call
// InvokeCoroutine to resume a wait already registered.
class TestOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

class CoroutineOperationTest : public CoroutineTest
{
protected:
    // A managed handle holding its own reference, as the bindings make them.
    MonoObject* Handle(AsyncOperation& operation)
    {
        MonoClass* klass = GetScriptingManager().GetCommonClasses().asyncOperation;
        // No constructor runs on this object, so the native pointer is written straight into its
        // field. Mono counts an instance field's offset from the start of the object, header
        // included, hence the addition to the object pointer itself.
        MonoObject* handle = mono_object_new(mono_domain_get(), klass);
        *reinterpret_cast<AsyncOperation**>(reinterpret_cast<char*>(handle) +
                                            mono_field_get_offset(mono_class_get_field_from_name(
                                                klass, "nativeOperation"))) = &operation;
        operation.Retain();
        // With false the handle keeps the object alive but does not pin it, so TearDown asks the
        // handle for the current address.
        m_Handles.push_back(mono_gchandle_new(handle, false));
        return handle;
    }
    void SetYielded(MonoObject* value)
    {
        MonoClass* klass = ScriptingTestEnvironment::TestClass("Routines");
        // Static fields belong to a domain and are reached through the class's vtable there. For a
        // field of reference type Mono takes the object itself, not the address of a variable
        // holding it.
        mono_field_static_set_value(mono_class_vtable(mono_domain_get(), klass),
                                    mono_class_get_field_from_name(klass, "toYield"), value);
    }
    // The handles give their references back here, not in a finaliser at shut-down.
    void TearDown() override
    {
        SetYielded(nullptr);
        MonoClass* gc = mono_class_from_name(mono_get_corlib(), "System", "GC");
        MonoMethod* suppress = mono_class_get_method_from_name(gc, "SuppressFinalize", 1);
        for (uint32_t gcHandle : m_Handles)
        {
            MonoObject* handle = mono_gchandle_get_target(gcHandle);
            void* arguments[] = {handle};
            // Finalisation is switched off before InternalDestroy, so that the reference given
            // back there is not given back again by the finaliser.
            mono_runtime_invoke(suppress, nullptr, arguments, nullptr);
            ScriptingInvocation destroy(mono_object_get_class(handle), "InternalDestroy");
            destroy.object = handle;
            destroy.Invoke();
            mono_gchandle_free(gcHandle);
        }
        CoroutineTest::TearDown();
    }

    std::vector<uint32_t> m_Handles;
};

TEST_F(CoroutineOperationTest, AWaitOnAnOperationHoldsItAndResumesWhenItCompletes)
{
    TestOperation* operation = new TestOperation();
    SetYielded(Handle(*operation));
    Start("YieldStatic");
    EXPECT_TRUE(operation->HasCoroutineCallback());
    EXPECT_EQ(operation->GetRefCount(), 3) << "the maker, the managed handle and the wait";
    Frame();
    EXPECT_EQ(TakeEvents(), "Update");
    operation->done = true;
    // The routine resumes inside this call, with no further frame, and the count falls from 3 to 2
    // as the wait lets go.
    operation->InvokeCoroutine();
    EXPECT_EQ(TakeEvents(), "static resumed");
    EXPECT_EQ(operation->GetRefCount(), 2);
    // Gives back the maker's reference; the managed handle's own is left for TearDown.
    operation->Release();
}

TEST_F(CoroutineOperationTest, AResumedWaitLetsTheOperationGoSoALaterStopReleasesNothingTwice)
{
    TestOperation* operation = new TestOperation();
    SetYielded(Handle(*operation));
    Start("YieldStaticThenStopItself");
    operation->done = true;
    operation->InvokeCoroutine();
    EXPECT_EQ(TakeEvents(), "static resumed");
    EXPECT_EQ(operation->GetRefCount(), 2) << "the maker and the managed handle; the wait is over";
    // The routine stops itself in this frame, after its wait is over. A second release at that
    // point would leave too few references for the Release below and the one in TearDown.
    Frame();
    EXPECT_EQ(TakeEvents(), "Update,stopped itself");
    EXPECT_TRUE(m_Script->GetActiveCoroutines().IsEmpty());
    EXPECT_EQ(m_Calls->GetQueuedCallCount(), 0u);
    operation->Release();
}

TEST_F(CoroutineOperationTest, ADoneOrAlreadyYieldedOperationResumesTheNextFrame)
{
    TestOperation* operation = new TestOperation();
    SetYielded(Handle(*operation));
    Start("YieldStatic");
    LogCapture capture;
    // The first wait already occupies the operation, so this one logs the message and falls back
    // to the next frame. That is why one resumption follows, not two.
    Start("YieldStatic");
    EXPECT_EQ(capture.Messages(), std::vector<std::string>{"This asynchronous operation is already being yielded from "
                                                           "another coroutine. An asynchronous operation can only be "
                                                           "yielded once."});
    Frame();
    EXPECT_EQ(TakeEvents(), "Update,static resumed");
    operation->done = true;
    // The first wait is still registered; this start finds the operation done and resumes a frame
    // later without InvokeCoroutine.
    Start("YieldStatic");
    Frame();
    EXPECT_EQ(TakeEvents(), "Update,static resumed");
    m_Script->StopAllCoroutines();
    EXPECT_FALSE(operation->HasCoroutineCallback()) << "a stopped wait lets the operation go";
    operation->Release();
}

TEST_F(CoroutineTest, AHandleReleasedOnAnotherThreadIsDeletedOnTheMainThread)
{
    MonoObject* handle = Start("Loop");
    ASSERT_NE(handle, nullptr);
    // The true makes this a pinning handle: the object can neither move nor be collected while the
    // thread below uses its raw pointer.
    const uint32_t pin = mono_gchandle_new(handle, true);
    // Fetched before the coroutines are stopped, because the active list no longer leads to the
    // record afterwards.
    Coroutine* record = m_Script->GetActiveCoroutines().First()->GetOwner();
    ASSERT_TRUE(record->referencedByManaged);
    m_Script->StopAllCoroutines();
    Frame();
    EXPECT_TRUE(record->done) << "the managed handle still holds the finished record";

    // As the runtime's finaliser thread does: the handle's release on a thread of its own.
    MonoDomain* domain = mono_domain_get();
    std::thread finaliser([handle, domain] {
        AttachCurrentThreadToScripting(domain);
        ScriptingInvocation release(mono_object_get_class(handle), "ReleaseCoroutine");
        release.object = handle;
        release.Invoke();
        DetachCurrentThreadFromScripting();
    });
    finaliser.join();
    EXPECT_TRUE(record->referencedByManaged) << "nothing is touched off the main thread";
    // The record may be gone after this call, so nothing below reads it.
    ProcessPendingCoroutineReleases();
    mono_gchandle_free(pin);
}
}  // namespace
