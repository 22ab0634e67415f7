#include "Runtime/Objects/LoadAwakeQueue.h"

#include <algorithm>

#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/PPtr.h"

namespace
{
constexpr int kGameObjectClassID = 1;
constexpr int kComponentClassID = 2;
constexpr int kGameManagerClassID = 9;
constexpr int kRigidbody2DClassID = 50;
constexpr int kRigidbodyClassID = 54;
constexpr int kAnimatorClassID = 95;
constexpr int kMonoBehaviourClassID = 114;
constexpr int kTerrainDataClassID = 156;

ExecutionOrderFunction s_ExecutionOrder = nullptr;

int ExecutionOrderOf(int instanceID)
{
    Object* object = ResolveInstanceID(instanceID);
    return object && s_ExecutionOrder ? s_ExecutionOrder(*object) : 0;
}
}  // namespace

void SetExecutionOrderFunction(ExecutionOrderFunction function)
{
    s_ExecutionOrder = function;
}

LoadAwakeQueue::LoadAwakeQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue = dynamic_array<Item>(label);
}

int LoadAwakeQueue::QueueForClass(int classID)
{
    if (classID == kAnimatorClassID)
        return 4;
    if (classID == kMonoBehaviourClassID)
        return kScriptQueue;
    if (classID == kTerrainDataClassID)
        return 5;
    if (classID == kGameObjectClassID)
        return 3;
    if (classID == kRigidbody2DClassID || classID == kRigidbodyClassID)
        return 2;
    if (ClassRegistry::IsDerivedFrom(classID, kComponentClassID))
        return 3;
    if (ClassRegistry::IsDerivedFrom(classID, kGameManagerClassID))
        return 0;
    return 1;
}

void LoadAwakeQueue::Add(Object& object)
{
    const int classID = object.GetCachedClassID();
    m_Queues[QueueForClass(classID)].push_back(Item{&object, object.GetInstanceID(), classID});
}

void LoadAwakeQueue::AwakeAllByExecutionOrder(int mode)
{
    dynamic_array<Item>& scripts = m_Queues[kScriptQueue];
    std::sort(scripts.begin(), scripts.end(), [](const Item& a, const Item& b) {
        const int orderA = ExecutionOrderOf(a.instanceID);
        const int orderB = ExecutionOrderOf(b.instanceID);
        return orderA != orderB ? orderA < orderB : a.instanceID > b.instanceID;
    });
    for (int queue = 0; queue < kQueueCount; ++queue)
        AwakeQueue(queue, mode);
}

void LoadAwakeQueue::AwakeQueue(int queue, int mode)
{
    for (size_t i = 0; i < m_Queues[queue].size(); ++i)
    {
        if (Object* object = ResolveInstanceID(m_Queues[queue][i].instanceID))
            object->OnLoaded(mode);
    }
}

void LoadAwakeQueue::ClearAll()
{
    for (dynamic_array<Item>& queue : m_Queues)
        queue.clear();
}
