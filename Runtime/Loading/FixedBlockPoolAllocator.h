#pragma once
// A standard-container allocator that takes single nodes from a fixed-block pool, so that maps
// and lists with many small nodes stay off the general heap. Anything that does not fit one block
// (a bucket array, a run of several elements) goes to the labelled heap.

#include <cstddef>
#include <new>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/FixedBlockPool.h"

// Blocks big enough for the nodes of the ordered maps and lists of small records used with it.
constexpr size_t kContainerNodeBlockSize = 48;
constexpr size_t kContainerNodeChunkSize = 16 * 1024;

template <class T>
class FixedBlockPoolAllocator
{
public:
    typedef T value_type;

    explicit FixedBlockPoolAllocator(FixedBlockPool& pool) : m_Pool(&pool) {}
    template <class U>
    FixedBlockPoolAllocator(const FixedBlockPoolAllocator<U>& other) : m_Pool(other.m_Pool)
    {
    }

    T* allocate(size_t count)
    {
        void* memory = nullptr;
        if (FitsBlock(count))
            memory = m_Pool->Allocate();
        else if (count <= SIZE_MAX / sizeof(T))
            memory = AllocateWithLabel(count * sizeof(T), kMemPoolAlloc, alignof(T), "", __LINE__);
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* pointer, size_t count)
    {
        if (FitsBlock(count))
            m_Pool->Deallocate(pointer);
        else
            FreeWithLabel(pointer, kMemPoolAlloc);
    }

    template <class U>
    bool operator==(const FixedBlockPoolAllocator<U>& other) const
    {
        return m_Pool == other.m_Pool;
    }
    template <class U>
    bool operator!=(const FixedBlockPoolAllocator<U>& other) const
    {
        return m_Pool != other.m_Pool;
    }

private:
    template <class U>
    friend class FixedBlockPoolAllocator;

    // Pool chunks are 16-byte aligned and blocks a multiple of 8 bytes apart.
    bool FitsBlock(size_t count) const
    {
        return count == 1 && sizeof(T) <= m_Pool->GetBlockSize() && alignof(T) <= 8;
    }

    FixedBlockPool* m_Pool;
};
