#pragma once
// A standard-library allocator that takes its memory from one memory label, so that the object
// model's containers are counted under the label they belong to.

#include <cstddef>
#include <cstdlib>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T, MemoryLabel kLabel>
class LabelledAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;

    template <class U>
    struct rebind
    {
        typedef LabelledAllocator<U, kLabel> other;
    };

    LabelledAllocator() = default;
    template <class U>
    LabelledAllocator(const LabelledAllocator<U, kLabel>&)
    {
    }

    pointer allocate(size_type count, const void* = nullptr)
    {
        void* memory = AllocateWithLabel(count * sizeof(T), kLabel, alignof(T), "", __LINE__);
        // The memory manager has already reported the failure; a container cannot go on without
        // its storage and no exception may leave the module.
        if (!memory)
            std::abort();
        return static_cast<pointer>(memory);
    }
    void deallocate(pointer memory, size_type) { FreeWithLabel(memory, kLabel); }
    size_type max_size() const { return static_cast<size_type>(-1) / sizeof(T); }
    pointer address(reference value) const { return &value; }
    const_pointer address(const_reference value) const { return &value; }

    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        new (place) U(std::forward<Args>(args)...);
    }
    template <class U>
    void destroy(U* place)
    {
        place->~U();
    }
};

template <class T, class U, MemoryLabel kLabel>
bool operator==(const LabelledAllocator<T, kLabel>&, const LabelledAllocator<U, kLabel>&)
{
    return true;
}
template <class T, class U, MemoryLabel kLabel>
bool operator!=(const LabelledAllocator<T, kLabel>&, const LabelledAllocator<U, kLabel>&)
{
    return false;
}
