/*
 * Lets standard containers draw their memory from the labelled heap: allocate and deallocate pass
 * the compile-time label to the memory manager, while construct and destroy only run constructors
 * and destructors in place. The allocator has no state, so copies and rebound versions under one
 * label are interchangeable.
 */
#pragma once
// Standard containers in labelled memory. It also carries the pre-C++11 allocator members, which
// sparsehash's containers still use.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryManager.h"

template <class T, MemoryLabel Label>
class STLAllocator
{
public:
    typedef T value_type;
    typedef T* pointer;
    typedef const T* const_pointer;
    typedef T& reference;
    typedef const T& const_reference;
    typedef size_t size_type;
    typedef ptrdiff_t difference_type;
    // Needed explicitly: the standard's default rebinding handles only type parameters, and Label
    // is a value.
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
        // The division keeps count * sizeof(T) from wrapping to a small size; a count beyond it
        // goes straight to the throw.
        void* memory = count <= SIZE_MAX / sizeof(T)
                           ? AllocateWithLabel(count * sizeof(T), Label, alignof(T), "", __LINE__)
                           : nullptr;
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t) { FreeWithLabel(pointer, Label); }
    size_type max_size() const { return SIZE_MAX / sizeof(T); }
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

    // Always equal under one label, so containers may hand buffers to each other and free them
    // through either allocator.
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
