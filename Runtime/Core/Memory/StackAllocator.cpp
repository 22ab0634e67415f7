/*
 * Hands out memory from one contiguous block by stacking allocations, each behind a header that
 * links to the allocation below it. m_Top heads this chain, and its upper part consists of heap
 * blocks once the stack's own block has run out. Deallocate pops the top or marks a buried
 * allocation, and a later pop sweeps the marked ones away. Track follows each push, pop and resize
 * in two counters, so the calls that change the stack must come from one thread.
 */
#include "Runtime/Core/Memory/StackAllocator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// The alignment must be a power of two, since the mask clears the low bits: 100 with alignment 16
// gives 115, then 112.
uintptr_t AlignUp(uintptr_t value, size_t alignment)
{
    return (value + alignment - 1) & ~(uintptr_t(alignment) - 1);
}

uintptr_t Address(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

// The header words before an allocation need their own alignment, whatever the caller asks for.
size_t HeaderAlignment(size_t alignment)
{
    return std::max(alignment, alignof(size_t));
}
}

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))),
      m_BlockSize(m_Block ? blockSize : 0)
{
    if (!m_Block)
        ErrorString(FormatString("Could not allocate the %zu-byte block of stack allocator %s; its allocations go "
                                 "to the heap",
                                 blockSize, name));
    m_ReservedBytes.store(m_BlockSize, std::memory_order_relaxed);
}

StackAllocator::~StackAllocator()
{
    // Overflow allocations own heap memory that freeing m_Block would leave behind, so the stack
    // is emptied first.
    while (m_Top)
        Deallocate(m_Top);
    LowLevelAllocator::Free(m_Block);
}

StackAllocator::Header* StackAllocator::HeaderOf(const void* pointer)
{
    return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(pointer))) - 1;
}

uintptr_t StackAllocator::TopEnd() const
{
    // While the top is an overflow allocation this end lies outside m_Block, which is how Allocate
    // sends the next request to the heap too.
    return m_Top ? Address(m_Top) + SizeOf(m_Top) : Address(m_Block);
}

void StackAllocator::Track(ptrdiff_t bytes, ptrdiff_t allocations)
{
    // A negative change wraps when it becomes unsigned, and the sum wraps back to the right total.
    // A separate load and store suffice because one thread writes.
    m_StackUsedBytes.store(m_StackUsedBytes.load(std::memory_order_relaxed) + bytes, std::memory_order_relaxed);
    m_StackAllocations.store(m_StackAllocations.load(std::memory_order_relaxed) + allocations,
                             std::memory_order_relaxed);
}

void* StackAllocator::Allocate(size_t size, size_t alignment)
{
    if (size > kMaxAllocationSize || alignment > kMaxAllocationSize)
        return nullptr;
    alignment = HeaderAlignment(alignment);
    const uintptr_t blockEnd = Address(m_Block) + m_BlockSize;
    uintptr_t start = AlignUp(TopEnd(), alignment);
    // Rounding the header space keeps the content aligned: with 8-byte words, size 100 and
    // alignment 16, the 24 header bytes take 32 and total is 144.
    const size_t headerSpace = AlignUp(kHeaderSize, alignment);
    const size_t total = AlignUp(size + headerSpace, alignment);
    // An exact fit is refused as well: content of size 0 would then begin at the block's end,
    // where InBlock is false and Pop would hand it to the heap.
    if (!InBlock(reinterpret_cast<void*>(start)) || total >= blockEnd - start)
    {
        start = Address(AllocateWithOptions(total, alignment, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
        if (start == 0)
            return nullptr;
    }
    char* pointer = reinterpret_cast<char*>(start) + headerSpace;
    *HeaderOf(pointer) = Header{size << 1, m_Top, reinterpret_cast<char*>(start)};
    m_Top = pointer;
    Track(static_cast<ptrdiff_t>(size), 1);
    return pointer;
}

void StackAllocator::Pop()
{
    // Field by field: a copy of the whole header would stall on the words just written.
    char* top = m_Top;
    const Header* header = HeaderOf(top);
    m_Top = header->previous;
    Track(-static_cast<ptrdiff_t>(header->sizeWord >> 1), -1);
    // The header lies inside the heap block, so its link and size are read before this frees it.
    if (!InBlock(top))
        FreeWithLabel(header->base, kMemTempOverflow);
}

void StackAllocator::Deallocate(void* pointer)
{
    if (!pointer)
        return;
    if (pointer != m_Top)
    {
        HeaderOf(pointer)->sizeWord |= 1;
        return;
    }
    Pop();
    // With A, B and C stacked, freeing B only marks it; freeing C then pops C and B and leaves A
    // on top.
    while (m_Top && IsFreed(m_Top))
        Pop();
}

void* StackAllocator::Reallocate(void* pointer, size_t size, size_t alignment)
{
    if (!pointer)
        return Allocate(size, alignment);
    if (size > kMaxAllocationSize || alignment > kMaxAllocationSize)
        return nullptr;
    alignment = HeaderAlignment(alignment);
    char* block = static_cast<char*>(pointer);
    const size_t oldSize = SizeOf(block);
    const bool isTop = block == m_Top;
    const ptrdiff_t growth = static_cast<ptrdiff_t>(size) - static_cast<ptrdiff_t>(oldSize);
    const ptrdiff_t room =
        static_cast<ptrdiff_t>(Address(m_Block) + m_BlockSize) - static_cast<ptrdiff_t>(AlignUp(TopEnd(), alignment));
    // Resizing in place needs a matching alignment, and growth needs the top position, as the
    // allocation above would be overwritten otherwise.
    if (InBlock(block) && Address(block) % alignment == 0 && (oldSize >= size || isTop) && growth < room)
    {
        Header* header = HeaderOf(block);
        header->sizeWord = (size << 1) | (header->sizeWord & 1);
        Track(growth, 0);
        return block;
    }
    if (!InBlock(block))
        return ReallocateOverflow(block, size, alignment);
    // Allocating first leaves the old content untouched on failure. The new allocation then lies
    // above the old one, so Deallocate merely marks it.
    void* moved = Allocate(size, alignment);
    if (!moved)
        return nullptr;
    memcpy(moved, block, std::min(oldSize, size));
    Deallocate(block);
    return moved;
}

void* StackAllocator::ReallocateOverflow(char* pointer, size_t size, size_t alignment)
{
    const Header header = *HeaderOf(pointer);
    const size_t oldSize = header.sizeWord >> 1;
    const size_t oldHeaderSpace = static_cast<size_t>(pointer - header.base);
    const size_t headerSpace = AlignUp(kHeaderSize, alignment);
    // The content sits behind the old header space until it is moved, so the larger space is
    // reserved: size 100, alignment 16 and header spaces of 64 and 32 give a total of 176.
    const size_t total = AlignUp(size + std::max(headerSpace, oldHeaderSpace), alignment);
    char* base = static_cast<char*>(
        ReallocateWithLabel(header.base, total, alignment, kMemTempOverflow, kAllocateOptionNone, "", __LINE__));
    if (!base)
        return nullptr;
    // A different alignment changes the header space; the content follows it.
    if (headerSpace != oldHeaderSpace)
        memmove(base + headerSpace, base + oldHeaderSpace, std::min(oldSize, size));
    char* moved = base + headerSpace;
    *HeaderOf(moved) = Header{(size << 1) | (header.sizeWord & 1), header.previous, base};
    Track(static_cast<ptrdiff_t>(size) - static_cast<ptrdiff_t>(oldSize), 0);
    if (pointer == m_Top)
    {
        m_Top = moved;
        return moved;
    }
    // Everything above an overflow block overflowed too, so its successor is met among them.
    for (char* above = m_Top; above && !InBlock(above); above = HeaderOf(above)->previous)
    {
        if (HeaderOf(above)->previous == pointer)
        {
            HeaderOf(above)->previous = moved;
            return moved;
        }
    }
    FatalErrorString("Allocation no found in temp allocation list");
    return moved;
}

bool StackAllocator::InOverflowBlocks(const void* pointer) const
{
    for (char* block = m_Top; block && !InBlock(block); block = HeaderOf(block)->previous)
        if (block == pointer)
            return true;
    return false;
}

size_t StackAllocator::UsedBytes() const
{
    // Content bytes only; a marked allocation still counts until it is popped.
    return m_StackUsedBytes.load(std::memory_order_relaxed);
}

size_t StackAllocator::UsedBytesWithBookkeeping() const
{
    return UsedBytes() + m_StackAllocations.load(std::memory_order_relaxed) * kHeaderSize;
}

size_t StackAllocator::BlockSize(const void* pointer) const
{
    return SizeOf(pointer);
}
