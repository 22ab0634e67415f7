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

// A channel as one multiplication: shift(p, k) is the upper half of p * 2^(32 + k) in 64 bits. A
// multiply is one cheap instruction where variable shifts are not; k = -32 (a channel the layout
// lacks) and k = 32 give 0, as every shift by 32 or more does.
struct ChannelShift
{
    uint64_t factor;
    uint32_t mask;

    ChannelShift(const BlitChannel& channel, uint32_t mask_)
        : factor(FactorFor(32 + static_cast<int>(channel.leftShift) - static_cast<int>(channel.rightShift))),
          mask(mask_)
    {
    }
    explicit ChannelShift(const BlitChannel& channel) : ChannelShift(channel, channel.mask) {}
    // Shifts the other way: puts a value back where the channel came from.
    static ChannelShift Inverse(const BlitChannel& channel)
    {
        return ChannelShift(BlitChannel{channel.rightShift, channel.leftShift, channel.mask});
    }

    uint32_t Apply(uint32_t pixel) const { return static_cast<uint32_t>((pixel * factor) >> 32) & mask; }

private:
    static uint64_t FactorFor(int shift) { return shift >= 0 && shift < 64 ? uint64_t(1) << shift : 0; }
};
