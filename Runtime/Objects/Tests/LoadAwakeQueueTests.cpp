/*
 * Checks how LoadAwakeQueue sorts loaded objects into seven queues by class and calls OnLoaded on
 * them, queue 0 first. One fixture registers the core classes plus a script class and reads the
 * text log behind SceneLog(); the other registers bare probe classes and reads the instance IDs
 * gathered in s_AwakeOrder. The awakening tests fill a queue, enter off-map objects with
 * RegisterAll where needed, awaken by ID or by execution order, and compare the recorded sequence.
 * The logs and the execution order function are global, so the fixtures reset them around each
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/Testing/ObjectModelFixture.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/Testing/SceneFixture.h"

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

// Installed as the execution order function by the test that needs it. An object that is not a
// TestScript makes the cast return null and counts as order 0.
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
        RegisterListedClasses<Behaviour>();
        ClassRegistry::RegisterClass(TestScript::kClassID, Behaviour::kClassID, "MonoBehaviour", sizeof(TestScript),
                                     &ProduceObject<TestScript>, false);
        ClassRegistry::RegisterClassCallbacks(RecordingComponent::kClassID, &RecordingComponent::RegisterClass, nullptr,
                                              nullptr, nullptr);
        RegisterCoreClassTable();
    }

    void TearDown() override
    {
        // The function is global. Left installed, it would put the script with order -100 first in
        // WithoutTheScriptRuntimeEveryOrderIsZero, which expects it second.
        SetScriptExecutionOrderFunction(nullptr);
        ObjectModelTest::TearDown();
    }

    // Passing 0 as the instance ID lets the runtime pick one, and picked IDs go down, so an object
    // made earlier has the higher ID. The cast holds only while the factory registered for
    // T::kClassID produces a T.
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

// The queue number is also the awakening order, so a changed row changes which objects are awake
// before others. Rigidbody, Animator and MonoBehaviour have queues apart from the plain components
// in queue 3.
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

// The component is added second yet awakened first, because queue 3 runs before queue 6. Among the
// scripts, -100 goes ahead of the two zeros.
TEST_F(LoadAwakeQueueTest, QueuesAwakenInKindOrderAndScriptsByExecutionOrder)
{
    SetScriptExecutionOrderFunction(&TestExecutionOrder);
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*NewScript("early zero", 0));
    queue.Add(*New<RecordingComponent>("component"));
    queue.Add(*NewScript("late zero", 0));
    queue.Add(*NewScript("first", -100));
    queue.AwakeAllByExecutionOrder(8);
    // Equal orders: the higher (earlier) instance ID first.
    EXPECT_EQ((Log{"RecordingComponent.component:OnLoaded(8)", "first:8", "early zero:8", "late zero:8"}), SceneLog());
    // Awakening leaves the entries in place: one component and three scripts stay queued until
    // ClearAll.
    EXPECT_EQ(1u, queue.Size(3));
    EXPECT_EQ(3u, queue.Size(LoadAwakeQueue::kScriptQueue));
    queue.ClearAll();
    EXPECT_EQ(0u, queue.Size(LoadAwakeQueue::kScriptQueue));
}

// With no function installed, the -100 set on b is never read. Both scripts tie at 0, and a,
// created first, has the higher ID and goes first.
TEST_F(LoadAwakeQueueTest, WithoutTheScriptRuntimeEveryOrderIsZero)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*NewScript("a", 0));
    queue.Add(*NewScript("b", -100));
    queue.AwakeAllByExecutionOrder(0);
    EXPECT_EQ((Log{"a:0", "b:0"}), SceneLog());
}

// The victim is added first but waits in queue 6, so the component in queue 3 destroys it before
// its turn. Whether an object still exists must therefore be settled at awakening, not when it is
// added.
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

// Objects entered into the map by the queue itself, as thread-loaded objects are.
TEST_F(LoadAwakeQueueTest, RegisteredObjectsDestroyedByAnEarlierOnLoadedAreSkipped)
{
    const auto unregistered = [](int classID, int instanceID) {
        return CreateObjectFromClassId(classID, instanceID, kMemBaseObject, kCreateObjectFromNonMainThread);
    };
    RecordingComponent* component = static_cast<RecordingComponent*>(unregistered(RecordingComponent::kClassID, 20002));
    TestScript* victim = static_cast<TestScript*>(unregistered(TestScript::kClassID, 20004));
    TestScript* survivor = static_cast<TestScript*>(unregistered(TestScript::kClassID, 20006));
    component->m_Label = "component";
    victim->m_Label = "victim";
    survivor->m_Label = "survivor";
    component->m_OnLoaded = [victim](RecordingComponent&) { DestroyAndDeleteObject(victim); };
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*victim);
    queue.Add(*survivor);
    queue.Add(*component);
    // Has to come before awakening, which passes over objects not yet in the map. With all three
    // entered, the victim is skipped because it was destroyed, not because it was never visible.
    queue.RegisterAll();
    queue.AwakeAllSortedById(3);
    EXPECT_EQ((Log{"RecordingComponent.component:OnLoaded(3)", "survivor:3"}), SceneLog());
}

// An ID the map already holds keeps its object: the queued one is neither entered nor awakened.
TEST_F(LoadAwakeQueueTest, AQueuedObjectWhoseIDIsTakenIsNotAwakened)
{
    TestScript* holder = static_cast<TestScript*>(
        CreateObjectFromClassId(TestScript::kClassID, 20002, kMemBaseObject, kCreateObjectDefault));
    TestScript* late = static_cast<TestScript*>(
        CreateObjectFromClassId(TestScript::kClassID, 20002, kMemBaseObject, kCreateObjectFromNonMainThread));
    holder->m_Label = "holder";
    late->m_Label = "late";
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(*late);
    queue.RegisterAll();
    // Awakening goes from the queued ID to the object the map holds. ID 20002 leads to holder, so
    // holder's OnLoaded runs although only late was added.
    queue.AwakeAllSortedById(3);
    EXPECT_EQ((Log{"holder:3"}), SceneLog());
    EXPECT_EQ(holder, Object::IDToPointer(20002));
    // The map never took late, so looking up 20002 cannot reach it; it has to be deleted through
    // its own pointer.
    DeleteObjectWithoutCleanup(late);
}

// Stands for an engine class the queue sorts by class ID; records the order it is awakened in.
std::vector<int> s_AwakeOrder;
std::map<int, int> s_ExecutionOrders;
// Instance ID of the object that the next awakened probe destroys; 0 means none.
int s_DestroyOnAwake = 0;

// The template arguments set the class ID and the base, which settle the queue an instance lands
// in. All instantiations share the globals above, while m_LoadedModes belongs to one object.
template <int kID, int kBaseID>
class Probe : public Object
{
public:
    static constexpr int kClassID = kID;
    explicit Probe(MemoryLabel label) : Object(label) {}
    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override
    {
        m_LoadedModes.push_back(mode);
        s_AwakeOrder.push_back(GetInstanceID());
        // The victim is looked up by ID, so one that is already gone gives null and nothing is
        // destroyed. The reset afterwards limits the destruction to the first awakening.
        if (Object* victim = s_DestroyOnAwake ? Object::IDToPointer(s_DestroyOnAwake) : nullptr)
            DestroyAndDeleteObject(victim);
        s_DestroyOnAwake = 0;
    }
    static void RegisterClass()
    {
        ClassRegistry::RegisterClass(kClassID, kBaseID, "Probe", sizeof(Probe), &ProduceObject<Probe>, false);
    }

    std::vector<int> m_LoadedModes;
};

// IDs 1, 54, 95, 114 and 156 also appear in the mapping test. The IDs 230, 231 and 232 are placed
// by their base instead: Object gives queue 1, Component 3 and GameManager 0.
typedef Probe<1, 0> GameObjectProbe;
typedef Probe<54, 2> RigidbodyProbe;
typedef Probe<95, 2> AnimatorProbe;
typedef Probe<114, 2> BehaviourProbe;
typedef Probe<156, 0> TerrainDataProbe;
typedef Probe<230, 0> AssetProbe;
typedef Probe<231, 2> ComponentProbe;
typedef Probe<232, 9> ManagerProbe;

void RegisterAbstractBases()
{
    RegisterListedClass<Object>();
    ClassRegistry::RegisterClass(2, 0, "Component", 0, nullptr, true);
    ClassRegistry::RegisterClass(9, 0, "GameManager", 0, nullptr, true);
}

int ProbeExecutionOrder(Object& behaviour)
{
    // operator[] adds a zero entry for an ID not in the map, so scripts without a set order count
    // as 0.
    return s_ExecutionOrders[behaviour.GetInstanceID()];
}

// One probe class per kind, so that the order of awakening across all seven queues shows.
class LoadAwakeQueueOrderTest : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        s_AwakeOrder.clear();
        s_ExecutionOrders.clear();
        s_DestroyOnAwake = 0;
        ClassRegistry::RegisterClassCallbacks(0, &RegisterAbstractBases, nullptr, nullptr, nullptr);
        Record<GameObjectProbe>();
        Record<RigidbodyProbe>();
        Record<AnimatorProbe>();
        Record<BehaviourProbe>();
        Record<TerrainDataProbe>();
        Record<AssetProbe>();
        Record<ComponentProbe>();
        Record<ManagerProbe>();
        ClassRegistry::InitializeAllClasses();
    }
    void TearDown() override
    {
        SetScriptExecutionOrderFunction(nullptr);
        ObjectModelTest::TearDown();
    }

    template <class T>
    static void Record()
    {
        ClassRegistry::RegisterClassCallbacks(T::kClassID, &T::RegisterClass, nullptr, nullptr, nullptr);
    }
    // A registered object of the class, added to the queue.
    static Object* Add(LoadAwakeQueue& queue, int classID)
    {
        Object* object = CreateObjectFromClassId(classID, 0, kMemBaseObject, kCreateObjectDefault);
        queue.Add(*object);
        return object;
    }
};

// The behaviour is added first and awakened last, so insertion order plays no part. gameObject
// precedes component, both in queue 3, because it was created later and has the lower ID.
TEST_F(LoadAwakeQueueOrderTest, AwakensByKindThenByAscendingID)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(8);
    Object* behaviour = Add(queue, BehaviourProbe::kClassID);
    Object* component = Add(queue, ComponentProbe::kClassID);
    Object* rigidbody = Add(queue, RigidbodyProbe::kClassID);
    Object* gameObject = Add(queue, GameObjectProbe::kClassID);
    Object* asset = Add(queue, AssetProbe::kClassID);
    Object* terrain = Add(queue, TerrainDataProbe::kClassID);
    Object* animator = Add(queue, AnimatorProbe::kClassID);
    Object* manager = Add(queue, ManagerProbe::kClassID);
    Object* laterAsset = Add(queue, AssetProbe::kClassID);
    queue.AwakeAllSortedById(3);
    // Runtime IDs go down, so within a queue the later object has the lower ID and comes first.
    const std::vector<int> expected = {manager->GetInstanceID(),   laterAsset->GetInstanceID(),
                                       asset->GetInstanceID(),     rigidbody->GetInstanceID(),
                                       gameObject->GetInstanceID(), component->GetInstanceID(),
                                       animator->GetInstanceID(),  terrain->GetInstanceID(),
                                       behaviour->GetInstanceID()};
    EXPECT_EQ(expected, s_AwakeOrder);
    EXPECT_EQ(std::vector<int>{3}, static_cast<AssetProbe*>(asset)->m_LoadedModes);
}

// Unlike the sort by ID, this path keeps the assets as added. early is the third script created,
// but its -100 puts it ahead of the two at 0.
TEST_F(LoadAwakeQueueOrderTest, ExecutionOrderAwakensScriptsLast)
{
    SetScriptExecutionOrderFunction(&ProbeExecutionOrder);
    LoadAwakeQueue queue(kMemTempAlloc);
    Object* first = Add(queue, BehaviourProbe::kClassID);
    Object* second = Add(queue, BehaviourProbe::kClassID);
    Object* early = Add(queue, BehaviourProbe::kClassID);
    Object* asset = Add(queue, AssetProbe::kClassID);
    Object* laterAsset = Add(queue, AssetProbe::kClassID);
    s_ExecutionOrders[early->GetInstanceID()] = -100;
    queue.AwakeAllByExecutionOrder(0);
    // Assets in insertion order; scripts by order, equal orders with the higher ID first.
    const int higher = std::max(first->GetInstanceID(), second->GetInstanceID());
    const int lower = std::min(first->GetInstanceID(), second->GetInstanceID());
    EXPECT_EQ((std::vector<int>{asset->GetInstanceID(), laterAsset->GetInstanceID(), early->GetInstanceID(), higher,
                                lower}),
              s_AwakeOrder);
    // The comparison used outside the queue breaks ties the other way.
    EXPECT_TRUE(CompareByExecutionOrder(early->GetInstanceID(), lower));
    EXPECT_TRUE(CompareByExecutionOrder(lower, higher));
    EXPECT_FALSE(CompareByExecutionOrder(higher, lower));
}

TEST_F(LoadAwakeQueueOrderTest, SkipsObjectsDestroyedByAnEarlierAwakening)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    Object* manager = Add(queue, ManagerProbe::kClassID);
    Object* victim = Add(queue, AssetProbe::kClassID);
    Object* survivor = Add(queue, AssetProbe::kClassID);
    // Can be set only once the victim exists and has its ID. The manager's queue 0 runs before the
    // assets' queue 1, so the manager does the destroying.
    s_DestroyOnAwake = victim->GetInstanceID();
    queue.AwakeAllSortedById(3);
    EXPECT_EQ((std::vector<int>{manager->GetInstanceID(), survivor->GetInstanceID()}), s_AwakeOrder);
}

TEST_F(LoadAwakeQueueOrderTest, RegistersObjectsMadeOffTheMap)
{
    LoadAwakeQueue queue(kMemTempAlloc);
    Object* hidden = CreateObjectFromClassId(AssetProbe::kClassID, 40, kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_NE(nullptr, hidden);
    EXPECT_EQ(nullptr, Object::IDToPointer(40));
    queue.Add(*hidden);
    // Awakens queue 1 alone, with mode 3. The object stays queued although it is passed over, so
    // the same call succeeds after RegisterAll without a second Add.
    queue.AwakeQueueSortedById(1, 3);
    EXPECT_TRUE(s_AwakeOrder.empty());  // not visible yet, so not awakened
    queue.RegisterAll();
    EXPECT_EQ(hidden, Object::IDToPointer(40));
    queue.AwakeQueueSortedById(1, 3);
    EXPECT_EQ(std::vector<int>{40}, s_AwakeOrder);
    queue.ClearAll();
    EXPECT_EQ(0u, queue.Size(1));
}
}  // namespace
