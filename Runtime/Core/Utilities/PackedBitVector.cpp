#include "Runtime/Core/Utilities/PackedBitVector.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Both move a byte's worth of bits at a time: an item of b bits touches at most b / 8 + 2 bytes.
class BitWriter
{
public:
    explicit BitWriter(std::vector<uint8_t>& data) : m_Data(data) {}
    void Write(uint32_t value, int bits)
    {
        uint64_t rest = bits < 32 ? value & ((1u << bits) - 1u) : value;
        while (bits > 0)
        {
            const int shift = int(m_Bit & 7);
            const int taken = std::min(8 - shift, bits);
            m_Data[m_Bit >> 3] |= uint8_t((rest & ((1u << taken) - 1u)) << shift);
            rest >>= taken;
            bits -= taken;
            m_Bit += uint64_t(taken);
        }
    }

private:
    std::vector<uint8_t>& m_Data;
    uint64_t m_Bit = 0;
};

class BitReader
{
public:
    BitReader(const std::vector<uint8_t>& data, uint64_t firstBit) : m_Data(data), m_Bit(firstBit) {}
    uint32_t Read(int bits)
    {
        const uint64_t byte = m_Bit >> 3;
        // An item of at most 32 bits lies within the 8 bytes from its first one.
        if (byte + 8 <= m_Data.size())
        {
            uint64_t window;
            std::memcpy(&window, m_Data.data() + byte, sizeof(window));
            window >>= (m_Bit & 7);
            m_Bit += uint64_t(bits);
            return uint32_t(bits < 32 ? window & ((uint64_t(1) << bits) - 1) : window);
        }
        uint64_t value = 0;
        int filled = 0;
        while (filled < bits)
        {
            const int shift = int(m_Bit & 7);
            const int taken = std::min(8 - shift, bits - filled);
            value |= uint64_t((m_Data[m_Bit >> 3] >> shift) & ((1u << taken) - 1u)) << filled;
            filled += taken;
            m_Bit += uint64_t(taken);
        }
        return uint32_t(value);
    }

private:
    const std::vector<uint8_t>& m_Data;
    uint64_t m_Bit;
};

double MaxCode(int bits)
{
    return double((uint64_t(1) << bits) - 1);
}

// Clamps to [0, 1]; not-a-number becomes 0, so every code is in range.
float Unit(float x)
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

uint32_t Quantise(float unit, int bits)
{
    return uint32_t(std::min(double(Unit(unit)) * MaxCode(bits), MaxCode(bits)));
}

template <typename T>
uint32_t BitLength(T value)
{
    int bits = 0;
    for (uint64_t v = value; v != 0; v >>= 1)
        ++bits;
    return uint32_t(bits);
}

// The quaternion's stored component widths: 9 bits after the largest, 10 for the others.
int ComponentBits(int component, int largest)
{
    return component == (largest + 1) % 4 ? 9 : 10;
}
} // namespace

void PackedBitVector::PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount,
                                 int bitSize, bool adjustBitSize)
{
    float minimum = std::numeric_limits<float>::infinity();
    float maximum = -std::numeric_limits<float>::infinity();
    const uint8_t* chunk = reinterpret_cast<const uint8_t*>(source);
    for (int c = 0; c < chunkCount; ++c, chunk += chunkStride)
    {
        const float* items = reinterpret_cast<const float*>(chunk);
        for (int i = 0; i < itemsPerChunk; ++i)
        {
            minimum = std::min(minimum, items[i]);
            maximum = std::max(maximum, items[i]);
        }
    }
    m_Range = maximum - minimum;
    m_Start = minimum;
    if (adjustBitSize && m_Range > 0.0f && std::isfinite(m_Range))
        bitSize += int(std::ceil(std::log2(m_Range)));
    bitSize = std::clamp(bitSize, 0, kMaxBitSize);
    m_BitSize = uint8_t(bitSize);
    m_NumItems = uint32_t(std::max(0, chunkCount * itemsPerChunk));
    m_Data.assign(size_t(ByteCount(m_NumItems, bitSize)), 0);

    BitWriter writer(m_Data);
    const float scale = 1.0f / m_Range;
    chunk = reinterpret_cast<const uint8_t*>(source);
    for (int c = 0; c < chunkCount; ++c, chunk += chunkStride)
    {
        const float* items = reinterpret_cast<const float*>(chunk);
        for (int i = 0; i < itemsPerChunk; ++i)
            writer.Write(m_Range == 0.0f ? 0u : Quantise((items[i] - m_Start) * scale, bitSize), bitSize);
    }
}

void PackedBitVector::UnpackFloats(float* destination, int itemsPerChunk, int chunkStride, int firstItem,
                                   int chunkCount) const
{
    if (itemsPerChunk <= 0 || firstItem < 0 || uint32_t(firstItem) >= m_NumItems)
        return;
    const uint32_t available = (m_NumItems - uint32_t(firstItem)) / uint32_t(itemsPerChunk);
    const uint32_t chunks = chunkCount < 0 ? available : std::min(available, uint32_t(chunkCount));
    const int bits = std::min<int>(m_BitSize, kMaxBitSize);
    const float scale = (1.0f / m_Range) * float(MaxCode(bits));
    BitReader reader(m_Data, uint64_t(firstItem) * uint64_t(bits));
    uint8_t* chunk = reinterpret_cast<uint8_t*>(destination);
    const bool constant = m_Range == 0.0f;
    for (uint32_t c = 0; c < chunks; ++c, chunk += chunkStride)
    {
        float* items = reinterpret_cast<float*>(chunk);
        for (int i = 0; i < itemsPerChunk; ++i)
            items[i] = constant ? m_Start : float(reader.Read(bits)) / scale + m_Start;
    }
}

template <typename T>
void PackedBitVector::PackIntegers(const T* source, uint32_t count)
{
    T maximum = 0;
    for (uint32_t i = 0; i < count; ++i)
        maximum = std::max(maximum, source[i]);
    m_NumItems = count;
    m_BitSize = uint8_t(BitLength(maximum));
    m_Data.assign(size_t(ByteCount(count, m_BitSize)), 0);
    BitWriter writer(m_Data);
    for (uint32_t i = 0; i < count; ++i)
        writer.Write(source[i], m_BitSize);
}

template <typename T>
void PackedBitVector::UnpackIntegers(T* destination, uint32_t count) const
{
    const int bits = std::min<int>(m_BitSize, kMaxBitSize);
    BitReader reader(m_Data, 0);
    count = std::min(count, m_NumItems);
    for (uint32_t i = 0; i < count; ++i)
        destination[i] = T(reader.Read(bits));
}

void PackedBitVector::PackInts(const uint32_t* source, uint32_t count)
{
    PackIntegers(source, count);
}

void PackedBitVector::PackInts(const uint16_t* source, uint32_t count)
{
    PackIntegers(source, count);
}

void PackedBitVector::UnpackInts(uint32_t* destination, uint32_t count) const
{
    UnpackIntegers(destination, count);
}

void PackedBitVector::UnpackInts(uint16_t* destination, uint32_t count) const
{
    UnpackIntegers(destination, count);
}

void PackedBitVector::PackQuaternions(const Quaternionf* source, uint32_t count)
{
    m_NumItems = count;
    m_BitSize = 32;
    m_Range = 0;
    m_Start = 0;
    m_Data.assign(size_t(count) * 4, 0);
    BitWriter writer(m_Data);
    for (uint32_t q = 0; q < count; ++q)
    {
        const Quaternionf& rotation = source[q];
        int largest = 0;
        for (int c = 1; c < 4; ++c)
            if (std::fabs(rotation[c]) > std::fabs(rotation[largest]))
                largest = c;
        writer.Write(uint32_t(largest) | (rotation[largest] < 0.0f ? 4u : 0u), 3);
        for (int c = 0; c < 4; ++c)
            if (c != largest)
                writer.Write(Quantise((rotation[c] + 1.0f) * 0.5f, ComponentBits(c, largest)),
                             ComponentBits(c, largest));
    }
}

void PackedBitVector::UnpackQuaternions(Quaternionf* destination, uint32_t count) const
{
    BitReader reader(m_Data, 0);
    count = std::min(count, m_NumItems);
    for (uint32_t q = 0; q < count; ++q)
    {
        const uint32_t header = reader.Read(3);
        const int largest = int(header & 3u);
        Quaternionf& rotation = destination[q];
        float sum = 0.0f;
        for (int c = 0; c < 4; ++c)
        {
            if (c == largest)
                continue;
            const int bits = ComponentBits(c, largest);
            rotation[c] = float(double(reader.Read(bits)) / (MaxCode(bits) * 0.5) - 1.0);
            sum += rotation[c] * rotation[c];
        }
        // Damaged codes may add up past 1; the rotation then keeps a zero largest component.
        const float largestValue = std::sqrt(std::max(0.0f, 1.0f - sum));
        rotation[largest] = (header & 4u) != 0 ? -largestValue : largestValue;
    }
}

bool PackedBitVector::HasItems(uint64_t count) const
{
    return m_BitSize <= kMaxBitSize && m_NumItems >= count && m_Data.size() >= ByteCount(m_NumItems, m_BitSize);
}

bool PackedBitVector::HasQuaternions(uint64_t count) const
{
    return m_NumItems >= count && m_Data.size() >= uint64_t(m_NumItems) * 4;
}
