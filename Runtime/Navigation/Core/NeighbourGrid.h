#pragma once
// A hashed uniform grid in the xz plane. The crowd adds the swept boxes of its agents and
// obstacles each update, then only reads it while each agent collects candidate neighbours.
// Items hold 16-bit signed ids, links and cells: ids run 0..32767, at most 32767 items are held,
// and cells are clamped to the 16-bit range so far positions share edge cells.

#include <cstdint>

// Query direction flags: walk columns or rows from high to low.
constexpr uint8_t kNeighbourGridDescendingX = 1;
constexpr uint8_t kNeighbourGridDescendingZ = 2;

class NeighbourGrid
{
public:
    static constexpr int kMaxId = 0x7FFF;
    static constexpr int kMaxItems = 0x7FFF;

    NeighbourGrid() = default;
    NeighbourGrid(const NeighbourGrid&) = delete;
    NeighbourGrid& operator=(const NeighbourGrid&) = delete;
    ~NeighbourGrid();

    // False when out of memory.
    bool Init(int maxItems);
    void Clear(float cellWidth, float cellHeight);
    // An id outside 0..kMaxId, or a box that is not finite, adds nothing; cells past the item
    // capacity are dropped.
    void AddItem(int id, float minX, float minZ, float maxX, float maxZ);
    int QueryItems(float minX, float minZ, float maxX, float maxZ, int* ids, int maxIds,
                   uint8_t directionFlags) const;

    int GetItemCount() const { return m_ItemCount; }

private:
    struct Item
    {
        int16_t id;
        int16_t next;  // -1 ends the bucket
        int16_t x;
        int16_t z;
    };

    bool CellRange(float minX, float minZ, float maxX, float maxZ, int& x0, int& z0, int& x1, int& z1) const;
    uint32_t Bucket(int x, int z) const;
    void ResetBounds();

    float m_InvCellWidth = 1;
    float m_InvCellHeight = 1;
    Item* m_Items = nullptr;
    int m_ItemCount = 0;
    int m_ItemCapacity = 0;
    uint16_t* m_Buckets = nullptr;  // 0xFFFF: empty
    int m_BucketCount = 0;
    int m_Bounds[4] = {};  // cells: minimum x, minimum z, maximum x, maximum z
};
