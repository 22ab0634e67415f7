/*
 * Fills the last block of a linked chain and adds a new one when it is full; Collapse then walks
 * the chain in order to build a flat copy.
 */
#include "Runtime/Core/Containers/ChunkedArray.h"

#include <cstring>
#include <new>

// Rounds down to whole values, 10 bytes giving 2, but to no less than 1, since a capacity of 0
// would stay 0 when doubled.
ChunkedArray::ChunkedArray(size_t firstBlockBytes)
    : m_FirstBlockValues(firstBlockBytes / sizeof(uint32_t) > 0 ? firstBlockBytes / sizeof(uint32_t) : 1)
{
}

ChunkedArray::~ChunkedArray()
{
    for (Block* block = m_First; block;)
    {
        Block* next = block->next;
        delete[] block->values;
        delete block;
        block = next;
    }
    delete[] m_Collapsed;
}

bool ChunkedArray::Append(uint32_t value)
{
    if (!m_Last || m_Last->used == m_Last->capacity)
    {
        const size_t capacity = m_Last ? m_Last->capacity * 2 : m_FirstBlockValues;
        uint32_t* values = new (std::nothrow) uint32_t[capacity];
        Block* block = values ? new (std::nothrow) Block{nullptr, values, capacity, 0} : nullptr;
        // Nothing is linked yet, so a failed append leaves the array unchanged.
        if (!block)
        {
            delete[] values;
            return false;
        }
        (m_Last ? m_Last->next : m_First) = block;
        m_Last = block;
    }
    m_Last->values[m_Last->used++] = value;
    ++m_Size;
    return true;
}

const uint32_t* ChunkedArray::Collapse()
{
    // Invalidates the pointer from the previous call, even if this one returns null.
    delete[] m_Collapsed;
    m_Collapsed = nullptr;
    if (m_Size == 0)
        return nullptr;
    m_Collapsed = new (std::nothrow) uint32_t[m_Size];
    if (!m_Collapsed)
        return nullptr;
    uint32_t* out = m_Collapsed;
    for (const Block* block = m_First; block; block = block->next)
    {
        memcpy(out, block->values, block->used * sizeof(uint32_t));
        out += block->used;
    }
    return m_Collapsed;
}
