#pragma once
// The default allocators' page table, keyed by the block pointer. User-space addresses are below
// 2^48 here, so two levels cover bits 40-47 and 32-39 above the levels for bits 25-31, 18-24 and
// 13-17; a leaf has 16 words of 32 bits (bits 9-12), one bit per 16-byte granule (bits 4-8). Every
// table keeps, after its entries, the count of live blocks beneath it.

#include <cstddef>
#include <cstdint>

namespace DefaultAllocatorPageTable
{
constexpr int kInteriorLevels = 5;
constexpr int kLevelShift[kInteriorLevels] = {40, 32, 25, 18, 13};
constexpr int kLevelBits[kInteriorLevels] = {8, 8, 7, 7, 5};
constexpr int kLeafWordShift = 9;
constexpr int kLeafWords = 16;
constexpr int kGranuleShift = 4;
constexpr uintptr_t kAddressLimit = uintptr_t(1) << 48;

constexpr size_t InteriorEntries(int level) { return size_t(1) << kLevelBits[level]; }
// Entries plus the count word.
constexpr size_t InteriorTableBytes(int level) { return (InteriorEntries(level) + 1) * sizeof(uintptr_t); }
constexpr size_t kLeafTableBytes = (kLeafWords + 1) * sizeof(uint32_t);
// Interior levels and the leaf.
constexpr int kLevels = kInteriorLevels + 1;
constexpr size_t TableBytes(int level) { return level < kInteriorLevels ? InteriorTableBytes(level) : kLeafTableBytes; }
constexpr size_t Index(int level, uintptr_t address)
{
    return (address >> kLevelShift[level]) & (InteriorEntries(level) - 1);
}
static_assert(kLevelShift[kInteriorLevels - 1] == kLeafWordShift + 4, "a leaf covers bits 4-12");

// Bookkeeping of the first block: its header overhead and one table of every level.
constexpr size_t kFullPathBytes = InteriorTableBytes(0) + InteriorTableBytes(1) + InteriorTableBytes(2) +
                                  InteriorTableBytes(3) + InteriorTableBytes(4) + kLeafTableBytes;
}
