#include "Runtime/Player/WeldVertices.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
int32_t Bits(float value)
{
    int32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

uint32_t BucketOf(const Vector3f& position, uint32_t bucketMask)
{
    const uint32_t h = (static_cast<uint32_t>(Bits(position.x)) + static_cast<uint32_t>(Bits(position.y)) * 11u -
                        static_cast<uint32_t>(Bits(position.z)) * 17u) &
                       0x7FFFFFFFu;
    return (h ^ (h >> 22) ^ (h >> 12)) & bucketMask;
}

bool SameWeights(const VertexWeights& a, const VertexWeights& b)
{
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a.weight[i] - b.weight[i]) < 0.000001f) || a.boneIndex[i] != b.boneIndex[i])
            return false;
    return true;
}
}  // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<VertexWeights>* weights,
                  dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>* remapOut)
{
    const size_t count = positions.size();
    size_t buckets = 1;
    while (buckets < count)
        buckets *= 2;
    // The bucket heads, then one chain link per kept vertex.
    std::vector<int> links(buckets + count, -1);
    int* heads = links.data();
    int* next = links.data() + buckets;
    std::vector<int> remap(count);
    size_t kept = 0;
    for (size_t j = 0; j < count; ++j)
    {
        const Vector3f position = positions[j];
        const uint32_t bucket = BucketOf(position, static_cast<uint32_t>(buckets - 1));
        int match = -1;
        for (int l = heads[bucket]; l != -1 && match == -1; l = next[l])
        {
            const Vector3f& other = positions[l];
            if (other.x == position.x && other.y == position.y && other.z == position.z &&
                (!weights || SameWeights((*weights)[l], (*weights)[j])))
                match = l;
        }
        if (match != -1)
        {
            remap[j] = match;
            continue;
        }
        positions[kept] = position;
        if (weights)
            (*weights)[kept] = (*weights)[j];
        next[kept] = heads[bucket];
        heads[bucket] = static_cast<int>(kept);
        remap[j] = static_cast<int>(kept);
        ++kept;
    }
    if (remapOut)
    {
        remapOut->resize_uninitialized(count);
        for (size_t j = 0; j < count; ++j)
            (*remapOut)[j] = static_cast<uint16_t>(remap[j]);
    }
    if (kept == count)
        return false;
    positions.resize_uninitialized(kept);
    if (weights)
        weights->resize_uninitialized(kept);
    for (uint16_t& index : indices)
        index = static_cast<uint16_t>(remap[index]);
    return true;
}
