#pragma once
// Forwards every request to the engine heap under one label; running out of memory is reported
// there.

#include "Runtime/Animation/Evaluation/Memory/Allocator.h"
#include "Runtime/Core/Memory/MemoryLabel.h"

namespace kelvara
{
namespace memory
{
class KelvaraAllocator : public Allocator
{
public:
    explicit KelvaraAllocator(MemoryLabel label) : m_Label(label) {}

    void* Allocate(size_t size, size_t alignment) override;
    void Deallocate(void* pointer) override;

private:
    MemoryLabel m_Label;
};
}  // namespace memory
}  // namespace kelvara
