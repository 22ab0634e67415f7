#pragma once
// Lets standard containers allocate under a memory label. Like every standard allocator it throws
// std::bad_alloc when memory runs out; owners catch it at their boundary.

#include <cstddef>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T, MemoryLabel Label>
class StlAllocator
{
public:
    typedef T value_type;
    template <class U>
    struct rebind
    {
        typedef StlAllocator<U, Label> other;
    };

    StlAllocator() = default;
    template <class U>
    StlAllocator(const StlAllocator<U, Label>&) {}

    T* allocate(size_t count)
    {
        void* memory = AllocateWithOptions(count * sizeof(T), alignof(T), Label,
                                           kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__);
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, Label); }

    template <class U>
    bool operator==(const StlAllocator<U, Label>&) const { return true; }
    template <class U>
    bool operator!=(const StlAllocator<U, Label>&) const { return false; }
};
