#include "Runtime/Core/Utilities/FixedBlockPool.h"

#include <cstring>

#include "Runtime/Core/Logging/FormatString.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Core/Utilities/RegisterInitCleanup.h"

namespace
{
// A free block's first word links to the next free block. Blocks need not be pointer-aligned
// (any block size is allowed), so the link is copied, not dereferenced.
void* NextFree(void* block)
{
    void* next;
    memcpy(&next, block, sizeof(next));
    return next;
}

void SetNextFree(void* block, void* next)
{
    memcpy(block, &next, sizeof(next));
}

size_t MinimumBlockSize(size_t blockSize)
{
    return blockSize < sizeof(void*) ? sizeof(void*) : blockSize;
}
}

FixedBlockPool::FixedBlockPool(size_t blockSize, size_t chunkSize, MemoryLabel label)
    : m_BlockSize(MinimumBlockSize(blockSize)),
      m_ChunkSize(chunkSize < m_BlockSize ? m_BlockSize : chunkSize),
      m_BlocksPerChunk(m_ChunkSize / m_BlockSize),
      m_Chunks(label),
      m_Label(label)
{
}

FixedBlockPool::~FixedBlockPool()
{
    FreeAllChunks();
    m_Chunks.clear();
}

void* FixedBlockPool::Allocate(size_t size)
{
    if (size > m_BlockSize)
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d",
                                 static_cast<int>(size), static_cast<int>(m_BlockSize)));
        return nullptr;
    }
    if (!m_FreeList && !AddChunk())
        return nullptr;
    void* block = m_FreeList;
    m_FreeList = NextFree(block);
    return block;
}

bool FixedBlockPool::AddChunk()
{
    char* chunk = static_cast<char*>(AllocateWithOptions(m_ChunkSize, 16, m_Label,
                                                         kAllocateOptionReturnNullIfOutOfMemory, "", __LINE__));
    if (chunk && !m_Chunks.try_push_back(chunk))
    {
        FreeWithLabel(chunk, m_Label);
        chunk = nullptr;
    }
    if (!chunk)
    {
        ErrorString("out of memory!");
        return false;
    }
    for (size_t i = 0; i + 1 < m_BlocksPerChunk; ++i)
        SetNextFree(chunk + i * m_BlockSize, chunk + (i + 1) * m_BlockSize);
    SetNextFree(chunk + (m_BlocksPerChunk - 1) * m_BlockSize, m_FreeList);
    m_FreeList = chunk;
    return true;
}

void FixedBlockPool::Deallocate(void* block)
{
    if (!block)
        return;
    SetNextFree(block, m_FreeList);
    m_FreeList = block;
}

void FixedBlockPool::FreeAllChunks()
{
    for (size_t i = 0; i < m_Chunks.size(); ++i)
        FreeWithLabel(m_Chunks[i], m_Label);
    m_Chunks.resize_uninitialized(0);
    m_FreeList = nullptr;
}

namespace
{
// Made on the first registration and gone after the shutdown step, so no static destructor
// races the runtime's own teardown at exit.
dynamic_array<FixedBlockPool*>* s_Registry = nullptr;

void DestroyPoolRegistry()
{
    DestroyRegisteredFixedBlockPools();
}

[[maybe_unused]] const bool s_RegistryCleanupRegistered = RegisterInitCleanup(0, nullptr, DestroyPoolRegistry);
}

bool RegisterFixedBlockPool(FixedBlockPool* pool)
{
    if (!s_Registry)
        s_Registry = ORVUN_NEW(kMemPoolAlloc, dynamic_array<FixedBlockPool*>, kMemPoolAlloc);
    if (s_Registry && s_Registry->try_push_back(pool))
        return true;
    ErrorString("RegisterFixedBlockPool: out of memory; the pool will not be destroyed at shutdown");
    return false;
}

int DestroyRegisteredFixedBlockPools()
{
    if (!s_Registry)
        return 0;
    const int count = static_cast<int>(s_Registry->size());
    for (int i = 0; i < count; ++i)
        ORVUN_DELETE(kMemPoolAlloc, (*s_Registry)[i]);
    ORVUN_DELETE(kMemPoolAlloc, s_Registry);
    s_Registry = nullptr;
    return count;
}
