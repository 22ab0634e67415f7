#pragma once
// Finds the pool that holds an address in constant time, whatever the number of pools: every
// 64 KiB granule a pool overlaps is an entry of an open-addressed table. A granule shared by two
// pools has an entry for each; the pool's own range decides.

#include <cstddef>
#include <cstdint>

class PoolAddressMap
{
public:
    PoolAddressMap() = default;
    ~PoolAddressMap();
    PoolAddressMap(const PoolAddressMap&) = delete;
    PoolAddressMap& operator=(const PoolAddressMap&) = delete;

    // False, with nothing changed, when the table cannot grow.
    bool Add(const void* begin, size_t bytes, void* pool);
    void Remove(const void* begin, size_t bytes, void* pool);
    // The pool whose range holds the address, or null.
    void* Find(const void* address) const;

private:
    static constexpr int kGranuleShift = 16;
    struct Entry
    {
        uintptr_t granule;
        uintptr_t begin;
        uintptr_t end;
        void* pool; // null: an empty entry
    };
    size_t Home(uintptr_t granule) const;
    bool Reserve(size_t entries);
    void Insert(const Entry& entry);

    Entry* m_Entries = nullptr;
    size_t m_Capacity = 0; // a power of two, or 0
    size_t m_Count = 0;
};
