/*
 * Hands out search nodes by polygon reference and keeps open nodes ordered by total. A pool
 * look-up hashes the reference to a bucket and walks a chain of 16-bit indices, taking a new node
 * on first sight. The heap holds only pointers to nodes, so a heap filled from a pool must be
 * emptied when that pool is cleared or initialised again. Init has to succeed on a heap before the
 * first Push.
 */
#include "Runtime/Navigation/Core/NavSearchNodePool.h"

#include <cstring>

#include "Runtime/Navigation/Core/NavMemory.h"

namespace
{
// Ends a bucket's chain. With at most 65535 nodes the highest index is 65534, so no node can be
// mistaken for it.
constexpr uint16_t kNullIndex = 0xFFFF;
}

NavSearchNodePool::~NavSearchNodePool()
{
    NavMemFree(m_Nodes);
    NavMemFree(m_Next);
    NavMemFree(m_First);
}

bool NavSearchNodePool::Init(int capacity, int hashSize)
{
    // Buckets are picked by masking, hence the power of two: 64 buckets give the mask 63.
    if (capacity <= 0 || capacity > kNavMaxSearchNodes || hashSize <= 0 || (hashSize & (hashSize - 1)) != 0)
        return false;
    NavMemFree(m_Nodes);
    NavMemFree(m_Next);
    NavMemFree(m_First);
    m_Capacity = m_HashSize = m_Count = 0;
    m_Nodes = static_cast<NavSearchNode*>(NavMemAlloc(sizeof(NavSearchNode) * size_t(capacity)));
    m_Next = static_cast<uint16_t*>(NavMemAlloc(sizeof(uint16_t) * size_t(capacity)));
    m_First = static_cast<uint16_t*>(NavMemAlloc(sizeof(uint16_t) * size_t(hashSize)));
    if (!m_Nodes || !m_Next || !m_First)
        return false;
    std::memset(m_Nodes, 0, sizeof(NavSearchNode) * size_t(capacity));
    m_Capacity = capacity;
    m_HashSize = hashSize;
    Clear();
    return true;
}

// Bytes of 0xFF make each 16-bit bucket head equal kNullIndex. Nodes and m_Next keep their old
// contents, since GetNode rewrites an entry before linking it in.
void NavSearchNodePool::Clear()
{
    if (m_First)
        std::memset(m_First, 0xFF, sizeof(uint16_t) * size_t(m_HashSize));
    m_Count = 0;
}

uint32_t NavSearchNodePool::HashRef(NavPolyRef ref)
{
    uint32_t a = ref;
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

NavSearchNode* NavSearchNodePool::FindInBucket(NavPolyRef ref, uint32_t bucket) const
{
    for (uint16_t i = m_First[bucket]; i != kNullIndex; i = m_Next[i])
        if (m_Nodes[i].id == ref)
            return &m_Nodes[i];
    return nullptr;
}

NavSearchNode* NavSearchNodePool::FindNode(NavPolyRef ref) const
{
    return m_First ? FindInBucket(ref, HashRef(ref) & uint32_t(m_HashSize - 1)) : nullptr;
}

NavSearchNode* NavSearchNodePool::GetNode(NavPolyRef ref)
{
    if (!m_First)
        return nullptr;
    // The bucket is hashed once, for the look-up and the insertion.
    const uint32_t bucket = HashRef(ref) & uint32_t(m_HashSize - 1);
    if (NavSearchNode* node = FindInBucket(ref, bucket))
        return node;
    if (m_Count >= m_Capacity)
        return nullptr;
    const uint16_t i = uint16_t(m_Count++);
    NavSearchNode& node = m_Nodes[i];
    // pos and heuristic still hold whatever the slot had before, so the caller must fill them
    // before reading them.
    node.cost = 0;
    node.total = 0;
    node.parentAndState = 0;
    node.id = ref;
    m_Next[i] = m_First[bucket];
    m_First[bucket] = i;
    return &node;
}

NavOpenHeap::~NavOpenHeap()
{
    NavMemFree(m_Heap);
}

bool NavOpenHeap::Init(int capacity)
{
    if (capacity <= 0)
        return false;
    NavMemFree(m_Heap);
    m_Capacity = m_Size = 0;
    // The extra slot matches Push, which still accepts a node when m_Size equals m_Capacity.
    m_Heap = static_cast<NavSearchNode**>(NavMemAlloc(sizeof(NavSearchNode*) * size_t(capacity + 1)));
    if (!m_Heap)
        return false;
    m_Capacity = capacity;
    m_Size = 0;
    return true;
}

void NavOpenHeap::Push(NavSearchNode* node)
{
    if (m_Size > m_Capacity)
        return;
    ++m_Size;
    BubbleUp(m_Size - 1, node);
}

NavSearchNode* NavOpenHeap::Pop()
{
    if (m_Size == 0)
        return nullptr;
    NavSearchNode* result = m_Heap[0];
    --m_Size;
    if (m_Size > 0)
        TrickleDown(0, m_Heap[m_Size]);
    return result;
}

// Finds the node by a linear scan and can only move it towards the root, so the total must already
// be lowered; a node not in the heap is ignored.
void NavOpenHeap::Modify(NavSearchNode* node)
{
    for (int i = 0; i < m_Size; ++i)
        if (m_Heap[i] == node)
        {
            BubbleUp(i, node);
            return;
        }
}

void NavOpenHeap::BubbleUp(int index, NavSearchNode* node)
{
    int parent = (index - 1) / 2;
    while (index > 0 && m_Heap[parent]->total > node->total)
    {
        m_Heap[index] = m_Heap[parent];
        index = parent;
        parent = (index - 1) / 2;
    }
    m_Heap[index] = node;
}

// Sinks a hole from index until node fits. Popping from totals 1, 3, 2, 5 leaves 5 to place: 2
// moves to the root and 5 lands in slot 2, giving 2, 3, 5.
void NavOpenHeap::TrickleDown(int index, NavSearchNode* node)
{
    for (;;)
    {
        int child = index * 2 + 1;
        if (child >= m_Size)
            break;
        if (child + 1 < m_Size && m_Heap[child + 1]->total < m_Heap[child]->total)
            ++child;
        if (!(m_Heap[child]->total < node->total))
            break;
        m_Heap[index] = m_Heap[child];
        index = child;
    }
    m_Heap[index] = node;
}
