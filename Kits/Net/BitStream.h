#pragma once
// A stream of bits: values are appended with no padding, the first bit written into a byte is
// its most significant, and integers and floats go in big-endian byte order. Reads never pass
// the bits written: a read that would returns false and leaves the read offset where it was.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace NetKit
{
class BitStream
{
public:
    BitStream() = default;
    // A copy of the bytes, all of them readable.
    BitStream(const uint8_t* data, size_t lengthInBytes);

    // Forgets everything written; the read offset goes back to 0 too.
    void Reset();
    void ResetReadPointer() { m_ReadOffset = 0; }

    // The low numberOfBits of input: whole bytes first, then the remaining bits as the low bits
    // of the last byte (right-aligned).
    void WriteBits(const uint8_t* input, size_t numberOfBits);
    void Write0() { WriteBit(false); }
    void Write1() { WriteBit(true); }
    void WriteBit(bool bit);
    void Write(bool value) { WriteBit(value); }
    void Write(uint8_t value) { WriteBits(&value, 8); }
    void Write(int8_t value) { Write(uint8_t(value)); }
    void Write(uint16_t value);
    void Write(int16_t value) { Write(uint16_t(value)); }
    void Write(uint32_t value);
    void Write(int32_t value) { Write(uint32_t(value)); }
    void Write(uint64_t value);
    void Write(float value);
    void WriteBytes(const void* input, size_t length);
    void Write(const BitStream& other);

    bool ReadBits(uint8_t* output, size_t numberOfBits);
    bool ReadBit(bool& bit);
    bool Read(bool& value) { return ReadBit(value); }
    bool Read(uint8_t& value) { return ReadBits(&value, 8); }
    bool Read(int8_t& value);
    bool Read(uint16_t& value);
    bool Read(int16_t& value);
    bool Read(uint32_t& value);
    bool Read(int32_t& value);
    bool Read(uint64_t& value);
    bool Read(float& value);
    bool ReadBytes(void* output, size_t length);
    bool IgnoreBits(size_t numberOfBits);

    const uint8_t* GetData() const { return m_Data.data(); }
    size_t GetNumberOfBitsUsed() const { return m_BitsUsed; }
    size_t GetNumberOfBytesUsed() const { return (m_BitsUsed + 7) / 8; }
    size_t GetReadOffset() const { return m_ReadOffset; }
    // Refused (false) past the bits written.
    bool SetReadOffset(size_t offset);
    size_t GetNumberOfUnreadBits() const { return m_BitsUsed - m_ReadOffset; }

private:
    std::vector<uint8_t> m_Data;
    size_t m_BitsUsed = 0;
    size_t m_ReadOffset = 0;
};
}  // namespace NetKit
