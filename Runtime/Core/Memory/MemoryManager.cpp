/*
 * Routes allocations by label to a set of allocators placed in one static arena, and puts operator
 * new and delete on top of them. The registry starts with a fallback heap alone; the main thread's
 * ThreadInitialize carves the others and turns routing on, and its ThreadCleanup turns routing off
 * and destroys them, leaving the fallback heap. A labelled free tries the label's allocator and
 * then searches for the real owner, while operator delete first asks whether another allocator
 * holds the block. The free functions near the end forward to the registry, and a failed
 * allocation may end in ReportOutOfMemory.
 */
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/AddressSanitizer.h"
#include "Runtime/Core/Memory/AllocatorRegistry.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"
#include "Runtime/Core/Memory/LiveBlockMap.h"
#include "Runtime/Core/Memory/OrvunDefaultAllocator.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/ThreadSanitizer.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
typedef DynamicHeapAllocator<LowLevelAllocator> FallbackAllocator;
typedef OrvunDefaultAllocator<LowLevelAllocator> DefaultAllocator;
typedef TLSAllocator<StackAllocator> TempAllocator;

// Exactly the objects the registry carves: itself, the fallback heap, the temp allocator, four
// default allocators and the platform heap's allocator.
constexpr size_t kArenaBytes =
    StaticArena::CarveSize(sizeof(AllocatorRegistry)) + StaticArena::CarveSize(sizeof(FallbackAllocator)) +
    StaticArena::CarveSize(sizeof(TempAllocator)) + 4 * StaticArena::CarveSize(sizeof(DefaultAllocator)) +
    StaticArena::CarveSize(sizeof(IphoneNewLabelAllocator));

alignas(StaticArena::kAlignment) unsigned char s_Arena[kArenaBytes];

// Rounds up to a multiple of 16: 1 and 16 give 16, 17 gives (16 | 15) + 1 = 32, and 64 stays 64.
// Zero is taken as 1 first, because 0 - 1 would wrap and the result would be 0.
size_t RoundAlignment(size_t alignment)
{
    return (((alignment == 0 ? 1 : alignment) - 1) | 15) + 1;
}

// Published once the registry exists, so that operator new and delete read one pointer instead of
// the guard of a function-local static.
std::atomic<AllocatorRegistry*> s_CreatedRegistry{nullptr};

// The registry's own space is carved before its constructor receives the arena, so the allocators
// it carves later land behind it. The pointer is published last, with release order, so a thread
// that reads it in Registry() sees a finished registry.
AllocatorRegistry* CreateAllocatorRegistry()
{
    StaticArena arena(s_Arena, sizeof(s_Arena));
    void* memory = arena.Carve(sizeof(AllocatorRegistry));
    AllocatorRegistry* registry = new (memory) AllocatorRegistry(arena);
    s_CreatedRegistry.store(registry, std::memory_order_release);
    return registry;
}
}

AllocatorRegistry& GetAllocatorRegistry()
{
    // Threads that arrive together wait here for one construction. Nothing the constructor runs
    // may allocate through operator new, since that would enter this initialization again while it
    // is still running, which the language leaves undefined.
    static AllocatorRegistry* const s_Registry = CreateAllocatorRegistry();
    return *s_Registry;
}

namespace
{
inline AllocatorRegistry& Registry()
{
    AllocatorRegistry* registry = s_CreatedRegistry.load(std::memory_order_acquire);
    return registry ? *registry : GetAllocatorRegistry();
}
}

template <class T, class... Args>
T* AllocatorRegistry::Carve(Args&&... args)
{
    void* memory = m_Arena.Carve(sizeof(T));
    return memory ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

AllocatorRegistry::AllocatorRegistry(const StaticArena& arena) : m_Arena(arena)
{
    m_FallbackAllocator = Carve<FallbackAllocator>(kFallbackChunkSize, 0, true, "ALLOC_FALLBACK");
    std::fill(std::begin(m_LabelAllocators), std::end(m_LabelAllocators), m_FallbackAllocator);
}

BaseAllocator* AllocatorRegistry::GetTempAllocator() const
{
    return m_TempAllocator;
}

BaseAllocator* AllocatorRegistry::GetFallbackAllocator() const
{
    return m_FallbackAllocator;
}

// The order of these calls is the order in which FindAllocatorContaining asks the allocators and
// Shutdown destroys them. The temp allocator and the fallback heap are kept out of the list and
// handled by name.
void AllocatorRegistry::AddAllocator(BaseAllocator* allocator)
{
    m_Allocators[m_AllocatorCount++] = allocator;
}

void AllocatorRegistry::PointLabels(BaseAllocator* allocator, std::initializer_list<MemoryLabel> labels)
{
    for (MemoryLabel label : labels)
        m_LabelAllocators[label] = allocator;
}

void AllocatorRegistry::InitializeDefaultAllocators()
{
    TempAllocator* temp = Carve<TempAllocator>("ALLOC_TEMP_THREAD");
    DefaultAllocator* main = Carve<DefaultAllocator>("ALLOC_DEFAULT");
    IphoneNewLabelAllocator* newDelete = Carve<IphoneNewLabelAllocator>("IOS new_delete", OwnedByOtherThanPlatformHeap);
    DefaultAllocator* gameObject = Carve<DefaultAllocator>("ALLOC_GAMEOBJECT");
    DefaultAllocator* gfx = Carve<DefaultAllocator>("ALLOC_GFX");
    DefaultAllocator* profiler = Carve<DefaultAllocator>("ALLOC_PROFILER");
    // Set even when a carve fails, so that a later ThreadInitialize does not carve from the
    // used-up arena again.
    m_AllocatorsCreated = true;
    if (!temp || !main || !newDelete || !gameObject || !gfx || !profiler)
    {
        FatalErrorString("The allocator arena is too small: every allocation stays on the fallback heap");
        return;
    }

    m_TempAllocator = temp;
    AddAllocator(main);
    // The broad fill comes first and the PointLabels calls below overwrite single entries; run
    // later, it would send those labels back to main.
    std::fill(std::begin(m_LabelAllocators), std::end(m_LabelAllocators), main);
    PointLabels(temp, {kMemTempAlloc});
    PointLabels(m_FallbackAllocator, {kMemStaticString});
    m_NewDeleteAllocator = newDelete;
    AddAllocator(newDelete);
    PointLabels(newDelete, {kMemNewDelete});
    AddAllocator(gameObject);
    AddAllocator(gfx);
    AddAllocator(profiler);
    PointLabels(gfx, {kMemDynamicGeometry, kMemVertexData, kMemImmediateGeometry, kMemGeometry, kMemBatchedGeometry,
                      kMemTexture});
    PointLabels(gameObject, {kMemBaseObject});
    PointLabels(profiler, {kMemProfiler, kMemMemoryProfiler, kMemMemoryProfilerString});
    // Last, with release order: a thread that sees the flag through an acquire load also sees the
    // allocators and the finished label table.
    m_RoutingActive.store(true, std::memory_order_release);
}

BaseAllocator* AllocatorRegistry::GetAllocator(MemoryLabel label) const
{
    return label >= 0 && label < kMemLabelCount ? m_LabelAllocators[label] : nullptr;
}

// Custom label numbers have no allocator of their own; they share the default label's.
BaseAllocator* AllocatorRegistry::AllocatorForLabel(MemoryLabel label) const
{
    return label >= 0 && label < kMemLabelCount ? m_LabelAllocators[label] : m_LabelAllocators[kMemDefault];
}

// Operator delete asks this for every block: lock-free tests first, the exact ones first.
inline bool AllocatorRegistry::IsOwnedByOtherThanPlatformHeap(const void* pointer) const
{
    if (DefaultAllocator::AnyHoldsBlock(pointer))
        return true;
    if (m_TempAllocator && m_TempAllocator->Contains(pointer))
        return true;
    if (m_FallbackAllocator->MayContain(pointer) && m_FallbackAllocator->Contains(pointer))
        return true;
    // While the map is complete, the miss above settles the question for the default allocators.
    // Once a block could not be recorded, a miss proves nothing and each of them has to be asked.
    if (LiveBlockMap::IsComplete())
        return false;
    for (int i = 0; i < m_AllocatorCount; ++i)
    {
        BaseAllocator* allocator = m_Allocators[i];
        // The platform heap's allocator must be skipped: its Contains calls back into this test
        // through OwnedByOtherThanPlatformHeap, and asking it here would recurse without end.
        if (allocator != m_NewDeleteAllocator && allocator->Contains(pointer))
            return true;
    }
    return false;
}

bool AllocatorRegistry::OwnedByOtherThanPlatformHeap(const void* pointer)
{
    return Registry().IsOwnedByOtherThanPlatformHeap(pointer);
}

// Inline up to the temporary stack, the most frequent request; the rest is out of line.
inline void* AllocatorRegistry::Allocate(size_t size, size_t alignment, MemoryLabel label, int options,
                                         const char* file, int line)
{
    alignment = RoundAlignment(alignment);
    // Before the allocators exist and after Shutdown, requests of any label, temporary ones
    // included, go to the fallback heap, and a null from it is returned without a report.
    if (!IsRoutingActive())
        return m_FallbackAllocator->Allocate(size, alignment);
    if (label == kMemTempAlloc)
    {
        if (void* pointer = m_TempAllocator->Allocate(size, alignment))
            return pointer;
        // A null from the temp allocator is not a failure yet: the default allocator serves the
        // request. When such a block is freed as kMemTempAlloc, Deallocate passes it on to
        // DeallocateFromOwner, which looks for its true owner.
        label = kMemDefault;
    }
    return AllocateFromLabel(size, alignment, label, options, file, line);
}

void* AllocatorRegistry::AllocateFromLabel(size_t size, size_t alignment, MemoryLabel label, int options,
                                           const char* file, int line)
{
    if (void* pointer = AllocatorForLabel(label)->Allocate(size, alignment))
        return pointer;
    if (!(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, alignment, label, line, file);
    return nullptr;
}

inline void AllocatorRegistry::Deallocate(void* pointer, MemoryLabel label)
{
    if (!pointer)
        return;
    if (IsRoutingActive())
    {
        // TryDeallocate tests and frees in one step, so a block that matches its label needs no
        // search. False means it lives elsewhere, such as a block taken before routing began.
        if (label == kMemTempAlloc ? m_TempAllocator->TryDeallocate(pointer)
                                   : AllocatorForLabel(label)->TryDeallocate(pointer))
            return;
    }
    DeallocateFromOwner(pointer, label);
}

inline void* AllocatorRegistry::AllocateNewDelete(size_t size, const char* file)
{
    if (!IsRoutingActive())
        return Allocate(size, kDefaultMemoryAlignment, kMemNewDelete, kAllocateOptionNone, file, 0);
    if (void* pointer = m_NewDeleteAllocator->Allocate(size, kDefaultMemoryAlignment))
        return pointer;
    ReportOutOfMemory(size, kDefaultMemoryAlignment, kMemNewDelete, 0, file);
    return nullptr;
}

inline void AllocatorRegistry::DeallocateNewDelete(void* pointer)
{
    if (!pointer)
        return;
    // The ownership test has to come before Deallocate, which is a plain free: operator new served
    // blocks from the fallback heap before routing began, and giving one of those to free would
    // corrupt the platform heap.
    if (IsRoutingActive() && !IsOwnedByOtherThanPlatformHeap(pointer))
        m_NewDeleteAllocator->Deallocate(pointer);
    else
        DeallocateFromOwner(pointer, kMemNewDelete);
}

// Slow path that ignores the label when looking for the owner and uses it only in the error text.
// A pointer that nobody owns while routing is active is reported, not freed.
void AllocatorRegistry::DeallocateFromOwner(void* pointer, MemoryLabel label)
{
    if (BaseAllocator* owner = FindAllocatorContaining(pointer))
        owner->Deallocate(pointer);
    else if (IsRoutingActive())
        ReportUnownedBlock(pointer, label);
    else if (IsPlatformBlockAfterShutdown(pointer))
        free(pointer);
    // Anything else unowned before the allocators exist or after shutdown is left alone.
}

// Static destructors free operator new's blocks after shutdown; they still go back to the platform
// heap. The default allocators' live-block map outlives them, so their blocks are still told apart.
bool AllocatorRegistry::IsPlatformBlockAfterShutdown(const void* pointer) const
{
    // m_AllocatorsCreated tells shutdown from start-up, when operator new had not used the
    // platform heap yet. The two tests at the end exclude blocks of the fallback heap and the
    // default allocators, which free must not get.
    return m_AllocatorsCreated && !IsRoutingActive() && !m_FallbackAllocator->Contains(pointer) &&
           !DefaultAllocator::MayHoldBlock(pointer);
}

// The platform heap already declined the block, so handing it to free would corrupt that heap.
void AllocatorRegistry::ReportUnownedBlock(const void* pointer, MemoryLabel label) const
{
    ErrorString(FormatString("Could not free memory at %p (MemoryLabel: %s): no allocator owns it", pointer,
                             GetMemoryLabelName(label)));
}

// Asks the temp allocator, then the list in the order of AddAllocator, then the fallback heap. The
// platform heap's allocator may stand before others because its Contains first checks that no
// other allocator owns the pointer.
BaseAllocator* AllocatorRegistry::FindAllocatorContaining(const void* pointer)
{
    if (m_TempAllocator && m_TempAllocator->Contains(pointer))
        return m_TempAllocator;
    for (int i = 0; i < m_AllocatorCount; ++i)
        if (m_Allocators[i]->IsAssigned() && m_Allocators[i]->Contains(pointer))
            return m_Allocators[i];
    if (m_FallbackAllocator->Contains(pointer))
        return m_FallbackAllocator;
    return nullptr;
}

void* AllocatorRegistry::Reallocate(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                                    const char* file, int line)
{
    if (!pointer)
        return Allocate(size, alignment, label, options, file, line);
    alignment = RoundAlignment(alignment);
    if (!IsRoutingActive())
    {
        if (m_FallbackAllocator->Contains(pointer))
            return m_FallbackAllocator->Reallocate(pointer, size, alignment);
        if (IsPlatformBlockAfterShutdown(pointer))
            return realloc(pointer, size);
        // Its allocator is gone, so neither its size nor its owner can be known any more.
        ErrorString(FormatString("Could not reallocate memory at %p: its allocator was shut down", pointer));
        return nullptr;
    }
    if (label == kMemTempAlloc)
    {
        if (void* moved = m_TempAllocator->Reallocate(pointer, size, alignment))
            return moved;
        // A null result leaves two cases for the default label: a block on a temporary stack is
        // moved by MoveToLabel, and one that had already gone to the default allocator is resized
        // there.
        label = kMemDefault;
    }
    BaseAllocator* allocator = AllocatorForLabel(label);
    if (!allocator->Contains(pointer))
        return MoveToLabel(pointer, size, alignment, label, options, file, line);
    void* moved = allocator->Reallocate(pointer, size, alignment);
    if (!moved && !(options & kAllocateOptionReturnNullIfOutOfMemory))
        ReportOutOfMemory(size, alignment, label, line, file);
    return moved;
}

// The block lives in another label's allocator: a new block here, the content copied, the old freed.
void* AllocatorRegistry::MoveToLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                                     const char* file, int line)
{
    void* moved = Allocate(size, alignment, label, options, file, line);
    if (!moved)
        return nullptr;
    BaseAllocator* owner = FindAllocatorContaining(pointer);
    if (!owner)
    {
        ReportUnownedBlock(pointer, label);
        return moved;
    }
    // Copies the smaller size, so that neither block is overrun: with a BlockSize of 64, shrinking
    // to 32 copies 32 bytes and growing to 128 copies 64. The old block may be freed only
    // afterwards.
    memcpy(moved, pointer, std::min(owner->BlockSize(pointer), size));
    owner->Deallocate(pointer);
    return moved;
}

// Each thread calls this for itself to get its temporary stack; the main thread's first call also
// creates the allocators, so it has to come before the calls of other threads. A stackSize of 0
// picks kThreadStackSize, or kMainThreadStackSize on the call that creates the allocators.
void AllocatorRegistry::ThreadInitialize(size_t stackSize)
{
    size_t defaultSize = kThreadStackSize;
    if (Thread::CurrentThreadIsMainThread() && !m_AllocatorsCreated)
    {
        InitializeDefaultAllocators();
        defaultSize = kMainThreadStackSize;
    }
    // Before the allocators exist and after shutdown there is no temp allocator to bind a stack to.
    if (!m_TempAllocator)
        return;
    // Its thread writes the stack on every temporary allocation: cache lines of its own keep other
    // threads' stacks from sharing one.
    constexpr size_t kCacheLine = 64;
    constexpr size_t kStackObjectSize = (sizeof(StackAllocator) + kCacheLine - 1) & ~(kCacheLine - 1);
    void* memory = Allocate(kStackObjectSize, kCacheLine, kMemManager, kAllocateOptionNone, "", __LINE__);
    if (!memory)
        return;
    StackAllocator* stack = new (memory) StackAllocator(stackSize ? stackSize : defaultSize, "ALLOC_TEMP_THREAD");
    m_TempAllocator->OnThreadStart(stack);
}

// Ends the calling thread's use of each allocator. On the main thread it goes on to destroy them
// for the whole process, so other threads must have finished with them by then.
void AllocatorRegistry::ThreadCleanup()
{
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->OnThreadEnd();
    if (m_TempAllocator)
        m_TempAllocator->OnThreadEnd();
    if (Thread::CurrentThreadIsMainThread())
        Shutdown();
}

// The main thread's cleanup at exit. The allocators' memory stays in the arena.
void AllocatorRegistry::Shutdown()
{
    // Routing goes off first, so that requests made from here on, also by the destructors below,
    // are served by the fallback heap.
    m_RoutingActive.store(false, std::memory_order_release);
    // The stack objects were allocated under kMemManager from an allocator that the loop below
    // destroys, so the temp allocator has to go before it.
    if (m_TempAllocator)
        m_TempAllocator->~TempAllocator();
    m_TempAllocator = nullptr;
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->~BaseAllocator();
    m_AllocatorCount = 0;
    m_NewDeleteAllocator = nullptr;
    std::fill(std::begin(m_LabelAllocators), std::end(m_LabelAllocators), m_FallbackAllocator);
}

void AllocatorRegistry::FrameMaintenance(bool cleanup)
{
    if (m_TempAllocator)
        m_TempAllocator->OnFrame(cleanup);
    for (int i = 0; i < m_AllocatorCount; ++i)
        m_Allocators[i]->OnFrame(cleanup);
}

namespace
{
std::atomic<AllocationObserver> s_AllocationObserver{nullptr};

// Runs before the allocation, so the observer also hears of requests that then fail. Operator new
// does not come through here. An observer that allocates with a label would call itself again.
void Observe(MemoryLabel label, size_t size)
{
    if (AllocationObserver observer = s_AllocationObserver.load(std::memory_order_acquire))
        observer(label, size);
}
}  // namespace

void SetAllocationObserver(AllocationObserver observer)
{
    s_AllocationObserver.store(observer, std::memory_order_release);
}

void* AllocateWithLabel(size_t size, MemoryLabel label, size_t alignment, const char* file, int line)
{
    Observe(label, size);
    return Registry().Allocate(size, alignment, label, kAllocateOptionNone, file, line);
}

void* AllocateWithOptions(size_t size, size_t alignment, MemoryLabel label, int options, const char* file, int line)
{
    Observe(label, size);
    return Registry().Allocate(size, alignment, label, options, file, line);
}

void* ReallocateWithLabel(void* pointer, size_t size, size_t alignment, MemoryLabel label, int options,
                          const char* file, int line)
{
    Observe(label, size);
    return Registry().Reallocate(pointer, size, alignment, label, options, file, line);
}

void FreeWithLabel(void* pointer, MemoryLabel label)
{
    Registry().Deallocate(pointer, label);
}

void ThreadInitializeAllocators()
{
    GetAllocatorRegistry().ThreadInitialize(0);
}

void ShutdownAllocators()
{
    GetAllocatorRegistry().ThreadCleanup();
}

namespace
{
// Adds the temp allocator separately because it is not in the list. The totals do not include the
// fallback heap.
template <class Measure>
size_t SumOverAllocators(Measure measure)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    size_t sum = registry.GetTempAllocator() ? measure(*registry.GetTempAllocator()) : 0;
    for (int i = 0; i < registry.GetAllocatorCount(); ++i)
        sum += measure(*registry.GetAllocatorAt(i));
    return sum;
}
}

size_t GetTotalUsedBytes()
{
    return SumOverAllocators([](const BaseAllocator& allocator) { return allocator.UsedBytes(); });
}

size_t GetTotalReservedBytes()
{
    return SumOverAllocators([](const BaseAllocator& allocator) { return allocator.ReservedBytes(); });
}

size_t GetTotalUnusedReservedBytes()
{
    return GetTotalReservedBytes() - GetTotalUsedBytes();
}

TempString FormatTempString(const char* format, ...)
{
    char buffer[kFormatStringMaxLength + 1];
    va_list args;
    va_start(args, format);
    const int length = vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    if (length < 0)
        return TempString();
    // vsnprintf returns the length the whole text would have had, which can exceed the buffer.
    // With a limit of 100, a text of 130 characters returns 130 and the first 100 are kept.
    return TempString(buffer, std::min(static_cast<size_t>(length), kFormatStringMaxLength));
}

void AppendMemoryOverview(TempString& text)
{
    AllocatorRegistry& registry = GetAllocatorRegistry();
    text += "Memory overview\n\n";
    for (int i = 0; i < registry.GetAllocatorCount(); ++i)
    {
        const BaseAllocator* allocator = registry.GetAllocatorAt(i);
        text += FormatTempString("\n[ %s ] used: %zuB | peak: %zuB | reserved: %zuB \n", allocator->Name(),
                                 allocator->UsedBytes(), allocator->PeakBytes(), allocator->ReservedBytes());
    }
}

namespace
{
// Building the report allocates; exhaustion met while reporting must not report again.
thread_local bool t_ReportingOutOfMemory = false;
}

void ReportOutOfMemory(size_t size, size_t alignment, MemoryLabel label, int line, const char* file)
{
    if (t_ReportingOutOfMemory)
        return;
    t_ReportingOutOfMemory = true;
    const char* const kHeadline = "Could not allocate memory: System out of memory!\n";
    try
    {
        TempString text;
        text.reserve(30720);
        text += kHeadline;
        text += FormatTempString("Trying to allocate: %zuB with %d alignment. MemoryLabel: %s\n", size,
                                 static_cast<int>(alignment), GetMemoryLabelName(label));
        text += FormatTempString("Allocation happend at: Line:%d in %s\n", line, file ? file : "");
        AppendMemoryOverview(text);
        ConsolePrintf("%s", text.c_str());
        LogMessage(text.c_str(), 0, "", __LINE__, kModeFatalError, 0, 0);
    }
    catch (const std::bad_alloc&)
    {
        // Not even the report's text could be had: the headline alone still reaches the log.
        ConsolePrintf("%s", kHeadline);
        LogMessage(kHeadline, 0, "", __LINE__, kModeFatalError, 0, 0);
    }
    t_ReportingOutOfMemory = false;
}

#if !ORVUN_THREAD_SANITIZER
// Operator new and delete go to label NewDelete. Their non-throwing forms return null; the others
// cannot, since callers never check: they throw after the out-of-memory report.
namespace
{
void* NewWithLabel(size_t size, const char* file)
{
    // A zero-byte request must still give a pointer that is not null, and malloc(0) may return
    // null, which the throwing forms would turn into bad_alloc; asking for 4 bytes avoids that.
    return Registry().AllocateNewDelete(size == 0 ? 4 : size, file);
}

void Delete(void* pointer)
{
    Registry().DeallocateNewDelete(pointer);
}

// AddressSanitizer poisons the element count that new[] stores in front of an array of objects
// with destructors and leaves it poisoned after delete[], since it expects its own free to repaint
// the block. Our heaps keep their free-list links exactly there, so the count is unpoisoned first.
void DeleteArray(void* pointer)
{
#if ORVUN_ADDRESS_SANITIZER
    if (pointer != nullptr)
        __asan_unpoison_memory_region(pointer, alignof(std::max_align_t));
#endif
    Delete(pointer);
}
}

void* operator new(size_t size)
{
    if (void* pointer = NewWithLabel(size, "Overloaded New"))
        return pointer;
    throw std::bad_alloc();
}

void* operator new[](size_t size)
{
    if (void* pointer = NewWithLabel(size, "Overloaded New[]"))
        return pointer;
    throw std::bad_alloc();
}

// Skips the throw but not the report: while routing is active, exhaustion is still reported before
// null is returned.
void* operator new(size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, "Overloaded New");
}

void* operator new[](size_t size, const std::nothrow_t&) noexcept
{
    return NewWithLabel(size, "Overloaded New[]");
}

void operator delete(void* pointer) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer) noexcept
{
    DeleteArray(pointer);
}

void operator delete(void* pointer, const std::nothrow_t&) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, const std::nothrow_t&) noexcept
{
    DeleteArray(pointer);
}

// The size is not needed, because the owner is found from the pointer alone.
void operator delete(void* pointer, size_t) noexcept
{
    Delete(pointer);
}

void operator delete[](void* pointer, size_t) noexcept
{
    DeleteArray(pointer);
}
#endif
