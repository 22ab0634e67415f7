#include "Runtime/Objects/InstanceIdMap.h"

#include "Runtime/Objects/Object.h"

// The library grows a table at half load, so this is the most elements the initial bucket count
// holds.
InstanceIdMap::InstanceIdMap() : m_Map(kInitialBuckets / 2 - 1)
{
    m_Map.set_empty_key(kEmptyKey);
    m_Map.set_deleted_key(kDeletedKey);
}

void InstanceIdMap::Insert(Object* object)
{
    m_Map.insert(Map::value_type(object->GetInstanceID(), object));
}

void InstanceIdMap::Erase(int instanceID)
{
    m_Map.erase(instanceID);
}
