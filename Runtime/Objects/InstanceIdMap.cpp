#include "Runtime/Objects/InstanceIdMap.h"

#include "Runtime/Objects/Object.h"

// The library grows a table at half load, so this is the most elements the initial bucket count
// holds.
InstanceIdMap::InstanceIdMap() : m_Map(kInitialBuckets / 2 - 1)
{
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
}

bool InstanceIdMap::Insert(Object* object)
{
    return m_Map.insert(Map::value_type(object->GetInstanceID(), object)).second;
}

void InstanceIdMap::Erase(int instanceID)
{
    m_Map.erase(instanceID);
    m_EraseCount.fetch_add(1, std::memory_order_relaxed);
}
