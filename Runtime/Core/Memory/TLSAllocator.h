#pragma once
// Routes temporary allocations to the calling thread's own stack allocator, bound through a
// thread-local slot; so temporary allocation needs no lock. One instance per process.

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/Mutex.h"

template <class Stack>
class TLSAllocator final : public BaseAllocator
{
public:
    static constexpr int kMaxThreads = 128;

    explicit TLSAllocator(const char* name);
    ~TLSAllocator() override;

    // Temporary allocation's fast path, so inline.
    void* Allocate(size_t size, size_t alignment) override
    {
        Stack* stack = CurrentStack();
        return stack ? stack->Allocate(size, alignment) : nullptr;
    }
    void* Reallocate(void* pointer, size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;
    bool Contains(const void* pointer) override
    {
        Stack* stack = CurrentStack();
        return stack && stack->Contains(pointer);
    }
    bool IsAssigned() const override { return CurrentStack() != nullptr; }
    size_t UsedBytes() const override;
    size_t UsedBytesWithBookkeeping() const override;
    size_t ReservedBytes() const override;
    size_t BlockSize(const void* pointer) const override;
    void OnThreadStart(Stack* stack) override;
    void OnThreadEnd() override;

    // Frees the block when the calling thread's stack holds it.
    bool TryDeallocate(void* pointer) override
    {
        Stack* stack = CurrentStack();
        if (!stack || !stack->Contains(pointer))
            return false;
        stack->Deallocate(pointer);
        return true;
    }
    static Stack* CurrentStack() { return t_CurrentStack; }

private:
    template <class Measure>
    size_t SumOverStacks(Measure measure) const;

    // The calling thread's stack: there is one thread-local slot, whatever the instance.
    static inline thread_local Stack* t_CurrentStack = nullptr;
    Stack* m_Stacks[kMaxThreads] = {};
    // Guards the table against thread start and end while statistics read it.
    mutable Mutex m_TableMutex;
};
