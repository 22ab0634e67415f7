/*
 * Seeds the sequential generator and computes the stateless per-particle hash, both ending in the
 * same conversion to float.
 */
#include "Runtime/Particles/ParticleRandom.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<uint32_t> s_SeedCounter{0};
}

float RandomToFloat(uint32_t n)
{
    return Xorshift128::ToFloat(n);
}

ParticleRandom::ParticleRandom()
{
    SetWords(0);
}

void ParticleRandom::Seed(uint32_t seed)
{
    if (seed == 0)
        seed = ++s_SeedCounter;
    SetWords(seed);
}

float HashedRandom01(uint32_t seed, uint32_t salt)
{
    const uint32_t u = seed + salt;
    const uint32_t v = u * 0x6ab51b9du + 0x714acb3fu;
    const uint32_t t = u ^ (u << 11);
    // The shifted v has at most 13 bits, so it stays within the 23-bit mask.
    return RandomToFloat(((t ^ v ^ (t >> 8)) & 0x7fffffu) ^ (v >> 19));
}
