/*
 * Instantiates the default allocator once for LowLevelAllocator, matching the header's extern
 * template declaration.
 */
#include "Runtime/Core/Memory/OrvunDefaultAllocator.h"

template class OrvunDefaultAllocator<LowLevelAllocator>;
