#pragma once
// 32-bit colour, one byte per channel (0 to 255). Stored as one little-endian word "rgba" (r in the
// lowest byte) under the type name "ColorRGBA".

#include <cstdint>

// Word-aligned so that the stored word can be read in place.
struct alignas(4) ColorRGBABytes
{
    uint8_t r, g, b, a;

    constexpr ColorRGBABytes() : r(0), g(0), b(0), a(0) {}
    constexpr ColorRGBABytes(uint8_t inR, uint8_t inG, uint8_t inB, uint8_t inA) : r(inR), g(inG), b(inB), a(inA) {}

    // Each channel clamped to [0, 1], times 255, plus 0.5, truncated: how a float colour from
    // scripts is stored as bytes.
    static ColorRGBABytes FromFloats(float r, float g, float b, float a)
    {
        return ColorRGBABytes(ToByte(r), ToByte(g), ToByte(b), ToByte(a));
    }
    static uint8_t ToByte(float v)
    {
        // NaN fails both tests and becomes 0.
        const float clamped = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
        return uint8_t(clamped * 255.0f + 0.5f);
    }

    uint32_t GetUInt32() const
    {
        return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16) | (uint32_t(a) << 24);
    }
    void SetUInt32(uint32_t rgba)
    {
        r = uint8_t(rgba);
        g = uint8_t(rgba >> 8);
        b = uint8_t(rgba >> 16);
        a = uint8_t(rgba >> 24);
    }

    static const char* GetTypeString() { return "ColorRGBA"; }
    // Transferred in place, so that visitors recording field addresses see the colour itself. The
    // members are bytes (character types), which may alias the word; the platforms are
    // little-endian, so the word's lowest byte is r.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(*reinterpret_cast<uint32_t*>(this), "rgba");
    }

    uint8_t& operator[](int i) { return (&r)[i]; }
    uint8_t operator[](int i) const { return (&r)[i]; }

    bool operator==(const ColorRGBABytes& c) const { return r == c.r && g == c.g && b == c.b && a == c.a; }
    bool operator!=(const ColorRGBABytes& c) const { return !(*this == c); }
};

static_assert(sizeof(ColorRGBABytes) == 4 && alignof(ColorRGBABytes) == 4, "stored as one 32-bit word");
