#pragma once
// Bit-packed arrays of floats quantised over their range, of unsigned integers in just enough bits
// for their largest value, and of unit quaternions in 32 bits each. Item k of bit size b starts at
// bit k * b; item bits go from least to most significant and each byte fills from its least
// significant bit. A vector of n items holds (n * b + 7) / 8 bytes.
//
// The unpack operations read only what the vector holds: a read vector must pass HasItems first,
// which callers use to turn short or damaged data into an error.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Core/Serialize/SerializeTraits.h"

class PackedBitVector
{
public:
    static constexpr int kMaxBitSize = 32;

    // Packs chunkCount * itemsPerChunk floats; chunk k starts chunkStride bytes after chunk k - 1.
    // With adjustBitSize the bit size grows by ceil(log2(range)), so a wider range keeps its
    // precision.
    void PackFloats(const float* source, int itemsPerChunk, int chunkStride, int chunkCount, int bitSize,
                    bool adjustBitSize);
    // From item firstItem on; chunkCount -1 unpacks every whole chunk that follows.
    void UnpackFloats(float* destination, int itemsPerChunk, int chunkStride, int firstItem, int chunkCount) const;

    void PackInts(const uint32_t* source, uint32_t count);
    void PackInts(const uint16_t* source, uint32_t count);
    // The first count items (at most the vector's); items wider than 16 bits keep their low bits.
    void UnpackInts(uint32_t* destination, uint32_t count) const;
    void UnpackInts(uint16_t* destination, uint32_t count) const;

    void PackQuaternions(const Quaternionf* source, uint32_t count);
    void UnpackQuaternions(Quaternionf* destination, uint32_t count) const;

    // The bit size is at most 32, the bytes hold every item and there are at least count items.
    bool HasItems(uint64_t count) const;
    // As HasItems for a quaternion vector, whose items are 32 bits each.
    bool HasQuaternions(uint64_t count) const;
    bool IsEmpty() const { return m_NumItems == 0 && m_Data.empty(); }

    static uint64_t ByteCount(uint64_t count, int bitSize) { return (count * uint64_t(bitSize) + 7) / 8; }

    uint32_t m_NumItems = 0;
    float m_Range = 0;
    float m_Start = 0;
    std::vector<uint8_t> m_Data;
    uint8_t m_BitSize = 0;

private:
    template <typename T>
    void PackIntegers(const T* source, uint32_t count);
    template <typename T>
    void UnpackIntegers(T* destination, uint32_t count) const;
};

// The stored forms share the type name; the float form alone carries range and start, the
// quaternion form no bit size.
struct PackedFloatVector : PackedBitVector
{
    DECLARE_SERIALIZE(PackedBitVector)
};

struct PackedIntVector : PackedBitVector
{
    DECLARE_SERIALIZE(PackedBitVector)
};

struct PackedQuatVector : PackedBitVector
{
    DECLARE_SERIALIZE(PackedBitVector)
};

template <class TransferFunction>
void PackedFloatVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Range);
    TRANSFER(m_Start);
    TRANSFER(m_Data);
    transfer.Align();
    TRANSFER(m_BitSize);
    transfer.Align();
}

template <class TransferFunction>
void PackedIntVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Data);
    transfer.Align();
    TRANSFER(m_BitSize);
    transfer.Align();
}

template <class TransferFunction>
void PackedQuatVector::Transfer(TransferFunction& transfer)
{
    TRANSFER(m_NumItems);
    TRANSFER(m_Data);
    transfer.Align();
    transfer.Align();
}
