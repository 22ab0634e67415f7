#pragma once
// Every allocation of the navigation core: 16-byte aligned, under the navigation memory label.
// A null result means out of memory; the caller reports it through its status.

#include <cstddef>

#include "Runtime/Core/Memory/MemoryLabel.h"

extern MemoryLabel g_NavigationMemoryLabel;

void* NavMemAlloc(size_t size);
// Null leaves the old block in place.
void* NavMemRealloc(void* pointer, size_t size);
void NavMemFree(void* pointer);
