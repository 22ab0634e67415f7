// Velocity sampling around neighbours and walls, and the neighbour grid the crowd fills.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "Runtime/Navigation/Core/AvoidanceSampler.h"
#include "Runtime/Navigation/Core/NeighbourGrid.h"

namespace
{
// Serves as the agent's position as well as a velocity of zero.
const float kZero[3] = {0, 0, 0};

TEST(AvoidanceSamplerTest, WithNothingToAvoidTheDesiredVelocityIsKeptExactly)
{
    AvoidanceSampler sampler;
    sampler.Reset();
    const float desired[3] = {0.3f, 0.1f, -0.7f}, velocity[3] = {1, 0, 0};
    float result[3];
    // The 0 returned is the number of candidates scored. The results are compared exactly, not
    // within a tolerance, and y is included.
    EXPECT_EQ(0, sampler.SampleVelocityAdaptive(kZero, 0.5f, 2, velocity, desired, result, AvoidanceParams()));
    EXPECT_EQ(desired[0], result[0]);
    EXPECT_EQ(desired[1], result[1]);
    EXPECT_EQ(desired[2], result[2]);
}

TEST(AvoidanceSamplerTest, AStoppedAgentGetsZeroVelocityEvenWithNeighbours)
{
    AvoidanceSampler sampler;
    sampler.Reset();
    const float other[3] = {1, 0, 0}, moving[3] = {-1, 0, 0};
    sampler.AddCircle(other, 0.5f, 0.5f, moving, moving);
    const float velocity[3] = {0.5f, 0, 0};
    // Filled with 9 so that a result left unwritten would fail the checks below.
    float result[3] = {9, 9, 9};
    // The 0 after the radius is the maximum speed, which leaves no velocity but zero to choose.
    EXPECT_EQ(0, sampler.SampleVelocityAdaptive(kZero, 0.5f, 0, velocity, kZero, result, AvoidanceParams()));
    EXPECT_EQ(0, result[0]);
    EXPECT_EQ(0, result[1]);
    EXPECT_EQ(0, result[2]);
}

TEST(AvoidanceSamplerTest, ThePatternScoresItsPointsInEachPass)
{
    AvoidanceSampler sampler;
    sampler.Reset();
    const float other[3] = {3, 0, 3};
    // A circle standing off to the side. It is needed because with nothing to avoid no candidate
    // would be scored at all.
    sampler.AddCircle(other, 0.5f, 0.5f, kZero, kZero);
    const float desired[3] = {1, 0, 0};
    float result[3];
    // A pass scores at most divisions * rings + 1 points, the one being the centre: 7 * 3 + 1 =
    // 22, and three passes give 66. The other rows show the limits: 40 divisions count as 32 (32 *
    // 3 + 1 = 97), 9 rings as 4 (32 * 4 + 1 = 129), and zeros as 1 (1 * 1 + 1 = 2).
    const struct
    {
        int divisions, rings, depth, min, max;
    } cases[] = {
        {7, 3, 3, 22, 66},  // the defaults
        {7, 3, 1, 22, 22},  // the first pass fits inside the speed circle whole
        {40, 3, 1, 97, 97},
        {0, 0, 1, 2, 2},
        {32, 9, 1, 129, 129},
        {7, 3, 0, 0, 0},
    };
    for (const auto& c : cases)
    {
        AvoidanceParams params;
        params.adaptiveDivisions = uint8_t(c.divisions);
        params.adaptiveRings = uint8_t(c.rings);
        params.adaptiveDepth = uint8_t(c.depth);
        const int scored = sampler.SampleVelocityAdaptive(kZero, 0.5f, 1, kZero, desired, result, params);
        EXPECT_GE(scored, c.min) << c.divisions << " " << c.rings << " " << c.depth;
        EXPECT_LE(scored, c.max) << c.divisions << " " << c.rings << " " << c.depth;
    }
    // Reads what the last case left in result, so the row with depth 0 has to stay last. The
    // centre is 0.7 of the desired velocity.
    EXPECT_FLOAT_EQ(0.7f, result[0]);  // no pass: the pattern's centre
}

TEST(AvoidanceSamplerTest, OverlappingAgentsPartInsteadOfIgnoringEachOther)
{
    // The centres are 0.5 apart with radii of 0.5, so the agents overlap from the start.
    const float a[3] = {0, 0, 0}, b[3] = {0.5f, 0, 0}, desired[3] = {0, 0, 1};
    float va[3], vb[3];
    AvoidanceSampler sampler;
    sampler.Reset();
    sampler.AddCircle(b, 0.5f, 0.5f, kZero, desired);
    ASSERT_GT(sampler.SampleVelocityAdaptive(a, 0.5f, 1, kZero, desired, va, AvoidanceParams()), 0);
    // Without this reset b would also be avoiding the circle at its own position.
    sampler.Reset();
    sampler.AddCircle(a, 0.5f, 0.5f, kZero, desired);
    ASSERT_GT(sampler.SampleVelocityAdaptive(b, 0.5f, 1, kZero, desired, vb, AvoidanceParams()), 0);
    // Both go forward, and they move apart: a to the left, b to the right.
    EXPECT_GT(va[2], 0);
    EXPECT_LT(va[0], -0.05f);
    EXPECT_GT(vb[0], 0.05f);
}

TEST(AvoidanceSamplerTest, ATouchingWallStopsEveryCandidateHeadingIntoIt)
{
    const float desired[3] = {1, 0, 0};
    const float left[3] = {-2, 0, 0}, right[3] = {2, 0, 0};
    for (const bool flipped : {false, true})
    {
        AvoidanceSampler sampler;
        sampler.Reset();
        // The wall runs along x through the agent's position. Swapping its ends turns its inner
        // side from z >= 0 to the other side.
        sampler.AddSegment(flipped ? right : left, flipped ? left : right);
        float result[3];
        ASSERT_GT(sampler.SampleVelocityAdaptive(kZero, 0.5f, 1, desired, desired, result, AvoidanceParams()), 0);
        // Candidates on the wall's inner side (z >= 0 for p -> q along +x) hit it at once.
        EXPECT_GT(flipped ? result[2] : -result[2], 0) << flipped;
        // Sliding along the wall is still allowed, so the agent keeps going the way it wants.
        EXPECT_GT(result[0], 0);
    }
}

class NeighbourGridTest : public testing::Test
{
protected:
    std::vector<int> Query(float minX, float minZ, float maxX, float maxZ, uint8_t flags = 0, int max = 16) const
    {
        // Slots start at -7, an id no test adds, so a returned count larger than what was written
        // shows up as -7 in the comparison.
        std::vector<int> ids(size_t(max) + 1, -7);
        ids.resize(size_t(m_Grid.QueryItems(minX, minZ, maxX, maxZ, ids.data(), max, flags)));
        return ids;
    }

    NeighbourGrid m_Grid;
};

TEST_F(NeighbourGridTest, AQueryFindsOnlyItemsInItsCells)
{
    // Two buckets: cells (0, 0) and (1, 1) share one.
    ASSERT_TRUE(m_Grid.Init(2));
    m_Grid.Clear(1, 1);
    m_Grid.AddItem(1, 0.2f, 0.2f, 0.4f, 0.4f);
    m_Grid.AddItem(2, 1.2f, 1.2f, 1.4f, 1.4f);
    // Item 1 ends at 0.4 and does not touch this box. It is found because the match is by cell,
    // while item 2 in the same bucket is left out.
    EXPECT_EQ(std::vector<int>{1}, Query(0.5f, 0.5f, 0.6f, 0.6f));
    EXPECT_EQ(std::vector<int>{2}, Query(1.5f, 1.5f, 1.6f, 1.6f));
    EXPECT_TRUE(Query(5, 5, 9, 9).empty());
    EXPECT_TRUE(Query(-9, -9, -5, -5).empty());
    m_Grid.Clear(1, 1);
    EXPECT_TRUE(Query(0, 0, 2, 2).empty());
}

TEST_F(NeighbourGridTest, ABoxQueryListsEachIdOnceInTheFlagsOrder)
{
    ASSERT_TRUE(m_Grid.Init(64));
    // Cells are two units wide here, so x = 5.5 falls in cell 2 and z = 2.5 in row 1.
    m_Grid.Clear(2, 2);
    m_Grid.AddItem(1, 0.5f, 0.5f, 5.5f, 0.5f);  // cells 0..2 of row 0
    m_Grid.AddItem(2, 4.5f, 0.5f, 4.5f, 0.5f);
    m_Grid.AddItem(3, 0.5f, 0.5f, 0.5f, 0.5f);
    m_Grid.AddItem(4, 0.5f, 2.5f, 0.5f, 2.5f);
    // Cells are read in order, each from its newest item: cell 0 gives 3 and 1, and cell 2 adds 2.
    // Item 1 lies in all three cells but is listed once.
    EXPECT_EQ((std::vector<int>{3, 1, 2}), Query(0, 0, 5, 1));
    EXPECT_EQ((std::vector<int>{2, 1, 3}), Query(0, 0, 5, 1, kNeighbourGridDescendingX));
    EXPECT_EQ((std::vector<int>{3, 1, 2, 4}), Query(0, 0, 5, 3));
    EXPECT_EQ((std::vector<int>{4, 3, 1, 2}), Query(0, 0, 5, 3, kNeighbourGridDescendingZ));
    // With room for two ids the listing stops after the second.
    EXPECT_EQ((std::vector<int>{3, 1}), Query(0, 0, 5, 1, 0, 2));
    // Within one cell the chain is returned as it stands, repeats included.
    m_Grid.AddItem(3, 0.6f, 0.6f, 0.6f, 0.6f);
    EXPECT_EQ((std::vector<int>{3, 3, 1}), Query(0, 0, 1, 1));
}

TEST_F(NeighbourGridTest, IdsAndItemsStopAt32767AndFarCellsShareTheEdgeCell)
{
    ASSERT_TRUE(m_Grid.Init(100000));
    m_Grid.Clear(1, 1);
    // Ids outside 0 to 32767 are turned away, so the count stays 0.
    m_Grid.AddItem(32768, 0.5f, 0.5f, 0.5f, 0.5f);
    m_Grid.AddItem(-1, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(0, m_Grid.GetItemCount());
    m_Grid.AddItem(32767, 0.5f, 0.5f, 0.5f, 0.5f);
    EXPECT_EQ(std::vector<int>{32767}, Query(0, 0, 0.9f, 0.9f));

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Boxes with a NaN or infinite bound are not stored: the count remains at the one item added
    // before.
    m_Grid.AddItem(5, nan, 0, 1, 1);
    m_Grid.AddItem(6, 0, 0, inf, 1);
    EXPECT_EQ(1, m_Grid.GetItemCount());
    EXPECT_TRUE(Query(nan, 0, 1, 1).empty());

    // Item and query are billions of units apart in x and z, yet both are clamped to the same
    // outermost cell.
    m_Grid.AddItem(7, 1e9f, -1e9f, 1e9f, -1e9f);
    EXPECT_EQ(std::vector<int>{7}, Query(5e9f, -5e9f, 5e9f, -5e9f));

    m_Grid.Clear(1, 1);
    // Ids repeat after 30000 to stay in range, so the limit reached is that of the items, not of
    // the ids.
    for (int i = 0; i < 40000; ++i)
        m_Grid.AddItem(i % 30000, float(i % 200), float(i / 200), float(i % 200), float(i / 200));
    EXPECT_EQ(32767, m_Grid.GetItemCount());
    // The last item stored is i = 32766, in cell (166, 163) as 163 * 200 + 166 = 32766, with id
    // 2766. The next one, in cell (167, 163), no longer fits.
    EXPECT_EQ(std::vector<int>{32766 % 30000}, Query(166.5f, 163.5f, 166.6f, 163.6f));
    EXPECT_TRUE(Query(167.5f, 163.5f, 167.6f, 163.6f).empty());
}
}  // namespace
