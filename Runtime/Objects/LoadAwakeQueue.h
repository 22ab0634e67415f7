#pragma once
// Objects that were read or created together (a load, a scene, an activation) are told they are
// ready (OnLoaded) in an order by kind: managers, then assets, rigid bodies, game objects and
// components, animators, terrain data and scripts last. Each kind has its own queue of
// (object, instance ID, class ID) records, awakened queue by queue.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class Object;

// A script component's execution order; the script runtime installs it when it starts. Only
// script components are asked; without it every order is 0.
typedef int (*ScriptExecutionOrderFunction)(Object& behaviour);
void SetScriptExecutionOrderFunction(ScriptExecutionOrderFunction function);

// True when a runs before b: lower execution order, or equal order and lower instance ID.
bool CompareByExecutionOrder(int instanceIDA, int instanceIDB);

class LoadAwakeQueue
{
public:
    static constexpr int kQueueCount = 7;
    static constexpr int kManagerQueue = 0;
    static constexpr int kAssetQueue = 1;
    static constexpr int kTerrainDataQueue = 5;
    static constexpr int kScriptQueue = 6;

    struct Item
    {
        Object* object;  // not owned
        int instanceID;
        int classID;
    };

    explicit LoadAwakeQueue(MemoryLabel label);
    LoadAwakeQueue(const LoadAwakeQueue&) = delete;
    LoadAwakeQueue& operator=(const LoadAwakeQueue&) = delete;

    static int QueueForClass(int classID);

    // Room for n items in each queue but the managers' one.
    void Reserve(size_t count);
    void Add(Object& object);
    // Enters every queued object into the instance-ID map, under its lock. Objects read on the
    // loading thread become visible to lookups only here.
    void RegisterAll();
    // Repairs every queued object that is still there (CheckConsistency), queue by queue; run by
    // the loader once all of them are registered, before any is awakened.
    void CheckConsistencyAll();

    // Makes the links between the queued game objects, components and transforms agree before
    // anything is awakened: damaged content can name an owner, parent or child in one direction
    // only, and destroying such a hierarchy later would touch objects already freed.
    void RepairHierarchy();

    // Each awakening looks the object up again and skips one an earlier OnLoaded destroyed.
    void AwakeAllSortedById(int mode);
    void AwakeQueueSortedById(int queue, int mode);
    // Scripts by execution order (ties: higher instance ID first); every other queue as added.
    void AwakeAllByExecutionOrder(int mode);

    void ClearQueue(int queue);
    void ClearAll();

    size_t Size(int queue) const { return m_Queues[queue].size(); }
    const Item& At(int queue, size_t index) const { return m_Queues[queue][index]; }

private:
    void SortById(int queue);
    void SortScriptsByExecutionOrder();
    void AwakeQueue(int queue, int mode);
    // The item's object, or null when it is gone. Looked up again unless nothing has left the
    // instance-ID map since RegisterAll entered every item.
    Object* LiveObject(const Item& item) const;

    dynamic_array<Item> m_Queues[kQueueCount];
    bool m_AllRegistered = false;
    uint64_t m_RegisteredEraseCount = 0;
};
