#pragma once
// Objects that were read or activated together are told that they are ready (OnLoaded) in an
// order by kind: managers, assets, rigid bodies, game objects and components, animators, terrain
// data, scripts. Each kind has its own queue of (object, instance ID, class ID) records.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Objects/Object.h"

class LoadAwakeQueue
{
public:
    static constexpr int kQueueCount = 7;
    static constexpr int kScriptQueue = 6;

    explicit LoadAwakeQueue(MemoryLabel label);
    LoadAwakeQueue(const LoadAwakeQueue&) = delete;
    LoadAwakeQueue& operator=(const LoadAwakeQueue&) = delete;

    static int QueueForClass(int classID);

    void Add(Object& object);
    // Queue by queue; only the script queue is sorted, by execution order and, for equal orders,
    // higher instance ID first. An object destroyed by an earlier OnLoaded is skipped.
    void AwakeAllByExecutionOrder(int mode);
    void ClearAll();

    int GetItemCount(int queue) const { return static_cast<int>(m_Queues[queue].size()); }

private:
    struct Item
    {
        Object* object;
        int instanceID;
        int classID;
    };

    void AwakeQueue(int queue, int mode);

    dynamic_array<Item> m_Queues[kQueueCount];
};

// The script runtime answers a script component's execution order; without it every order is 0.
typedef int (*ExecutionOrderFunction)(Object& object);
void SetExecutionOrderFunction(ExecutionOrderFunction function);
