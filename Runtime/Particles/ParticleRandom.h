#pragma once
// The two random sources of the particle modules: a seeded xorshift128 generator that a module
// draws from in particle order, and a stateless hash of a particle's seed and a per-use salt, so
// that per-particle randomness is recomputed instead of stored and module passes can run over any
// index range.

#include <cstdint>

#include "Runtime/Core/Math/Xorshift128.h"

// (n & 0x7fffff) times the float just above 1 / 8388608: [0, 1], the largest word exactly 1.
float RandomToFloat(uint32_t n);
// Bits 15 to 22 of n: the 8-bit random that gradients blend with.
inline uint8_t RandomToByte(uint32_t n)
{
    return uint8_t((n & 0x7fffff) >> 15);
}

class ParticleRandom : public Xorshift128
{
public:
    // Seeded with 0's words (0, 1, 0x6C078966, 0x714ACB3F) without taking a counter value.
    ParticleRandom();

    // A seed of 0 takes the next value of one process-wide counter (1, 2, 3 ...), so that systems
    // without a seed differ. Main thread only.
    void Seed(uint32_t seed);
    // The words of a particle's own random for one use: its seed plus the use's offset, taken as it
    // is (0 included). The first draw equals HashedRandom01(seed, offset).
    static ParticleRandom ForParticle(uint32_t seed, uint32_t offset)
    {
        ParticleRandom random;
        random.SetWords(seed + offset);
        return random;
    }
};

float HashedRandom01(uint32_t seed, uint32_t salt);
