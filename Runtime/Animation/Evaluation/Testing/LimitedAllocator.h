#pragma once
// The heap, serving a fixed number of requests and refusing the rest, with a record of the blocks
// still out: the tests of every create that must release what it made when an allocation fails.

#include <set>

#include "Runtime/Animation/Evaluation/Memory/KelvaraAllocator.h"

namespace kelvara
{
class LimitedAllocator : public memory::Allocator
{
public:
    explicit LimitedAllocator(int allowed = 1 << 30) : m_Allowed(allowed) {}
    ~LimitedAllocator();

    void* Allocate(size_t size, size_t alignment) override;
    // A block this allocator did not hand out, or one given back twice, is counted, not freed.
    void Deallocate(void* pointer) override;

    size_t Live() const { return m_Live.size(); }
    int Served() const { return m_Served; }
    int StrayReleases() const { return m_StrayReleases; }
    size_t LastSize() const { return m_LastSize; }

private:
    memory::KelvaraAllocator m_Heap{kMemAnimation};
    int m_Allowed;
    int m_Served = 0;
    int m_StrayReleases = 0;
    size_t m_LastSize = 0;
    std::set<void*> m_Live;
};
}  // namespace kelvara
