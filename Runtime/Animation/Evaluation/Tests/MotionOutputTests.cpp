/*
 * Checks how root motion outputs are cleared, blended between leaves and laid over one another as
 * layers. Blending takes weighted sums and then repairs what weights below one leave short, while
 * layering changes only the parts that the layer index, the root motion and human flags and the
 * pose mask allow. The test outputs carry a different transform in each part, and the layer tests
 * compare against a copy taken before the call to tell kept parts from written ones.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"
#include "Runtime/Animation/Evaluation/Motion/MotionOutput.h"

namespace
{
using namespace kelvara;

constexpr float kTolerance = 1e-5f;

// Compares component by component, so a quaternion and its negation count as different although
// they are the same rotation.
void ExpectFloat4Near(const float4& expected, const float4& actual)
{
    EXPECT_NEAR(expected.x, actual.x, kTolerance);
    EXPECT_NEAR(expected.y, actual.y, kTolerance);
    EXPECT_NEAR(expected.z, actual.z, kTolerance);
    EXPECT_NEAR(expected.w, actual.w, kTolerance);
}

// Builds a rotation about y, using half the angle as a quaternion needs, and a translation with
// unequal components: tx = 1 gives (1, 2, -1).
xform Turn(float tx, float angle)
{
    xform x;
    x.t = {tx, 2 * tx, -tx, 0};
    x.q = {0, std::sin(angle / 2), 0, std::cos(angle / 2)};
    return x;
}

// Every transform distinct, so that a part copied from the wrong place shows.
MotionOutput Motion(float base, float gravity)
{
    MotionOutput output;
    xform* parts[] = {&output.m_DX, &output.m_MotionX, &output.m_MotionStartX, &output.m_MotionStopX,
                      &output.m_PrevRootX, &output.m_PrevLeftFootX, &output.m_PrevRightFootX, &output.m_TargetX};
    // Base 1 gives m_DX an x of 1 and m_TargetX an x of 8. Two outputs with different bases differ
    // in every matching part, which the kept-or-copied checks depend on.
    for (int i = 0; i < 8; ++i)
        *parts[i] = Turn(base + i, 0.1f * (base + i));
    output.m_GravityWeight = gravity;
    return output;
}

HumanPoseMask FullMask()
{
    HumanPoseMask mask;
    InitFullHumanPoseMask(mask);
    return mask;
}

TEST(MotionOutputTest, ANewOutputIsIdentityWithGravityWeightZero)
{
    // Starts from filled parts, so the clear has to overwrite them and cannot pass on the values
    // of a new object.
    MotionOutput output = Motion(1, 0.5f);
    MotionOutputClear(output);
    for (const xform* x : {&output.m_DX, &output.m_MotionX, &output.m_TargetX, &output.m_PrevRightFootX})
    {
        ExpectFloat4Near(float4{0, 0, 0, 0}, x->t);
        ExpectFloat4Near(float4{0, 0, 0, 1}, x->q);
        ExpectFloat4Near(float4{1, 1, 1, 1}, x->s);
    }
    EXPECT_EQ(0.0f, output.m_GravityWeight);
}

TEST(MotionOutputTest, BlendingWeightsBelowOneTopsTheRotationUpAndAveragesGravity)
{
    MotionOutput a = Motion(1, 0.2f), b = Motion(3, 0.9f);
    // The second rotation on the far side: it is taken negated.
    Store(b.m_DX.q, -Load(b.m_DX.q));
    const MotionOutput* outputs[] = {&a, &b};
    // The weights sum to 0.7. Translations stay a plain weighted sum, here x = 0.3 * 1 + 0.4 * 3 =
    // 1.5, while gravity is divided by the sum: (0.06 + 0.36) / 0.7 = 0.6.
    const float weights[] = {0.3f, 0.4f};
    MotionOutput result;
    MotionOutputBlend(result, outputs, weights, 2, true, false, HumanPoseMask());
    ExpectFloat4Near(ToFloat4(Splat(0.3f) * Load(a.m_DX.t) + Splat(0.4f) * Load(b.m_DX.t)), result.m_DX.t);
    // The missing 0.3 is added to w as a share of the identity rotation before normalizing. The
    // minus undoes the negation of the second rotation, so both pull the same way instead of
    // cancelling.
    const Float4 q = Normalize(Splat(0.3f) * Load(a.m_DX.q) - Splat(0.4f) * Load(b.m_DX.q) + Float4{0, 0, 0, 0.3f});
    ExpectFloat4Near(ToFloat4(q), result.m_DX.q);
    ExpectFloat4Near(ToFloat4(Splat(0.3f) * Load(a.m_MotionStopX.t) + Splat(0.4f) * Load(b.m_MotionStopX.t)),
                     result.m_MotionStopX.t);
    EXPECT_NEAR((0.3f * 0.2f + 0.4f * 0.9f) / 0.7f, result.m_GravityWeight, kTolerance);
    // A generic avatar has no previous pose or target: they are left at their start.
    ExpectFloat4Near(float4{0, 0, 0, 0}, result.m_TargetX.q);
}

TEST(MotionOutputTest, BlendingWithAllWeightsZeroGivesIdentityRotationsAndNoGravity)
{
    MotionOutput a = Motion(1, 0.2f), b = Motion(3, 0.9f);
    const MotionOutput* outputs[] = {&a, &b};
    // With a sum of 0 the whole rotation comes from the identity share, (0, 0, 0, 1), so
    // normalizing never meets a zero length. Gravity must come out as 0, not as the NaN of 0 / 0.
    const float weights[] = {0, 0};
    MotionOutput result;
    MotionOutputBlend(result, outputs, weights, 2, true, true, FullMask());
    for (const xform* x : {&result.m_DX, &result.m_MotionX, &result.m_PrevLeftFootX, &result.m_TargetX})
    {
        ExpectFloat4Near(float4{0, 0, 0, 0}, x->t);
        ExpectFloat4Near(float4{0, 0, 0, 1}, x->q);
    }
    EXPECT_EQ(0.0f, result.m_GravityWeight);
}

TEST(MotionOutputTest, LayeringAScaleOverridesGeometricallyAndAddsAsAPower)
{
    MotionOutput layer;
    layer.m_DX.s = {8, 8, 8, 8};
    MotionOutput over;
    over.m_DX.s = {2, 2, 2, 2};
    // Override at half weight: 2^0.5 * 8^0.5 = 4, where a linear mix would give 5.
    MotionOutputLerpLayer(over, layer, 0.5f, true, false, HumanPoseMask());
    ExpectFloat4Near(float4{4, 4, 4, 4}, over.m_DX.s);

    MotionOutput added;
    added.m_DX.s = {2, 2, 2, 2};
    BlendLayerMotion(layer, 1, 0.5f, true, added, true, false, HumanPoseMask());
    // The additive layer multiplies by its scale raised to the weight: 2 * 8^0.5, about 5.66.
    const float expected = 2 * std::sqrt(8.0f);
    ExpectFloat4Near(float4{expected, expected, expected, expected}, added.m_DX.s);
}

TEST(MotionOutputTest, AFullWeightLayerCopiesOnlySelectedPartsWhileLayerZeroCopiesAll)
{
    const MotionOutput layer = Motion(5, 0.7f);
    struct Case
    {
        const char* name;
        uint32_t layerIndex;
        bool rootMotion, human;
        bool copiesDelta, copiesPrevious;
    };
    // Without root motion or a human, a layer above the first contributes nothing, even at full
    // weight. The previous root and feet need a human, while layer 0 ignores both flags.
    const Case cases[] = {
        {"generic without root motion", 1, false, false, false, false},
        {"generic with root motion", 1, true, false, true, false},
        {"human", 1, false, true, true, true},
        {"layer 0", 0, false, false, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MotionOutput output = Motion(1, 0.1f);
        const MotionOutput before = output;
        BlendLayerMotion(layer, c.layerIndex, 1, false, output, c.rootMotion, c.human, FullMask());
        ExpectFloat4Near((c.copiesDelta ? layer : before).m_DX.t, output.m_DX.t);
        EXPECT_EQ((c.copiesDelta ? layer : before).m_GravityWeight, output.m_GravityWeight);
        ExpectFloat4Near((c.copiesPrevious ? layer : before).m_PrevRootX.t, output.m_PrevRootX.t);
        // m_MotionX follows the root motion flag alone above layer 0: the human case copies m_DX
        // but leaves this part as it was.
        ExpectFloat4Near((c.rootMotion || c.layerIndex == 0 ? layer : before).m_MotionX.t, output.m_MotionX.t);
    }
}

TEST(MotionOutputTest, AHumanLayerLeavesTheRootAndTheLegsItsMaskLacks)
{
    const MotionOutput layer = Motion(5, 0.7f);
    struct Case
    {
        const char* name;
        int clearedBit;
        bool keepsRoot, keepsLegs;
    };
    // The two groups are masked separately. Bit 0 guards the delta, the target and gravity. The
    // muscle bits begin at 1, so 1 + 20 clears a single left leg muscle, and that is enough to
    // hold back the previous root and both feet, the right one included.
    const Case cases[] = {
        {"no root bit", 0, true, false},
        {"no left knee muscle", 1 + 20, false, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanPoseMask mask = FullMask();
        mask.Set(c.clearedBit, false);
        MotionOutput output = Motion(1, 0.1f);
        const MotionOutput before = output;
        MotionOutputLerpLayer(output, layer, 0.5f, false, true, mask);
        // The comparison is exact on purpose: a kept part has to be untouched, and a blended one
        // has to differ, which bases 1 and 5 ensure.
        EXPECT_EQ(c.keepsRoot, output.m_DX.t.x == before.m_DX.t.x);
        EXPECT_EQ(c.keepsRoot, output.m_TargetX.t.x == before.m_TargetX.t.x);
        EXPECT_EQ(c.keepsRoot, output.m_GravityWeight == before.m_GravityWeight);
        for (const xform MotionOutput::*part :
             {&MotionOutput::m_PrevRootX, &MotionOutput::m_PrevLeftFootX, &MotionOutput::m_PrevRightFootX})
            EXPECT_EQ(c.keepsLegs, (output.*part).t.x == (before.*part).t.x);
    }
}

TEST(MotionOutputTest, AnUnweightedLayerAboveTheFirstChangesNothing)
{
    const MotionOutput layer = Motion(5, 0.7f);
    MotionOutput output = Motion(1, 0.1f);
    // Both flags and the full mask would let every part through, so the zero weight alone must
    // stop the layer.
    BlendLayerMotion(layer, 2, 0, false, output, true, true, FullMask());
    ExpectFloat4Near(Motion(1, 0.1f).m_DX.t, output.m_DX.t);
    EXPECT_EQ(0.1f, output.m_GravityWeight);
}
}  // namespace
