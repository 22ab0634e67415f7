#include "Runtime/Core/Utilities/MurmurHash.h"

#include <cstring>

namespace
{
constexpr uint64_t kMultiplier64 = 0xC6A4A7935BD1E995ull;
constexpr int kShift64 = 47;
constexpr uint32_t kMultiplier32 = 0x5BD1E995u;
constexpr int kShift32 = 24;

// The data may be unaligned; memcpy reads it as the processor's little-endian words.
template <class Word>
Word ReadWord(const unsigned char* bytes)
{
    Word word;
    memcpy(&word, bytes, sizeof(word));
    return word;
}

void Mix2A(uint32_t& h, uint32_t k)
{
    k *= kMultiplier32;
    k ^= k >> kShift32;
    k *= kMultiplier32;
    h *= kMultiplier32;
    h ^= k;
}
}

uint64_t MurmurHash64A(const void* bytes, size_t length, uint64_t seed)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    uint64_t h = seed ^ (static_cast<uint64_t>(length) * kMultiplier64);
    const unsigned char* const end = data + (length & ~size_t(7));
    for (; data != end; data += 8)
    {
        uint64_t k = ReadWord<uint64_t>(data);
        k *= kMultiplier64;
        k ^= k >> kShift64;
        k *= kMultiplier64;
        h ^= k;
        h *= kMultiplier64;
    }
    const size_t tail = length & 7;
    if (tail != 0)
    {
        for (size_t i = tail; i-- > 0;)
            h ^= static_cast<uint64_t>(data[i]) << (8 * i);
        h *= kMultiplier64;
    }
    h ^= h >> kShift64;
    h *= kMultiplier64;
    h ^= h >> kShift64;
    return h;
}

uint32_t MurmurHash2A(const void* bytes, size_t length, uint32_t seed)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    uint32_t h = seed;
    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, data += 4)
        Mix2A(h, ReadWord<uint32_t>(data));
    uint32_t t = 0;
    for (size_t i = remaining; i-- > 0;)
        t ^= static_cast<uint32_t>(data[i]) << (8 * i);
    Mix2A(h, t);
    Mix2A(h, static_cast<uint32_t>(length));
    h ^= h >> 13;
    h *= kMultiplier32;
    h ^= h >> 15;
    return h;
}

uint32_t MurmurHash2(const void* bytes, size_t length, uint32_t seed)
{
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    size_t remaining = length;
    for (; remaining >= 4; remaining -= 4, data += 4)
        Mix2A(h, ReadWord<uint32_t>(data));
    if (remaining != 0)
    {
        for (size_t i = remaining; i-- > 0;)
            h ^= static_cast<uint32_t>(data[i]) << (8 * i);
        h *= kMultiplier32;
    }
    h ^= h >> 13;
    h *= kMultiplier32;
    h ^= h >> 15;
    return h;
}
