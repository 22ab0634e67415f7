/*
 * Keeps gradient keys as bytes with 16-bit times and interpolates them in integer arithmetic. The
 * setters quantize and sort their keys, then ValidateKeyCounts ensures the two keys per list that
 * the lookup needs. Colour and alpha keys share slots but are ordered separately, so code that
 * moves one kind must leave the other's channels alone. Bake merges both time lists and samples
 * Evaluate at each distinct time.
 */
#include "Runtime/Core/Math/GradientNEW.h"

#include <algorithm>
#include <utility>

namespace
{
constexpr uint16_t kGradientEnd = 65535;

// NaN and negative values count as 0.
inline float Saturate(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }
inline uint8_t ToByte(float v) { return static_cast<uint8_t>(Saturate(v) * 255.0f + 0.5f); }
// Rounds to the nearest step: 0.5 becomes 32768.
inline uint16_t ToGradientTime(float t) { return static_cast<uint16_t>(Saturate(t) * 65535.0f + 0.5f); }

// Neighbour-exchange sort that steps back after every swap; swap(i) exchanges entries i and i + 1.
template <class Time, class Swap>
void ExchangeSort(const Time* times, int count, Swap swap)
{
    for (int i = 0; i + 1 < count;)
    {
        // The strict test keeps keys of equal time in their given order and lets the stepping back
        // come to an end. Times 3, 1, 2 become 1, 3, 2 and then 1, 2, 3.
        if (times[i] > times[i + 1])
        {
            swap(i);
            if (i > 0)
                --i;
        }
        else
        {
            ++i;
        }
    }
}

// a + floor((b - a) * k / 256), the byte interpolation of the gradient.
inline uint8_t LerpByte(uint8_t a, uint8_t b, uint32_t k)
{
    const int64_t scaled = (static_cast<int64_t>(b) - a) * static_cast<int64_t>(k);
    // Division truncates towards zero, so negative values are rounded down by hand. From 10 to 9
    // with k = 128, scaled is -128 and step is -1, giving 9; plain division would give 10.
    const int64_t step = scaled >= 0 ? scaled / 256 : -((-scaled + 255) / 256);
    return static_cast<uint8_t>(a + step);
}

// The interpolation factor (0 to 256) of time inside the first key pair that holds it, or false.
bool FindKeyPair(const uint16_t* times, int count, uint32_t time, int& outRight, uint32_t& outK)
{
    if (count < 1)
        return false;
    const uint32_t first = times[0];
    const uint32_t last = times[count - 1];
    const uint32_t clamped = std::min(std::max(time, first), last);
    for (int i = 1; i < count; ++i)
    {
        // Stops at the first key at or after the time. Of keys at 0, 100, 100 and 200, time 100
        // gives the second key's value and time 101 already blends the last two, so equal times
        // make a hard step.
        if (times[i] < clamped)
            continue;
        const uint32_t span = times[i] == times[i - 1] ? 1u : uint32_t(times[i]) - times[i - 1];
        // The difference is at most 65535, so the product still fits in 32 bits. Time 32768
        // between keys at 0 and 65535 gives f = 32768 and a factor of 128.
        const uint32_t f = ((clamped - times[i - 1]) * 65536u) / span;
        outRight = i;
        outK = f >> 8;
        return true;
    }
    return false;
}
}

GradientNEW::GradientNEW() : m_ColorTimes(), m_AlphaTimes(), m_NumColorKeys(2), m_NumAlphaKeys(2)
{
    m_Keys[0] = m_Keys[1] = ColorRGBABytes(255, 255, 255, 255);
    m_ColorTimes[1] = kGradientEnd;
    m_AlphaTimes[1] = kGradientEnd;
}

void GradientNEW::SetColorKeys(const ColorKey* keys, int count)
{
    const int used = count < 0 ? 0 : (count > kMaxKeys ? kMaxKeys : count);
    for (int i = 0; i < used; ++i)
    {
        m_Keys[i].r = ToByte(keys[i].color.r);
        m_Keys[i].g = ToByte(keys[i].color.g);
        m_Keys[i].b = ToByte(keys[i].color.b);
        m_ColorTimes[i] = ToGradientTime(keys[i].time);
    }
    // No keys at all: the fix-up below spreads key 0, which must not be a stale key of before.
    if (used == 0)
        m_Keys[0].r = m_Keys[0].g = m_Keys[0].b = 255;
    m_NumColorKeys = static_cast<uint8_t>(used);
    ExchangeSort(m_ColorTimes, used, [this](int i) {
        std::swap(m_ColorTimes[i], m_ColorTimes[i + 1]);
        // Only r, g and b move; the a in these slots belongs to the alpha keys, which have their
        // own order.
        for (int c = 0; c < 3; ++c)
            std::swap(m_Keys[i][c], m_Keys[i + 1][c]);
    });
    ValidateKeyCounts();
}

void GradientNEW::SetAlphaKeys(const AlphaKey* keys, int count)
{
    const int used = count < 0 ? 0 : (count > kMaxKeys ? kMaxKeys : count);
    for (int i = 0; i < used; ++i)
    {
        m_Keys[i].a = ToByte(keys[i].alpha);
        m_AlphaTimes[i] = ToGradientTime(keys[i].time);
    }
    if (used == 0)
        m_Keys[0].a = 255;
    m_NumAlphaKeys = static_cast<uint8_t>(used);
    ExchangeSort(m_AlphaTimes, used, [this](int i) {
        std::swap(m_AlphaTimes[i], m_AlphaTimes[i + 1]);
        std::swap(m_Keys[i].a, m_Keys[i + 1].a);
    });
    ValidateKeyCounts();
}

void GradientNEW::SetKeys(const ColorKey* colorKeys, int colorCount, const AlphaKey* alphaKeys, int alphaCount)
{
    // The order of the two calls does not matter, as each writes its own channels, times and
    // count.
    SetColorKeys(colorKeys, colorCount);
    SetAlphaKeys(alphaKeys, alphaCount);
}

void GradientNEW::ValidateKeyCounts()
{
    // More than kMaxKeys would index past the key slots.
    if (m_NumColorKeys > kMaxKeys)
        m_NumColorKeys = kMaxKeys;
    if (m_NumAlphaKeys > kMaxKeys)
        m_NumAlphaKeys = kMaxKeys;
    // FindKeyPair needs two entries to form a pair. A lone key loses its own time and holds its
    // value over the whole range.
    if (m_NumColorKeys < 2)
    {
        m_NumColorKeys = 2;
        m_Keys[1].r = m_Keys[0].r;
        m_Keys[1].g = m_Keys[0].g;
        m_Keys[1].b = m_Keys[0].b;
        m_ColorTimes[0] = 0;
        m_ColorTimes[1] = kGradientEnd;
    }
    if (m_NumAlphaKeys < 2)
    {
        m_NumAlphaKeys = 2;
        m_Keys[1].a = m_Keys[0].a;
        m_AlphaTimes[0] = 0;
        m_AlphaTimes[1] = kGradientEnd;
    }
}

ColorRGBABytes GradientNEW::Evaluate(float time) const
{
    const uint32_t t = static_cast<uint32_t>(ToGradientTime(time));
    ColorRGBABytes result(255, 255, 255, 255);

    int right;
    uint32_t k;
    // The loop also fills a, using the colour keys' factor; the alpha lookup must come after it to
    // replace that value.
    if (FindKeyPair(m_ColorTimes, m_NumColorKeys, t, right, k))
        for (int c = 0; c < 4; ++c)
            result[c] = LerpByte(m_Keys[right - 1][c], m_Keys[right][c], k);
    if (FindKeyPair(m_AlphaTimes, m_NumAlphaKeys, t, right, k))
        result.a = LerpByte(m_Keys[right - 1].a, m_Keys[right].a, k);
    return result;
}

void GradientNEW::Bake(BakedGradient& out) const
{
    // Clears the unused stops and the last stop's reciprocal, which has no following span.
    out = BakedGradient();
    // Large enough for both lists, since each count is at most 8.
    uint32_t times[BakedGradient::kMaxStops];
    int count = 0;
    for (int i = 0; i < m_NumColorKeys; ++i)
        times[count++] = m_ColorTimes[i];
    for (int i = 0; i < m_NumAlphaKeys; ++i)
        times[count++] = m_AlphaTimes[i];

    // Each later duplicate is replaced by the list's last time, which is then checked in its place.
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count;)
        {
            if (times[j] == times[i])
                times[j] = times[--count];
            else
                ++j;
        }
    // Joining the lists and filling gaps from the end broke the order. Colour times 0, 65535 with
    // alpha times 0, 30000, 65535 reach this line as 0, 65535, 30000.
    ExchangeSort(times, count, [&times](int i) { std::swap(times[i], times[i + 1]); });

    for (int k = 0; k < count; ++k)
    {
        out.times[k] = times[k];
        // Evaluate rounds this back to the same 16-bit time, so a stop samples exactly its key's
        // position.
        out.colors[k] = Evaluate(static_cast<float>(times[k]) / 65535.0f);
    }
    for (int k = 0; k + 1 < count; ++k)
    {
        const uint32_t span = times[k + 1] - times[k];
        // A span of 65535 gives 256 + 1 = 257.
        out.reciprocalSpans[k] = 16777216u / (span == 0 ? 1u : span) + 1u;
    }
    out.stopCount = static_cast<uint32_t>(count);
}
