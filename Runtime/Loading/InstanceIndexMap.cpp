/*
 * Looks up, inserts and erases by walking the same probe sequence, which ends at the first empty
 * bucket. Erasing leaves a deleted marker in place, so Insert and Erase call Rehash to rebuild the
 * array from live entries when markers pile up or the table gets sparse. The probe loops without a
 * step limit rely on Insert keeping at least half the buckets empty.
 */
#include "Runtime/Loading/InstanceIndexMap.h"

#include "Runtime/Objects/InstanceIdMap.h"

namespace
{
constexpr size_t kNotFound = static_cast<size_t>(-1);

size_t HashOf(int instanceID)
{
    return InstanceIdHash()(instanceID);
}
}  // namespace

InstanceIndexMap::InstanceIndexMap() : m_Buckets(kMinimumBuckets, Bucket{kEmptyKey, -1}) {}

size_t InstanceIndexMap::FindBucket(int instanceID) const
{
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = HashOf(instanceID) & mask;
    // Triangular steps visit every bucket of a power-of-two table.
    for (size_t step = 1; step <= m_Buckets.size(); ++step)
    {
        const int key = m_Buckets[bucket].key;
        if (key == instanceID)
            return bucket;
        if (key == kEmptyKey)
            return kNotFound;
        bucket = (bucket + step) & mask;
    }
    return kNotFound;
}

int InstanceIndexMap::Find(int instanceID) const
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return -1;
    const size_t bucket = FindBucket(instanceID);
    return bucket == kNotFound ? -1 : m_Buckets[bucket].index;
}

// With 32 buckets and 16 used, a new key gives 17 * 2 = 34 > 32 and forces a rehash. If all 16 are
// live the array doubles to 64; if only 10 are, 11 * 2 = 22 fits and the same size is rebuilt
// without the deleted markers.
bool InstanceIndexMap::Insert(int instanceID, int index)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return false;
    const size_t existing = FindBucket(instanceID);
    if (existing != kNotFound)
    {
        m_Buckets[existing].index = index;
        return true;
    }
    if ((m_Used + 1) * 2 > m_Buckets.size())
        Rehash((m_Size + 1) * 2 > m_Buckets.size() ? m_Buckets.size() * 2 : m_Buckets.size());
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = HashOf(instanceID) & mask;
    // The key is known to be absent by now, so the first deleted bucket may be reused without
    // looking further.
    for (size_t step = 1; m_Buckets[bucket].key != kEmptyKey && m_Buckets[bucket].key != kDeletedKey; ++step)
        bucket = (bucket + step) & mask;
    // A reused deleted bucket is already counted in m_Used.
    if (m_Buckets[bucket].key == kEmptyKey)
        ++m_Used;
    m_Buckets[bucket] = Bucket{instanceID, index};
    ++m_Size;
    return true;
}

bool InstanceIndexMap::Erase(int instanceID)
{
    if (instanceID == kEmptyKey || instanceID == kDeletedKey)
        return false;
    const size_t bucket = FindBucket(instanceID);
    if (bucket == kNotFound)
        return false;
    // An empty key here would cut the probe sequence of keys stored beyond this bucket, so m_Used
    // stays as it is too.
    m_Buckets[bucket].key = kDeletedKey;
    --m_Size;
    // With 64 buckets, 12 live entries give 60 < 64 and halve the array; 13 give 65 and leave it.
    if (m_Buckets.size() > kMinimumBuckets && m_Size * 5 < m_Buckets.size())
        Rehash(m_Buckets.size() / 2);
    return true;
}

void InstanceIndexMap::Rehash(size_t bucketCount)
{
    if (bucketCount < kMinimumBuckets)
        bucketCount = kMinimumBuckets;
    std::vector<Bucket> old(bucketCount, Bucket{kEmptyKey, -1});
    old.swap(m_Buckets);
    m_Size = 0;
    m_Used = 0;
    const size_t mask = m_Buckets.size() - 1;
    for (const Bucket& entry : old)
    {
        if (entry.key == kEmptyKey || entry.key == kDeletedKey)
            continue;
        size_t bucket = HashOf(entry.key) & mask;
        for (size_t step = 1; m_Buckets[bucket].key != kEmptyKey; ++step)
            bucket = (bucket + step) & mask;
        m_Buckets[bucket] = entry;
        ++m_Size;
        ++m_Used;
    }
}
