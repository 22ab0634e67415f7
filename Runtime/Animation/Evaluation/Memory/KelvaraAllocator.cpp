/*
 * Memory is freed under the label it was allocated with, provided it comes back through the same
 * allocator.
 */
#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace kelvara
{
namespace memory
{
void* KelvaraAllocator::Allocate(size_t size, size_t alignment)
{
    return AllocateWithLabel(size, m_Label, alignment, __FILE__, __LINE__);
}

void KelvaraAllocator::Deallocate(void* pointer)
{
    FreeWithLabel(pointer, m_Label);
}
}  // namespace memory
}  // namespace kelvara
