#include "Runtime/Particles/ParticleRandom.h"

#include <atomic>
#include <cstring>

namespace
{
std::atomic<uint32_t> s_SeedCounter{0};
}

float RandomToFloat(uint32_t n)
{
    const uint32_t bits = 0x34000001u;
    float scale;
    std::memcpy(&scale, &bits, sizeof(scale));
    return float(n & 0x7fffffu) * scale;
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

void ParticleRandom::SetWords(uint32_t seed)
{
    x = seed;
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
}

uint32_t ParticleRandom::Next()
{
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
}

float HashedRandom01(uint32_t seed, uint32_t salt)
{
    const uint32_t u = seed + salt;
    const uint32_t v = u * 0x6ab51b9du + 0x714acb3fu;
    const uint32_t t = u ^ (u << 11);
    return RandomToFloat(((t ^ v ^ (t >> 8)) & 0x7fffffu) ^ (v >> 19));
}
