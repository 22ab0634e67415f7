#include "Runtime/Core/Utilities/IdAllocator.h"

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"

int32_t IdAllocator::Allocate()
{
    // Slot 0 is made on first use, so an allocator that never hands out anything costs nothing.
    const bool grown = (!m_Slots.empty() || m_Slots.try_push_back(0)) &&
                       (static_cast<size_t>(m_FreeHead) < m_Slots.size() || m_Slots.try_push_back(m_FreeHead + 1));
    if (!grown)
    {
        ErrorString("IdAllocator: out of memory");
        return 0;
    }
    const int32_t id = m_FreeHead;
    m_FreeHead = m_Slots[id];
    return id;
}

void IdAllocator::Free(int32_t id)
{
    // Only existing slots can take the link; an id outside them was never handed out.
    if (id <= 0 || static_cast<size_t>(id) >= m_Slots.size())
    {
        ErrorString(FormatString("IdAllocator: cannot free %d, it was never handed out", id));
        return;
    }
    m_Slots[id] = m_FreeHead;
    m_FreeHead = id;
}

void IdAllocator::Clear()
{
    m_Slots.clear();
    m_FreeHead = 1;
}
