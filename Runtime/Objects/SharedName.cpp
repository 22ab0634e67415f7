/*
 * Manages the tagged word behind a shared name: interned text is pointed at, other text lives in a
 * counted heap block. Assign and SetText obtain the new word before they release the old one, so a
 * name can take over its own text or a block it already shares. The counts change atomically but
 * the word does not, so two threads must not change the same name at once.
 */
#include "Runtime/Objects/SharedName.h"

#include <cstring>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Objects/InternedNames.h"

namespace
{
constexpr uint32_t kCountMask = 0xFFFF;
constexpr int kLabelShift = 16;
constexpr size_t kHeaderSize = sizeof(uint32_t);

uint32_t* HeaderOf(const char* text)
{
    return reinterpret_cast<uint32_t*>(const_cast<char*>(text) - kHeaderSize);
}

// Counts stop short of the label bits, so a label is never corrupted by sharing.
bool TryAddReference(uint32_t* header)
{
    uint32_t value = __atomic_load_n(header, __ATOMIC_RELAXED);
    do
    {
        if ((value & kCountMask) >= SharedName::kMaxReferenceCount)
            return false;
    } while (!__atomic_compare_exchange_n(header, &value, value + 1, true, __ATOMIC_ACQ_REL, __ATOMIC_RELAXED));
    return true;
}

// A failed allocation gives 0, which the callers store as it is, so GetText can return null
// afterwards.
uintptr_t MakeHeapCopy(const char* text, MemoryLabel label)
{
    size_t length = strlen(text);
    char* block = static_cast<char*>(AllocateWithLabel(length + kHeaderSize + 1, label, 16, "", __LINE__));
    if (!block)
        return 0;  // the memory manager reported it
    *reinterpret_cast<uint32_t*>(block) = 1u | (static_cast<uint32_t>(label) << kLabelShift);
    memcpy(block + kHeaderSize, text, length + 1);
    // The block's alignment of 16 plus the 4-byte header leaves the text at an even address, so
    // bit 0 is free for the mark.
    return reinterpret_cast<uintptr_t>(block + kHeaderSize) | 1;
}
}  // namespace

void SharedName::SetEmpty()
{
    Release();
    m_Word = reinterpret_cast<uintptr_t>(InternedNames::GetEmpty());
}

void SharedName::Release()
{
    if (IsHeapCopy())
    {
        uint32_t* header = HeaderOf(GetText());
        // The release that brings the count to zero frees the block, with the label taken from the
        // upper bits of this same result.
        uint32_t after = __atomic_sub_fetch(header, 1, __ATOMIC_ACQ_REL);
        if ((after & kCountMask) == 0)
            FreeWithLabel(header, static_cast<MemoryLabel>(after >> kLabelShift));
    }
    m_Word = 0;
}

void SharedName::Assign(const SharedName& source)
{
    if (&source == this)
        return;
    uintptr_t word = source.m_Word;
    if (source.IsHeapCopy() && !TryAddReference(HeaderOf(source.GetText())))
    {
        // A full block takes no further owner, so the text is copied under the label read back
        // from its header.
        uint32_t header = __atomic_load_n(HeaderOf(source.GetText()), __ATOMIC_RELAXED);
        word = MakeHeapCopy(source.GetText(), static_cast<MemoryLabel>(header >> kLabelShift));
    }
    Release();
    m_Word = word;
}

void SharedName::SetText(const char* text, MemoryLabel label)
{
    // The text may be this name's own, so it is copied before the old value goes.
    const char* interned = InternedNames::Find(text);
    uintptr_t word = interned ? reinterpret_cast<uintptr_t>(interned) : MakeHeapCopy(text, label);
    Release();
    m_Word = word;
}
