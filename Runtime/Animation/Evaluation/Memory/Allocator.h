#pragma once
// The allocator every create and destroy function of the runtime library takes. Records are plain:
// a create allocates with the record's own alignment, writes its defaults and returns it (null when
// the allocator refuses); a destroy gives the memory back through the same allocator.

#include <cstddef>
#include <new>

namespace kelvara
{
namespace memory
{
class Allocator
{
public:
    // Null when the request cannot be served; alignment is a power of two.
    virtual void* Allocate(size_t size, size_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

inline void SafeDeallocate(void* pointer, Allocator& allocator)
{
    if (pointer)
        allocator.Deallocate(pointer);
}

// One record with its defaults; alignof keeps records that hold pointers 8-byte aligned on 64-bit.
template <class T>
T* NewRecord(Allocator& allocator)
{
    void* memory = allocator.Allocate(sizeof(T), alignof(T));
    return memory ? new (memory) T() : nullptr;
}

// n records with their defaults in one allocation; none (null) for n = 0.
template <class T>
T* NewRecordArray(size_t n, Allocator& allocator)
{
    if (n == 0)
        return nullptr;
    void* memory = allocator.Allocate(n * sizeof(T), alignof(T));
    if (!memory)
        return nullptr;
    T* records = static_cast<T*>(memory);
    for (size_t i = 0; i < n; ++i)
        new (records + i) T();
    return records;
}
}  // namespace memory
}  // namespace kelvara
