#pragma once
// Operator new and delete on the platform heap: plain malloc, realloc and free with the heap's own
// 16-byte alignment (larger alignments are not honoured). Its counters stay 0.

#include <cstdlib>

#include "Runtime/Core/Memory/BaseAllocator.h"

class IphoneNewLabelAllocator final : public BaseAllocator
{
public:
    // True when one of the engine's other allocators owns the pointer.
    typedef bool (*OtherOwnerTest)(const void* pointer);

    IphoneNewLabelAllocator(const char* name, OtherOwnerTest ownedByOther);

    // Inline, so that operator new and delete reach the heap in one call.
    void* Allocate(size_t size, size_t) override { return size > kMaxAllocationSize ? nullptr : malloc(size); }
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override { free(pointer); }
    bool Contains(const void* pointer) override;
    // A block no other allocator owns is a platform heap block: free needs no size query first.
    bool TryDeallocate(void* pointer) override;
    // The platform heap's size of the block, so that a block moved to another label keeps its content.
    size_t BlockSize(const void* pointer) const override { return MallocBlockSize(pointer); }
    virtual size_t MallocBlockSize(const void* pointer) const;

private:
    OtherOwnerTest m_OwnedByOther;
};
