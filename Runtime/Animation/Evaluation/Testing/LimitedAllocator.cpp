#include "Runtime/Animation/Evaluation/Testing/LimitedAllocator.h"

namespace kelvara
{
LimitedAllocator::~LimitedAllocator()
{
    // What a test leaks is reported there; the blocks go back so the heap stays clean.
    for (void* block : m_Live)
        m_Heap.Deallocate(block);
}

void* LimitedAllocator::Allocate(size_t size, size_t alignment)
{
    if (m_Allowed-- <= 0)
        return nullptr;
    void* block = m_Heap.Allocate(size, alignment);
    ++m_Served;
    m_LastSize = size;
    m_Live.insert(block);
    return block;
}

void LimitedAllocator::Deallocate(void* pointer)
{
    if (m_Live.erase(pointer) == 1)
        m_Heap.Deallocate(pointer);
    else
        ++m_StrayReleases;
}
}  // namespace kelvara
