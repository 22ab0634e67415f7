#pragma once
// A growable array of plain values whose storage is allocated under one memory label. Growth
// reports failure instead of throwing, so callers can refuse work and say why.

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T>
class LabelledArray
{
    static_assert(std::is_trivially_copyable<T>::value, "elements are moved with memcpy");

public:
    explicit LabelledArray(MemoryLabel label) : m_Label(label) {}
    ~LabelledArray() { Free(); }
    LabelledArray(const LabelledArray&) = delete;
    LabelledArray& operator=(const LabelledArray&) = delete;

    // Grows the capacity to at least capacity elements; it never shrinks. False when memory ran out
    // (the memory manager has reported it); the array is unchanged then.
    bool Reserve(size_t capacity)
    {
        if (capacity <= m_Capacity)
            return true;
        void* grown = ReallocateWithLabel(m_Data, capacity * sizeof(T), alignof(T), m_Label, kAllocateOptionNone, "",
                                          __LINE__);
        if (!grown)
            return false;
        m_Data = static_cast<T*>(grown);
        m_Capacity = capacity;
        return true;
    }

    // New elements are zero.
    bool Resize(size_t size)
    {
        if (!Reserve(size))
            return false;
        if (size > m_Size)
            memset(static_cast<void*>(m_Data + m_Size), 0, (size - m_Size) * sizeof(T));
        m_Size = size;
        return true;
    }

    bool PushBack(const T& value)
    {
        if (m_Size == m_Capacity && !Reserve(m_Capacity == 0 ? 4 : m_Capacity * 2))
            return false;
        m_Data[m_Size++] = value;
        return true;
    }

    void Free()
    {
        if (m_Data)
            FreeWithLabel(m_Data, m_Label);
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
    }

    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T* Data() { return m_Data; }
    const T* Data() const { return m_Data; }
    size_t Size() const { return m_Size; }
    size_t Capacity() const { return m_Capacity; }
    bool Empty() const { return m_Size == 0; }

private:
    T* m_Data = nullptr;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    MemoryLabel m_Label;
};
