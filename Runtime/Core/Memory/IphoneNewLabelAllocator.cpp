#include "Runtime/Core/Memory/IphoneNewLabelAllocator.h"

#include <malloc.h>

#include <cstdlib>

IphoneNewLabelAllocator::IphoneNewLabelAllocator(const char* name, OtherOwnerTest ownedByOther)
    : BaseAllocator(name), m_OwnedByOther(ownedByOther)
{
}

void* IphoneNewLabelAllocator::Reallocate(void* pointer, size_t size, size_t)
{
    return size > kMaxAllocationSize ? nullptr : realloc(pointer, size);
}

bool IphoneNewLabelAllocator::Contains(const void* pointer)
{
    // malloc_usable_size reads a header in front of any pointer it is given, so only a pointer that
    // no other allocator owns (every one of them can tell exactly) may reach it.
    return pointer && !m_OwnedByOther(pointer) && MallocBlockSize(pointer) != 0;
}

bool IphoneNewLabelAllocator::TryDeallocate(void* pointer)
{
    if (!pointer || m_OwnedByOther(pointer))
        return false;
    free(pointer);
    return true;
}

size_t IphoneNewLabelAllocator::MallocBlockSize(const void* pointer) const
{
    return malloc_usable_size(const_cast<void*>(pointer));
}
