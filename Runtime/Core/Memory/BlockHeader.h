#pragma once
// The header in front of every block of the default and dynamic-heap allocators: one pointer-sized
// word directly before the caller's pointer (bit 0 = padded, the other bits the requested size)
// and, only when padded, the pad length in the word before it. The raw block is
// size + alignment + 7 bytes; alignments are powers of two.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Runtime/Core/Memory/BaseAllocator.h"

namespace BlockHeader
{
constexpr size_t kWordSize = sizeof(size_t);
// Counted per block besides its size: the raw block's overhead at the default alignment of 16.
constexpr size_t kBookkeeping = 16 + kWordSize - 1;

inline bool RawSize(size_t size, size_t alignment, size_t* rawSize)
{
    if (size > kMaxAllocationSize || alignment > kMaxAllocationSize)
        return false;
    *rawSize = size + alignment + kWordSize - 1;
    return true;
}

inline size_t PadFor(const void* raw, size_t alignment)
{
    return (0 - (reinterpret_cast<uintptr_t>(raw) + kWordSize)) & (alignment - 1);
}

inline size_t* HeaderWord(const void* pointer)
{
    return const_cast<size_t*>(static_cast<const size_t*>(pointer)) - 1;
}

// Writes the header into a raw block and returns the caller's pointer.
inline void* Write(void* raw, size_t size, size_t alignment)
{
    const size_t pad = PadFor(raw, alignment);
    char* pointer = static_cast<char*>(raw) + pad + kWordSize;
    size_t* header = HeaderWord(pointer);
    *header = (size << 1) | (pad != 0 ? 1 : 0);
    if (pad != 0)
        header[-1] = pad;
    return pointer;
}

inline size_t Size(const void* pointer)
{
    return *HeaderWord(pointer) >> 1;
}

inline size_t Pad(const void* pointer)
{
    const size_t* header = HeaderWord(pointer);
    return (*header & 1) ? header[-1] : 0;
}

inline void* Raw(const void* pointer)
{
    return const_cast<char*>(static_cast<const char*>(pointer)) - Pad(pointer) - kWordSize;
}

// A reallocated raw block must also hold the kept content where it still lies (behind the old pad)
// until it is moved behind the new one: a smaller alignment than the block's own would cut it.
inline size_t ReallocRawSize(const void* pointer, size_t size, size_t rawSize)
{
    return std::max(rawSize, Pad(pointer) + kWordSize + std::min(Size(pointer), size));
}

// After the raw block moved or the alignment changed: content to its new place, header rewritten.
inline void* Rewrite(void* raw, size_t oldPad, size_t oldSize, size_t size, size_t alignment)
{
    const size_t pad = PadFor(raw, alignment);
    if (pad != oldPad)
        memmove(static_cast<char*>(raw) + pad + kWordSize, static_cast<char*>(raw) + oldPad + kWordSize,
                std::min(oldSize, size));
    return Write(raw, size, alignment);
}
}
