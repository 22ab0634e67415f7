#pragma once
// The one process-wide router of labelled allocations. It and its allocators are carved out of a
// static arena and never destroyed; before its allocators exist (and after shutdown) a small
// fallback heap serves every request.

#include <atomic>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StaticArena.h"
#include "Runtime/Core/Memory/TempString.h"

class BaseAllocator;
class IphoneNewLabelAllocator;
class StackAllocator;
struct LowLevelAllocator;
template <class Stack>
class TLSAllocator;
template <class LowLevel>
class DynamicHeapAllocator;

class AllocatorRegistry
{
public:
    static constexpr int kMaxAllocators = 16;
    static constexpr size_t kFallbackChunkSize = size_t(1) << 20;
    static constexpr size_t kThreadStackSize = 64 * 1024;
    static constexpr size_t kMainThreadStackSize = 128 * 1024;

    explicit AllocatorRegistry(const StaticArena& arena);
    AllocatorRegistry(const AllocatorRegistry&) = delete;
    AllocatorRegistry& operator=(const AllocatorRegistry&) = delete;

    // Allocate, Deallocate and the NewDelete pair are inline in MemoryManager.cpp, behind the entry
    // points of MemoryManager.h and operator new and delete; other files go through those.
    void* Allocate(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void* Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                     int line);
    void Deallocate(void* pointer, MemoryLabel label);
    // Label NewDelete as Allocate and Deallocate route it, with the platform heap's allocator
    // called directly: operator new and delete come here for every object.
    void* AllocateNewDelete(size_t size, const char* file);
    void DeallocateNewDelete(void* pointer);

    // The allocator of one of the 93 labels; none for any other number.
    BaseAllocator* GetAllocator(MemoryLabel label) const;
    BaseAllocator* FindAllocatorContaining(const void* pointer);

    void ThreadInitialize(size_t stackSize);
    void ThreadCleanup();
    void FrameMaintenance(bool cleanup);
    // Around the unused-asset collection's managed-heap scan; the heaps need nothing there.
    void BeginHeapScan() {}
    void EndHeapScan() {}

    bool IsRoutingActive() const { return m_RoutingActive.load(std::memory_order_acquire); }
    int GetAllocatorCount() const { return m_AllocatorCount; }
    BaseAllocator* GetAllocatorAt(int index) const { return m_Allocators[index]; }
    BaseAllocator* GetTempAllocator() const;
    BaseAllocator* GetFallbackAllocator() const;

private:
    void InitializeDefaultAllocators();
    void AddAllocator(BaseAllocator* allocator);
    void PointLabels(BaseAllocator* allocator, std::initializer_list<MemoryLabel> labels);
    BaseAllocator* AllocatorForLabel(MemoryLabel label) const;
    void* AllocateFromLabel(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line);
    void DeallocateFromOwner(void* pointer, MemoryLabel label);
    void* MoveToLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options, const char* file,
                      int line);
    void ReportUnownedBlock(const void* pointer, MemoryLabel label) const;
    bool IsPlatformBlockAfterShutdown(const void* pointer) const;
    void Shutdown();
    bool IsOwnedByOtherThanPlatformHeap(const void* pointer) const;
    static bool OwnedByOtherThanPlatformHeap(const void* pointer);
    template <class T, class... Args>
    T* Carve(Args&&... args);

    StaticArena m_Arena;
    TLSAllocator<StackAllocator>* m_TempAllocator = nullptr;
    DynamicHeapAllocator<LowLevelAllocator>* m_FallbackAllocator = nullptr;
    IphoneNewLabelAllocator* m_NewDeleteAllocator = nullptr;
    BaseAllocator* m_Allocators[kMaxAllocators] = {};
    int m_AllocatorCount = 0;
    bool m_AllocatorsCreated = false;
    std::atomic<bool> m_RoutingActive{false};
    BaseAllocator* m_LabelAllocators[kMemLabelCount] = {};
};

// Constructed on the first call, which may come from static construction.
AllocatorRegistry& GetAllocatorRegistry();

void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file);
void AppendMemoryOverview(TempString& text);
