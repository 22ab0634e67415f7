#include "Runtime/Player/WeldVertices.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
// A position's three coordinates as bits, 0 and -0 alike (they compare equal).
struct PositionKey
{
    uint32_t bits[3];
};

uint32_t Bits(float value)
{
    if (value == 0.0f)
        value = 0.0f;
    uint32_t bits;
    memcpy(&bits, &value, sizeof(bits));
    return bits;
}

bool IsFinite(const Vector3f& position)
{
    return std::isfinite(position.x) && std::isfinite(position.y) && std::isfinite(position.z);
}

bool SameWeights(const VertexWeights& a, const VertexWeights& b)
{
    for (int i = 0; i < 4; ++i)
        if (!(std::fabs(a.weight[i] - b.weight[i]) < 0.000001f) || a.boneIndex[i] != b.boneIndex[i])
            return false;
    return true;
}

// Sorts the vertices by their keys, in six stable passes of 16 bits from the lowest: equal
// positions end up side by side in their first-to-last order, in linear time whatever the
// positions (a hash table's chains are not, for positions that all fall in one bucket).
void SortByKey(const std::vector<PositionKey>& keys, std::vector<uint32_t>& order)
{
    std::vector<uint32_t> sorted(order.size());
    std::vector<uint32_t> counts(65537);
    for (int pass = 0; pass < 6; ++pass)
    {
        const int word = pass / 2;
        const int shift = (pass % 2) * 16;
        std::fill(counts.begin(), counts.end(), 0u);
        for (uint32_t vertex : order)
            ++counts[((keys[vertex].bits[word] >> shift) & 0xFFFFu) + 1];
        for (size_t digit = 1; digit < counts.size(); ++digit)
            counts[digit] += counts[digit - 1];
        for (uint32_t vertex : order)
            sorted[counts[(keys[vertex].bits[word] >> shift) & 0xFFFFu]++] = vertex;
        order.swap(sorted);
    }
}

bool SameKey(const PositionKey& a, const PositionKey& b)
{
    return a.bits[0] == b.bits[0] && a.bits[1] == b.bits[1] && a.bits[2] == b.bits[2];
}
}  // namespace

bool WeldVertices(dynamic_array<Vector3f>& positions, dynamic_array<VertexWeights>* weights,
                  dynamic_array<uint16_t>& indices, dynamic_array<uint16_t>* remapOut)
{
    const size_t count = positions.size();
    // Each vertex's earliest alike vertex, itself when it is kept. A position that is not a number
    // or infinite is never welded: nothing can be alike to it.
    std::vector<uint32_t> first(count);
    std::vector<PositionKey> keys(count);
    std::vector<uint32_t> order;
    order.reserve(count);
    for (size_t j = 0; j < count; ++j)
    {
        first[j] = static_cast<uint32_t>(j);
        const Vector3f& position = positions[j];
        if (!IsFinite(position))
            continue;
        keys[j] = {{Bits(position.x), Bits(position.y), Bits(position.z)}};
        order.push_back(static_cast<uint32_t>(j));
    }
    SortByKey(keys, order);
    // Within a run of one position, the kept vertices so far, the latest last: a vertex takes the
    // latest kept one whose skin matches, as the weld always did.
    std::vector<uint32_t> keptInRun;
    for (size_t start = 0; start < order.size();)
    {
        size_t end = start + 1;
        while (end < order.size() && SameKey(keys[order[start]], keys[order[end]]))
            ++end;
        keptInRun.assign(1, order[start]);
        for (size_t i = start + 1; i < end; ++i)
        {
            const uint32_t vertex = order[i];
            if (!weights)
            {
                first[vertex] = order[start];
                continue;
            }
            auto match = keptInRun.rbegin();
            while (match != keptInRun.rend() && !SameWeights((*weights)[*match], (*weights)[vertex]))
                ++match;
            if (match != keptInRun.rend())
                first[vertex] = *match;
            else
                keptInRun.push_back(vertex);
        }
        start = end;
    }

    std::vector<uint32_t> remap(count);
    size_t kept = 0;
    for (size_t j = 0; j < count; ++j)
    {
        if (first[j] != j)
        {
            remap[j] = remap[first[j]];
            continue;
        }
        positions[kept] = positions[j];
        if (weights)
            (*weights)[kept] = (*weights)[j];
        remap[j] = static_cast<uint32_t>(kept++);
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
