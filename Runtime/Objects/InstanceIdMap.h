#pragma once
// The one process-wide map from instance ID to object. The map lock guards it together with ID
// assignment and object deletion; the main thread reads it without the lock.

#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/STLAllocator.h"

class Object;

// Robert Jenkins' 32-bit integer hash: spreads the even, sequential instance IDs over the buckets.
struct InstanceIdHash
{
    size_t operator()(int instanceID) const
    {
        uint32_t a = static_cast<uint32_t>(instanceID);
        a = (a + 0x7ed55d16) + (a << 12);
        a = (a ^ 0xc761c23c) ^ (a >> 19);
        a = (a + 0x165667b1) + (a << 5);
        a = (a + 0xd3a2646c) ^ (a << 9);
        a = (a + 0xfd7046c5) + (a << 3);
        a = (a ^ 0xb55a4f09) ^ (a >> 16);
        return a;
    }
};

class InstanceIdMap
{
public:
    typedef google::dense_hash_map<int, Object*, InstanceIdHash, std::equal_to<int>,
                                   STLAllocator<std::pair<const int, Object*>, kMemBaseObject>>
        Map;

    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;
    static constexpr size_t kInitialBuckets = 131072;

    InstanceIdMap();

    Object* Find(int instanceID) const
    {
        Map::const_iterator found = m_Map.find(instanceID);
        return found == m_Map.end() ? nullptr : found->second;
    }
    // Enters the object under its own ID; an ID already present keeps its first entry (false).
    bool Insert(Object* object);
    // Room for that many more entries at once, instead of growing through each doubling.
    void Reserve(size_t added) { m_Map.resize(m_Map.size() + added); }
    void Erase(int instanceID);
    // Grows with every removal: while it stands still, every entry made meanwhile is still there.
    uint64_t EraseCount() const { return m_EraseCount.load(std::memory_order_relaxed); }
    size_t Size() const { return m_Map.size(); }
    size_t BucketCount() const { return m_Map.bucket_count(); }

    Map::const_iterator begin() const { return m_Map.begin(); }
    Map::const_iterator end() const { return m_Map.end(); }

private:
    Map m_Map;
    std::atomic<uint64_t> m_EraseCount{0};
};

// Null before Object::StaticInitialize and after Object::StaticDestroy.
InstanceIdMap* GetInstanceIdMap();
