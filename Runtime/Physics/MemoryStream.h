#pragma once
// Bytes in memory for the kit's cooking and mesh creation: cooked meshes are written into one and
// read back from it. Over caller memory the stream reads what the caller hands in and never frees
// it; a store that needs more room moves the bytes into a buffer of its own. One user at a time.

#include <cstdint>

#include "Kits/Physics/PhysicsKit.h"

class MemoryStream : public NxStream
{
public:
    // A stream of its own with room for capacity bytes (0 waits for the first store).
    explicit MemoryStream(uint32_t capacity = 0);
    // The size bytes at data, to be read; the caller keeps them alive while the stream lives.
    MemoryStream(const void* data, uint32_t size);
    ~MemoryStream() override;
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    uint8_t readByte() const override;
    uint16_t readWord() const override;
    uint32_t readDword() const override;
    float readFloat() const override;
    double readDouble() const override;
    // Reads stop at the bytes written: a read that would pass them reads nothing and answers false.
    bool readBuffer(void* buffer, uint32_t size) const override;
    NxStream& storeByte(uint8_t value) override;
    NxStream& storeWord(uint16_t value) override;
    NxStream& storeDword(uint32_t value) override;
    NxStream& storeFloat(float value) override;
    NxStream& storeDouble(double value) override;
    NxStream& storeBuffer(const void* buffer, uint32_t size) override;

    bool OwnsBuffer() const { return m_OwnsBuffer; }
    uint32_t GetReadPosition() const { return m_ReadPosition; }
    void Rewind() { m_ReadPosition = 0; }
    uint32_t GetSize() const { return m_Written; }
    uint32_t GetCapacity() const { return m_Capacity; }
    const uint8_t* GetData() const { return m_Buffer; }

private:
    template <class T>
    T Read() const
    {
        T value{};
        readBuffer(&value, sizeof(value));
        return value;
    }

    bool m_OwnsBuffer;
    mutable uint32_t m_ReadPosition = 0;
    uint32_t m_Written;
    uint32_t m_Capacity;
    uint8_t* m_Buffer;
};
