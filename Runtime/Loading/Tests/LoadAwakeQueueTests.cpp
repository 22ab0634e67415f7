#include <gtest/gtest.h>

#include <map>

#include "Runtime/Loading/LoadAwakeQueue.h"
#include "Runtime/Loading/Testing/LoadingTestClasses.h"
#include "Runtime/Objects/EventManager.h"
#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
// Stand-ins for the engine classes the queue sorts by class ID.
template <int kID, int kBaseID>
class Probe : public TestObjectBase<Probe<kID, kBaseID>, kID, kBaseID>
{
public:
    static const char* const kClassName;
    explicit Probe(MemoryLabel label) : TestObjectBase<Probe<kID, kBaseID>, kID, kBaseID>(label) {}
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
};
template <int kID, int kBaseID>
const char* const Probe<kID, kBaseID>::kClassName = "Probe";

typedef Probe<1, 0> GameObjectProbe;
typedef Probe<54, 2> RigidbodyProbe;
typedef Probe<50, 2> Rigidbody2DProbe;
typedef Probe<95, 2> AnimatorProbe;
typedef Probe<114, 2> BehaviourProbe;
typedef Probe<156, 0> TerrainDataProbe;

std::vector<int> s_Order;
std::map<int, int> s_ExecutionOrders;
int s_DestroyOnAwake = 0;

void RecordAwake(Object* object, int)
{
    s_Order.push_back(object->GetInstanceID());
    if (s_DestroyOnAwake)
    {
        if (Object* victim = Object::IDToPointer(s_DestroyOnAwake))
            DestroyObjectLocked(victim);
        s_DestroyOnAwake = 0;
    }
}

int ExecutionOrderOf(Object* behaviour)
{
    return s_ExecutionOrders[behaviour->GetInstanceID()];
}

class LoadAwakeQueueTest : public testing::Test
{
protected:
    void SetUp() override
    {
        Object::StaticInitialize();
        EventManager::StaticInitialize();
        RegisterLoadingTestClasses();
        ClassRegistry::RegisterClassCallbacks(1, &GameObjectProbe::RegisterClass, nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(54, &RigidbodyProbe::RegisterClass, nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(50, &Rigidbody2DProbe::RegisterClass, nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(95, &AnimatorProbe::RegisterClass, nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(114, &BehaviourProbe::RegisterClass, nullptr, nullptr, nullptr);
        ClassRegistry::RegisterClassCallbacks(156, &TerrainDataProbe::RegisterClass, nullptr, nullptr, nullptr);
        ClassRegistry::InitializeAllClasses();
        s_Order.clear();
        s_ExecutionOrders.clear();
        TestObjectHooks::onLoaded = &RecordAwake;
    }
    void TearDown() override
    {
        TestObjectHooks::onLoaded = nullptr;
        SetScriptExecutionOrderFunction(nullptr);
        std::vector<Object*> live;
        for (const auto& entry : *GetInstanceIdMap())
            live.push_back(entry.second);
        for (Object* object : live)
            DestroyObjectLocked(object);
        ClassRegistry::CleanupAllClasses();
        EventManager::StaticDestroy();
        Object::StaticDestroy();
    }

    // A registered object of the class, added to the queue.
    Object* Add(LoadAwakeQueue& queue, int classID)
    {
        Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
        queue.Add(*object);
        return object;
    }
};
}  // namespace

TEST_F(LoadAwakeQueueTest, SortsClassesIntoQueues)
{
    const struct
    {
        int classID;
        int queue;
    } cases[] = {
        {95, 4}, {114, 6}, {156, 5}, {1, 3}, {50, 2}, {54, 2},
        {TestComponent::kClassID, 3}, {TestManager::kClassID, 0}, {TestAsset::kClassID, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.queue, LoadAwakeQueue::QueueForClass(c.classID)) << "class " << c.classID;
}

TEST_F(LoadAwakeQueueTest, AwakensByKindThenByAscendingID)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(8);
    Object* behaviour = Add(queue, 114);
    Object* component = Add(queue, TestComponent::kClassID);
    Object* rigidbody = Add(queue, 54);
    Object* gameObject = Add(queue, 1);
    Object* asset = Add(queue, TestAsset::kClassID);
    Object* terrain = Add(queue, 156);
    Object* animator = Add(queue, 95);
    Object* manager = Add(queue, TestManager::kClassID);
    Object* laterAsset = Add(queue, TestAsset::kClassID);
    queue.AwakeAllSortedById(3);
    // Runtime IDs go down, so within a queue the later object has the lower ID and comes first.
    const std::vector<int> expected = {manager->GetInstanceID(),   laterAsset->GetInstanceID(),
                                       asset->GetInstanceID(),     rigidbody->GetInstanceID(),
                                       gameObject->GetInstanceID(), component->GetInstanceID(),
                                       animator->GetInstanceID(),  terrain->GetInstanceID(),
                                       behaviour->GetInstanceID()};
    EXPECT_EQ(expected, s_Order);
    EXPECT_EQ(std::vector<int>{3}, static_cast<TestAsset*>(asset)->m_LoadedModes);
}

TEST_F(LoadAwakeQueueTest, ExecutionOrderAwakensScriptsLast)
{
    SetScriptExecutionOrderFunction(&ExecutionOrderOf);
    LoadAwakeQueue queue(kMemTempAlloc);
    Object* first = Add(queue, 114);
    Object* second = Add(queue, 114);
    Object* early = Add(queue, 114);
    Object* asset = Add(queue, TestAsset::kClassID);
    Object* laterAsset = Add(queue, TestAsset::kClassID);
    s_ExecutionOrders[early->GetInstanceID()] = -100;
    queue.AwakeAllByExecutionOrder(0);
    // Assets in insertion order; scripts by order, equal orders with the higher ID first.
    const int higher = std::max(first->GetInstanceID(), second->GetInstanceID());
    const int lower = std::min(first->GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ((std::vector<int>{asset->GetInstanceID(), laterAsset->GetInstanceID(), early->GetInstanceID(), higher,
                                lower}),
              s_Order);
    // The comparison used outside the queue breaks ties the other way.
    EXPECT_TRUE(CompareByExecutionOrder(early->GetInstanceID(), lower));
    EXPECT_TRUE(CompareByExecutionOrder(lower, higher));
    EXPECT_FALSE(CompareByExecutionOrder(higher, lower));
}

TEST_F(LoadAwakeQueueTest, SkipsObjectsDestroyedByAnEarlierAwakening)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    Object* manager = Add(queue, TestManager::kClassID);
    Object* victim = Add(queue, TestAsset::kClassID);
    Object* survivor = Add(queue, TestAsset::kClassID);
    const int victimID = victim->GetInstanceID();
    s_DestroyOnAwake = victimID;
    queue.AwakeAllSortedById(3);
    EXPECT_EQ((std::vector<int>{manager->GetInstanceID(), survivor->GetInstanceID()}), s_Order);
}

TEST_F(LoadAwakeQueueTest, RegistersObjectsMadeOffTheMap)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    Object* hidden = CreateObjectFromClassId(TestAsset::kClassID, 40, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(nullptr, Object::IDToPointer(40));
    queue.Add(*hidden);
    queue.AwakeQueueSortedById(1, 3);
    EXPECT_TRUE(s_Order.empty());  // not visible yet, so not awakened
    queue.RegisterAll();
    EXPECT_EQ(hidden, Object::IDToPointer(40));
    queue.AwakeQueueSortedById(1, 3);
    EXPECT_EQ(std::vector<int>{40}, s_Order);
    queue.ClearAll();
    EXPECT_EQ(0u, queue.Size(1));
}
