#pragma once
// The kit's large blocks (sample data, encoded bytes) go through the memory callbacks the
// engine installs; without them through the C library. A callback that fails throws
// std::bad_alloc inside the kit, which the creating call turns into kErrMemory.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Kits/Audio/AudioKit.h"

namespace AudioKit
{
// Before System::Create; null callbacks restore the C library.
Result SetMemoryCallbacks(MemoryAlloc alloc, MemoryRealloc realloc, MemoryFree free);

void* KitAllocate(size_t size);
void KitFree(void* block);

template <class T>
struct KitAllocator
{
    typedef T value_type;
    KitAllocator() = default;
    template <class U>
    KitAllocator(const KitAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(KitAllocate(n * sizeof(T))); }
    void deallocate(T* block, size_t) { KitFree(block); }
    template <class U>
    bool operator==(const KitAllocator<U>&) const { return true; }
    template <class U>
    bool operator!=(const KitAllocator<U>&) const { return false; }
};

typedef std::vector<uint8_t, KitAllocator<uint8_t>> KitBytes;
}  // namespace AudioKit
