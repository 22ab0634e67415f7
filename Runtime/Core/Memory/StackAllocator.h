#pragma once
// One block used as a stack by one thread: a bump, a three-word header per allocation and no lock.
// Frees out of order only mark the allocation; its memory comes back when everything above it has
// gone. A request that does not fit spills to the heap under TempOverflow.

#include <atomic>
#include <cstdint>

#include "Runtime/Core/Memory/BaseAllocator.h"

class StackAllocator final : public BaseAllocator
{
public:
    // Pointer-sized words before every allocation: size << 1 with the freed bit, previous, base.
    static constexpr size_t kHeaderSize = 3 * sizeof(size_t);

    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, size_t alignment) override;
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override
    {
        if (pointer == m_Top)
            return m_Top != nullptr;
        return m_Top && (InBlock(pointer) || InOverflowBlocks(pointer));
    }
    size_t UsedBytes() const override;
    size_t UsedBytesWithBookkeeping() const override;
    size_t BlockSize(const void* pointer) const override;

    // True when the pointer lies in the stack's own block (not in a block spilled to the heap).
    bool InBlock(const void* pointer) const
    {
        const uintptr_t address = reinterpret_cast<uintptr_t>(pointer);
        const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Block);
        return address >= begin && address < begin + m_BlockSize;
    }
    bool IsEmpty() const { return m_Top == nullptr; }

private:
    struct Header
    {
        size_t sizeWord;
        char* previous;
        char* base;
    };
    static Header* HeaderOf(const void* pointer);
    static size_t SizeOf(const void* pointer) { return HeaderOf(pointer)->sizeWord >> 1; }
    static bool IsFreed(const void* pointer) { return HeaderOf(pointer)->sizeWord & 1; }
    uintptr_t TopEnd() const;
    // The allocations above the block's own memory, from the top down.
    bool InOverflowBlocks(const void* pointer) const;
    void Pop();
    void* ReallocateOverflow(char* pointer, size_t size, size_t alignment);
    void Track(ptrdiff_t bytes, ptrdiff_t allocations);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top = nullptr;
    // Kept as running totals (the owner thread writes, anyone may read), so that statistics never
    // walk a stack that its thread is changing.
    std::atomic<size_t> m_StackUsedBytes{0};
    std::atomic<size_t> m_StackAllocations{0};
};
