#pragma once
// The text of object names: one pointer-sized word that is either a pointer to an interned text
// (lowest bit clear) or the address of a reference-counted heap copy with its lowest bit set, so
// copying a name never copies its text.
//
// A heap copy is a 32-bit header (bits 0-15 the reference count, bits 16-31 the memory label it
// was allocated with), the text and its NUL, allocated with alignment 16.

#include <cstdint>

#include "Runtime/Core/Memory/MemoryLabel.h"

class SharedName
{
public:
    SharedName() { SetEmpty(); }
    SharedName(const SharedName& other) { Assign(other); }
    SharedName& operator=(const SharedName& other)
    {
        Assign(other);
        return *this;
    }
    ~SharedName() { Release(); }

    // Points at the interned empty text.
    void SetEmpty();
    // Drops this word's reference; the word becomes 0.
    void Release();
    void Assign(const SharedName& source);
    // An interned text is pointed at; any other text gets a heap copy under the label.
    void SetText(const char* text, MemoryLabel label);
    const char* GetText() const { return reinterpret_cast<const char*>(m_Word & ~static_cast<uintptr_t>(1)); }
    bool IsHeapCopy() const { return (m_Word & 1) != 0; }

    // A heap copy is shared at most this many times; a further copy gets a block of its own.
    static constexpr uint32_t kMaxReferenceCount = 0xFFFF;

private:
    uintptr_t m_Word = 0;
};
