#pragma once
// Keywords tag the compiled variants of a program ("SHADOWS_DEPTH", "LIGHTMAP_ON", ...). Names are
// interned into indices 0 to 63 so that a set of them is a 64-bit mask; the global set picks the
// variant of every program that runs.

#include <cstdint>

typedef int ShaderKeyword;
// What a name gets once 64 are known: it belongs to no set.
constexpr ShaderKeyword kNoShaderKeyword = 64;
constexpr int kMaxShaderKeywords = 64;

class ShaderKeywordSet
{
public:
    void Enable(ShaderKeyword keyword)
    {
        if (IsIndex(keyword))
            m_Bits[keyword >> 5] |= 1u << (keyword & 31);
    }
    void Disable(ShaderKeyword keyword)
    {
        if (IsIndex(keyword))
            m_Bits[keyword >> 5] &= ~(1u << (keyword & 31));
    }
    bool IsEnabled(ShaderKeyword keyword) const
    {
        return IsIndex(keyword) && (m_Bits[keyword >> 5] & (1u << (keyword & 31))) != 0;
    }
    void Reset() { m_Bits[0] = m_Bits[1] = 0; }
    void Union(const ShaderKeywordSet& other)
    {
        m_Bits[0] |= other.m_Bits[0];
        m_Bits[1] |= other.m_Bits[1];
    }
    uint32_t GetWord(int word) const { return m_Bits[word]; }
    uint64_t GetMask() const { return uint64_t(m_Bits[0]) | (uint64_t(m_Bits[1]) << 32); }
    void SetMask(uint64_t mask)
    {
        m_Bits[0] = uint32_t(mask);
        m_Bits[1] = uint32_t(mask >> 32);
    }

    bool operator==(const ShaderKeywordSet& other) const
    {
        return m_Bits[0] == other.m_Bits[0] && m_Bits[1] == other.m_Bits[1];
    }
    bool operator!=(const ShaderKeywordSet& other) const { return !(*this == other); }

private:
    static bool IsIndex(ShaderKeyword keyword) { return keyword >= 0 && keyword < kMaxShaderKeywords; }

    uint32_t m_Bits[2] = {0, 0};
};

// The index of a name, added when new; kNoShaderKeyword once the registry is full. The first call
// registers the built-in names at their fixed indices.
ShaderKeyword CreateShaderKeyword(const char* name);
// Also clears the global set: its indices name nothing in the next registry.
void CleanupShaderKeywords();

// A name's index kept between calls, looked up again once the registry has started again and
// handed its indices out anew. For names without a fixed index that are set on every draw.
class CachedShaderKeyword
{
public:
    explicit CachedShaderKeyword(const char* name) : m_Name(name) {}
    ShaderKeyword Get();

private:
    const char* m_Name;
    ShaderKeyword m_Keyword = kNoShaderKeyword;
    int m_Generation = -1;
};

// The keywords enabled for drawing now.
ShaderKeywordSet& GetGlobalShaderKeywordSet();
