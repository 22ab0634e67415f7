/*
 * Routes the kit's blocks through a pair of installed callbacks or the C library, chosen anew on
 * each call, so callbacks must not change while blocks are still held.
 */
#include "Kits/Audio/KitMemory.h"

#include <atomic>
#include <cstdlib>

namespace AudioKit
{
namespace
{
std::atomic<MemoryAlloc> s_Alloc{nullptr};
std::atomic<MemoryFree> s_Free{nullptr};
constexpr unsigned int kMemoryTypeNormal = 0;
}  // namespace

Result SetMemoryCallbacks(MemoryAlloc alloc, MemoryRealloc, MemoryFree free)
{
    // One callback without the other would free blocks with the wrong allocator.
    if ((alloc == nullptr) != (free == nullptr))
        return kErrInvalidParam;
    s_Alloc = alloc;
    s_Free = free;
    return kOK;
}

void* KitAllocate(size_t size)
{
    // Keeps null meaning failure only, as malloc(0) may return null.
    if (size == 0)
        size = 1;
    void* block = nullptr;
    if (MemoryAlloc alloc = s_Alloc.load())
        block = size <= UINT32_MAX ? alloc(static_cast<unsigned int>(size), kMemoryTypeNormal) : nullptr;
    else
        block = std::malloc(size);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void KitFree(void* block)
{
    if (!block)
        return;
    if (MemoryFree free = s_Free.load())
        free(block, kMemoryTypeNormal);
    else
        std::free(block);
}
}  // namespace AudioKit
