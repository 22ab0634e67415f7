#pragma once
// The C library's heap as the kit's allocator, for benchmarks and fuzz targets that run the kit
// without the engine's memory manager.

#include <cstdlib>

#include "Kits/Physics/PhysicsKit.h"

class MallocAllocator : public NxUserAllocator
{
public:
    void* mallocDEBUG(size_t size, const char*, int) override { return std::malloc(size); }
    void* mallocDEBUG(size_t size, const char*, int, const char*, int) override { return std::malloc(size); }
    void* malloc(size_t size) override { return std::malloc(size); }
    void* malloc(size_t size, int) override { return std::malloc(size); }
    void* realloc(void* memory, size_t size) override { return std::realloc(memory, size); }
    void free(void* memory) override { std::free(memory); }
    void check() override {}
};
