#pragma once
// Hands out small positive identifiers and takes them back; the last freed is reused first.
// Slot i of a free identifier holds the next free identifier; slot 0 is never handed out.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"

class IdAllocator
{
public:
    IdAllocator() = default;

    // 1, 2, 3, ... or a freed identifier; 0 (never valid) with an error when memory ran out.
    int32_t Allocate();
    // An identifier that was never handed out is refused with an error.
    void Free(int32_t id);
    // Releases the slots: no identifier is valid afterwards and counting starts again at 1.
    void Clear();

private:
    dynamic_array<int32_t> m_Slots{kMemDynamicArray};
    int32_t m_FreeHead = 1;
};
