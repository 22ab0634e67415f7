#pragma once
// Carves records out of one buffer its owner supplies (and frees in one step); a request that
// does not fit in what is left gets null.

#include <cstdint>

#include "Runtime/Animation/Evaluation/Memory/Allocator.h"

namespace kelvara
{
namespace memory
{
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, size_t size)
        : m_Cursor(static_cast<uint8_t*>(buffer)), m_BufferStart(static_cast<uint8_t*>(buffer)), m_BufferSize(size)
    {
    }

    void* Allocate(size_t size, size_t alignment) override
    {
        const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
        const uintptr_t aligned = (cursor + alignment - 1) & ~uintptr_t(alignment - 1);
        const uintptr_t end = reinterpret_cast<uintptr_t>(m_BufferStart) + m_BufferSize;
        if (aligned < cursor || aligned > end || size > end - aligned)
            return nullptr;
        m_Cursor = reinterpret_cast<uint8_t*>(aligned + size);
        return reinterpret_cast<void*>(aligned);
    }
    void Deallocate(void*) override {}

private:
    uint8_t* m_Cursor;
    uint8_t* m_BufferStart;
    size_t m_BufferSize;
};
}  // namespace memory
}  // namespace kelvara
