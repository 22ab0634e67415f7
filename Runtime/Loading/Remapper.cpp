#include "Runtime/Loading/Remapper.h"

#include <climits>

#include "Runtime/Objects/Object.h"

Remapper::Remapper()
    : m_Pool(kContainerNodeBlockSize, kContainerNodeChunkSize, kMemPoolAlloc),
      m_KeyToID(std::less<SerializedObjectKey>(), KeyToIdMap::allocator_type(m_Pool)),
      m_IDToKey(std::less<int>(), IdToKeyMap::allocator_type(m_Pool))
{
}

int Remapper::GetOrCreateInstanceId(const SerializedObjectKey& key)
{
    if (key.serializedFileIndex == -1)
        return 0;
    if (m_RangeFileIndex != -1 && key.serializedFileIndex == m_RangeFileIndex)
    {
        // A damaged reference can name a path ID far outside the file's table: its ID would
        // overflow or land on another file's objects, so it gets a map entry like any other key.
        const long long instanceID = m_RangeFirst + 2LL * key.pathID;
        if (instanceID >= m_RangeFirst && instanceID <= m_RangeLast)
            return static_cast<int>(instanceID);
    }
    // Looked up before inserting: most keys are known, and a node made for nothing is not free.
    auto found = m_KeyToID.lower_bound(key);
    if (found != m_KeyToID.end() && found->first == key)
        return found->second;
    m_HighestInstanceID += 2;
    m_KeyToID.emplace_hint(found, key, m_HighestInstanceID);
    m_IDToKey.emplace(m_HighestInstanceID, key);
    return m_HighestInstanceID;
}

bool Remapper::InstanceIdToKey(int instanceID, SerializedObjectKey& key) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        key.serializedFileIndex = m_RangeFileIndex;
        key.pathID = (instanceID - m_RangeFirst) / 2;
        return true;
    }
    auto found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
    {
        key = SerializedObjectKey();
        return false;
    }
    key = found->second;
    return true;
}

void Remapper::RemoveInstanceId(int instanceID)
{
    auto found = m_IDToKey.find(instanceID);
    if (found == m_IDToKey.end())
        return;
    m_KeyToID.erase(found->second);
    m_IDToKey.erase(found);
}

void Remapper::RemoveFile(int fileIndex, std::vector<int>& removedIDs)
{
    // A file's keys are one contiguous run in key order.
    SerializedObjectKey first;
    first.serializedFileIndex = fileIndex;
    first.pathID = INT_MIN;
    auto it = m_KeyToID.lower_bound(first);
    while (it != m_KeyToID.end() && it->first.serializedFileIndex == fileIndex)
    {
        removedIDs.push_back(it->second);
        m_IDToKey.erase(it->second);
        it = m_KeyToID.erase(it);
    }
}

void Remapper::CollectLoadedIds(int fileIndex, std::set<int>& instanceIDs) const
{
    SerializedObjectKey first;
    first.serializedFileIndex = fileIndex;
    first.pathID = INT_MIN;
    LockInstanceIdMap();
    for (auto it = m_KeyToID.lower_bound(first); it != m_KeyToID.end() && it->first.serializedFileIndex == fileIndex;
         ++it)
    {
        if (Object::IDToPointerNoLock(it->second))
            instanceIDs.insert(it->second);
    }
    UnlockInstanceIdMap();
}

void Remapper::ReserveLowInstanceIds()
{
    if (m_HighestInstanceID < kLowInstanceIdLimit)
        m_HighestInstanceID = kLowInstanceIdLimit;
}

void Remapper::SetPreallocatedRange(int first, int last, int fileIndex)
{
    m_RangeFirst = first;
    m_RangeLast = last;
    m_RangeFileIndex = fileIndex;
    m_HighestInstanceID = last;
}

void Remapper::ClearPreallocatedRange()
{
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFileIndex = -1;
}
