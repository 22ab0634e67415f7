/*
 * Checks a terrain heightmap from its allowed resolutions up to the physics height field that
 * mirrors it. Most tests make a terrain, write normalized heights with SetHeights and read back
 * what follows from them: patch errors and ranges, interpolated heights, slopes and normals.
 * Heights are stored as integers from 0 to 32766, so comparisons after a round trip allow for
 * about one such step. The last argument of SetHeights decides whether patch errors are computed
 * at once or left pending until RecomputeInvalidPatches.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "Kits/Physics/NxMeshes.h"
#include "Kits/Physics/PhysicsKit.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "TerrainFixture.h"

namespace
{
// An infinite error marks a patch whose real error has yet to be computed.
constexpr float kPending = std::numeric_limits<float>::infinity();

std::vector<float> Filled(int count, float value)
{
    return std::vector<float>(static_cast<size_t>(count), value);
}

// A collider double: the terrain collider comes with its own issue.
struct CountingCollider : HeightmapCollider
{
    void RebuildShape() override { ++rebuilds; }
    int rebuilds = 0;
};

// Two terrains side by side along x, as the renderer links them.
struct Link : TerrainNeighbors
{
    // Only the right side can be linked; the other sides answer null, as at the outer edge of the
    // world.
    const TerrainNeighbors* GetNeighbor(Side side) const override { return side == kRight ? right : nullptr; }
    const Heightmap* GetHeightmap() const override { return map; }
    const Heightmap* map = nullptr;
    const TerrainNeighbors* right = nullptr;
};
}  // namespace

class HeightmapTest : public TerrainTest
{
};

TEST_F(HeightmapTest, AdjustedSizesAreSixteenTimesAPowerOfTwoPlusOneUpTo4097)
{
    const struct Case
    {
        int size;
        // The cases fit this rule: divide by 17, round down, go up to a power of two, multiply by
        // 16 and add 1, with 33 as the smallest. So 50 gives 2 and 33, 51 gives 3, then 4 and 65,
        // while 2192 gives 128 and so drops to 2049.
        int adjusted;
    } cases[] = {{0, 33}, {33, 33}, {50, 33}, {51, 65}, {257, 257}, {300, 513}, {513, 513}, {-5, 33},
                 {2192, 2049}, {4097, 4097}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.size);
        EXPECT_EQ(Heightmap::GetAdjustedSize(c.size), c.adjusted);
    }
    // Checked before the oversized request, which is the one that logs.
    EXPECT_TRUE(m_Log.Entries().empty());
    // Without the limit 100000 would ask for 131073 samples a side, 34 GB of heights.
    EXPECT_EQ(Heightmap::GetAdjustedSize(100000), 4097);
    EXPECT_EQ(m_Log.Count("Terrain heightmap resolution 100000 is larger than the largest one, 4097; 4097 is used."), 1);
}

TEST_F(HeightmapTest, SetResolutionBuildsTheWholeHierarchyFlat)
{
    Heightmap& map = NewTerrain(513)->GetHeightmap();
    EXPECT_EQ(map.GetWidth(), 513);
    EXPECT_EQ(map.GetHeight(), 513);
    EXPECT_EQ(map.GetLevels(), 5);
    // 512 / 16 = 32 patches a side at level 0, halved at each level up: 1024 + 256 + 64 + 16 + 4 +
    // 1 = 1365. GetLevels returns the index of the coarsest level, so there are six levels in all.
    EXPECT_EQ(map.GetPatchCount(), 1365);
    EXPECT_EQ(map.GetPrecomputedError().size(), 1365u);
    // Two values are kept per patch, hence 2 * 1365.
    EXPECT_EQ(map.GetMinMaxPatchHeights().size(), 2730u);
    EXPECT_EQ(map.GetHeights().size(), 513u * 513u);
    for (SInt16 sample : map.GetHeights())
        ASSERT_EQ(sample, 0);
    // The coarsest patch is last and covers everything.
    EXPECT_EQ(map.GetPatchIndex(0, 0, 5), 1364);
    // Level 1 starts after the 1024 patches of level 0 and has 16 to a row, so patch (1, 2) is
    // number 1057.
    EXPECT_EQ(map.GetPatchIndex(1, 2, 1), 1024 + 1 + 2 * 16);
}

TEST_F(HeightmapTest, ErrorsAreZeroAtLevelZeroAndOnFlatGroundEverywhere)
{
    Heightmap& map = NewTerrain(65)->GetHeightmap();
    map.SetSize(Vector3f(64.0f, 100.0f, 64.0f));
    const std::vector<float> flat = Filled(65 * 65, 0.25f);
    ASSERT_TRUE(map.SetHeights(0, 0, 65, 65, flat.data(), false));
    for (float error : map.GetPrecomputedError())
        EXPECT_EQ(error, 0.0f);

    // A single spike between grid samples of level 1 is an error there, but never at level 0.
    const float spike = 1.0f;
    // Level 1 uses every second sample, so it passes over (1, 1). It draws the ground there at 25
    // units where the real height is 100, an error of 75. Level 0 uses all samples and cannot be
    // wrong.
    ASSERT_TRUE(map.SetHeights(1, 1, 1, 1, &spike, false));
    EXPECT_EQ(map.GetMaximumHeightError(0, 0, 0), 0.0f);
    EXPECT_GT(map.GetMaximumHeightError(0, 0, 1), 50.0f);
    EXPECT_GT(map.GetMaximumHeightError(0, 0, 2), 50.0f);
    // This patch covers samples 32 to 64 on both axes and is out of the spike's reach.
    EXPECT_EQ(map.GetMaximumHeightError(1, 1, 1), 0.0f);
    // The range counts only the level's own grid samples.
    EXPECT_FLOAT_EQ(map.GetMinMaxPatchHeights()[2 * map.GetPatchIndex(0, 0, 0) + 1], 1.0f);
    // The odd slot of a patch's pair holds its maximum, as a fraction of full height. The spike is
    // no sample of level 1, so the maximum there stays at the ground's 0.25.
    EXPECT_NEAR(map.GetMinMaxPatchHeights()[2 * map.GetPatchIndex(0, 0, 1) + 1], 0.25f, 1.0f / 32766);
}

TEST_F(HeightmapTest, DelayedEditsMarkPatchesPendingAndRecomputeThemInIndexOrder)
{
    Heightmap& map = NewTerrain(129)->GetHeightmap();
    const std::vector<float> block = Filled(20 * 3, 0.5f);
    // The final true delays the errors: the affected patches are only marked, and keep the mark
    // until they are recomputed.
    ASSERT_TRUE(map.SetHeights(30, 40, 20, 3, block.data(), true));
    std::vector<int> pending;
    for (int i = 0; i < map.GetPatchCount(); ++i)
        if (map.GetPrecomputedError()[i] == kPending)
        {
            pending.push_back(i);
            // The range is brought up to date at once.
            EXPECT_GT(map.GetMinMaxPatchHeights()[2 * i + 1], 0.0f);
        }
    // Level 0: x patches 1..3 (the reach takes 3), z patch 2; every coarser level one or two.
    ASSERT_GE(pending.size(), 4u);
    EXPECT_EQ(map.GetPrecomputedError()[map.GetPatchIndex(0, 0, 0)], 0.0f);

    std::vector<int> recomputed;
    map.RecomputeInvalidPatches(recomputed);
    // The pending list was gathered by rising index, so equality checks the order as well as the
    // set.
    EXPECT_EQ(recomputed, pending);
    for (int index : recomputed)
        EXPECT_TRUE(std::isfinite(map.GetPrecomputedError()[index]));
    // The vector still holds the previous result, so finding it empty shows that the call replaces
    // the contents and that no patch is computed twice.
    map.RecomputeInvalidPatches(recomputed);
    EXPECT_TRUE(recomputed.empty());
}

TEST_F(HeightmapTest, AWriteTouchesPatchesUpToOneLevelStepPastTheirEnds)
{
    Heightmap& map = NewTerrain(65)->GetHeightmap();
    const float value = 0.5f;
    const struct Case
    {
        const char* name;
        int x;
        int px, level;
        bool touched;
    } cases[] = {
        {"ends just before patch 1's first column", 15, 1, 0, true},
        {"two before it", 14, 1, 0, false},
        {"one past patch 0's last column", 17, 0, 0, true},
        {"two past it", 18, 0, 0, false},
        {"two past level 1's last column", 34, 0, 1, true},
        {"three past it", 35, 0, 1, false},
    };
    // A patch reaches one grid step of its level past its samples. Level 0 patch 1 has samples 16
    // to 32, so 15 touches it and 14 does not. Level 1 patch 0 has samples 0 to 32 in steps of 2,
    // so 34 touches it and 35 does not.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<int> cleared;
        // Clears the marks left by the case before, which would otherwise count as touched here.
        map.RecomputeInvalidPatches(cleared);
        ASSERT_TRUE(map.SetHeights(c.x, 0, 1, 1, &value, true));
        EXPECT_EQ(map.GetMaximumHeightError(c.px, 0, c.level) == kPending, c.touched);
    }
}

TEST_F(HeightmapTest, HeightsInterpolateAcrossTheCellDiagonalAndClampAtTheEdges)
{
    Heightmap& map = NewTerrain(33)->GetHeightmap();
    map.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    std::vector<float> ramp(33 * 33);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            ramp[y * 33 + x] = x == 32 && y == 32 ? 1.0f : 0.0f;
    ASSERT_TRUE(map.SetHeights(0, 0, 33, 33, ramp.data(), false));
    EXPECT_FLOAT_EQ(map.GetInterpolatedHeight(1.0f, 1.0f), 10.0f);
    // Indices past the end are clamped to the last sample, (32, 32), the only one raised.
    EXPECT_FLOAT_EQ(map.GetHeight(40, 99), 10.0f);
    EXPECT_FLOAT_EQ(map.GetHeight(-1, -1), 0.0f);

    const float corner[4] = {0.0f, 0.2f, 0.4f, 1.0f};  // (0,0), (1,0), (0,1), (1,1)
    ASSERT_TRUE(map.SetHeights(0, 0, 2, 2, corner, false));
    // 33 samples make 32 cells, so these are 0.75 and 0.25 of the way through the first cell.
    const float u = 0.75f / 32.0f, v = 0.25f / 32.0f;
    // Below the diagonal: h00 + tx (h10 - h00) + ty (h11 - h10).
    EXPECT_NEAR(map.GetInterpolatedHeight(u, v), 10.0f * (0.75f * 0.2f + 0.25f * 0.8f), 1e-3f);
    // Above the diagonal the other triangle is used: h00 + ty (h01 - h00) + tx (h11 - h01), which
    // is 4.5 here and 3.5 for the point before. Bilinear blending would give 4.25 and 3.25, well
    // outside the tolerance.
    EXPECT_NEAR(map.GetInterpolatedHeight(v, u), 10.0f * (0.75f * 0.4f + 0.25f * 0.6f), 1e-3f);
}

TEST_F(HeightmapTest, SteepnessIsZeroOnFlatGroundAndFollowsASlope)
{
    Heightmap& map = NewTerrain(33)->GetHeightmap();
    map.SetSize(Vector3f(32.0f, 32.0f, 32.0f));
    EXPECT_EQ(map.GetSteepness(0.5f, 0.5f), 0.0f);
    EXPECT_EQ(map.GetInterpolatedNormal(0.3f, 0.6f), Vector3f(0.0f, 1.0f, 0.0f));

    // Rising one unit per sample along x: 45 degrees inside the map.
    std::vector<float> slope(33 * 33);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            slope[y * 33 + x] = static_cast<float>(x) / 32.0f;
    ASSERT_TRUE(map.SetHeights(0, 0, 33, 33, slope.data(), false));
    // Measured at the centre, where no look-up is clamped. At the edge a repeated border sample
    // would flatten the slope.
    EXPECT_NEAR(map.GetSteepness(0.5f, 0.5f), 45.0f, 0.05f);
    const Vector3f normal = map.CalculateNormalSobel(16, 16);
    EXPECT_NEAR(normal.x, -std::sqrt(0.5f), 1e-3f);
    EXPECT_NEAR(normal.z, 0.0f, 1e-6f);
}

TEST_F(HeightmapTest, HeightsGoInRowMajorByYAndAreStoredXMajor)
{
    Heightmap& map = NewTerrain(33)->GetHeightmap();
    const float values[6] = {0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f};  // 3 wide, 2 high
    ASSERT_TRUE(map.SetHeights(4, 7, 3, 2, values, false));
    // Input value 4 sits at column 1, row 1 of the block, which is map sample (5, 8). It is stored
    // at x * 33 + y = 173 as 13106. Swapping the axes would put it elsewhere.
    EXPECT_EQ(map.GetHeights()[5 * 33 + 8], static_cast<SInt16>(std::floor(0.4f * 32766 + 0.5f)));
    float back[6];
    ASSERT_TRUE(map.GetHeights(4, 7, 3, 2, back));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(back[i], values[i], 1.0f / 32766);
}

TEST_F(HeightmapTest, OutOfRangeAndNaNHeightsAreClampedAndOutsideRectanglesRefused)
{
    TerrainData* terrain = NewTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    // NaN and -4 are expected to become 0, and 7 the full 32766, with nothing logged.
    const float odd[3] = {std::numeric_limits<float>::quiet_NaN(), -4.0f, 7.0f};
    ASSERT_TRUE(map.SetHeights(0, 0, 3, 1, odd, false));
    EXPECT_EQ(map.GetRawHeight(0, 0), 0);
    EXPECT_EQ(map.GetRawHeight(1, 0), 0);
    EXPECT_EQ(map.GetRawHeight(2, 0), 32766);
    EXPECT_TRUE(m_Log.Entries().empty());

    const struct Case
    {
        // The last case has x + width beyond the largest int, so a bounds check that adds the two
        // would overflow. The first is over by a single column: 31 + 3 = 34.
        int x, y, width, height;
    } cases[] = {{31, 0, 3, 1}, {-1, 0, 1, 1}, {0, 32, 1, 2}, {0, 0, -1, 1}, {2147483600, 0, 100, 1}};
    std::vector<float> values(300, 0.5f);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.x);
        m_Log.Clear();
        EXPECT_FALSE(map.SetHeights(c.x, c.y, c.width, c.height, values.data(), false));
        EXPECT_FALSE(map.GetHeights(c.x, c.y, c.width, c.height, values.data()));
        // One message from the write and one from the read.
        EXPECT_EQ(m_Log.Entries().size(), 2u);
    }
    // The refused reads left the caller's buffer alone. The next line shows that a rectangle only
    // partly outside is not written in part either.
    EXPECT_EQ(values[0], 0.5f);
    EXPECT_EQ(map.GetRawHeight(31, 0), 0);
    m_Log.Clear();
    EXPECT_FALSE(map.SetHeights(31, 0, 3, 1, values.data(), false));
    EXPECT_EQ(m_Log.Count("SetHeights: the rectangle x 31, y 0, width 3, height 1 is not inside the 33 x 33 map of "
                          "terrain data 'Hills'; nothing was read or written."),
              1);
}

TEST_F(HeightmapTest, TheKitHeightFieldHoldsTheSamplesAndFollowsEveryChange)
{
    TerrainData* terrain = NewTerrain(33);
    Heightmap& map = terrain->GetHeightmap();
    CountingCollider collider;
    map.AddCollider(&collider);
    NxPhysicsSDK* sdk = GetPhysicsSDK();
    ASSERT_NE(sdk, nullptr);
    NxHeightField* field = map.GetPhysicsHeightField();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);
    EXPECT_EQ(field->getNbRows(), 33u);

    const float values[2] = {0.5f, 1.0f};  // (3, 4) and (4, 4)
    ASSERT_TRUE(map.SetHeights(3, 4, 2, 1, values, false));
    EXPECT_EQ(collider.rebuilds, 1);
    // The field holds the stored integers, not world units: 0.5 * 32766 = 16383.
    EXPECT_EQ(field->getHeight(3, 4), 16383.0f);
    EXPECT_EQ(field->getHeight(4, 4), 32766.0f);
    const NxHeightFieldSample& sample = field->getSamples()[4 * 33 + 4];
    EXPECT_EQ(sample.materialIndex0, 0x80);  // no material: index 0 with the tessellation flag
    EXPECT_EQ(sample.materialIndex1, 0);

    map.SetResolution(65);
    // Changing the resolution refills the same kit object, so a pointer to it stays valid; the
    // heights start flat again.
    EXPECT_EQ(map.GetPhysicsHeightField(), field);
    EXPECT_EQ(field->getNbRows(), 65u);
    EXPECT_EQ(field->getHeight(4, 4), 0.0f);
    map.SetSize(Vector3f(100.0f, 50.0f, 100.0f));
    // One rebuild each for the heights, the resolution and the size.
    EXPECT_EQ(collider.rebuilds, 3);
    EXPECT_EQ(sdk->getNbHeightFields(), 1u);

    // The collider is a local variable that the heightmap knows by pointer, so it is taken off
    // before the terrain is destroyed.
    map.RemoveCollider(&collider);
    Orvun::GameObject& user = NewUser(*terrain, "User");
    // The list is static and outlives a single test, so earlier entries must go first.
    TerrainUserProbe::s_Received.clear();
    DestroyAndDeleteObject(terrain);
    // The users hear of it first; the height field goes with the heightmap.
    ASSERT_EQ(TerrainUserProbe::s_Received.size(), 1u);
    EXPECT_EQ(TerrainUserProbe::s_Received[0], std::make_pair(user.GetInstanceID(), 256));
    EXPECT_EQ(sdk->getNbHeightFields(), 0u);
}

TEST_F(HeightmapTest, NeighborLookupsCrossIntoTheAdjoiningTerrain)
{
    Heightmap& left = NewTerrain(33)->GetHeightmap();
    Heightmap& right = NewTerrain(33)->GetHeightmap();
    left.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    right.SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    const float high = 1.0f;
    // The terrains share a border: column 32 of the left one is column 0 of the right one. Column
    // 33 seen from the left is therefore column 1 here, where the peak is placed.
    ASSERT_TRUE(right.SetHeights(1, 5, 1, 1, &high, false));
    Link rightLink, leftLink;
    rightLink.map = &right;
    leftLink.map = &left;
    leftLink.right = &rightLink;
    EXPECT_FLOAT_EQ(left.GetHeightRespectingNeighbors(33, 5, &leftLink), 10.0f);
    // Without a neighbour the column is clamped to 32, which is flat.
    EXPECT_FLOAT_EQ(left.GetHeightRespectingNeighbors(33, 5, nullptr), 0.0f);
    // The shared border column gets the neighbour's slope in its normal.
    EXPECT_LT(left.CalculateNormalSobelRespectingNeighbors(32, 5, &leftLink).x, 0.0f);
    EXPECT_EQ(left.CalculateNormalSobel(32, 5).x, 0.0f);
}

// Away from the border the normal reads the map's own samples straight; it must be the normal the
// clamped look-ups give, on a map whose slopes differ along x and y so that a swapped axis shows.
TEST_F(HeightmapTest, NormalsWithoutNeighborsAreTheMapsOwnSobelNormalsEverywhere)
{
    Heightmap& map = NewTerrain(33)->GetHeightmap();
    // A cell is 1 unit wide along x and 1.5 along z, so mixing up the two spacings would change
    // the normals.
    map.SetSize(Vector3f(32.0f, 10.0f, 48.0f));
    std::vector<float> heights(33 * 33);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            heights[size_t(y * 33 + x)] = 0.5f + 0.4f * std::sin(float(x) * 0.5f) * std::cos(float(y) * 0.2f) + 0.01f * float(y);
    ASSERT_TRUE(map.SetHeights(0, 0, 33, 33, heights.data(), false));
    size_t sloped = 0;
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
        {
            const Vector3f expected = map.CalculateNormalSobel(x, y);
            const Vector3f normal = map.CalculateNormalSobelRespectingNeighbors(x, y, nullptr);
            // Exact equality is meant: the direct reads and the clamped look-ups must come to the
            // same result bit for bit, not merely a close one.
            EXPECT_EQ(normal.x, expected.x) << x << ", " << y;
            EXPECT_EQ(normal.y, expected.y) << x << ", " << y;
            EXPECT_EQ(normal.z, expected.z) << x << ", " << y;
            // Counts the samples whose normal differs between x and z. More than half must do so,
            // or swapped axes could go unnoticed.
            sloped += std::fabs(expected.x - expected.z) > 0.01f;
        }
    EXPECT_GT(sloped, size_t(33 * 33 / 2));
}
