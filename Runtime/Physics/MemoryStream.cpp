/*
 * Keeps one byte buffer with separate read and write positions, so stored bytes can be read back
 * without a rewind. The typed reads and stores copy raw bytes through readBuffer and storeBuffer,
 * so values keep the machine's byte order. A store may replace the buffer, so a pointer from
 * GetData must be fetched again after one.
 */
#include "Runtime/Physics/MemoryStream.h"

#include <cstring>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
constexpr size_t kStreamAlignment = 16;
constexpr uint32_t kGrowth = 4096;

uint8_t* Allocate(uint32_t capacity)
{
    return capacity ? static_cast<uint8_t*>(ORVUN_MALLOC_ALIGNED(kMemPhysics, capacity, kStreamAlignment)) : nullptr;
}
}  // namespace

MemoryStream::MemoryStream(uint32_t capacity)
    : m_OwnsBuffer(true), m_Written(0), m_Capacity(capacity), m_Buffer(Allocate(capacity))
{
}

// Capacity equals the bytes written, so the first store meets the growth test and copies to an
// owned buffer before it writes; the caller's bytes are not changed through the const_cast.
MemoryStream::MemoryStream(const void* data, uint32_t size)
    : m_OwnsBuffer(false), m_Written(size), m_Capacity(size),
      m_Buffer(static_cast<uint8_t*>(const_cast<void*>(data)))
{
}

MemoryStream::~MemoryStream()
{
    if (m_OwnsBuffer && m_Buffer)
        ORVUN_FREE(kMemPhysics, m_Buffer);
}

bool MemoryStream::readBuffer(void* buffer, uint32_t size) const
{
    // Summed in 64 bits, since a large size could wrap a 32-bit sum and pass. On failure the
    // position stays put and the typed reads answer zero.
    if (uint64_t(m_ReadPosition) + size > m_Written)
        return false;
    if (size)
        std::memcpy(buffer, m_Buffer + m_ReadPosition, size);
    m_ReadPosition += size;
    return true;
}

uint8_t MemoryStream::readByte() const { return Read<uint8_t>(); }
uint16_t MemoryStream::readWord() const { return Read<uint16_t>(); }
uint32_t MemoryStream::readDword() const { return Read<uint32_t>(); }
float MemoryStream::readFloat() const { return Read<float>(); }
double MemoryStream::readDouble() const { return Read<double>(); }

NxStream& MemoryStream::storeBuffer(const void* buffer, uint32_t size)
{
    if (uint64_t(m_Written) + size >= m_Capacity)
    {
        // Capacity 100 and a store of 5000 bytes give 10100; a store of 50 that needs room gives
        // 4196.
        const uint64_t grown = uint64_t(m_Capacity) + (size > kGrowth ? 2 * uint64_t(size) : kGrowth);
        if (grown > UINT32_MAX)
        {
            ErrorString("A cooked mesh does not fit in memory: the mesh is too large to collide with.");
            return *this;
        }
        uint8_t* larger = Allocate(static_cast<uint32_t>(grown));
        if (m_Written)
            std::memcpy(larger, m_Buffer, m_Written);
        // Caller memory is the caller's to free.
        if (m_OwnsBuffer && m_Buffer)
            ORVUN_FREE(kMemPhysics, m_Buffer);
        m_Buffer = larger;
        m_Capacity = static_cast<uint32_t>(grown);
        m_OwnsBuffer = true;
    }
    if (size)
        std::memcpy(m_Buffer + m_Written, buffer, size);
    m_Written += size;
    return *this;
}

NxStream& MemoryStream::storeByte(uint8_t value) { return storeBuffer(&value, sizeof(value)); }
NxStream& MemoryStream::storeWord(uint16_t value) { return storeBuffer(&value, sizeof(value)); }
NxStream& MemoryStream::storeDword(uint32_t value) { return storeBuffer(&value, sizeof(value)); }
NxStream& MemoryStream::storeFloat(float value) { return storeBuffer(&value, sizeof(value)); }
NxStream& MemoryStream::storeDouble(double value) { return storeBuffer(&value, sizeof(value)); }
