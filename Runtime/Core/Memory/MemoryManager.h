#pragma once
// The allocation entry points every module uses. Each allocation names its label, its alignment
// (rounded up to a multiple of 16) and the source line that asked for it.

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "Runtime/Core/Memory/MemoryLabel.h"

enum AllocateOptions
{
    kAllocateOptionNone = 0,
    // The call may fail quietly: null, no out-of-memory report.
    kAllocateOptionReturnNullIfOutOfMemory = 1,
};

constexpr size_t kDefaultMemoryAlignment = 16;

void* AllocateWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line);
void* AllocateWithOptions(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                          const char* file, int line);
void FreeWithLabel(void* pointer, MemoryLabel label);

// Called on the allocating thread with the label and size of every allocation and reallocation
// before it is served; tests use it to see what allocates where. Null (the default) stops it.
typedef void (*AllocationObserver)(MemoryLabel label, size_t size);
void SetAllocationObserver(AllocationObserver observer);

// The calling thread's allocators: the engine's start-up calls it on the main thread once, right
// after recording the main thread; the first call there creates every allocator.
void ThreadInitializeAllocators();
// Process exit, on the main thread: routing stops and every label is served by the fallback heap.
void ShutdownAllocators();

// Sums over the temporary stacks and the listed allocators (the fallback heap is not counted).
size_t GetTotalUsedBytes();
size_t GetTotalReservedBytes();
size_t GetTotalUnusedReservedBytes();

// Records of GPU resources, kept apart from the heaps. A null owner records the identifier itself.
void RegisterGfxMemory(uint32_t identifier, int32_t size, const void* owner, const char* file, int line);
void UnregisterGfxMemory(uint32_t identifier);

#define ORVUN_MALLOC(label, size) AllocateWithLabel((size), (label), kDefaultMemoryAlignment, "", __LINE__)
#define ORVUN_MALLOC_ALIGNED(label, size, alignment) AllocateWithLabel((size), (label), (alignment), "", __LINE__)
#define ORVUN_REALLOC(label, pointer, size) \
    ReallocateWithLabel((pointer), (size), kDefaultMemoryAlignment, (label), kAllocateOptionNone, "", __LINE__)
#define ORVUN_FREE(label, pointer) FreeWithLabel((pointer), (label))

// Objects under a label: construct in labelled memory, destroy and free with the same label.
template <class T, class... Args>
T* NewWithLabel(MemoryLabel label, const char* file, int line, Args&&... args)
{
    void* memory = AllocateWithLabel(sizeof(T), label, alignof(T), file, line);
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void DeleteWithLabel(T* object, MemoryLabel label)
{
    if (!object)
        return;
    object->~T();
    FreeWithLabel(object, label);
}

#define ORVUN_NEW(label, T, ...) NewWithLabel<T>((label), "", __LINE__, ##__VA_ARGS__)
#define ORVUN_DELETE(label, object) DeleteWithLabel((object), (label))
