#pragma once
// The nodes of a search, found by polygon reference through a hash, and the open list as a binary
// min-heap on their totals. Sized at creation; nothing allocates during a search. Node indices
// are 16-bit with 0xFFFF marking an empty bucket, so a pool holds at most 65535 nodes.

#include <cstdint>

#include "Runtime/Navigation/Core/NavStatus.h"

constexpr uint32_t kNavNodeParentMask = (1u << 30) - 1;
constexpr uint32_t kNavNodeOpen = 1u << 30;
constexpr uint32_t kNavNodeClosed = 1u << 31;
constexpr int kNavMaxSearchNodes = 65535;

// 32 bytes, aligned to them: a node never straddles two cache lines.
struct alignas(32) NavSearchNode
{
    float pos[3];
    float cost;
    float total;
    uint32_t parentAndState;  // parent index + 1 (0 none), open and closed bits
    NavPolyRef id;
    // It depends on the polygon and the end alone, so a search works it out when the node is
    // first seen and reads it back each time the node is reached again.
    float heuristic;
};

class NavSearchNodePool
{
public:
    NavSearchNodePool() = default;
    ~NavSearchNodePool();
    NavSearchNodePool(const NavSearchNodePool&) = delete;
    NavSearchNodePool& operator=(const NavSearchNodePool&) = delete;

    // hashSize must be a power of two.
    bool Init(int capacity, int hashSize);
    void Clear();
    // The node of ref, taken from the unused ones on first sight; null when all are used.
    NavSearchNode* GetNode(NavPolyRef ref);
    NavSearchNode* FindNode(NavPolyRef ref) const;
    uint32_t GetNodeIndex(const NavSearchNode* node) const { return node ? uint32_t(node - m_Nodes) + 1 : 0; }
    NavSearchNode* GetNodeAtIndex(uint32_t index) const { return index ? &m_Nodes[index - 1] : nullptr; }
    int GetNodeCount() const { return m_Count; }
    int GetCapacity() const { return m_Capacity; }
    int GetHashSize() const { return m_HashSize; }

    static uint32_t HashRef(NavPolyRef ref);

private:
    NavSearchNode* FindInBucket(NavPolyRef ref, uint32_t bucket) const;

    NavSearchNode* m_Nodes = nullptr;
    uint16_t* m_Next = nullptr;
    uint16_t* m_First = nullptr;
    int m_Capacity = 0;
    int m_HashSize = 0;
    int m_Count = 0;
};

class NavOpenHeap
{
public:
    NavOpenHeap() = default;
    ~NavOpenHeap();
    NavOpenHeap(const NavOpenHeap&) = delete;
    NavOpenHeap& operator=(const NavOpenHeap&) = delete;

    bool Init(int capacity);
    void Clear() { m_Size = 0; }
    void Push(NavSearchNode* node);
    NavSearchNode* Pop();
    // The node's total fell: it moves up to its place.
    void Modify(NavSearchNode* node);
    bool Empty() const { return m_Size == 0; }
    int GetSize() const { return m_Size; }

private:
    void BubbleUp(int index, NavSearchNode* node);
    void TrickleDown(int index, NavSearchNode* node);

    NavSearchNode** m_Heap = nullptr;
    int m_Capacity = 0;
    int m_Size = 0;
};
