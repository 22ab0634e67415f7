#pragma once
// A bump allocator over static storage: nothing is returned to it, and a carve that would pass its
// end yields nothing. The registry and its allocators live in one, so allocation works before any
// heap exists.

#include <cstddef>
#include <cstdint>

class StaticArena
{
public:
    static constexpr size_t kAlignment = 16;
    static constexpr size_t CarveSize(size_t bytes) { return (bytes + kAlignment - 1) & ~(kAlignment - 1); }

    StaticArena(void* memory, size_t bytes) : m_Next(static_cast<char*>(memory)), m_End(m_Next + bytes) {}

    void* Carve(size_t bytes)
    {
        if (bytes > Remaining())
            return nullptr;
        void* memory = m_Next;
        m_Next += CarveSize(bytes) < Remaining() ? CarveSize(bytes) : Remaining();
        return memory;
    }
    size_t Remaining() const { return static_cast<size_t>(m_End - m_Next); }

private:
    char* m_Next;
    char* m_End;
};
