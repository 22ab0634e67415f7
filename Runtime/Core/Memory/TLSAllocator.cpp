/*
 * Forwards temporary allocation calls to the stack bound to the calling thread and adds up
 * statistics over the registered stacks. OnThreadStart binds a stack and enters it in the table;
 * OnThreadEnd undoes both and destroys the stack. The table's mutex is taken for registration and
 * statistics, not for allocation.
 */
#include "Runtime/Core/Memory/TLSAllocator.h"

#include <atomic>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"

namespace
{
std::atomic<int> s_InstanceCount{0};
}

template <class Stack>
TLSAllocator<Stack>::TLSAllocator(const char* name) : BaseAllocator(name)
{
    if (s_InstanceCount.fetch_add(1) != 0)
        ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
}

template <class Stack>
TLSAllocator<Stack>::~TLSAllocator()
{
    s_InstanceCount.fetch_sub(1);
}

template <class Stack>
void* TLSAllocator<Stack>::Reallocate(void* pointer, size_t size, size_t alignment)
{
    Stack* stack = CurrentStack();
    // A null pointer is in no stack, so it gives null here instead of reaching the stack's
    // allocate path.
    if (!stack || !stack->Contains(pointer))
        return nullptr;
    return stack->Reallocate(pointer, size, alignment);
}

template <class Stack>
void TLSAllocator<Stack>::Deallocate(void* pointer)
{
    if (Stack* stack = CurrentStack())
        stack->Deallocate(pointer);
}

template <class Stack>
size_t TLSAllocator<Stack>::BlockSize(const void* pointer) const
{
    Stack* stack = CurrentStack();
    return stack ? stack->BlockSize(pointer) : 0;
}

template <class Stack>
void TLSAllocator<Stack>::OnThreadStart(Stack* stack)
{
    t_CurrentStack = stack;
    Mutex::AutoLock lock(m_TableMutex);
    for (Stack*& slot : m_Stacks)
    {
        if (!slot)
        {
            slot = stack;
            return;
        }
    }
}

template <class Stack>
void TLSAllocator<Stack>::OnThreadEnd()
{
    Stack* stack = CurrentStack();
    if (!stack)
        return;
    t_CurrentStack = nullptr;
    {
        // The slot is cleared under the lock before the stack is destroyed, so a sum running on
        // another thread either finishes with the stack first or never sees it.
        Mutex::AutoLock lock(m_TableMutex);
        for (Stack*& slot : m_Stacks)
            if (slot == stack)
                slot = nullptr;
    }
    stack->~Stack();
    // Object and storage are released separately, so the stack must have been constructed in
    // memory from kMemManager.
    FreeWithLabel(stack, kMemManager);
}

template <class Stack>
template <class Measure>
size_t TLSAllocator<Stack>::SumOverStacks(Measure measure) const
{
    Mutex::AutoLock lock(m_TableMutex);
    size_t sum = 0;
    for (Stack* stack : m_Stacks)
        if (stack)
            sum += measure(*stack);
    return sum;
}

template <class Stack>
size_t TLSAllocator<Stack>::UsedBytes() const
{
    return SumOverStacks([](const Stack& stack) { return stack.UsedBytes(); });
}

template <class Stack>
size_t TLSAllocator<Stack>::UsedBytesWithBookkeeping() const
{
    return SumOverStacks([](const Stack& stack) { return stack.UsedBytesWithBookkeeping(); });
}

template <class Stack>
size_t TLSAllocator<Stack>::ReservedBytes() const
{
    return SumOverStacks([](const Stack& stack) { return stack.ReservedBytes(); });
}

// The member definitions are in this source, so a further stack type needs its own instantiation
// here.
template class TLSAllocator<StackAllocator>;
