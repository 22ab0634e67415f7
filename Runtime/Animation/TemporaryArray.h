#pragma once
// Short-lived arrays of the animation code: on the stack below 2000 bytes (with room for
// alignment), else from the temporary allocator. Elements are plain values, left uninitialised.

#include <cstddef>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T>
class TemporaryArray
{
public:
    static constexpr size_t kStackBytes = 2000;

    explicit TemporaryArray(size_t count) : m_Count(count)
    {
        const size_t bytes = count * sizeof(T);
        if (bytes + 15 < kStackBytes)
            m_Data = reinterpret_cast<T*>(m_Stack);
        else
            m_Data = static_cast<T*>(ORVUN_MALLOC_ALIGNED(kMemTempAlloc, bytes, 16));
    }
    ~TemporaryArray()
    {
        if (!OnStack())
            FreeWithLabel(m_Data, kMemTempAlloc);
    }
    TemporaryArray(const TemporaryArray&) = delete;
    TemporaryArray& operator=(const TemporaryArray&) = delete;
    T& operator[](size_t index) { return m_Data[index]; }
    T* Data() { return m_Data; }
    size_t Size() const { return m_Count; }
    bool OnStack() const { return reinterpret_cast<const unsigned char*>(m_Data) == m_Stack; }

private:
    alignas(16) unsigned char m_Stack[kStackBytes];
    T* m_Data;
    size_t m_Count;
};
