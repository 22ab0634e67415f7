#include <mono/metadata/appdomain.h>
#include <mono/metadata/class.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>

#include <set>
#include <string>
#include <vector>

#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/Liveness.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreads.h"
#include "ScriptingTestEnvironment.h"

namespace
{
// What one scan reported: each object's node number (-1000 for objects that are no nodes) and its
// class name, in the order reported, and the sizes of the batches.
struct Reported
{
    std::vector<int> ids;
    std::vector<std::string> classes;
    std::vector<int> batches;
};

MonoClass* Graphs()
{
    return ScriptingTestEnvironment::TestClass("LiveGraphs");
}

MonoClass* TargetClass()
{
    return ScriptingTestEnvironment::TestClass("LiveTarget");
}

int NodeID(MonoObject* object)
{
    MonoClass* node = ScriptingTestEnvironment::TestClass("LiveNode");
    MonoClass* klass = mono_object_get_class(object);
    if (klass != node && !mono_class_is_subclass_of(klass, node, false))
        return -1000;
    int id = 0;
    mono_field_get_value(object, mono_class_get_field_from_name(node, "id"), &id);
    return id;
}

void Record(MonoObject** objects, int count, void* userData)
{
    Reported& reported = *static_cast<Reported*>(userData);
    reported.batches.push_back(count);
    for (int i = 0; i < count; ++i)
    {
        reported.ids.push_back(NodeID(objects[i]));
        reported.classes.push_back(mono_class_get_name(mono_object_get_class(objects[i])));
    }
}

MonoObject* Call(const char* method, void** parameters = nullptr)
{
    return CallStaticMethodByName(Graphs(), method, parameters);
}

class LivenessTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (m_State)
            orvun_liveness_free(m_State);
        SetLivenessGrowthHookForTests(nullptr);
        Call("ClearStatics");
    }

    OrvunLivenessState* Begin(MonoClass* filter, uint32_t expected = 0)
    {
        m_State = orvun_liveness_new(filter, expected, &Record, &m_Reported);
        return m_State;
    }

    // Handles keep the test's own references valid across collections.
    MonoObject* Hold(MonoObject* object)
    {
        m_Handles.push_back(mono_gchandle_new(object, false));
        return object;
    }
    MonoObject* Held(size_t i) const { return mono_gchandle_get_target(m_Handles[i]); }

    ~LivenessTest() override
    {
        for (uint32_t handle : m_Handles)
            mono_gchandle_free(handle);
    }

    OrvunLivenessState* m_State = nullptr;
    Reported m_Reported;
    std::vector<uint32_t> m_Handles;
};

TEST_F(LivenessTest, ARootWithoutReferencesReportsNothingAndIsNeverReportedItself)
{
    Hold(Call("Leaf"));
    orvun_liveness_calculate_from_root(Held(0), Begin(nullptr));
    EXPECT_TRUE(m_Reported.ids.empty());
    EXPECT_TRUE(m_Reported.batches.empty());
}

TEST_F(LivenessTest, AnObjectReachedFromTwoRootsIsReportedOnce)
{
    Call("MakeShared");
    MonoClass* graphs = Graphs();
    MonoObject* a = nullptr;
    MonoObject* b = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), graphs),
                                mono_class_get_field_from_name(graphs, "SharedA"), &a);
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), graphs),
                                mono_class_get_field_from_name(graphs, "SharedB"), &b);
    OrvunLivenessState* state = Begin(TargetClass());
    orvun_liveness_calculate_from_root(a, state);
    EXPECT_EQ(m_Reported.ids, std::vector<int>{1});
    orvun_liveness_calculate_from_root(b, state);
    EXPECT_EQ(m_Reported.ids, std::vector<int>{1});
}

// Elements are recorded in index order, and after elements 63, 127 and 191 the queue is drained
// (last in, first out) before the next elements are added: the drained nodes' successors appear
// between the blocks, in reverse order.
TEST_F(LivenessTest, ArrayElementsAreAddedInOrderAndTheQueueIsDrainedEverySixtyFourElements)
{
    Hold(Call("Array200"));
    orvun_liveness_calculate_from_root(Held(0), Begin(nullptr));

    std::vector<int> expected;
    for (int block = 0; block < 200; block += 64)
    {
        const int end = std::min(block + 64, 200);
        for (int i = block; i < end; ++i)
            expected.push_back(i);
        for (int i = end - 1; i >= block; --i)
            expected.push_back(1000 + i);
    }
    EXPECT_EQ(m_Reported.ids, expected);
    // 400 objects in batches of 64 and the rest.
    EXPECT_EQ(m_Reported.batches, (std::vector<int>{64, 64, 64, 64, 64, 64, 16}));
}

TEST_F(LivenessTest, ANullFilterReportsEveryRecordedObjectAndAFilterOnlyItsClass)
{
    Hold(Call("Mixed"));
    orvun_liveness_calculate_from_root(Held(0), Begin(nullptr));
    // The root's array, its pair array with the target inside a value, the string and the int array.
    const std::multiset<std::string> all(m_Reported.classes.begin(), m_Reported.classes.end());
    EXPECT_EQ(all, (std::multiset<std::string>{"Object[]", "LivePair[]", "LiveTarget", "String", "Int32[]"}));
    orvun_liveness_free(m_State);

    m_Reported = {};
    orvun_liveness_calculate_from_root(Held(0), Begin(TargetClass()));
    EXPECT_EQ(m_Reported.ids, std::vector<int>{11});
}

// Nested arrays are flushed without recursion: the scan completes on a thread whose small stack a
// recursive flush would overrun long before the innermost array.
TEST_F(LivenessTest, AChainOfTenThousandNestedArraysCompletesOnASmallStack)
{
    int depth = 10000;
    void* parameters[] = {&depth};
    Hold(Call("NestedArrays", parameters));
    struct Work
    {
        MonoObject* root;
        OrvunLivenessState* state;
    } work{Held(0), Begin(TargetClass())};
    Thread scanner;
    scanner.Run(
        [](void* data) -> void* {
            Work& work = *static_cast<Work*>(data);
            AttachCurrentThreadToScripting(mono_get_root_domain());
            orvun_liveness_calculate_from_root(work.root, work.state);
            DetachCurrentThreadFromScripting();
            return nullptr;
        },
        &work, 128 * 1024);
    scanner.WaitForExit(false);
    EXPECT_EQ(m_Reported.ids, std::vector<int>{10000});
}

TEST_F(LivenessTest, TheStaticsScanFindsScriptStaticsButNotWhatOnlyTheCoreLibraryHolds)
{
    int count = 3;
    void* parameters[] = {&count};
    Call("MakeStatics", parameters);
    Call("HoldThroughConsole");
    LogCapture log;
    orvun_liveness_calculate_from_statics(Begin(TargetClass()));
    Call("RestoreConsole");

    const std::set<int> found(m_Reported.ids.begin(), m_Reported.ids.end());
    // The list behind the reference static and the node inside the value-type static.
    for (int id : {-2, -1, 0, 1, 2})
        EXPECT_EQ(found.count(id), 1u) << id;
    EXPECT_EQ(found.count(77), 0u) << "held only by the console's writer";
    EXPECT_EQ(found.count(99), 0u) << "a class constructor ran";
    EXPECT_FALSE(log.Contains("LiveUntouched constructed"));
    EXPECT_EQ(m_Reported.ids.size(), found.size()) << "an object was reported twice";
}

// Recorded objects are pinned: a full collection whenever a list grows moves and frees none of
// them, so the same objects are reported.
TEST_F(LivenessTest, ACollectionWhileTheListsGrowChangesNothing)
{
    int count = 20000;
    void* parameters[] = {&count};
    Call("MakeStatics", parameters);

    orvun_liveness_calculate_from_statics(Begin(TargetClass(), 1));
    const std::multiset<int> quiet(m_Reported.ids.begin(), m_Reported.ids.end());
    orvun_liveness_free(m_State);
    m_State = nullptr;

    static int s_Collections = 0;
    s_Collections = 0;
    SetLivenessGrowthHookForTests([] {
        ++s_Collections;
        mono_gc_collect(mono_gc_max_generation());
    });
    m_Reported = {};
    orvun_liveness_calculate_from_statics(Begin(TargetClass(), 1));
    const std::multiset<int> collected(m_Reported.ids.begin(), m_Reported.ids.end());

    EXPECT_GT(s_Collections, 0);
    EXPECT_GE(quiet.size(), 20002u);
    EXPECT_EQ(collected, quiet);
}
}  // namespace
