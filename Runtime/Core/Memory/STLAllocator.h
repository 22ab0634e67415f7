#pragma once
// Standard containers in labelled memory.

#include <cstddef>
#include <cstdint>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T, MemoryLabel Label>
class STLAllocator
{
public:
    typedef T value_type;
    template <class U>
    struct rebind
    {
        typedef STLAllocator<U, Label> other;
    };

    STLAllocator() = default;
    template <class U>
    STLAllocator(const STLAllocator<U, Label>&)
    {
    }

    // Containers cannot take a null block: exhaustion (already reported) throws as operator new does.
    T* allocate(size_t count)
    {
        void* memory = count <= SIZE_MAX / sizeof(T)
                           ? AllocateWithLabel(count * sizeof(T), Label, alignof(T), "", __LINE__)
                           : nullptr;
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, Label); }

    template <class U>
    bool operator==(const STLAllocator<U, Label>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const STLAllocator<U, Label>&) const
    {
        return false;
    }
};
