/*
 * Hands out instance IDs for stored objects and maps them back to keys. A key of the file that
 * owns the preallocated run is answered by arithmetic; other keys go through a table per file,
 * paired with one reverse table. A new or forgotten key changes both sides, so the two agree. The
 * map path, the low reservation and the run all move one shared counter.
 */
#include "Runtime/Loading/Remapper.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "Runtime/Objects/Object.h"

namespace
{
constexpr int64_t kEmptyPathKey = INT64_MIN;
constexpr int64_t kDeletedPathKey = INT64_MIN + 1;
constexpr int kEmptyInstanceID = -1;
constexpr int kDeletedInstanceID = -2;
}  // namespace

Remapper::Remapper()
{
    // dense_hash_map needs its empty key set before the first insert and its deleted key before
    // the first erase; the tables per file get theirs when they are made.
    m_IDToKey.set_empty_key(kEmptyInstanceID);
    m_IDToKey.set_deleted_key(kDeletedInstanceID);
}

Remapper::PathIdToIdMap* Remapper::FileKeys(int fileIndex)
{
    return fileIndex >= 0 && static_cast<size_t>(fileIndex) < m_KeyToID.size() ? m_KeyToID[fileIndex].get() : nullptr;
}

const Remapper::PathIdToIdMap* Remapper::FileKeys(int fileIndex) const
{
    return const_cast<Remapper*>(this)->FileKeys(fileIndex);
}

int Remapper::GetOrCreateInstanceId(const SerializedObjectKey& key)
{
    if (key.serializedFileIndex < 0)
        return 0;
    // With a run from 100 to 200, path ID 3 gives 106 without touching a table, while path ID 60
    // would give 220 and falls through to the map.
    if (m_RangeFileIndex != -1 && key.serializedFileIndex == m_RangeFileIndex)
    {
        // A damaged reference can name a path ID far outside the file's table: its ID would
        // overflow or land on another file's objects, so it gets a map entry like any other key.
        const long long instanceID = m_RangeFirst + 2LL * key.pathID;
        if (instanceID >= m_RangeFirst && instanceID <= m_RangeLast)
            return static_cast<int>(instanceID);
    }
    PathIdToIdMap* keys = FileKeys(key.serializedFileIndex);
    if (!keys)
    {
        if (m_KeyToID.size() <= static_cast<size_t>(key.serializedFileIndex))
            m_KeyToID.resize(static_cast<size_t>(key.serializedFileIndex) + 1);
        m_KeyToID[key.serializedFileIndex].reset(new PathIdToIdMap());
        keys = m_KeyToID[key.serializedFileIndex].get();
        keys->set_empty_key(kEmptyPathKey);
        keys->set_deleted_key(kDeletedPathKey);
    }
    // Most keys are known: one probe finds them, and only a new key pays for the insert.
    const std::pair<PathIdToIdMap::iterator, bool> inserted = keys->insert(std::make_pair(int64_t(key.pathID), 0));
    if (!inserted.second)
        return inserted.first->second;
    // Steps of 2 from 0 give 2, 4, 6 and so on. The 0 stored by the insert above is only a
    // placeholder until the next line.
    m_HighestInstanceID += 2;
    inserted.first->second = m_HighestInstanceID;
    m_IDToKey[m_HighestInstanceID] = key;
    return m_HighestInstanceID;
}

bool Remapper::InstanceIdToKey(int instanceID, SerializedObjectKey& key) const
{
    if (IsInPreallocatedRange(instanceID))
    {
        key.serializedFileIndex = m_RangeFileIndex;
        // Undoes first + 2 x path ID: in a run starting at 100, ID 106 is path ID 3.
        key.pathID = (instanceID - m_RangeFirst) / 2;
        return true;
    }
    // Only positive IDs are handed out; the reserved keys must never be looked up.
    IdToKeyMap::const_iterator found = instanceID > 0 ? m_IDToKey.find(instanceID) : m_IDToKey.end();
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
    IdToKeyMap::iterator found = instanceID > 0 ? m_IDToKey.find(instanceID) : m_IDToKey.end();
    if (found == m_IDToKey.end())
        return;
    // The key is read through the iterator, so the file's entry goes first; erasing the reverse
    // entry earlier would leave nothing valid to read.
    if (PathIdToIdMap* keys = FileKeys(found->second.serializedFileIndex))
        keys->erase(found->second.pathID);
    m_IDToKey.erase(found);
}

void Remapper::RemoveFile(int fileIndex, std::vector<int>& removedIDs)
{
    PathIdToIdMap* keys = FileKeys(fileIndex);
    if (!keys)
        return;
    // The table iterates in bucket order, so its pairs are copied out and sorted by path ID.
    std::vector<std::pair<int64_t, int>> removed(keys->begin(), keys->end());
    std::sort(removed.begin(), removed.end());
    for (const std::pair<int64_t, int>& entry : removed)
    {
        removedIDs.push_back(entry.second);
        m_IDToKey.erase(entry.second);
    }
    // The slot stays, so other file indices do not shift. A later key of this file makes a new
    // table and gets a new ID.
    m_KeyToID[fileIndex].reset();
}

void Remapper::CollectLoadedIds(int fileIndex, std::set<int>& instanceIDs) const
{
    const PathIdToIdMap* keys = FileKeys(fileIndex);
    if (!keys)
        return;
    LockInstanceIdMap();
    for (const std::pair<const int64_t, int>& entry : *keys)
    {
        if (Object::IDToPointerNoLock(entry.second))
            instanceIDs.insert(entry.second);
    }
    UnlockInstanceIdMap();
}

void Remapper::ReserveLowInstanceIds()
{
    // A counter at 40 jumps to 10000, so the next new key gets 10002; one already past the limit
    // stays.
    if (m_HighestInstanceID < kLowInstanceIdLimit)
        m_HighestInstanceID = kLowInstanceIdLimit;
}

void Remapper::SetPreallocatedRange(int first, int last, int fileIndex)
{
    m_RangeFirst = first;
    m_RangeLast = last;
    m_RangeFileIndex = fileIndex;
    // Set without a comparison: last must not be below an ID already handed out, or later keys
    // would share it.
    m_HighestInstanceID = last;
}

void Remapper::ClearPreallocatedRange()
{
    // The counter is not lowered, so the IDs of the run are not handed out again.
    m_RangeFirst = 0;
    m_RangeLast = 0;
    m_RangeFileIndex = -1;
}
