#pragma once
// Instance ID to index, for the unused-asset collection's candidates: open addressing over a
// power-of-two bucket array (at least 32 buckets; doubled before it would be more than half
// full, halved once below a fifth), probed with steps 1, 2, 3 ... IDs -1 and -2 mark empty and
// deleted buckets and cannot be keys.

#include <cstddef>
#include <cstdint>
#include <vector>

class InstanceIndexMap
{
public:
    static constexpr int kEmptyKey = -1;
    static constexpr int kDeletedKey = -2;
    static constexpr size_t kMinimumBuckets = 32;

    InstanceIndexMap();

    // False for a reserved key; an existing key takes the new index.
    bool Insert(int instanceID, int index);
    // -1 when absent.
    int Find(int instanceID) const;
    bool Erase(int instanceID);

    size_t Size() const { return m_Size; }
    size_t BucketCount() const { return m_Buckets.size(); }

private:
    struct Bucket
    {
        int key;
        int index;
    };

    // The bucket holding the key, or -1.
    size_t FindBucket(int instanceID) const;
    void Rehash(size_t bucketCount);

    std::vector<Bucket> m_Buckets;
    size_t m_Size = 0;
    // Live and deleted buckets: what the probe sequences pass over.
    size_t m_Used = 0;
};
