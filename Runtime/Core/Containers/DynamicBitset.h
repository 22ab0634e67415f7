#pragma once
// A run of bits in 32-bit words: bit n lives in word n / 32 at position n % 32. The unused bits of
// the last word stay clear, so whole-word scans never see stray bits.

#include <cstddef>
#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class dynamic_bitset
{
public:
    explicit dynamic_bitset(MemoryLabel label = kMemDynamicArray) : m_Words(label) {}

    // New bits take fill; bits that stay keep their value.
    void resize(size_t bitCount, bool fill = false)
    {
        const size_t oldCount = m_BitCount;
        m_Words.resize_initialized((bitCount + kBitsPerWord - 1) / kBitsPerWord, fill ? ~0u : 0u);
        m_BitCount = bitCount;
        // The rest of the old last word; whole new words were filled above.
        for (size_t bit = oldCount; bit < bitCount && bit % kBitsPerWord != 0; ++bit)
            set(bit, fill);
        ClearUnusedBits();
    }

    size_t size() const { return m_BitCount; }
    size_t num_blocks() const { return m_Words.size(); }
    uint32_t block(size_t index) const { return m_Words[index]; }

    bool test(size_t bit) const { return (m_Words[bit / kBitsPerWord] & Mask(bit)) != 0; }
    void set(size_t bit) { m_Words[bit / kBitsPerWord] |= Mask(bit); }
    void reset(size_t bit) { m_Words[bit / kBitsPerWord] &= ~Mask(bit); }
    void set(size_t bit, bool value) { value ? set(bit) : reset(bit); }
    // Clears every bit.
    void reset()
    {
        for (uint32_t& word : m_Words)
            word = 0;
    }
    bool any() const
    {
        for (uint32_t word : m_Words)
            if (word)
                return true;
        return false;
    }

private:
    static constexpr size_t kBitsPerWord = 32;
    static uint32_t Mask(size_t bit) { return 1u << (bit % kBitsPerWord); }

    void ClearUnusedBits()
    {
        const size_t used = m_BitCount % kBitsPerWord;
        if (used && !m_Words.empty())
            m_Words[m_Words.size() - 1] &= (1u << used) - 1u;
    }

    dynamic_array<uint32_t> m_Words;
    size_t m_BitCount = 0;
};
