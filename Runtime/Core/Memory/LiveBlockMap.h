#pragma once
// Where the default allocators' live blocks start, for the whole process: one bit per 16-byte
// granule, in tables laid out like the allocators' own page tables. It answers "does any default
// allocator own this pointer?" exactly and without a lock, which is what operator delete asks of
// every block. Nearby blocks share a leaf, so the answer is usually one cached load.
//
// Tables are made on first use and never freed (they cost a 128th of the address range that ever
// held a block), so a reader never meets a released table; the map outlives every allocator, so
// blocks of a destroyed allocator are still told apart from the platform heap's.

#include <atomic>
#include <cstdint>

namespace LiveBlockMap
{
// False, with nothing changed, when a table of the map cannot be had.
bool Set(const void* pointer);
void Clear(const void* pointer);
bool Contains(const void* pointer);
// A block that could not be recorded makes the map incomplete for good: then only its positive
// answers hold, and the allocators' own tables answer the rest.
void MarkIncomplete();
bool IsComplete();
}
