#pragma once
// The engine's growable array of plain records, in labelled memory. An array may also view memory
// it does not own (assign_external); such memory is never freed, and growing copies it first.
// Growth that cannot get memory leaves the array as it was: the try_ forms answer false, the
// others throw std::bad_alloc as the standard containers do (the memory manager has reported it).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T>
class dynamic_array
{
    static_assert(std::is_trivially_copyable<T>::value, "dynamic_array holds plain records only");

public:
    typedef T value_type;
    typedef T* iterator;
    typedef const T* const_iterator;

    explicit dynamic_array(MemoryLabel label = kMemDynamicArray) : m_Label(label) {}
    dynamic_array(size_t count, const T& value, MemoryLabel label = kMemDynamicArray) : m_Label(label)
    {
        resize_initialized(count, value);
    }
    dynamic_array(const dynamic_array& other) : m_Label(other.m_Label) { assign(other.begin(), other.end()); }
    dynamic_array(dynamic_array&& other) noexcept
        : m_Data(other.m_Data), m_Label(other.m_Label), m_Size(other.m_Size), m_Capacity(other.m_Capacity),
          m_OwnsData(other.m_OwnsData)
    {
        other.m_Data = nullptr;
        other.m_Size = 0;
        other.m_Capacity = 0;
        other.m_OwnsData = true;
    }
    ~dynamic_array() { release(); }

    dynamic_array& operator=(const dynamic_array& other)
    {
        if (this != &other)
            assign(other.begin(), other.end());
        return *this;
    }
    dynamic_array& operator=(dynamic_array&& other) noexcept
    {
        if (this != &other)
        {
            release();
            m_Data = other.m_Data;
            m_Label = other.m_Label;
            m_Size = other.m_Size;
            m_Capacity = other.m_Capacity;
            m_OwnsData = other.m_OwnsData;
            other.m_Data = nullptr;
            other.m_Size = 0;
            other.m_Capacity = 0;
            other.m_OwnsData = true;
        }
        return *this;
    }

    T* data() { return m_Data; }
    const T* data() const { return m_Data; }
    size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    size_t capacity() const { return m_Capacity; }
    bool owns_data() const { return m_OwnsData; }
    MemoryLabel label() const { return m_Label; }

    T* begin() { return m_Data; }
    T* end() { return m_Data + m_Size; }
    const T* begin() const { return m_Data; }
    const T* end() const { return m_Data + m_Size; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T& back() { return m_Data[m_Size - 1]; }

    // Exactly the asked capacity; never shrinks.
    void reserve(size_t count)
    {
        if (!try_reserve(count))
            throw std::bad_alloc();
    }

    bool try_reserve(size_t count)
    {
        if (count > capacity() || !owns_data())
            return reallocate(count > m_Size ? count : m_Size);
        return true;
    }

    // New elements are left as the memory holds them; callers overwrite them.
    void resize_uninitialized(size_t count)
    {
        if ((count > capacity() || (!owns_data() && count > m_Size)) && !reallocate(count))
            throw std::bad_alloc();
        m_Size = count;
    }

    void resize_initialized(size_t count, const T& value = T())
    {
        size_t old = m_Size;
        resize_uninitialized(count);
        for (size_t i = old; i < count; ++i)
            m_Data[i] = value;
    }

    void push_back(const T& value)
    {
        if (!try_push_back(value))
            throw std::bad_alloc();
    }

    bool try_push_back(const T& value)
    {
        if (m_Size == capacity() || !owns_data())
        {
            // The value may be one of our own elements, which the reallocation frees.
            const T copy = value;
            if (!reallocate(m_Size == 0 ? 1 : m_Size * 2))
                return false;
            m_Data[m_Size++] = copy;
            return true;
        }
        m_Data[m_Size++] = value;
        return true;
    }

    void assign(const T* first, const T* last)
    {
        size_t count = static_cast<size_t>(last - first);
        if (count > capacity() || !owns_data())
        {
            dynamic_array grown(m_Label);
            if (!grown.reallocate(count))
                throw std::bad_alloc();
            swap(grown);
        }
        if (count)
            memmove(m_Data, first, count * sizeof(T));
        m_Size = count;
    }

    // Views memory owned elsewhere; the array neither frees nor grows it in place.
    void assign_external(T* first, T* last)
    {
        release();
        m_Data = first;
        m_Size = static_cast<size_t>(last - first);
        m_Capacity = m_Size;
        m_OwnsData = false;
    }

    // Releases the storage (when owned) and empties the array.
    void clear()
    {
        release();
        m_Data = nullptr;
        m_Size = 0;
        m_Capacity = 0;
        m_OwnsData = true;
    }

    // Trims the capacity to the length; an external view is left as it is.
    void shrink_to_fit()
    {
        // Keeping the larger block is harmless when the smaller one cannot be had.
        if (owns_data() && capacity() != m_Size)
            reallocate(m_Size);
    }

    void swap(dynamic_array& other)
    {
        std::swap(m_Data, other.m_Data);
        std::swap(m_Label, other.m_Label);
        std::swap(m_Size, other.m_Size);
        std::swap(m_Capacity, other.m_Capacity);
        std::swap(m_OwnsData, other.m_OwnsData);
    }

private:
    bool reallocate(size_t count)
    {
        T* data = nullptr;
        if (count)
        {
            if (count > SIZE_MAX / sizeof(T))
                return false;
            data = static_cast<T*>(AllocateWithLabel(count * sizeof(T), m_Label, alignof(T) < kDefaultMemoryAlignment
                                                                                     ? kDefaultMemoryAlignment
                                                                                     : alignof(T), "", __LINE__));
            if (!data)
                return false;
            if (m_Size)
                memcpy(data, m_Data, (m_Size < count ? m_Size : count) * sizeof(T));
        }
        release();
        m_Data = data;
        m_Capacity = count;
        m_OwnsData = true;
        if (m_Size > count)
            m_Size = count;
        return true;
    }

    void release()
    {
        if (owns_data() && m_Data)
            FreeWithLabel(m_Data, m_Label);
    }

    T* m_Data = nullptr;
    MemoryLabel m_Label;
    size_t m_Size = 0;
    size_t m_Capacity = 0;
    bool m_OwnsData = true;
};
