/*
 * Hashes grid cells into buckets, each a chain of items linked by index inside one fixed array.
 * Init sizes the arrays and must succeed before anything else is used; Clear then starts a new
 * round with its own cell size, AddItem stores one item for each cell a box covers, and QueryItems
 * walks the chains of the cells it asks about. The bounds of the cells added so far let a query
 * skip empty space.
 */
#include "Runtime/Navigation/Core/NeighbourGrid.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Navigation/Core/NavMemory.h"

namespace
{
// Cannot clash with a real index, because at most 32767 items are held.
constexpr uint16_t kEmptyBucket = 0xFFFF;

// Clamped before the conversion: a far cell is an edge cell, never an out-of-range integer.
int CellOf(float coordinate, float inverseSize)
{
    // floor keeps negative positions out of cell 0: with cells 2 wide, 7.5 falls in cell 3 and
    // -0.5 in cell -1.
    const float cell = std::floor(coordinate * inverseSize);
    return int(std::min(32767.0f, std::max(-32768.0f, cell)));
}

// Bucket masks with the count minus one, which works only for a power of two; 100 items give 128
// buckets.
int NextPowerOfTwo(int v)
{
    int p = 1;
    while (p < v)
        p <<= 1;
    return p;
}
}  // namespace

NeighbourGrid::~NeighbourGrid()
{
    NavMemFree(m_Items);
    NavMemFree(m_Buckets);
}

bool NeighbourGrid::Init(int maxItems)
{
    NavMemFree(m_Items);
    NavMemFree(m_Buckets);
    // Zeroed before allocating, so a failed Init leaves no count that refers to the freed arrays.
    m_ItemCapacity = m_BucketCount = m_ItemCount = 0;
    maxItems = std::max(1, std::min(maxItems, kMaxItems));
    const int bucketCount = NextPowerOfTwo(maxItems);
    m_Items = static_cast<Item*>(NavMemAlloc(sizeof(Item) * size_t(maxItems)));
    m_Buckets = static_cast<uint16_t*>(NavMemAlloc(sizeof(uint16_t) * size_t(bucketCount)));
    if (!m_Items || !m_Buckets)
    {
        NavMemFree(m_Items);
        NavMemFree(m_Buckets);
        m_Items = nullptr;
        m_Buckets = nullptr;
        return false;
    }
    m_ItemCapacity = maxItems;
    m_BucketCount = bucketCount;
    Clear(1, 1);
    return true;
}

void NeighbourGrid::ResetBounds()
{
    // Minimum above maximum marks an empty grid. Clamped cells lie well inside these values, so
    // the first item replaces them and a query before it finds an empty range.
    m_Bounds[0] = m_Bounds[1] = 0xFFFF;
    m_Bounds[2] = m_Bounds[3] = -0xFFFF;
}

// Neither size may be zero, as both are inverted here.
void NeighbourGrid::Clear(float cellWidth, float cellHeight)
{
    std::fill(m_Buckets, m_Buckets + m_BucketCount, kEmptyBucket);
    m_ItemCount = 0;
    ResetBounds();
    m_InvCellWidth = 1.0f / cellWidth;
    m_InvCellHeight = 1.0f / cellHeight;
}

uint32_t NeighbourGrid::Bucket(int x, int z) const
{
    return ((uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u)) & uint32_t(m_BucketCount - 1);
}

bool NeighbourGrid::CellRange(float minX, float minZ, float maxX, float maxZ, int& x0, int& z0, int& x1,
                              int& z1) const
{
    // The clamp in CellOf handles far values, but a NaN has no cell, so boxes that are not finite
    // are refused.
    if (!std::isfinite(minX) || !std::isfinite(minZ) || !std::isfinite(maxX) || !std::isfinite(maxZ))
        return false;
    x0 = CellOf(minX, m_InvCellWidth);
    z0 = CellOf(minZ, m_InvCellHeight);
    x1 = CellOf(maxX, m_InvCellWidth);
    z1 = CellOf(maxZ, m_InvCellHeight);
    return true;
}

void NeighbourGrid::AddItem(int id, float minX, float minZ, float maxX, float maxZ)
{
    int x0, z0, x1, z1;
    if (id < 0 || id > kMaxId || !CellRange(minX, minZ, maxX, maxZ, x0, z0, x1, z1))
        return;
    // Widened before the capacity check, so the bounds may cover cells whose items were dropped; a
    // query finds nothing there.
    m_Bounds[0] = std::min(m_Bounds[0], x0);
    m_Bounds[1] = std::min(m_Bounds[1], z0);
    m_Bounds[2] = std::max(m_Bounds[2], x1);
    m_Bounds[3] = std::max(m_Bounds[3], z1);
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (m_ItemCount >= m_ItemCapacity)
                return;
            const uint32_t bucket = Bucket(x, z);
            Item& item = m_Items[m_ItemCount];
            item.id = int16_t(id);
            item.next = m_Buckets[bucket] == kEmptyBucket ? int16_t(-1) : int16_t(m_Buckets[bucket]);
            item.x = int16_t(x);
            item.z = int16_t(z);
            // The new item becomes the head of its chain, so later additions are visited first.
            m_Buckets[bucket] = uint16_t(m_ItemCount++);
        }
}

int NeighbourGrid::QueryItems(float minX, float minZ, float maxX, float maxZ, int* ids, int maxIds,
                              uint8_t directionFlags) const
{
    int x0, z0, x1, z1;
    if (maxIds <= 0 || !CellRange(minX, minZ, maxX, maxZ, x0, z0, x1, z1))
        return 0;
    x0 = std::max(x0, m_Bounds[0]);
    z0 = std::max(z0, m_Bounds[1]);
    x1 = std::min(x1, m_Bounds[2]);
    z1 = std::min(z1, m_Bounds[3]);
    if (x0 > x1 || z0 > z1)
        return 0;
    // Different cells can share a bucket, so the stored cell is compared as well. Returns false
    // once the visitor wants no more.
    const auto walk = [&](int x, int z, auto&& visit) {
        const uint16_t head = m_Buckets[Bucket(x, z)];
        for (int i = head == kEmptyBucket ? -1 : head; i >= 0; i = m_Items[i].next)
            if (m_Items[i].x == x && m_Items[i].z == z && !visit(m_Items[i].id))
                return false;
        return true;
    };
    int count = 0;
    // AddItem stores an id once per cell, so a single cell needs no duplicate check for ids added
    // once since Clear.
    if (x0 == x1 && z0 == z1)
    {
        walk(x0, z0, [&](int id) {
            ids[count++] = id;
            return count < maxIds;
        });
        return count;
    }
    const bool downX = (directionFlags & kNeighbourGridDescendingX) != 0;
    const bool downZ = (directionFlags & kNeighbourGridDescendingZ) != 0;
    // A box over several cells is met once in each, so the ids already collected are searched
    // first.
    const auto addOnce = [&](int id) {
        if (std::find(ids, ids + count, id) == ids + count)
            ids[count++] = id;
        return count < maxIds;
    };
    // The direction matters when maxIds cuts the result short: with columns 2 to 4, descending x
    // visits 4, 3, 2 and favours ids on the high side.
    for (int zi = 0; zi <= z1 - z0; ++zi)
        for (int xi = 0; xi <= x1 - x0; ++xi)
            if (!walk(downX ? x1 - xi : x0 + xi, downZ ? z1 - zi : z0 + zi, addOnce))
                return count;
    return count;
}
