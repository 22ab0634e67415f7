#pragma once
// An append-only array of 32-bit values in a chain of blocks, each twice the size of the one
// before, so appending never moves stored values. Memory comes from operator new[].

#include <cstddef>
#include <cstdint>

class ChunkedArray
{
public:
    explicit ChunkedArray(size_t firstBlockBytes);
    ~ChunkedArray();
    ChunkedArray(const ChunkedArray&) = delete;
    ChunkedArray& operator=(const ChunkedArray&) = delete;

    // False when a new block could not be allocated.
    bool Append(uint32_t value);
    size_t Size() const { return m_Size; }
    // Copies every block into one contiguous buffer, kept until the next Collapse or destruction.
    // Null when the array is empty or the buffer could not be allocated.
    const uint32_t* Collapse();

private:
    struct Block
    {
        Block* next;
        uint32_t* values;
        size_t capacity;
        size_t used;
    };

    size_t m_FirstBlockValues;
    Block* m_First = nullptr;
    Block* m_Last = nullptr;
    size_t m_Size = 0;
    uint32_t* m_Collapsed = nullptr;
};
