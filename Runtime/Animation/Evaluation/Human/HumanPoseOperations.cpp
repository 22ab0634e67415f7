/*
 * Combines human poses part by part: muscles as plain numbers, the root and goals as transforms.
 * The unmasked operations run a small function over the parts through ForEachMuscle and
 * ForEachXform, while the masked blends visit only what a HumanPoseMask selects. A part is
 * computed from the same part of the inputs before it is written, which lets Add, Sub and Weight
 * work in place. HumanPoseBlend is different: it resets its result first and then accumulates into
 * it, so the result must not be one of its input poses.
 */
#include "Runtime/Animation/Evaluation/Human/HumanPoseOperations.h"

#include <algorithm>
#include <utility>

#include "Runtime/Animation/Evaluation/Human/Human.h"
#include "Runtime/Animation/Evaluation/Math/Float4Math.h"

namespace kelvara
{
namespace
{
const xform kIdentity;

// Calls function(pose's muscle, other's muscle) for every muscle the mask selects: a body muscle
// by its own bit, a hand's finger muscles all by the hand's bit.
template <class Function>
void ForEachMaskedMuscles(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, Function function)
{
    // Muscle m sits at bit 1 + m, so the last one, 51, tests bit 52, just below the first goal
    // bit.
    for (int m = 0; m < HumanPose::kDoFCount; ++m)
        if (mask.Test(kMuscleBit + m))
            function(pose.m_DoFArray[m], other.m_DoFArray[m]);
    if (mask.Test(kLeftFingersBit))
        for (int i = 0; i < HandPose::kDoFCount; ++i)
            function(pose.m_LeftHandPose.m_DoFArray[i], other.m_LeftHandPose.m_DoFArray[i]);
    if (mask.Test(kRightFingersBit))
        for (int i = 0; i < HandPose::kDoFCount; ++i)
            function(pose.m_RightHandPose.m_DoFArray[i], other.m_RightHandPose.m_DoFArray[i]);
}

// Every muscle of both poses, body then hands.
template <class Function>
void ForEachMuscle(HumanPose& result, const HumanPose& a, const HumanPose& b, Function function)
{
    for (int m = 0; m < HumanPose::kDoFCount; ++m)
        result.m_DoFArray[m] = function(a.m_DoFArray[m], b.m_DoFArray[m]);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        result.m_LeftHandPose.m_DoFArray[i] = function(a.m_LeftHandPose.m_DoFArray[i], b.m_LeftHandPose.m_DoFArray[i]);
        result.m_RightHandPose.m_DoFArray[i] =
            function(a.m_RightHandPose.m_DoFArray[i], b.m_RightHandPose.m_DoFArray[i]);
    }
}

// The goals and the root, each computed from the same parts of a and b before it is written.
template <class Function>
void ForEachXform(HumanPose& result, const HumanPose& a, const HumanPose& b, Function function)
{
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        result.m_GoalArray[g].m_X = function(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    result.m_RootX = function(a.m_RootX, b.m_RootX);
}

// The transform of a seen from b's frame: the offset is turned back by b's rotation, and b's
// inverse rotation goes on the left. Scale is not compared, so the result keeps the default scale.
xform Difference(const xform& a, const xform& b)
{
    xform r;
    const Float4 conj = Conjugate(Load(b.q));
    Store(r.t, Rotate(conj, Load(a.t) - Load(b.t)));
    Store(r.q, Normalize(Multiply(conj, Load(a.q))));
    return r;
}

// The rotation toward b, taken on b's side of a's hemisphere.
Float4 Toward(Float4 a, Float4 b)
{
    return Dot(a, b) < 0 ? -b : b;
}

xform Lerp(const xform& a, const xform& b, float w)
{
    xform r;
    const Float4 aq = Load(a.q), as = Load(a.s), bs = Load(b.s);
    Store(r.t, Load(a.t) + Splat(w) * (Load(b.t) - Load(a.t)));
    Store(r.q, Normalize(aq + Splat(w) * (Toward(aq, Load(b.q)) - aq)));
    // Scale is interpolated as a geometric mean, so scales 1 and 4 at w = 0.5 give 2, not 2.5. The
    // powers are taken of absolute values because a negative base has no real fractional power;
    // the sign is put back afterwards, from a up to w = 0.5 and from b beyond it.
    const Float4 magnitude = Pow(Float4{std::fabs(as[0]), std::fabs(as[1]), std::fabs(as[2]), std::fabs(as[3])}, 1 - w) *
                             Pow(Float4{std::fabs(bs[0]), std::fabs(bs[1]), std::fabs(bs[2]), std::fabs(bs[3])}, w);
    Store(r.s, Sign(w > 0.5f ? bs : as) * magnitude);
    return r;
}

void MirrorMuscles(float* muscles, const float* signs, int count)
{
    for (int i = 0; i < count; ++i)
        muscles[i] *= signs[i];
}

}  // namespace

void MirrorXform(xform& x)
{
    Store(x.t, Load(x.t) * Float4{-1, 1, 1, 1});
    // A reflection across x = 0 keeps a turn about x and reverses turns about y and z.
    Store(x.q, Load(x.q) * Float4{1, -1, -1, 1});
}

// Applying this twice gives back the starting rotation: the reflection negates the half-turn axis,
// and that axis times its negative is the identity.
void MirrorGoalX(xform& x, int goal)
{
    MirrorXform(x);
    // A half turn about the goal's own axis, so that a mirrored foot or hand faces its side's way.
    const Float4 axis = goal == kLeftFootGoal || goal == kRightFootGoal ? Float4{0, 1, 0, 0} : Float4{0, 0, 1, 0};
    Store(x.q, Normalize(Multiply(Load(x.q), axis)));
}

void HumanPoseClear(HumanPose& pose)
{
    pose.m_RootX = kIdentity;
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = kIdentity;
    std::fill_n(pose.m_DoFArray, HumanPose::kDoFCount, 0.0f);
    std::fill_n(pose.m_LeftHandPose.m_DoFArray, HandPose::kDoFCount, 0.0f);
    std::fill_n(pose.m_RightHandPose.m_DoFArray, HandPose::kDoFCount, 0.0f);
}

// Narrower than assigning the struct, which would also overwrite the look-at, the goal weights and
// the hands' grab fields.
void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool musclesOnly)
{
    if (!musclesOnly)
        ForEachXform(destination, source, source, [](const xform& a, const xform&) { return a; });
    ForEachMuscle(destination, source, source, [](float a, float) { return a; });
}

void HumanPoseCopyMasked(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    // A full mask takes the plain copy. Bits of word1 above the used ones are masked out of the
    // test, so stray high bits do not matter.
    if (mask.word0 == full.word0 && (mask.word1 & full.word1) == full.word1)
    {
        HumanPoseCopy(destination, source);
        return;
    }
    for (int m = 0; m < HumanPose::kDoFCount; ++m)
        destination.m_DoFArray[m] = mask.Test(kMuscleBit + m) ? source.m_DoFArray[m] : 0.0f;
    const bool left = mask.Test(kLeftFingersBit), right = mask.Test(kRightFingersBit);
    for (int i = 0; i < HandPose::kDoFCount; ++i)
    {
        destination.m_LeftHandPose.m_DoFArray[i] = left ? source.m_LeftHandPose.m_DoFArray[i] : 0.0f;
        destination.m_RightHandPose.m_DoFArray[i] = right ? source.m_RightHandPose.m_DoFArray[i] : 0.0f;
    }
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        destination.m_GoalArray[g].m_X = mask.Test(kGoalBit + g) ? source.m_GoalArray[g].m_X : kIdentity;
    destination.m_RootX = mask.Test(kRootBit) ? source.m_RootX : kIdentity;
}

// Transform composition depends on order: a is the base and b the change applied in its frame,
// matching what HumanPoseSub(result, a, b) produces when b is the base there.
void HumanPoseAdd(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachXform(result, a, b, [](const xform& x, const xform& y) { return Compose(x, y); });
    ForEachMuscle(result, a, b, [](float x, float y) { return x + y; });
}

void HumanPoseSub(HumanPose& result, const HumanPose& a, const HumanPose& b)
{
    ForEachXform(result, a, b, Difference);
    ForEachMuscle(result, a, b, [](float x, float y) { return x - y; });
}

void HumanPoseWeight(HumanPose& result, const HumanPose& a, float weight)
{
    ForEachXform(result, a, a, [weight](const xform& x, const xform&) { return XformWeight(x, weight); });
    ForEachMuscle(result, a, a, [weight](float x, float) { return x * weight; });
}

void HumanPoseMirror(HumanPose& pose)
{
    // Muscles 0 to 17 lie on the middle line and have no partner to swap with, so the
    // side-dependent ones change sign instead.
    static const float kSpineSigns[6] = {1, -1, -1, 1, -1, -1};
    static const float kHeadSigns[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    MirrorMuscles(pose.m_DoFArray, kSpineSigns, 6);
    MirrorMuscles(pose.m_DoFArray + 6, kHeadSigns, 12);
    // Limb muscles change sides without changing sign. Muscles 34-42 trade with 43-51, and 18-25
    // with 26-33, so muscle 18 takes the value of 26.
    std::swap_ranges(pose.m_DoFArray + 34, pose.m_DoFArray + 43, pose.m_DoFArray + 43);
    std::swap_ranges(pose.m_DoFArray + 18, pose.m_DoFArray + 26, pose.m_DoFArray + 26);
    std::swap(pose.m_GoalArray[kLeftFootGoal].m_X, pose.m_GoalArray[kRightFootGoal].m_X);
    std::swap(pose.m_GoalArray[kLeftHandGoal].m_X, pose.m_GoalArray[kRightHandGoal].m_X);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        MirrorGoalX(pose.m_GoalArray[g].m_X, g);
    MirrorXform(pose.m_RootX);
    std::swap_ranges(pose.m_LeftHandPose.m_DoFArray, pose.m_LeftHandPose.m_DoFArray + HandPose::kDoFCount,
                     pose.m_RightHandPose.m_DoFArray);
}

void HumanPoseBlend(HumanPose& result, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    // The rotation starts at zero, not identity, because it is a running sum that an identity
    // would bias. Only q is changed; the scale keeps its default since it is accumulated as a
    // product.
    xform zero;
    zero.q = float4{0, 0, 0, 0};
    ForEachXform(result, result, result, [&zero](const xform&, const xform&) { return zero; });
    ForEachMuscle(result, result, result, [](float, float) { return 0.0f; });
    float sum = 0;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        sum += w;
        ForEachXform(result, result, *poses[i], [w](const xform& acc, const xform& x) {
            xform r;
            const Float4 q = Load(x.q), accq = Load(acc.q);
            Store(r.t, Load(acc.t) + Splat(w) * Load(x.t));
            // q and -q are the same rotation but would cancel in a sum, so a pose on the far side
            // of the running total is added negated. For the first pose the dot product is 0 and
            // its sign is kept.
            Store(r.q, accq + Splat(Dot(accq, q) < 0 ? -w : w) * q);
            Store(r.s, Load(acc.s) * SignedPow(Load(x.s), w));
            return r;
        });
        ForEachMuscle(result, result, *poses[i], [w](float acc, float x) { return acc + w * x; });
    }
    // Weights 0.3 and 0.2 leave a rest of 0.5, added as identity rotation. With no poses the rest
    // is 1, which also keeps Normalize from receiving a zero quaternion. Sums above 1 add nothing
    // here, and translations and muscles are not rescaled.
    const float rest = std::min(1.0f, std::max(0.0f, 1 - sum));
    ForEachXform(result, result, result, [rest](const xform& acc, const xform&) {
        xform r = acc;
        Store(r.q, Normalize(Load(acc.q) + Float4{0, 0, 0, rest}));
        return r;
    });
}

void HumanPoseLerpMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight)
{
    if (weight <= 0)
        return;
    // Any weight from 1 up takes the other pose's parts exactly, skipping the interpolation and
    // its rounding.
    const float w = std::min(weight, 1.0f);
    ForEachMaskedMuscles(pose, other, mask, [w](float& a, float b) { a = w >= 1 ? b : a * (1 - w) + b * w; });
    auto lerp = [w](const xform& a, const xform& b) { return w >= 1 ? b : Lerp(a, b, w); };
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        if (mask.Test(kGoalBit + g))
            pose.m_GoalArray[g].m_X = lerp(pose.m_GoalArray[g].m_X, other.m_GoalArray[g].m_X);
    if (mask.Test(kRootBit))
        pose.m_RootX = lerp(pose.m_RootX, other.m_RootX);
}

// The weight is not capped at 1, unlike in HumanPoseLerpMasked, so a weight of 2 adds the change
// twice over to the muscles.
void HumanPoseAddMasked(HumanPose& pose, const HumanPose& other, const HumanPoseMask& mask, float weight)
{
    if (weight <= 0)
        return;
    ForEachMaskedMuscles(pose, other, mask, [weight](float& a, float b) { a += weight * b; });
    auto add = [weight](const xform& a, const xform& b) { return Compose(a, XformWeight(b, weight)); };
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        if (mask.Test(kGoalBit + g))
            pose.m_GoalArray[g].m_X = add(pose.m_GoalArray[g].m_X, other.m_GoalArray[g].m_X);
    if (mask.Test(kRootBit))
        pose.m_RootX = add(pose.m_RootX, other.m_RootX);
}
}  // namespace kelvara
