/*
 * Holds the explicit instantiation that the header's extern template declaration refers to.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"

template class DynamicHeapAllocator<LowLevelAllocator>;
