/*
 * Packs values into a byte vector bit by bit and reads them back in the same order. The wider
 * writes and reads are reduced to big-endian bytes and go through WriteBits and ReadBits, which
 * copy whole bytes when the position is aligned and otherwise move single bits. Two positions,
 * counted in bits, are shared by all methods: the end of the written data and the read offset,
 * which never passes it.
 */
#include "Kits/Net/BitStream.h"

#include <cstring>

namespace NetKit
{
BitStream::BitStream(const uint8_t* data, size_t lengthInBytes) : m_Data(data, data + lengthInBytes)
{
    m_BitsUsed = lengthInBytes * 8;
}

void BitStream::Reset()
{
    m_Data.clear();
    m_BitsUsed = 0;
    m_ReadOffset = 0;
}

void BitStream::WriteBit(bool bit)
{
    // A new zero byte starts at each multiple of 8, so the last byte is the one being filled and
    // its unused low bits stay 0.
    if (m_BitsUsed % 8 == 0)
        m_Data.push_back(0);
    // With 3 bits used the mask is 0x80 >> 3 = 0x10, the fourth bit from the top.
    if (bit)
        m_Data.back() |= uint8_t(0x80u >> (m_BitsUsed % 8));
    ++m_BitsUsed;
}

void BitStream::WriteBits(const uint8_t* input, size_t numberOfBits)
{
    if (m_BitsUsed % 8 == 0 && numberOfBits % 8 == 0)
    {
        m_Data.insert(m_Data.end(), input, input + numberOfBits / 8);
        m_BitsUsed += numberOfBits;
        return;
    }
    for (size_t i = 0; i < numberOfBits; ++i)
    {
        const size_t byte = i / 8;
        // For 11 bits, byte 0 gives bits 7 to 0; byte 1 has 3 left and gives bits 2, 1 and 0.
        const size_t bitsInByte = numberOfBits - byte * 8 < 8 ? numberOfBits - byte * 8 : 8;
        const size_t bit = bitsInByte - 1 - i % 8;
        WriteBit((input[byte] >> bit) & 1);
    }
}

void BitStream::Write(uint16_t value)
{
    const uint8_t bytes[2] = {uint8_t(value >> 8), uint8_t(value)};
    WriteBits(bytes, 16);
}

void BitStream::Write(uint32_t value)
{
    const uint8_t bytes[4] = {uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value)};
    WriteBits(bytes, 32);
}

void BitStream::Write(uint64_t value)
{
    Write(uint32_t(value >> 32));
    Write(uint32_t(value));
}

void BitStream::Write(float value)
{
    uint32_t bits;
    memcpy(&bits, &value, 4);
    Write(bits);
}

void BitStream::WriteBytes(const void* input, size_t length)
{
    WriteBits(static_cast<const uint8_t*>(input), length * 8);
}

void BitStream::Write(const BitStream& other)
{
    const size_t whole = other.m_BitsUsed / 8;
    WriteBits(other.GetData(), whole * 8);
    // The other stream's last partial byte is filled from the top, while WriteBits expects it
    // right-aligned, so these bits are copied singly.
    for (size_t i = whole * 8; i < other.m_BitsUsed; ++i)
        WriteBit((other.m_Data[i / 8] >> (7 - i % 8)) & 1);
}

bool BitStream::ReadBits(uint8_t* output, size_t numberOfBits)
{
    // Checked before anything is touched, so a refused read changes neither output nor offset.
    if (numberOfBits > GetNumberOfUnreadBits())
        return false;
    if (m_ReadOffset % 8 == 0 && numberOfBits % 8 == 0)
    {
        memcpy(output, m_Data.data() + m_ReadOffset / 8, numberOfBits / 8);
        m_ReadOffset += numberOfBits;
        return true;
    }
    // The loop only sets bits, so the output must start as zeros; 11 bits clear 2 bytes.
    memset(output, 0, (numberOfBits + 7) / 8);
    for (size_t i = 0; i < numberOfBits; ++i)
    {
        const bool bit = (m_Data[m_ReadOffset / 8] >> (7 - m_ReadOffset % 8)) & 1;
        ++m_ReadOffset;
        const size_t byte = i / 8;
        const size_t bitsInByte = numberOfBits - byte * 8 < 8 ? numberOfBits - byte * 8 : 8;
        if (bit)
            output[byte] |= uint8_t(1u << (bitsInByte - 1 - i % 8));
    }
    return true;
}

bool BitStream::ReadBit(bool& bit)
{
    if (m_ReadOffset >= m_BitsUsed)
        return false;
    bit = (m_Data[m_ReadOffset / 8] >> (7 - m_ReadOffset % 8)) & 1;
    ++m_ReadOffset;
    return true;
}

bool BitStream::Read(int8_t& value)
{
    uint8_t raw;
    if (!Read(raw))
        return false;
    value = int8_t(raw);
    return true;
}

bool BitStream::Read(uint16_t& value)
{
    uint8_t bytes[2];
    if (!ReadBits(bytes, 16))
        return false;
    value = uint16_t(bytes[0] << 8 | bytes[1]);
    return true;
}

bool BitStream::Read(int16_t& value)
{
    uint16_t raw;
    if (!Read(raw))
        return false;
    value = int16_t(raw);
    return true;
}

bool BitStream::Read(uint32_t& value)
{
    uint8_t bytes[4];
    if (!ReadBits(bytes, 32))
        return false;
    value = uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
    return true;
}

bool BitStream::Read(int32_t& value)
{
    uint32_t raw;
    if (!Read(raw))
        return false;
    value = int32_t(raw);
    return true;
}

bool BitStream::Read(uint64_t& value)
{
    // Checked for both halves at once: with 40 bits left, the first half would otherwise be
    // consumed before the second failed.
    if (GetNumberOfUnreadBits() < 64)
        return false;
    uint32_t high, low;
    Read(high);
    Read(low);
    value = uint64_t(high) << 32 | low;
    return true;
}

bool BitStream::Read(float& value)
{
    uint32_t bits;
    if (!Read(bits))
        return false;
    memcpy(&value, &bits, 4);
    return true;
}

bool BitStream::ReadBytes(void* output, size_t length)
{
    return ReadBits(static_cast<uint8_t*>(output), length * 8);
}

bool BitStream::IgnoreBits(size_t numberOfBits)
{
    if (numberOfBits > GetNumberOfUnreadBits())
        return false;
    m_ReadOffset += numberOfBits;
    return true;
}

bool BitStream::SetReadOffset(size_t offset)
{
    // An offset equal to the bits written is allowed and leaves nothing to read.
    if (offset > m_BitsUsed)
        return false;
    m_ReadOffset = offset;
    return true;
}
}  // namespace NetKit
