/*
 * Sorts objects into seven queues by class and runs OnLoaded on them queue by queue, from index 0
 * upwards. Add fills the queues, RegisterAll enters their objects in the instance ID map, and the
 * repair and awake passes then reach each object through LiveObject. Items stay queued after an
 * awake pass until ClearQueue or ClearAll drops them.
 */
#include "Runtime/Objects/LoadAwakeQueue.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/InstanceIdMap.h"
#include "Runtime/Objects/PPtr.h"
#include "Runtime/Objects/Transform.h"

namespace
{
ScriptExecutionOrderFunction s_ExecutionOrder = nullptr;

int ExecutionOrderOf(int instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    // The installed function is called only with a live MonoBehaviour; a destroyed object counts
    // as order 0.
    if (!object || !s_ExecutionOrder || !object->IsDerivedFrom(ClassID::MonoBehaviour))
        return 0;
    return s_ExecutionOrder(*object);
}
}  // namespace

void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function)
{
    s_ExecutionOrder = function;
}

bool CompareByExecutionOrder(int instanceIDA, int instanceIDB)
{
    const int orderA = ExecutionOrderOf(instanceIDA);
    const int orderB = ExecutionOrderOf(instanceIDB);
    return orderA != orderB ? orderA < orderB : instanceIDA < instanceIDB;
}

LoadAwakeQueue::LoadAwakeQueue(MemoryLabel label)
    : m_Queues{dynamic_array<Item>(label), dynamic_array<Item>(label), dynamic_array<Item>(label),
               dynamic_array<Item>(label), dynamic_array<Item>(label), dynamic_array<Item>(label),
               dynamic_array<Item>(label)}
{
}

int LoadAwakeQueue::QueueForClass(int classID)
{
    // The exact matches must come before the Component test further down, which would put a
    // Rigidbody in queue 3 among the game objects instead of in queue 2 ahead of them.
    if (classID == ClassID::Animator)
        return 4;
    if (classID == ClassID::MonoBehaviour)
        return kScriptQueue;
    if (classID == ClassID::TerrainData)
        return kTerrainDataQueue;
    if (classID == ClassID::GameObject)
        return 3;
    if (classID == ClassID::Rigidbody2D || classID == ClassID::Rigidbody)
        return 2;
    if (ClassRegistry::IsDerivedFrom(classID, ClassID::Component))
        return 3;
    if (ClassRegistry::IsDerivedFrom(classID, ClassID::GameManager))
        return kManagerQueue;
    return kAssetQueue;
}

void LoadAwakeQueue::Reserve(size_t count)
{
    // The count is not divided among the queues: Reserve(100) makes room for 100 items in each of
    // six, so a batch of a single class still fits.
    for (int queue = kManagerQueue + 1; queue < kQueueCount; ++queue)
        m_Queues[queue].reserve(count);
}

void LoadAwakeQueue::Add(Object& object)
{
    const int classID = object.GetCachedClassID();
    m_Queues[QueueForClass(classID)].push_back(Item{&object, object.GetInstanceID(), classID});
    // The new item may not be in the map yet, so LiveObject must look IDs up until RegisterAll
    // runs again.
    m_AllRegistered = false;
}

void LoadAwakeQueue::RegisterAll()
{
    // The lock is held from the first insertion until the erase count is read, so no removal made
    // under it can fall between the two and go unnoticed.
    LockInstanceIdMap();
    bool allRegistered = GetInstanceIdMap() != nullptr;
    if (allRegistered)
    {
        size_t count = 0;
        for (const dynamic_array<Item>& queue : m_Queues)
            count += queue.size();
        GetInstanceIdMap()->Reserve(count);
    }
    // The call stands left of && so that it runs for every item; the other way round, the first
    // failure would leave all later objects unregistered.
    for (const dynamic_array<Item>& queue : m_Queues)
        for (const Item& item : queue)
            allRegistered = Object::RegisterInstanceIdNoLock(item.object) && allRegistered;
    m_AllRegistered = allRegistered;
    // A null map is not dereferenced here, because allRegistered started false and && cannot turn
    // it true.
    m_RegisteredEraseCount = allRegistered ? GetInstanceIdMap()->EraseCount() : 0;
    UnlockInstanceIdMap();
}

Object* LoadAwakeQueue::LiveObject(const Item& item) const
{
    // An unchanged erase count proves that no entry has left the map, so the stored pointer is
    // still good and the lookup can be skipped. One removal, even of an unrelated object, moves
    // the count from, say, 41 to 42 and sends every item to the lookup.
    if (m_AllRegistered && GetInstanceIdMap() && GetInstanceIdMap()->EraseCount() == m_RegisteredEraseCount)
        return item.object;
    return ResolveInstanceID(item.instanceID);
}

void LoadAwakeQueue::CheckConsistencyAll()
{
    for (const dynamic_array<Item>& queue : m_Queues)
        for (const Item& item : queue)
        {
            if (Object* object = LiveObject(item))
                object->CheckConsistency();
        }
}

void LoadAwakeQueue::SortById(int queue)
{
    // A batch read in ID order is queued in ID order.
    const auto byId = [](const Item& a, const Item& b) { return a.instanceID < b.instanceID; };
    if (std::is_sorted(m_Queues[queue].begin(), m_Queues[queue].end(), byId))
        return;
    std::sort(m_Queues[queue].begin(), m_Queues[queue].end(), byId);
}

void LoadAwakeQueue::SortScriptsByExecutionOrder()
{
    dynamic_array<Item>& scripts = m_Queues[kScriptQueue];
    // The orders are looked up once, not on every comparison.
    std::vector<std::pair<int, Item>> keyed;
    keyed.reserve(scripts.size());
    for (const Item& item : scripts)
        keyed.emplace_back(ExecutionOrderOf(item.instanceID), item);
    std::sort(keyed.begin(), keyed.end(), [](const std::pair<int, Item>& a, const std::pair<int, Item>& b) {
        // Ties go to the higher ID, the reverse of CompareByExecutionOrder. Order 0 with ID 10,
        // order -5 with ID 14 and order 0 with ID 12 come out as 14, 12, 10.
        return a.first != b.first ? a.first < b.first : a.second.instanceID > b.second.instanceID;
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        scripts[i] = keyed[i].second;
}

// Transforms first, so that no walk of the other repairs meets a cycle; then components, so that
// every owner lists its components when the game objects check their lists.
void LoadAwakeQueue::RepairHierarchy()
{
    // Each call walks all the relevant queues before returning, so one kind of repair is finished
    // for the whole batch before the next begins.
    const auto each = [this](auto&& repair) {
        for (int queue = 0; queue < kQueueCount; ++queue)
        {
            // Managers, assets and terrain data are neither game objects nor components.
            if (queue == kManagerQueue || queue == kAssetQueue || queue == kTerrainDataQueue)
                continue;
            for (const Item& item : m_Queues[queue])
                if (Object* object = LiveObject(item))
                    repair(*object);
        }
    };
    each([](Object& object) {
        if (Transform* transform = CheckedObjectCast<Transform>(&object))
            transform->RepairHierarchyLinks();
    });
    each([](Object& object) {
        if (object.IsDerivedFrom(ClassID::Component))
            object.CheckConsistency();
    });
    each([](Object& object) {
        if (object.IsDerivedFrom(ClassID::GameObject))
            object.CheckConsistency();
    });
}

// Each object is looked up again: an earlier OnLoaded may have destroyed it.
void LoadAwakeQueue::AwakeQueue(int queue, int mode)
{
    // OnLoaded must not add to this same queue: growing the array could move the items this loop
    // is iterating over.
    for (const Item& item : m_Queues[queue])
    {
        if (Object* object = LiveObject(item))
            object->OnLoaded(mode);
    }
}

void LoadAwakeQueue::AwakeQueueSortedById(int queue, int mode)
{
    SortById(queue);
    AwakeQueue(queue, mode);
}

void LoadAwakeQueue::AwakeAllSortedById(int mode)
{
    for (int queue = 0; queue < kQueueCount; ++queue)
        AwakeQueueSortedById(queue, mode);
}

void LoadAwakeQueue::AwakeAllByExecutionOrder(int mode)
{
    // Every order is read before the first OnLoaded runs, so an order changed by an OnLoaded has
    // no effect on this pass.
    SortScriptsByExecutionOrder();
    for (int queue = 0; queue < kQueueCount; ++queue)
        AwakeQueue(queue, mode);
}

void LoadAwakeQueue::ClearQueue(int queue)
{
    m_Queues[queue].clear();
}

void LoadAwakeQueue::ClearAll()
{
    // m_AllRegistered can stay set: it holds for an empty queue too, and the next Add resets it.
    for (int queue = 0; queue < kQueueCount; ++queue)
        ClearQueue(queue);
}
