#pragma once
// The layer collision matrix both physics modules store: word n holds, at bit m, whether layer n
// collides with layer m. The matrix stays symmetric; callers check the layers first.

#include <cstdint>
#include <vector>

inline void SetLayersCollide(std::vector<uint32_t>& matrix, int layer1, int layer2, bool collide)
{
    const uint32_t bit2 = 1u << layer2;
    const uint32_t bit1 = 1u << layer1;
    if (collide)
    {
        matrix[layer1] |= bit2;
        matrix[layer2] |= bit1;
    }
    else
    {
        matrix[layer1] &= ~bit2;
        matrix[layer2] &= ~bit1;
    }
}

inline bool LayersCollide(const std::vector<uint32_t>& matrix, int layer1, int layer2)
{
    return (matrix[layer1] >> layer2) & 1u;
}
