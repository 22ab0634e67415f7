#pragma once
// Instance IDs of stored objects: each (file index, path ID) key seen gets a positive even ID,
// handed out upwards from 2, and keeps it until the key or its file is forgotten. A file loaded
// as a whole may instead take a preallocated run of IDs that never enters the maps.
//
// Every reference read and every object loaded asks these maps, so both are open-addressing hash
// tables: the keys of each file in a table of their own (forgetting a file touches only its keys),
// and one table from ID back to key.

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <vector>

#include <sparsehash/dense_hash_map>

#include "Runtime/Core/Memory/STLAllocator.h"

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

// For keys that come from files and so can follow any pattern (path IDs, and instance IDs made
// from them), mixed; but objects are mostly read in key order, so each run of 16 consecutive keys
// keeps to neighbouring buckets, which the next lookups find in the cache. A pattern that defeats
// the runs (multiples of 16) still spreads over the table, at a few more probes each.
struct RunPreservingHash
{
    size_t operator()(int64_t key) const
    {
        uint64_t h = static_cast<uint64_t>(key) >> 4;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdULL;
        h ^= h >> 33;
        h *= 0xc4ceb9fe1a85ec53ULL;
        h ^= h >> 33;
        return static_cast<size_t>((h << 4) | (static_cast<uint64_t>(key) & 15));
    }
};

// Instance IDs of stored objects are even: halved, consecutive IDs make consecutive keys.
struct StoredInstanceIdHash
{
    size_t operator()(int instanceID) const { return RunPreservingHash()(static_cast<uint32_t>(instanceID) >> 1); }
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
    // Forgets every key of the file; appends the IDs they had in key order (by path ID).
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
    // Path IDs are any 32-bit value, so they are held widened: the table's two reserved keys lie
    // outside that range.
    typedef google::dense_hash_map<int64_t, int, RunPreservingHash, std::equal_to<int64_t>,
                                   STLAllocator<std::pair<const int64_t, int>, kMemPoolAlloc>>
        PathIdToIdMap;
    // Handed-out IDs are positive, so the two reserved keys are never among them.
    typedef google::dense_hash_map<int, SerializedObjectKey, StoredInstanceIdHash, std::equal_to<int>,
                                   STLAllocator<std::pair<const int, SerializedObjectKey>, kMemPoolAlloc>>
        IdToKeyMap;

    PathIdToIdMap* FileKeys(int fileIndex);
    const PathIdToIdMap* FileKeys(int fileIndex) const;

    // One table per file index, made when the file's first key arrives.
    std::vector<std::unique_ptr<PathIdToIdMap>> m_KeyToID;
    IdToKeyMap m_IDToKey;
    int m_HighestInstanceID = 0;
    int m_RangeFirst = 0;
    int m_RangeLast = 0;
    int m_RangeFileIndex = -1;
};
