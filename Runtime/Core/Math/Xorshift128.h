#pragma once
// The engine's seeded xorshift128 generator on four words, each word of a seed the one before
// times 1812433253 plus 1. Draws of the same seed are the same on every platform.

#include <cstdint>
#include <cstring>

struct Xorshift128
{
    uint32_t x = 0, y = 1, z = 1812433254u, w = 1900727103u;  // the words of seed 0

    void SetWords(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    uint32_t Next()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // (n & 0x7fffff) times the float just above 1 / 8388608: 0 to 1, the largest word exactly 1.
    static float ToFloat(uint32_t n)
    {
        const uint32_t bits = 0x34000001u;
        float scale;
        std::memcpy(&scale, &bits, sizeof(scale));
        return static_cast<float>(n & 0x7fffffu) * scale;
    }
    float NextFloat() { return ToFloat(Next()); }
};
