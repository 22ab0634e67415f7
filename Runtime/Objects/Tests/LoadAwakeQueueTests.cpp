#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ObjectModelFixture.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "SceneFixture.h"

namespace
{
typedef std::vector<std::string> Log;

// Stands for the script component, whose queue is ordered by execution order.
class TestScript : public Behaviour
{
public:
    static constexpr int kClassID = 114;
    explicit TestScript(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override { SceneLog().push_back(m_Label + ":" + std::to_string(mode)); }

    std::string m_Label;
    int m_ExecutionOrder = 0;
};

int TestExecutionOrder(Object& object)
{
    TestScript* script = CheckedObjectCast<TestScript>(&object);
    return script ? script->m_ExecutionOrder : 0;
}

class LoadAwakeQueueTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        SceneLog().clear();
        Behaviour::RegisterClass();
        ClassRegistry::RegisterClass(TestScript::kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(TestScript),
                                     &ProduceObject<TestScript>, false);
        ClassRegistry::RegisterClassCallbacks(RecordingComponent::kClassID, &RecordingComponent::RegisterClass, nullptr,
                                              nullptr, nullptr);
        RegisterCoreClassTable();
    }

    void TearDown() override
    {
        SetExecutionOrderFunction(nullptr);
        ObjectModelTest::TearDown();
    }

    template <class T>
    static T* New(const char* label)
    {
        T* object = static_cast<T*>(CreateObjectFromClassId(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        object->m_Label = label;
        return object;
    }

    static TestScript* NewScript(const char* label, int executionOrder)
    {
        TestScript* script = New<TestScript>(label);
        script->m_ExecutionOrder = executionOrder;
        return script;
    }
};

TEST_F(LoadAwakeQueueTest, EachKindHasItsQueue)
{
    struct Case
    {
        int classID;
        int queue;
    };
    const Case cases[] = {
        {9, 0},   // GameManager
        {78, 0},  // TagManager, a manager
        {18, 1},  // EditorExtension, neither component nor manager
        {28, 1},  // Texture2D, an asset
        {54, 2},  // Rigidbody
        {50, 2},  // Rigidbody2D
        {1, 3},   // GameObject
        {4, 3},   // Transform
        {RecordingComponent::kClassID, 3},
        {95, 4},   // Animator
        {156, 5},  // TerrainData
        {114, 6},  // MonoBehaviour
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.classID);
        EXPECT_EQ(c.queue, LoadAwakeQueue::QueueForClass(c.classID));
    }
}

TEST_F(LoadAwakeQueueTest, QueuesAwakenInKindOrderAndScriptsByExecutionOrder)
{
    SetExecutionOrderFunction(&TestExecutionOrder);
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*NewScript("early zero", 0));
    queue.Add(*New<RecordingComponent>("component"));
    queue.Add(*NewScript("late zero", 0));
    queue.Add(*NewScript("first", -100));
    queue.AwakeAllByExecutionOrder(8);
    // Equal orders: the higher (earlier) instance ID first.
    EXPECT_EQ((Log{"RecordingComponent.component:OnLoaded(8)", "first:8", "early zero:8", "late zero:8"}), SceneLog());
    EXPECT_EQ(1, queue.GetItemCount(3));
    EXPECT_EQ(3, queue.GetItemCount(LoadAwakeQueue::kScriptQueue));
    queue.ClearAll();
    EXPECT_EQ(0, queue.GetItemCount(LoadAwakeQueue::kScriptQueue));
}

TEST_F(LoadAwakeQueueTest, WithoutTheScriptRuntimeEveryOrderIsZero)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*NewScript("a", 0));
    queue.Add(*NewScript("b", -100));
    queue.AwakeAllByExecutionOrder(0);
    EXPECT_EQ((Log{"a:0", "b:0"}), SceneLog());
}

TEST_F(LoadAwakeQueueTest, AnObjectDestroyedByAnEarlierOnLoadedIsSkipped)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    RecordingComponent* component = New<RecordingComponent>("component");
    TestScript* victim = NewScript("victim", 0);
    component->m_OnLoaded = [victim](RecordingComponent&) { DestroyAndDeleteObject(victim); };
    queue.Add(*victim);
    queue.Add(*component);
    queue.AwakeAllByExecutionOrder(3);
    EXPECT_EQ((Log{"RecordingComponent.component:OnLoaded(3)"}), SceneLog());
}
}  // namespace
