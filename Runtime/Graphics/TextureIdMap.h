#pragma once
// Engine texture ID to native texture name, one table for the process. Open addressing with
// power-of-two buckets (at least 32), probing by 1, 2, 3 ... from the key's hash; removed entries
// leave a deleted marker until the next rebuild. Texture IDs -1 and -2 are the empty and deleted
// markers and are never stored.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/GfxDeviceTypes.h"

class TextureIdMap
{
public:
    struct Entry
    {
        TextureID key;
        uint32_t value;
    };

    static constexpr TextureID kEmptyKey = -1;
    static constexpr TextureID kDeletedKey = -2;
    static constexpr size_t kMinBuckets = 32;

    // Unprepared until Prepare: every lookup misses and nothing can be stored.
    bool IsPrepared() const { return !m_Buckets.empty(); }
    void Prepare();

    // Null when the ID is not stored.
    const Entry* Find(TextureID id) const;
    Entry* Find(TextureID id);
    // False (and nothing changes) for a marker ID, an unprepared table or an ID already stored.
    bool Insert(TextureID id, uint32_t value);
    bool Remove(TextureID id);

    size_t Size() const { return m_ElementCount - m_DeletedCount; }
    size_t BucketCount() const { return m_Buckets.size(); }
    size_t EnlargeThreshold() const { return m_EnlargeThreshold; }
    size_t ShrinkThreshold() const { return m_ShrinkThreshold; }

    // Visits the stored entries, skipping empty and deleted buckets.
    template <class Visitor>
    void ForEach(Visitor visit) const
    {
        for (const Entry& entry : m_Buckets)
            if (entry.key != kEmptyKey && entry.key != kDeletedKey)
                visit(entry);
    }

    // Robert Jenkins' 32-bit integer hash.
    static uint32_t Hash(TextureID id);

private:
    size_t FindBucket(TextureID id) const; // m_Buckets.size() when absent
    void ResizeForOneMore();
    void Rebuild(size_t bucketCount);

    std::vector<Entry> m_Buckets;
    size_t m_ElementCount = 0; // deleted entries included
    size_t m_DeletedCount = 0;
    size_t m_ShrinkThreshold = 0;
    size_t m_EnlargeThreshold = 0;
    bool m_ConsiderShrink = false;
};

// The process-wide table; the device prepares it when it is first created.
TextureIdMap& GetTextureIdMap();
