/*
 * Stores texture IDs with their values in a flat bucket array, where a lookup walks a probe path
 * until it meets the key or an empty bucket. Insert makes room first and then takes a free bucket,
 * while Remove only marks one. Insert keeps the array at most half used, deleted markers included,
 * so probe paths reach an empty bucket. Prepare must run before the first Insert, and an Insert
 * may rebuild the array, which invalidates entry pointers from Find.
 */
#include "Runtime/Graphics/TextureIdMap.h"

#include "Runtime/Core/Logging/Log.h"

namespace
{
const TextureIdMap::Entry kEmptyEntry = {TextureIdMap::kEmptyKey, 0};

bool IsMarker(TextureID id)
{
    return id == TextureIdMap::kEmptyKey || id == TextureIdMap::kDeletedKey;
}
}

uint32_t TextureIdMap::Hash(TextureID id)
{
    uint32_t a = uint32_t(id);
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    return a;
}

void TextureIdMap::Prepare()
{
    Rebuild(kMinBuckets);
}

// A marker ID must be refused here, since looking for -1 would match an empty bucket. A deleted
// bucket does not end the walk, because the key may lie beyond it.
size_t TextureIdMap::FindBucket(TextureID id) const
{
    const size_t count = m_Buckets.size();
    if (count == 0 || IsMarker(id))
        return count;
    const size_t mask = count - 1;
    size_t bucket = Hash(id) & mask;
    for (size_t probe = 1; probe <= count; ++probe)
    {
        const TextureID key = m_Buckets[bucket].key;
        if (key == id)
            return bucket;
        if (key == kEmptyKey)
            return count;
        bucket = (bucket + probe) & mask;
    }
    return count;
}

const TextureIdMap::Entry* TextureIdMap::Find(TextureID id) const
{
    const size_t bucket = FindBucket(id);
    return bucket < m_Buckets.size() ? &m_Buckets[bucket] : nullptr;
}

TextureIdMap::Entry* TextureIdMap::Find(TextureID id)
{
    const size_t bucket = FindBucket(id);
    return bucket < m_Buckets.size() ? &m_Buckets[bucket] : nullptr;
}

bool TextureIdMap::Insert(TextureID id, uint32_t value)
{
    if (IsMarker(id) || !IsPrepared())
    {
        OrvunAssert(!IsMarker(id) && IsPrepared());
        return false;
    }
    if (Find(id))
        return false;
    ResizeForOneMore();

    // The first deleted or empty bucket on the probe path takes the entry.
    const size_t mask = m_Buckets.size() - 1;
    size_t bucket = Hash(id) & mask;
    for (size_t probe = 1; m_Buckets[bucket].key != kEmptyKey && m_Buckets[bucket].key != kDeletedKey; ++probe)
        bucket = (bucket + probe) & mask;
    // A reused marker was already counted in m_ElementCount, so only the deleted count changes and
    // Size still rises by one.
    if (m_Buckets[bucket].key == kDeletedKey)
        --m_DeletedCount;
    else
        ++m_ElementCount;
    m_Buckets[bucket] = Entry{id, value};
    return true;
}

// Emptying the bucket would cut off keys stored further along the same probe path, hence the
// marker.
bool TextureIdMap::Remove(TextureID id)
{
    Entry* entry = Find(id);
    if (!entry)
        return false;
    *entry = Entry{kDeletedKey, 0};
    ++m_DeletedCount;
    m_ConsiderShrink = true;
    return true;
}

void TextureIdMap::ResizeForOneMore()
{
    const size_t live = Size();
    size_t count = m_Buckets.size();
    // Shrinking is considered once after a removal. With 5 live entries in 128 buckets, 5 is below
    // 25, then below 12 at 64, so the table goes to 32.
    if (m_ConsiderShrink)
    {
        m_ConsiderShrink = false;
        if (live < m_ShrinkThreshold && count > kMinBuckets)
        {
            count /= 2;
            while (count > kMinBuckets && live < size_t(count * 0.2))
                count /= 2;
            Rebuild(count);
        }
    }
    // With 16 of 32 buckets used, 16 live entries give 64 buckets, but 10 live and 6 deleted stay
    // at 32.
    if (m_ElementCount + 1 <= m_EnlargeThreshold)
        return;
    // Grow until the live entries fit; at the same size the rebuild still drops the deleted markers.
    while (live + 1 > size_t(count * 0.5))
        count *= 2;
    Rebuild(count);
}

void TextureIdMap::Rebuild(size_t bucketCount)
{
    std::vector<Entry> old;
    old.swap(m_Buckets);
    m_Buckets.assign(bucketCount, kEmptyEntry);
    m_ElementCount = 0;
    m_DeletedCount = 0;
    m_ShrinkThreshold = size_t(bucketCount * 0.2);
    m_EnlargeThreshold = size_t(bucketCount * 0.5);
    const size_t mask = bucketCount - 1;
    for (const Entry& entry : old)
    {
        if (IsMarker(entry.key))
            continue;
        size_t bucket = Hash(entry.key) & mask;
        for (size_t probe = 1; m_Buckets[bucket].key != kEmptyKey; ++probe)
            bucket = (bucket + probe) & mask;
        m_Buckets[bucket] = entry;
        ++m_ElementCount;
    }
}

TextureIdMap& GetTextureIdMap()
{
    static TextureIdMap map;
    return map;
}
