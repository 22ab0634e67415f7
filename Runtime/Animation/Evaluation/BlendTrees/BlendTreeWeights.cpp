/*
 * Splits one blend node's weight among its children from the parameters x and y.
 * ComputeBlendTreeNodeWeights picks the method by blend type: linear tents between thresholds in
 * 1D, a triangle of two children and the centre for simple directional, and bands between
 * neighbouring children for the two freeform types. The freeform methods first fill the points
 * scratch with the parameter's place relative to each child, then take each child's smallest band
 * weight, and normalise last. The constant data is only read, and the results go into the caller's
 * weights.
 */
#include "Runtime/Animation/Evaluation/BlendTrees/BlendTreeWeights.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Evaluation/BlendTrees/BlendTree.h"

namespace kelvara
{
namespace
{
// Scales an angle in radians so that half a turn becomes 1.
constexpr float kInversePi = 0.31830987f;

bool AtOrigin(const float2& point)
{
    return point.x == 0 && point.y == 0;
}

float Length(const float2& point)
{
    return std::sqrt(point.x * point.x + point.y * point.y);
}

float Dot(const float2& a, const float2& b)
{
    return a.x * b.x + a.y * b.y;
}

// Band weights that all came out 0 share the node evenly.
void NormalizeWeights(float* weights, uint32_t n)
{
    float sum = 0;
    for (uint32_t i = 0; i < n; ++i)
        sum += weights[i];
    // Weights 0.6 and 0.2 become 0.75 and 0.25. The test also keeps the division from meeting a
    // sum of 0.
    if (sum > 0)
    {
        const float inverse = 1.0f / sum;
        for (uint32_t i = 0; i < n; ++i)
            weights[i] *= inverse;
        return;
    }
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = 1.0f / float(n);
}
}  // namespace

// A node without the data of its type, or of an unknown type, leaves the weights as they came, so
// the caller clears them first.
void ComputeBlendTreeNodeWeights(const BlendTreeNodeConstant& node, BlendTreeWorkspace& workspace, float* weights,
                                 float x, float y)
{
    switch (node.m_BlendType)
    {
    case Simple1d:
        if (const Blend1dDataConstant* data = node.m_Blend1dData.Get())
            Compute1dWeights(*data, weights, x);
        break;
    case SimpleDirectional2d:
        if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
            ComputeSimpleDirectional2dWeights(*data, weights, x, y);
        break;
    case FreeformDirectional2d:
        if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
            ComputeFreeformDirectional2dWeights(*data, weights, workspace.m_ChildPointArray, x, y);
        break;
    case FreeformCartesian2d:
        if (const Blend2dDataConstant* data = node.m_Blend2dData.Get())
            ComputeFreeformCartesian2dWeights(*data, weights, workspace.m_ChildPointArray, x, y);
        break;
    default:
        break;
    }
}

// The height at x of child i's tent, which is 1 at its own threshold and falls to 0 at the
// thresholds beside it. The thresholds must ascend. With 0, 1 and 3 and x = 2, child 1 gets (2 -
// 3) / (1 - 3) = 0.5, child 2 gets (2 - 1) / (3 - 1) = 0.5 and child 0 gets 0.
float Weight1dChild(const float* thresholds, uint32_t n, uint32_t i, float x)
{
    // On a threshold that several children share, the tents would divide 0 by 0 and could weight
    // more than two children: the first child at that threshold takes it all.
    for (uint32_t k = 0; k < n; ++k)
    {
        if (thresholds[k] == x)
            return k == i ? 1.0f : 0.0f;
    }
    if (x < thresholds[i])
    {
        if (i == 0)
            return 1;
        if (thresholds[i - 1] > x)
            return 0;
        // Equal values were handled above, so x lies strictly between the two thresholds and the
        // divisor is not 0. The same holds for the falling side below.
        return (x - thresholds[i - 1]) / (thresholds[i] - thresholds[i - 1]);
    }
    if (i == n - 1)
        return 1;
    if (thresholds[i + 1] < x)
        return 0;
    return (x - thresholds[i + 1]) / (thresholds[i] - thresholds[i + 1]);
}

void Compute1dWeights(const Blend1dDataConstant& data, float* weights, float x)
{
    const uint32_t n = data.m_ChildThresholdArray.count;
    const float* thresholds = data.m_ChildThresholdArray.data.Get();
    if (n == 0 || !thresholds || !weights)
        return;
    // Outside the range x lands exactly on an end threshold, so the first child there takes the
    // whole weight.
    const float clamped = std::min(std::max(x, thresholds[0]), thresholds[n - 1]);
    for (uint32_t i = 0; i < n; ++i)
        weights[i] = Weight1dChild(thresholds, n, i, clamped);
}

// Finds the child nearest in direction on either side of p = (x, y) and writes p as a weighted sum
// of the two. What is left of 1 goes to the child at the origin, or evenly to all children when
// there is none.
void ComputeSimpleDirectional2dWeights(const Blend2dDataConstant& data, float* weights, float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    const float2* positions = data.m_ChildPositionArray.data.Get();
    if (!weights || !positions || n == 0)
        return;
    std::fill(weights, weights + n, 0.0f);
    if (n < 2)
    {
        weights[0] = 1;
        return;
    }
    const float2 p{x, y};
    // Without a direction no sides can be told apart: the first child at the origin takes
    // everything, or all children share evenly.
    if (AtOrigin(p))
    {
        for (uint32_t i = 0; i < n; ++i)
        {
            if (AtOrigin(positions[i]))
            {
                weights[i] = 1;
                return;
            }
        }
        std::fill(weights, weights + n, 1.0f / float(n));
        return;
    }

    int32_t centre = -1, left = -1, right = -1;
    float leftDot = -100000.0f, rightDot = -100000.0f;
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2& c = positions[i];
        if (AtOrigin(c))
        {
            // A second child at the origin ends the search with all weights 0, so the node hands
            // nothing down.
            if (centre >= 0)
            {
                std::fill(weights, weights + n, 0.0f);
                return;
            }
            centre = int32_t(i);
            continue;
        }
        const float length = Length(c);
        // Unit length makes the dot products compare directions only, so a distant child has no
        // advantage. A child exactly along p or opposite to it has a cross product of 0 and counts
        // as right.
        const float2 u{c.x / length, c.y / length};
        const float dot = Dot(u, p);
        const float cross = u.x * p.y - u.y * p.x;
        if (cross > 0)
        {
            if (dot > leftDot)
            {
                leftDot = dot;
                left = int32_t(i);
            }
        }
        else if (dot > rightDot)
        {
            rightDot = dot;
            right = int32_t(i);
        }
    }

    // Stays 1 when only one side has a candidate, and the centre or the even split then takes the
    // whole weight.
    float rest = 1;
    if (left >= 0 && right >= 0)
    {
        const float2& a = positions[right];
        const float2& b = positions[left];
        const float d = a.y * b.x - a.x * b.y;
        if (d == 0)
        {
            // Opposite winners span no triangle with p: the one nearer p's direction takes p's
            // share of its own length.
            const int32_t winner = rightDot >= leftDot ? right : left;
            // A p half as long as the winner gives it 0.5; a longer p is capped at 1.
            const float share = std::min(1.0f, Length(p) / Length(positions[winner]));
            weights[winner] = share;
            rest = 1 - share;
        }
        else
        {
            // Solves p = wA * a + wB * b. With a = (0, 1), b = (1, 0) and p = (0.5, 0.25), d is 1,
            // wB is 0.5, wA is 0.25 and the rest is 0.25.
            float wB = (a.y * p.x - a.x * p.y) / d;
            float wA = (p.y * b.x - p.x * b.y) / d;
            rest = 1 - wA - wB;
            // p lies beyond the line through a and b, so the two share the full weight in
            // proportion: 2 and 1 become 2/3 and 1/3.
            if (rest < 0)
            {
                const float sum = wA + wB;
                wA /= sum;
                wB /= sum;
                rest = 0;
            }
            else if (rest > 1)
            {
                // Both shares are negative, which happens when a and b are more than half a turn
                // apart on p's side. Neither then counts.
                rest = 1;
                wA = wB = 0;
            }
            weights[right] = wA;
            weights[left] = wB;
        }
    }
    if (centre >= 0)
    {
        weights[centre] = rest;
        return;
    }
    // The even split includes the two winners, so it is added to their shares and the sum stays 1.
    for (uint32_t i = 0; i < n; ++i)
        weights[i] += rest / float(n);
}

// How far p is from child i on the way to child j: 1 at i, falling to 0 at j, measured over angle
// and scaled length together. The result is not clamped and can leave the range 0 to 1. The points
// of both children must be filled first. An angle of 0.25 against a pair vector (1, 0) gives 0.75.
float FreeformDirectionalPairWeight(const Blend2dDataConstant& data, const float2* points, uint32_t i, uint32_t j,
                                    float x, float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    const float2* positions = data.m_ChildPositionArray.data.Get();
    const uint32_t k = i + j * n;
    const float2& v = data.m_ChildPairVectorArray.data.Get()[k];
    const float s = data.m_ChildPairAvgMagInvArray.data.Get()[k];
    const float thetaI = points[i].x, distanceI = points[i].y, thetaJ = points[j].x;
    float a, b;
    // A child at the origin has no direction, so the table's angle cannot serve. For child i
    // there, thetaI is 0 and only length moves the weight off 1; for child j there, the angle from
    // i stands in for the pair's.
    if (AtOrigin(positions[i]))
    {
        a = thetaI;
        b = thetaJ;
    }
    else if (AtOrigin(positions[j]))
    {
        a = b = thetaI;
    }
    else
    {
        b = v.x;
        // Two children in the same direction are told apart by length alone. A p at the origin has
        // no angle of its own and takes the pair's full one.
        a = v.x == 0 ? 0 : (x == 0 && y == 0 ? v.x : thetaI);
    }
    // Coincident children span no band between them; the pair leaves the child's weight as it is.
    const float divisor = b * b + v.y * v.y;
    if (divisor == 0)
        return 1;
    return 1 - (b * a + v.y * (distanceI * s)) / divisor;
}

void ComputeFreeformDirectional2dWeights(const Blend2dDataConstant& data, float* weights, float2* points, float x,
                                         float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    const float2* positions = data.m_ChildPositionArray.data.Get();
    const float* magnitudes = data.m_ChildMagnitudeArray.data.Get();
    const MotionNeighborList* neighbours = data.m_ChildNeighborListArray.data.Get();
    const float2 p{x, y};
    const float pLength = Length(p);
    for (uint32_t i = 0; i < n; ++i)
    {
        const float2& c = positions[i];
        float theta = 0;
        if (!AtOrigin(p) && !AtOrigin(c))
        {
            // Rounding can push the quotient slightly past 1, for which acos gives NaN.
            const float cosine = std::min(1.0f, std::max(-1.0f, Dot(c, p) / (Length(c) * pLength)));
            theta = std::acos(cosine);
            // acos gives only the size of the angle; the cross product adds the side, negative
            // when p is clockwise from the child.
            if (c.x * p.y - c.y * p.x < 0)
                theta = -theta;
        }
        points[i] = float2{theta, pLength - magnitudes[i]};
    }
    for (uint32_t i = 0; i < n; ++i)
    {
        // A limit by angle that holds even without neighbours: a quarter turn away allows at most
        // 0.5, and half a turn about 0.
        float h = 1 - std::fabs(points[i].x) * kInversePi;
        const MotionNeighborList& list = neighbours[i];
        const uint32_t* neighbourIndices = list.m_NeighborArray.data.Get();
        for (uint32_t m = 0; m < list.m_NeighborArray.count; ++m)
        {
            const float w = FreeformDirectionalPairWeight(data, points, i, neighbourIndices[m], x, y);
            // The smallest band decides, so once one reaches 0 the other neighbours cannot change
            // the result.
            if (w <= 0)
            {
                h = 0;
                break;
            }
            h = std::min(h, w);
        }
        weights[i] = h;
    }
    NormalizeWeights(weights, n);
}

// Works like the directional method but on plain offsets, without angles. A pair vector (2, 0)
// with factor 0.25 and an offset of (0.5, 0) gives 1 - 0.25 * 1 = 0.75.
void ComputeFreeformCartesian2dWeights(const Blend2dDataConstant& data, float* weights, float2* points, float x,
                                       float y)
{
    const uint32_t n = data.m_ChildPositionArray.count;
    const float2* positions = data.m_ChildPositionArray.data.Get();
    const MotionNeighborList* neighbours = data.m_ChildNeighborListArray.data.Get();
    for (uint32_t i = 0; i < n; ++i)
        points[i] = float2{x - positions[i].x, y - positions[i].y};
    for (uint32_t i = 0; i < n; ++i)
    {
        float h = 1;
        const MotionNeighborList& list = neighbours[i];
        const uint32_t* neighbourIndices = list.m_NeighborArray.data.Get();
        for (uint32_t m = 0; m < list.m_NeighborArray.count; ++m)
        {
            const uint32_t j = neighbourIndices[m];
            // A child forms no band with itself, so its own entry in the list is passed over.
            if (j == i)
                continue;
            const uint32_t k = i + j * n;
            const float w = 1 - data.m_ChildPairAvgMagInvArray.data.Get()[k] *
                                    Dot(points[i], data.m_ChildPairVectorArray.data.Get()[k]);
            if (w < 0)
            {
                h = 0;
                break;
            }
            h = std::min(h, w);
        }
        weights[i] = h;
    }
    NormalizeWeights(weights, n);
}
}  // namespace kelvara
