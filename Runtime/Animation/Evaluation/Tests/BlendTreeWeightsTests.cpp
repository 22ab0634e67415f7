/*
 * Checks the weights a blend tree node gives its children against values worked out by hand. The
 * fixture turns thresholds or positions into constant data in its allocator, runs the weight code
 * for one blend point and returns a weight per child. The 1d cases call their function directly,
 * while the 2d cases go through the node's blend type. Results are compared with a full list or,
 * where exact values are awkward, checked to be finite, not negative and to sum to 1.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"
#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeWeights.h"
#include "Runtime/Animation/Evaluation/Memory/ChainedAllocator.h"
#include "Runtime/Animation/Evaluation/Testing/ControllerBuilder.h"

namespace
{
using namespace kelvara;

class BlendTreeWeightsTest : public testing::Test
{
protected:
    std::vector<float> Weights1d(std::vector<float> thresholds, float x)
    {
        BlendNodeDescription node;
        node.thresholds = thresholds;
        BlendTreeConstant* tree = BuildBlendTree({node}, {}, m_Allocator);
        // No valid weight is -1, so a child that the function fails to write shows up as a
        // mismatch instead of passing for a 0.
        std::vector<float> weights(thresholds.size(), -1.0f);
        Compute1dWeights(*tree->m_NodeArray.data.Get()[0]->m_Blend1dData.Get(), weights.data(), x);
        return weights;
    }
    // Runs one 2d node without a tree around it: the record gets only its blend type and 2d data,
    // the workspace only a point array with one entry per child. A method that reads more of the
    // workspace needs it set here first.
    std::vector<float> Weights2d(BlendNodeDescription node, float x, float y)
    {
        const Blend2dDataConstant* data = Build2dData(node, m_Allocator);
        std::vector<float> weights(node.positions.size(), -1.0f);
        std::vector<float2> points(node.positions.size());
        BlendTreeWorkspace workspace;
        workspace.m_ChildPointArray = points.data();
        BlendTreeNodeConstant record;
        record.m_BlendType = node.blendType;
        record.m_Blend2dData.Set(const_cast<Blend2dDataConstant*>(data));
        ComputeBlendTreeNodeWeights(record, workspace, weights.data(), x, y);
        return weights;
    }
    static BlendNodeDescription Node2d(uint32_t type, std::vector<float2> positions)
    {
        BlendNodeDescription node;
        node.blendType = type;
        node.positions = positions;
        return node;
    }

    memory::ChainedAllocator m_Allocator{4096};
};

void ExpectWeights(const std::vector<float>& expected, const std::vector<float>& actual, const char* label)
{
    // ASSERT_EQ returns from this helper on a size mismatch, so the loop cannot index past the
    // shorter list.
    ASSERT_EQ(expected.size(), actual.size()) << label;
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-5f) << label << " child " << i;
}

void ExpectFiniteAndWhole(const std::vector<float>& weights, const char* label)
{
    float sum = 0;
    for (float weight : weights)
    {
        EXPECT_TRUE(std::isfinite(weight)) << label;
        EXPECT_GE(weight, 0.0f) << label;
        sum += weight;
    }
    EXPECT_NEAR(1.0f, sum, 1e-5f) << label;
}

TEST_F(BlendTreeWeightsTest, Simple1dTentsPeakAtEachThresholdAndClampOutsideThem)
{
    // Between two thresholds the weight moves linearly: for {-1, 3} at 0 the first child gets (3 -
    // 0) / 4 = 0.75. In a run of equal thresholds the first child serves the left side and the
    // last the right, so {0, 1, 1, 1, 2} weighs index 1 at x 0.5 but index 3 at x 1.5.
    const struct
    {
        std::vector<float> thresholds;
        float x;
        std::vector<float> weights;
    } cases[] = {
        {{0, 1, 2}, 1.5f, {0, 0.5f, 0.5f}},
        {{0, 1, 2}, -3, {1, 0, 0}},
        {{0, 1, 2}, 7, {0, 0, 1}},
        {{0, 1, 2}, 1, {0, 1, 0}},
        {{0, 1, 2}, 0.25f, {0.75f, 0.25f, 0}},
        {{-1, 3}, 0, {0.75f, 0.25f}},
        {{5}, 2, {1}},
        // Equal thresholds: the first child on them takes the whole weight.
        {{0, 1, 1, 2}, 1, {0, 1, 0, 0}},
        {{1, 1, 1}, 1, {1, 0, 0}},
        {{1, 1, 1}, 4, {1, 0, 0}},
        {{0, 1, 1, 1, 2}, 1.5f, {0, 0, 0, 0.5f, 0.5f}},
        {{0, 1, 1, 1, 2}, 0.5f, {0.5f, 0.5f, 0, 0, 0}},
    };
    for (const auto& c : cases)
        ExpectWeights(c.weights, Weights1d(c.thresholds, c.x), ("x " + std::to_string(c.x)).c_str());
}

TEST_F(BlendTreeWeightsTest, SimpleDirectionalSplitsBetweenTheTwoChildrenAroundThePointAndTheCentre)
{
    // The point is split into multiples of the two children around it, and the centre takes what
    // is left of 1: (0.25, 0) leaves it 0.75. At (-1, -1) both multiples are 1, so their sum of 2
    // is scaled down to 0.5 each.
    const BlendNodeDescription cross = Node2d(SimpleDirectional2d, {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    ExpectWeights({0, 0.5f, 0.5f, 0, 0}, Weights2d(cross, 0.5f, 0.5f), "diagonal");
    ExpectWeights({0.75f, 0.25f, 0, 0, 0}, Weights2d(cross, 0.25f, 0), "on an axis");
    ExpectWeights({1, 0, 0, 0, 0}, Weights2d(cross, 0, 0), "at the origin");
    // Beyond the outer ring the centre gets nothing and the pair is rescaled.
    ExpectWeights({0, 0, 0, 0.5f, 0.5f}, Weights2d(cross, -1, -1), "outside");

    // A second child at the origin makes every weight 0, so the sum is not 1 here.
    ExpectWeights({0, 0, 0}, Weights2d(Node2d(SimpleDirectional2d, {{0, 0}, {1, 0}, {0, 0}}), 0.5f, 0.5f),
                  "two centres");
    ExpectWeights({0.25f, 0.25f, 0.25f, 0.25f},
                  Weights2d(Node2d(SimpleDirectional2d, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}}), 0, 0),
                  "origin without a centre");
    ExpectWeights({1}, Weights2d(Node2d(SimpleDirectional2d, {{3, 3}}), 0.2f, -4), "one child");
}

TEST_F(BlendTreeWeightsTest, SimpleDirectionalWithOppositeWinnersGivesTheNearerOneItsShare)
{
    // Two winners on one line span no triangle with the point.
    const std::vector<float> withCentre =
        Weights2d(Node2d(SimpleDirectional2d, {{0, 0}, {1, 0}, {-1, 0}}), 0.5f, 0.1f);
    ExpectFiniteAndWhole(withCentre, "with a centre");
    // The share is the point's length over the winner's: sqrt(0.25 + 0.01) / 1, about 0.51. The
    // opposite child gets exactly 0, so the other 0.49 falls to the centre.
    EXPECT_NEAR(std::sqrt(0.26f), withCentre[1], 1e-5f);
    EXPECT_EQ(0.0f, withCentre[2]);

    const std::vector<float> far = Weights2d(Node2d(SimpleDirectional2d, {{2, 0}, {-2, 0}}), -3, -0.5f);
    ExpectFiniteAndWhole(far, "without a centre");
    // The point lies beyond the winner, which takes it all but for the even share of nothing.
    ExpectWeights({0, 1}, far, "beyond the winner");
}

TEST_F(BlendTreeWeightsTest, FreeformDirectionalBandsFollowTheAngleToEachChild)
{
    // Without neighbours each child keeps 1 - |angle| / pi before normalising.
    BlendNodeDescription node = Node2d(FreeformDirectional2d, {{1, 0}, {-1, 0}});
    // One empty list per child. At (1, 1) the angles are 45 and 135 degrees, so the children keep
    // 1 - 0.25 and 1 - 0.75.
    node.neighbours = {{}, {}};
    ExpectWeights({1, 0}, Weights2d(node, 1, 0), "along the first child");
    ExpectWeights({0.75f, 0.25f}, Weights2d(node, 1, 1), "an eighth of a turn");

    const std::vector<float> ring = Weights2d(Node2d(FreeformDirectional2d, {{1, 0}, {0, 1}, {-1, 0}}), 1, 0);
    ExpectFiniteAndWhole(ring, "ring");
    EXPECT_NEAR(1.0f, ring[0], 1e-5f);

    // Coincident children share no band; the pair is skipped rather than dividing 0 by 0.
    const BlendNodeDescription twins = Node2d(FreeformDirectional2d, {{1, 0}, {1, 0}, {0, 1}});
    const std::vector<float> coincident = Weights2d(twins, 1, 0.5f);
    ExpectFiniteAndWhole(coincident, "coincident");
    const float2 points[] = {{0.4f, 0.1f}, {0.4f, 0.1f}, {-1, 0.1f}};
    // The pair is also asked directly, because equal weights for the twins would come out even if
    // both had been reduced alike.
    EXPECT_EQ(1.0f, FreeformDirectionalPairWeight(*Build2dData(twins, m_Allocator), points, 0, 1, 1, 0.5f));
    EXPECT_NEAR(coincident[0], coincident[1], 1e-6f);
    EXPECT_GT(coincident[0], coincident[2]);
}

TEST_F(BlendTreeWeightsTest, FreeformCartesianBandsFadeTowardEachNeighbour)
{
    // The band follows the point's projection on the line to the neighbour: 0.5 of 2 is 0.25,
    // which child 0 loses and child 1 gains. At (3, 1) the projection is 1.5, so child 0 is held
    // at 0.
    const BlendNodeDescription line = Node2d(FreeformCartesian2d, {{0, 0}, {2, 0}});
    ExpectWeights({0.75f, 0.25f}, Weights2d(line, 0.5f, 0), "a quarter along");
    ExpectWeights({0, 1}, Weights2d(line, 3, 1), "past the second");
    const std::vector<float> square = Weights2d(Node2d(FreeformCartesian2d, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}), 0.5f, 0.5f);
    ExpectWeights({0.25f, 0.25f, 0.25f, 0.25f}, square, "the middle of a square");
}

TEST_F(BlendTreeWeightsTest, FreeformMethodsShareEvenlyWhenEveryBandIsZero)
{
    // A band table that rejects every child: each pair's band is already below 0 at the point.
    BlendNodeDescription cartesian = Node2d(FreeformCartesian2d, {{0, 0}, {1, 0}});
    // Both off-diagonal vectors are (1, 0), although the true directions between the children are
    // opposite; this is what rejects both at once. The weights then sum to 0, and the even share
    // takes the place of a division by that sum.
    cartesian.pairVectors = {{0, 0}, {1, 0}, {1, 0}, {0, 0}};
    cartesian.pairAvgMagInv = {0, 10, 10, 0};
    ExpectWeights({0.5f, 0.5f}, Weights2d(cartesian, 5, -5), "cartesian");

    BlendNodeDescription directional = Node2d(FreeformDirectional2d, {{1, 0}, {-1, 0}, {0, 1}});
    directional.neighbours = {{1}, {0}, {0}};
    // Every pair's magnitude band lies far below 0 at a point three times the children's length.
    directional.pairVectors.assign(9, float2{0, 1});
    directional.pairAvgMagInv.assign(9, 100);
    const std::vector<float> weights = Weights2d(directional, 3, 0);
    ExpectWeights({1.0f / 3, 1.0f / 3, 1.0f / 3}, weights, "directional");
}
}  // namespace
