/*
 * Checks a cache that maps a position's grid cell and a movement's main direction to a collision
 * plane with two integers. Known keys are compared first, then the direction codes, and after that
 * entries are inserted and looked up through a fixture that gives each test an empty cache. The
 * cell size is 1 throughout, which makes cells 1 wide in x and z and 4 tall in y.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/Core/Utilities/CollisionPlaneCache.h"
#include "Runtime/Core/Utilities/MurmurHash.h"

namespace
{
const float kPlaneA[4] = {0, 1, 0, -2};
const float kPlaneB[4] = {1, 0, 0, 5};

bool SamePlane(const float a[4], const float b[4])
{
    return a[0] == b[0] && a[1] == b[1] && a[2] == b[2] && a[3] == b[3];
}

TEST(CollisionPlaneCacheTest, KeyIsTheCellHashWithTheDirectionInItsLowestBits)
{
    // The cell (1, -2, 3) as 12 little-endian bytes, hashed with the cache's seed.
    const float position[3] = {1.5f, -5.0f, 3.25f};
    const float movement[3] = {0, 0, -1};
    // The cell comes from rounding down: 1.5 gives 1, -5 / 4 = -1.25 gives -2, and 3.25 gives 3.
    // The movement along -z has code 5, which is combined into the low bits of the cell's hash.
    EXPECT_EQ(0x0652535c5dc0a610ull ^ 5, CollisionPlaneCache::ComputeKey(position, movement, 1.0f));
}

TEST(CollisionPlaneCacheTest, DirectionCodes)
{
    struct Case
    {
        float movement[3];
        int code;
    };
    // The code is twice the index of the axis with the largest magnitude, plus 1 when that
    // component is not positive: (0, 3, -2) gives 2 and (0.1, 0, -2) gives 5. On a tie the earlier
    // axis wins, so (0, -3, 3) gives 3, and no movement at all gives 1.
    const Case cases[] = {
        {{1, 0.5f, 0}, 0},  {{2, 1, 0.2f}, 0}, {{-1, 0, 0}, 1}, {{1, 1, 0}, 0},   {{-1, 1, 1}, 1},
        {{0, 3, -2}, 2},    {{0, -3, 3}, 3},   {{0, 1, 2}, 4},  {{0.1f, 0, -2}, 5}, {{0, 0, 0}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.code, CollisionPlaneCache::DirectionCode(c.movement));
    }
}

class CollisionPlaneCacheEntriesTest : public testing::Test
{
protected:
    // For tests that need only the plane; the two stored integers are dropped.
    bool Lookup(float x, float y, float z, const float movement[3], float plane[4])
    {
        const float position[3] = {x, y, z};
        int32_t value1 = 0;
        int32_t value2 = 0;
        return m_Cache.Lookup(position, movement, plane, value1, value2, 1.0f);
    }

    CollisionPlaneCache m_Cache;
};

TEST_F(CollisionPlaneCacheEntriesTest, PositionsInOneCellMovingOneWayShareAnEntry)
{
    const float position[3] = {0.2f, 0.1f, 0.3f};
    const float right[3] = {1, 0.5f, 0};
    ASSERT_TRUE(m_Cache.Insert(position, right, kPlaneA, 7, 9, 1.0f));

    // Its largest component is also positive x, so it has the same code, 0, as the movement used
    // for inserting.
    const float alsoRight[3] = {2, 1, 0.2f};
    float plane[4] = {};
    const float other[3] = {0.9f, 3.9f, 0.8f}; // cells are four times taller
    int32_t value1 = 0;
    int32_t value2 = 0;
    ASSERT_TRUE(m_Cache.Lookup(other, alsoRight, plane, value1, value2, 1.0f));
    EXPECT_TRUE(SamePlane(kPlaneA, plane));
    EXPECT_EQ(7, value1);
    EXPECT_EQ(9, value2);

    const float left[3] = {-1, 0, 0};
    // Each lookup changes one part of the key: the direction, then the y cell, as 4.1 / 4 rounds
    // down to 1, then the x cell. -0.2 must round down to cell -1; cutting off the fraction would
    // put it in cell 0 and find the entry.
    EXPECT_FALSE(Lookup(0.2f, 0.1f, 0.3f, left, plane));
    EXPECT_FALSE(Lookup(0.2f, 4.1f, 0.3f, right, plane));
    EXPECT_FALSE(Lookup(-0.2f, 0.1f, 0.3f, right, plane));
}

TEST_F(CollisionPlaneCacheEntriesTest, InsertingTheSameKeyOverwrites)
{
    const float position[3] = {5, 5, 5};
    const float up[3] = {0, 1, 0};
    ASSERT_TRUE(m_Cache.Insert(position, up, kPlaneA, 1, 2, 1.0f));
    ASSERT_TRUE(m_Cache.Insert(position, up, kPlaneB, 3, 4, 1.0f));
    // The second insert replaces the plane and both integers without adding an entry.
    EXPECT_EQ(1u, m_Cache.GetEntryCount());
    float plane[4] = {};
    int32_t value1 = 0;
    int32_t value2 = 0;
    ASSERT_TRUE(m_Cache.Lookup(position, up, plane, value1, value2, 1.0f));
    EXPECT_TRUE(SamePlane(kPlaneB, plane));
    EXPECT_EQ(3, value1);
    EXPECT_EQ(4, value2);
}

TEST_F(CollisionPlaneCacheEntriesTest, TheOriginCellAndTheFarthestCellAreOrdinaryKeys)
{
    // These keys would be the empty and deleted markers of an open-addressing map.
    const float right[3] = {1, 0, 0};
    const float origin[3] = {0.5f, 0.5f, 0.5f};
    // The largest float is far beyond what a 4-byte cell coordinate can hold, yet it must still
    // give one fixed key.
    const float far[3] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                          std::numeric_limits<float>::max()};
    ASSERT_TRUE(m_Cache.Insert(origin, right, kPlaneA, 1, 1, 1.0f));
    ASSERT_TRUE(m_Cache.Insert(far, right, kPlaneB, 2, 2, 1.0f));
    EXPECT_EQ(0xd948cbc4debacd21ull, CollisionPlaneCache::ComputeKey(origin, right, 1.0f));
    EXPECT_EQ(0x25abf219d9abdc8full, CollisionPlaneCache::ComputeKey(far, right, 1.0f));
    float plane[4] = {};
    EXPECT_TRUE(Lookup(0.5f, 0.5f, 0.5f, right, plane));
    EXPECT_TRUE(SamePlane(kPlaneA, plane));
    EXPECT_TRUE(Lookup(far[0], far[1], far[2], right, plane));
    EXPECT_TRUE(SamePlane(kPlaneB, plane));
    EXPECT_EQ(2u, m_Cache.GetEntryCount());
}

TEST_F(CollisionPlaneCacheEntriesTest, ManyCellsStayApart)
{
    const float down[3] = {0, -1, 0};
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z)
        {
            const float position[3] = {x + 0.5f, 0, z + 0.5f};
            // The plane carries the cell's own coordinates, so a lookup that lands on another
            // cell's entry shows in the values read back.
            const float plane[4] = {float(x), 0, float(z), 0};
            ASSERT_TRUE(m_Cache.Insert(position, down, plane, x, z, 1.0f));
        }
    // 40 by 40 cells, each with an entry of its own.
    EXPECT_EQ(1600u, m_Cache.GetEntryCount());
    for (int x = -20; x < 20; ++x)
        for (int z = -20; z < 20; ++z)
        {
            float plane[4] = {};
            // Looks up another point of the same cell than the one inserted. For x = -20 both
            // -19.5 and -19.75 round down to -20.
            ASSERT_TRUE(Lookup(x + 0.25f, 0.5f, z + 0.75f, down, plane));
            ASSERT_EQ(float(x), plane[0]);
            ASSERT_EQ(float(z), plane[2]);
        }
}
}

namespace
{
TEST_F(CollisionPlaneCacheEntriesTest, ReservedRoomTakesItsEntriesWithoutGrowingAndClearingKeepsIt)
{
    m_Cache.Reserve(100);
    // The room may be larger than asked for, so the test goes by what the cache reports and not by
    // 100.
    const size_t room = m_Cache.GetRoom();
    ASSERT_GE(room, 100u);
    const float down[3] = {0, -1, 0};
    const float plane[4] = {0, 1, 0, 0};
    // Fills the room to the last entry, since growth just before it is full would also break the
    // promise.
    for (int i = 0; i < int(room); ++i)
    {
        const float position[3] = {float(i), 0, 0};
        ASSERT_TRUE(m_Cache.Insert(position, down, plane, i, i, 1.0f));
    }
    EXPECT_EQ(room, m_Cache.GetRoom());
    EXPECT_EQ(room, m_Cache.GetEntryCount());
    m_Cache.Clear();
    EXPECT_EQ(0u, m_Cache.GetEntryCount());
    EXPECT_EQ(room, m_Cache.GetRoom());
    float found[4];
    // This cell was filled before Clear, so finding it would mean that old entries outlive the
    // clearing.
    EXPECT_FALSE(Lookup(3, 0, 0, down, found));
    // One more than the room grows it and keeps what was there.
    for (int i = 0; i <= int(room); ++i)
    {
        const float position[3] = {float(i), 0, 0};
        ASSERT_TRUE(m_Cache.Insert(position, down, plane, i, i, 1.0f));
    }
    EXPECT_GT(m_Cache.GetRoom(), room);
    // Growing must carry over all the earlier entries, not only the one that caused it.
    for (int i = 0; i <= int(room); ++i)
        EXPECT_TRUE(Lookup(float(i), 0, 0, down, found)) << i;
}
}  // namespace
