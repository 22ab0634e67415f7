#pragma once
// Instance IDs of stored objects: each (file index, path ID) key seen gets a positive even ID,
// handed out upwards from 2, and keeps it until the key or its file is forgotten. A file loaded
// as a whole may instead take a preallocated run of IDs that never enters the maps.

#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Runtime/Core/Utilities/FixedBlockPool.h"
#include "Runtime/Loading/FixedBlockPoolAllocator.h"

struct SerializedObjectKey
{
    int serializedFileIndex = -1;  // -1: no file
    int pathID = 0;

    bool operator<(const SerializedObjectKey& other) const
    {
        return serializedFileIndex != other.serializedFileIndex ? serializedFileIndex < other.serializedFileIndex
                                                                : pathID < other.pathID;
    }
    bool operator==(const SerializedObjectKey& other) const
    {
        return serializedFileIndex == other.serializedFileIndex && pathID == other.pathID;
    }
};

class Remapper
{
public:
    // Stored IDs given once the global managers are loaded start above this.
    static constexpr int kLowInstanceIdLimit = 10000;

    Remapper();
    Remapper(const Remapper&) = delete;
    Remapper& operator=(const Remapper&) = delete;

    // 0 for a key without a file.
    int GetOrCreateInstanceId(const SerializedObjectKey& key);
    // False (and the key (-1, 0)) when the ID maps to no stored object.
    bool InstanceIdToKey(int instanceID, SerializedObjectKey& key) const;
    void RemoveInstanceId(int instanceID);
    // Forgets every key of the file; appends the IDs they had.
    void RemoveFile(int fileIndex, std::vector<int>& removedIDs);
    // Adds the IDs of the file's keys whose objects are alive.
    void CollectLoadedIds(int fileIndex, std::set<int>& instanceIDs) const;

    void ReserveLowInstanceIds();
    int GetHighestInstanceId() const { return m_HighestInstanceID; }

    // IDs first + 2 x path ID of the file, up to last; the highest ID moves past the run.
    void SetPreallocatedRange(int first, int last, int fileIndex);
    void ClearPreallocatedRange();
    bool IsInPreallocatedRange(int instanceID) const
    {
        return m_RangeFileIndex != -1 && instanceID >= m_RangeFirst && instanceID <= m_RangeLast;
    }

private:
    typedef std::map<SerializedObjectKey, int, std::less<SerializedObjectKey>,
                     FixedBlockPoolAllocator<std::pair<const SerializedObjectKey, int>>>
        KeyToIdMap;
    typedef std::map<int, SerializedObjectKey, std::less<int>,
                     FixedBlockPoolAllocator<std::pair<const int, SerializedObjectKey>>>
        IdToKeyMap;

    FixedBlockPool m_Pool;  // "Remapper pool": the nodes of both maps
    KeyToIdMap m_KeyToID;
    IdToKeyMap m_IDToKey;
    int m_HighestInstanceID = 0;
    int m_RangeFirst = 0;
    int m_RangeLast = 0;
    int m_RangeFileIndex = -1;
};
