/*
 * Checks how light probes are blended at a point: the walk from cell to cell that finds the
 * tetrahedron around it, the weights it yields, and the refusal of baked data the walk could not
 * follow. Probes fills an asset with four corner probes, numbered coefficients and the cells a
 * test hands in. Interpolate starts at the cell in the hint, moves on through neighbours, and
 * returns the cell, the weights and the number of steps along with the blended coefficients. Cell
 * data is checked both when it is set and when it is loaded, and bad data leaves the asset with no
 * cells.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Rendering/LightProbes.h"
#include "Runtime/Rendering/Testing/CornerProbes.h"

namespace
{
// Probe p's coefficient k is 100 p + k.
std::vector<LightProbeCoefficients> NumberedCoefficients(int probes)
{
    // The numbers make each blend readable: coefficient 5 of probe 2 is 205, so a wrong probe
    // shows in the hundreds and a wrong coefficient in the rest.
    std::vector<LightProbeCoefficients> sets(probes);
    for (int p = 0; p < probes; ++p)
        for (int k = 0; k < LightProbeCoefficients::kCount; ++k)
            sets[p].sh[k] = float(100 * p + k);
    return sets;
}

using CornerProbes::InnerCell;
using CornerProbes::OuterCell;
}  // namespace

class LightProbesTest : public RenderingTest
{
protected:
    // The number of coefficient sets can differ from the four probes on purpose, to make data that
    // SetBakedData has to refuse.
    LightProbes& Probes(const std::vector<Tetrahedron>& cells, int coefficientSets = 4)
    {
        LightProbes& probes = *Create<LightProbes>();
        probes.SetName("Stage probes");
        probes.SetBakedData(CornerProbes::Positions(), NumberedCoefficients(coefficientSets), cells,
                            CornerProbes::DownwardRays());
        return probes;
    }
};

TEST_F(LightProbesTest, InsideACellTheFourProbesBlendByBarycentricWeights)
{
    LightProbes& probes = Probes({InnerCell(0)});
    float sh[27];
    // A hint of -1 means no cell is known yet, and the walk then starts at cell 0. The point lies
    // in that cell, so one step is enough.
    int hint = -1, steps = 0;
    Vector4f weights;
    probes.Interpolate(Vector3f(0.25f, 0.25f, 0.25f), nullptr, sh, hint, weights, steps);
    EXPECT_EQ(0, hint);
    EXPECT_EQ(1, steps);
    EXPECT_EQ(Vector4f(0.25f, 0.25f, 0.25f, 0.25f), weights);
    // A quarter of each probe gives (0 + 100 + 200 + 300) / 4 = 150 for coefficient 0, and 26 more
    // for the last one.
    EXPECT_FLOAT_EQ(150.0f, sh[0]);
    EXPECT_FLOAT_EQ(176.0f, sh[26]);
}

TEST_F(LightProbesTest, OutsideTheHullAnOuterCellBlendsThreeProbes)
{
    LightProbes& probes = Probes({InnerCell(1), OuterCell(0)});
    float sh[27];
    int hint = 0, steps = 0;
    Vector4f weights;
    // The point is below the hull, so the walk leaves inner cell 0 for its neighbour, outer cell
    // 1, in two steps. The weight of 0.5 goes to probe 0, whose coefficient 0 is 0, which leaves
    // 0.25 x 200 + 0.25 x 100 = 75.
    probes.Interpolate(Vector3f(0.25f, 0.25f, -2.0f), nullptr, sh, hint, weights, steps);
    EXPECT_EQ(1, hint);
    EXPECT_EQ(2, steps);
    EXPECT_FLOAT_EQ(0.0f, weights.w);
    EXPECT_NEAR(0.5f, weights.x, 1e-6f);
    EXPECT_NEAR(0.25f, weights.y, 1e-6f);
    EXPECT_NEAR(0.25f, weights.z, 1e-6f);
    EXPECT_NEAR(0.25f * 200 + 0.25f * 100, sh[0], 1e-4f) << "probe 3 takes no part";

    // The negative w marks a point that is not in this cell. For a point the outer cell does hold,
    // w is 0.
    EXPECT_EQ(Vector4f(0, 0, 0, -1), probes.GetCellWeights(1, Vector3f(0.25f, 0.25f, 0.5f)))
        << "the inner side of the hull face";
}

TEST_F(LightProbesTest, AHintOutsideTheCellsStartsAtTheFirstAndARendererKeepsItsCell)
{
    LightProbes& probes = Probes(std::vector<Tetrahedron>(10, InnerCell(3)));
    // A hint of 1000 is past the ten cells, as can happen when a renderer keeps its cell from
    // another set of probes.
    int cell = 1000, steps = 0;
    Vector4f weights;
    probes.FindCell(Vector3f(0.1f, 0.1f, 0.1f), cell, weights, steps);
    EXPECT_EQ(0, cell);
    EXPECT_EQ(1, steps);

    // A walk that never finds its cell stops after one visit per cell at the last one looked at.
    LightProbes& lost = Probes({InnerCell(1), InnerCell(2), InnerCell(0)});
    // The three cells lead round in a ring, 0 to 1 to 2 and back to 0, so without the limit on
    // visits this walk would never end. The negative weight tells the caller that the last cell
    // does not hold the point.
    cell = 0;
    lost.FindCell(Vector3f(5, 5, 5), cell, weights, steps);
    EXPECT_EQ(3, steps);
    EXPECT_EQ(2, cell);
    EXPECT_LT(weights.x, 0.0f);
}

TEST_F(LightProbesTest, WithoutCellsThereIsNoLight)
{
    LightProbes& probes = *Create<LightProbes>();
    float sh[27];
    // The array is filled with non-zero bytes first, so the zeros checked below must have been
    // written by Interpolate.
    std::memset(sh, 0x7f, sizeof sh);
    int hint = 5, steps = 3;
    Vector4f weights(1, 1, 1, 1);
    probes.Interpolate(Vector3f(1, 2, 3), nullptr, sh, hint, weights, steps);
    EXPECT_EQ(-1, hint);
    EXPECT_EQ(Vector4f(0, 0, 0, 0), weights);
    for (float value : sh)
        EXPECT_EQ(0.0f, value);
}

TEST_F(LightProbesTest, CellsTheWalkCannotFollowAreDroppedWithAnError)
{
    Tetrahedron badIndex = InnerCell(0);
    // Indices 0 to 3 name the four probes, so 4 is the first one out of range. With a single cell,
    // 0 is the only valid neighbour, which makes 1 the first bad one further down.
    badIndex.indices[1] = 4;
    Tetrahedron negativeIndex = InnerCell(0);
    negativeIndex.indices[0] = -1;
    Tetrahedron badNeighbor = InnerCell(0);
    badNeighbor.neighbors[2] = 1;
    Tetrahedron negativeNeighbor = InnerCell(0);
    negativeNeighbor.neighbors[3] = -1;
    const struct
    {
        Tetrahedron cell;
        int coefficientSets;
        const char* fault;
    } cases[] = {
        {badIndex, 4, "cell 0 names probe 4"},
        {negativeIndex, 4, "cell 0 names probe -1"},
        {badNeighbor, 4, "cell 0 names neighbour 1"},
        {negativeNeighbor, 4, "cell 0 names neighbour -1"},
        {InnerCell(0), 3, "it has 3 coefficient sets for 4 probes"},
    };
    for (const auto& c : cases)
    {
        // The log is cleared for each case, so a count of 1 proves that the case reported its own
        // fault, and did so once.
        m_Log.Clear();
        LightProbes& probes = Probes({c.cell}, c.coefficientSets);
        EXPECT_EQ(0, probes.GetCellCount()) << c.fault;
        EXPECT_EQ(1, m_Log.Count(c.fault));
        EXPECT_EQ(1, m_Log.Count("The light probes \"Stage probes\" are damaged"));
    }
    m_Log.Clear();
    LightProbes& noRays = *Create<LightProbes>();
    // Outer cells need one hull ray per probe to blend outside the hull. Inner cells do not, so
    // this case needs an outer cell to show the fault.
    noRays.SetBakedData(CornerProbes::Positions(), NumberedCoefficients(4), {OuterCell(0)}, {});
    EXPECT_EQ(0, noRays.GetCellCount());
    EXPECT_EQ(1, m_Log.Count("its outer cells have 0 hull rays for 4 probes"));
}

TEST_F(LightProbesTest, DamagedCellsInAStoredAssetLoadAsNone)
{
    LightProbes& source = Probes({InnerCell(0)});
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(source, bytes, 0);
    const int32_t cell[8] = {0, 1, 2, 3, 0, 0, 0, 0};
    // The cell is found by its stored form, four probe indices followed by four neighbours. Its
    // first five integers are skipped, so the write at byte 20 replaces the second neighbour.
    UInt8* at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const UInt8*>(cell),
                            reinterpret_cast<const UInt8*>(cell) + sizeof cell);
    ASSERT_NE(bytes.end(), at);
    const int32_t farNeighbor = 99;
    std::memcpy(at + 4 * 5, &farNeighbor, 4);
    LightProbes& loaded = *Create<LightProbes>();
    ASSERT_TRUE(ReadObjectFromMemory(loaded, bytes, 0));
    EXPECT_EQ(0, loaded.GetCellCount());
    // Only the cells are dropped; the probes stay. The read itself still succeeds, so a damaged
    // cell does not cost the whole object.
    EXPECT_EQ(4, loaded.GetProbeCount());
    EXPECT_EQ(1, m_Log.Count("cell 0 names neighbour 99"));

    LightProbes& copy = *Create<LightProbes>();
    ASSERT_TRUE(CopyThroughStoredForm(source, copy));
    EXPECT_EQ(1, copy.GetCellCount());
    EXPECT_EQ(source.GetCoefficients()[3].sh[5], copy.GetCoefficients()[3].sh[5]);
}

TEST_F(LightProbesTest, CoefficientsMustBeOneSetPerProbe)
{
    LightProbes& probes = *Create<LightProbes>();
    probes.SetBakedData({Vector3f(0, 0, 0)}, NumberedCoefficients(1), {}, {});
    std::vector<float> values(27, 2.0f);
    // One set is 27 values, and 26 / 27 rounds down to the 0 sets named in the message. A null
    // pointer is refused even with the right count.
    EXPECT_FALSE(probes.SetCoefficients(values.data(), 26));
    EXPECT_EQ(1, m_Log.Count("Number of coefficient sets (0) has to be equal to current light probe count (1)."));
    EXPECT_FLOAT_EQ(0.0f, probes.GetCoefficients()[0].sh[0]) << "unchanged";
    EXPECT_FALSE(probes.SetCoefficients(nullptr, 27));
    EXPECT_TRUE(probes.SetCoefficients(values.data(), 27));
    EXPECT_FLOAT_EQ(2.0f, probes.GetCoefficients()[0].sh[26]);
}

TEST_F(LightProbesTest, AnyDamagedCellDataLoadsIntoSomethingTheWalkCanFollow)
{
    LightProbes& source = Probes({InnerCell(1), OuterCell(0)});
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(source, bytes, 0);
    // The fixed seed gives the same damage on each run, so a failing round can be repeated.
    uint32_t seed = 12345;
    for (int round = 0; round < 300; ++round)
    {
        dynamic_array<UInt8> damaged(bytes);
        for (int flips = 0; flips < 3; ++flips)
        {
            seed = seed * 1664525u + 1013904223u;
            // The higher bits of the seed choose the byte and its lowest three bits choose which
            // bit of that byte is flipped.
            damaged[(seed >> 8) % damaged.size()] ^= UInt8(1u << (seed & 7));
        }
        LightProbes& loaded = *Create<LightProbes>();
        // Refusing the damaged bytes is a good result too. What matters is that data which does
        // load can be walked, within one visit per cell.
        if (!ReadObjectFromMemory(loaded, damaged, 0))
            continue;
        float sh[27];
        int hint = -1, steps = 0;
        Vector4f weights;
        // The point is below the hull, so with intact cells the walk has to follow a neighbour and
        // use the hull rays, the data that damage makes risky to read.
        loaded.Interpolate(Vector3f(0.25f, 0.25f, -1.0f), nullptr, sh, hint, weights, steps);
        EXPECT_LE(steps, loaded.GetCellCount());
    }
}
