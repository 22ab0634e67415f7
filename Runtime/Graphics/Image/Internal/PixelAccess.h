#pragma once
// Pixel reads and writes as little-endian numbers of 1 to 4 bytes, and the shift helpers that the
// converters share.

#include <cstdint>
#include <cstring>

#include "Runtime/Graphics/Image/PixelBlitter.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "pixels are read as little-endian numbers");

template <int Bytes>
inline uint32_t ReadPixel(const uint8_t* p)
{
    static_assert(Bytes >= 1 && Bytes <= 4, "pixels are 1 to 4 bytes");
    if constexpr (Bytes == 1)
        return p[0];
    else if constexpr (Bytes == 2)
    {
        uint16_t value;
        std::memcpy(&value, p, 2);
        return value;
    }
    else if constexpr (Bytes == 3)
        return p[0] | (p[1] << 8) | (p[2] << 16);
    else
    {
        uint32_t value;
        std::memcpy(&value, p, 4);
        return value;
    }
}

template <int Bytes>
inline void WritePixel(uint8_t* p, uint32_t value)
{
    static_assert(Bytes >= 1 && Bytes <= 4, "pixels are 1 to 4 bytes");
    if constexpr (Bytes == 1)
        p[0] = static_cast<uint8_t>(value);
    else if constexpr (Bytes == 2)
    {
        uint16_t half = static_cast<uint16_t>(value);
        std::memcpy(p, &half, 2);
    }
    else if constexpr (Bytes == 3)
    {
        p[0] = static_cast<uint8_t>(value);
        p[1] = static_cast<uint8_t>(value >> 8);
        p[2] = static_cast<uint8_t>(value >> 16);
    }
    else
        std::memcpy(p, &value, 4);
}

// Index of the highest set bit plus one; 0 for an empty mask.
inline int MaskTop(uint32_t mask)
{
    return mask ? 32 - __builtin_clz(mask) : 0;
}

// Left by k when k > 0, logically right by -k otherwise; 32 or more gives 0.
inline uint32_t ShiftBy(uint32_t value, int k)
{
    if (k >= 32 || k <= -32)
        return 0;
    return k > 0 ? value << k : value >> -k;
}

inline BlitChannel ChannelForShift(int k, uint32_t mask)
{
    return BlitChannel{static_cast<uint32_t>(k > 0 ? k : 0), static_cast<uint32_t>(k < 0 ? -k : 0), mask};
}

// Widened to 64 bits so that a right shift of 32 (an absent channel) is defined and gives 0.
inline uint32_t ApplyChannel(const BlitChannel& channel, uint32_t pixel)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(pixel) << channel.leftShift) >> channel.rightShift) &
           channel.mask;
}

// The inverse placement: puts an 8-bit window value back where the channel lives.
inline uint32_t UnapplyChannel(const BlitChannel& channel, uint32_t value)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(value) << channel.rightShift) >> channel.leftShift) &
           channel.mask;
}
