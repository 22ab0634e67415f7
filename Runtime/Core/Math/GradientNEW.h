#pragma once
// Colour gradient of particles and scripts: up to eight colour keys and eight alpha keys with 16-bit
// times (0 = start, 65535 = end), kept as bytes. Key i's colour is the r, g, b of slot i; alpha key
// i's value is the a of slot i.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"

// Stops for the particle system's 16.16 fixed-point interpolation.
struct BakedGradient
{
    static constexpr int kMaxStops = 16;

    ColorRGBABytes colors[kMaxStops];
    uint32_t times[kMaxStops];
    // 16777216 / (times[k + 1] - times[k]) + 1.
    uint32_t reciprocalSpans[kMaxStops];
    uint32_t stopCount;
};

class GradientNEW
{
public:
    static constexpr int kMaxKeys = 8;

    struct ColorKey
    {
        ColorRGBA color;
        float time;
    };
    struct AlphaKey
    {
        float alpha;
        float time;
    };

    // Opaque white from time 0 to 65535: two colour and two alpha keys.
    GradientNEW();

    static const char* GetTypeString() { return "GradientNEW"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kKeyNames[kMaxKeys] = {"key0", "key1", "key2", "key3",
                                                        "key4", "key5", "key6", "key7"};
        static const char* const kColorTimeNames[kMaxKeys] = {"ctime0", "ctime1", "ctime2", "ctime3",
                                                              "ctime4", "ctime5", "ctime6", "ctime7"};
        static const char* const kAlphaTimeNames[kMaxKeys] = {"atime0", "atime1", "atime2", "atime3",
                                                              "atime4", "atime5", "atime6", "atime7"};
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_Keys[i], kKeyNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_ColorTimes[i], kColorTimeNames[i]);
        for (int i = 0; i < kMaxKeys; ++i)
            transfer.Transfer(m_AlphaTimes[i], kAlphaTimeNames[i]);
        transfer.Transfer(m_NumColorKeys, "m_NumColorKeys");
        transfer.Transfer(m_NumAlphaKeys, "m_NumAlphaKeys");
        transfer.Align();
        // Stored counts come from outside; gradients built through the setters pass unchanged.
        ValidateKeyCounts();
    }

    // At most kMaxKeys keys are used; channels and times are clamped to [0, 1]; colour keys are
    // sorted by time. Fewer than two keys give two keys of the first key's value at 0 and 65535;
    // no keys at all give opaque white in that channel.
    void SetColorKeys(const ColorKey* keys, int count);
    void SetAlphaKeys(const AlphaKey* keys, int count);
    void SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount);

    // time in 0 .. 1; colour and alpha are each interpolated between the neighbouring keys of their
    // own list in 8-bit fixed point, clamped to the first and last key.
    ColorRGBABytes Evaluate(float time) const;
    void Bake(BakedGradient& out) const;

    const ColorRGBABytes& GetKey(int index) const { return m_Keys[index]; }
    uint16_t GetColorTime(int index) const { return m_ColorTimes[index]; }
    uint16_t GetAlphaTime(int index) const { return m_AlphaTimes[index]; }
    int GetNumColorKeys() const { return m_NumColorKeys; }
    int GetNumAlphaKeys() const { return m_NumAlphaKeys; }

private:
    void ValidateKeyCounts();

    ColorRGBABytes m_Keys[kMaxKeys];
    uint16_t m_ColorTimes[kMaxKeys];
    uint16_t m_AlphaTimes[kMaxKeys];
    uint8_t m_NumColorKeys;
    uint8_t m_NumAlphaKeys;
};
