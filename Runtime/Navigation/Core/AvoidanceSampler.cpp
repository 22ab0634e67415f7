/*
 * Picks a velocity by trying many candidates and keeping the one with the lowest cost. The caller
 * clears the sampler with Reset, adds the circles and segments around the agent, then calls
 * SampleVelocityAdaptive, which has Prepare fill in directions and touching flags before
 * ScoreCandidate reads them. The cost weighs distance from the desired and current velocities, the
 * side on which circles are passed and the time to impact. Added obstacles stay until the next
 * Reset.
 */
#include "Runtime/Navigation/Core/AvoidanceSampler.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "Runtime/Navigation/Core/NavGeometry.h"

namespace
{
constexpr int kMaxPatternPoints = 1 + AvoidanceSampler::kMaxDivisions * AvoidanceSampler::kMaxRings;

float Dot2D(const float* a, const float* b)
{
    return a[0] * b[0] + a[2] * b[2];
}

float Length2D(float x, float z)
{
    return std::sqrt(x * x + z * z);
}
}  // namespace

void AvoidanceSampler::Reset()
{
    m_CircleCount = 0;
    m_SegmentCount = 0;
}

// Circles past the eighth are dropped without notice, so the ones added first win.
void AvoidanceSampler::AddCircle(const float* position, float radius, float weight, const float* velocity,
                                 const float* desiredVelocity)
{
    if (m_CircleCount >= kMaxCircles)
        return;
    Circle& c = m_Circles[m_CircleCount++];
    NavCopy(c.position, position);
    NavCopy(c.velocity, velocity);
    NavCopy(c.desiredVelocity, desiredVelocity);
    c.radius = radius;
    c.weight = weight;
}

// The order of p and q matters: once the agent touches the segment, it decides which side counts
// as blocked.
void AvoidanceSampler::AddSegment(const float* p, const float* q)
{
    if (m_SegmentCount >= kMaxSegments)
        return;
    Segment& s = m_Segments[m_SegmentCount++];
    NavCopy(s.p, p);
    NavCopy(s.q, q);
    s.touching = 0;
}

void AvoidanceSampler::Prepare(const float* position, const float* desiredVelocity)
{
    for (int i = 0; i < m_CircleCount; ++i)
    {
        Circle& c = m_Circles[i];
        NavSub(c.dp, c.position, position);
        if (c.dp[0] * c.dp[0] + c.dp[1] * c.dp[1] + c.dp[2] * c.dp[2] < 1e-5f)
            c.dp[0] = 1;  // coincident centres still need a direction
        const float inverseLength = 1.0f / std::sqrt(c.dp[0] * c.dp[0] + c.dp[1] * c.dp[1] + c.dp[2] * c.dp[2]);
        c.dp[0] *= inverseLength;
        c.dp[1] *= inverseLength;
        c.dp[2] *= inverseLength;
        float dv[3];
        NavSub(dv, c.desiredVelocity, desiredVelocity);
        // A cross product near zero falls to the left branch. Two agents meeting head-on along x
        // therefore get normals (0, 0, 1) and (0, 0, -1), so their side costs push them opposite
        // ways and they do not mirror each other.
        const bool left = dv[0] * c.dp[2] - c.dp[0] * dv[2] < 0.01f;
        c.np[0] = left ? -c.dp[2] : c.dp[2];
        c.np[1] = 0;
        c.np[2] = left ? c.dp[0] : -c.dp[0];
    }
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        Segment& s = m_Segments[i];
        float t;
        s.touching = DistancePointSegmentSquared2D(position, s.p, s.q, t) < 1e-4f ? 1 : 0;
    }
}

float AvoidanceSampler::ScoreCandidate(const float* v, const float* position, float radius, const float* velocity,
                                       const float* desiredVelocity) const
{
    float tmin = m_Params.horizonTime;
    float side = 0;
    for (int i = 0; i < m_CircleCount; ++i)
    {
        const Circle& c = m_Circles[i];
        float vab[3];
        // Weight sets what the candidate is measured against: 0 the agent's own velocity, 1 the
        // circle's, 0.5 their mean. With own (1, 0, 0), other (-1, 0, 0) and 0.5, the reference is
        // zero and vab equals v.
        for (int k = 0; k < 3; ++k)
            vab[k] = v[k] - (velocity[k] + c.weight * (c.velocity[k] - velocity[k]));
        vab[1] = 0;
        side += std::min(1.0f, std::max(0.0f, std::min(0.5f * Dot2D(c.dp, vab) + 0.5f, 2 * Dot2D(c.np, vab))));

        float s[3];
        NavSub(s, c.position, position);
        const float rsum = c.radius + radius;
        const float a = Dot2D(vab, vab);
        if (a < 1e-4f)
            continue;
        const float cc = Dot2D(s, s) - rsum * rsum;
        const float b = Dot2D(vab, s);
        // Solves |s - vab * t| = rsum for t. With s = (5, 0, 0), rsum = 1 and vab = (2, 0, 0): a =
        // 4, b = 10, cc = 24, disc = 4, so contact runs from t0 = 2 to t1 = 3.
        const float disc = b * b - a * cc;
        if (disc < 0)
            continue;
        const float root = std::sqrt(disc);
        float t0 = (b - root) / a;
        const float t1 = (b + root) / a;
        // Already overlapping: entering "earlier" than now mirrors into a soon time, so they part.
        if (t0 < 0 && t1 > 0)
            t0 = -0.5f * t0;
        // With centres 0.5 apart and rsum 1, closing at speed 1 turns t0 from -0.5 into 0.25,
        // while parting turns -1.5 into 0.75 and so costs less. A t0 still negative here is a
        // contact already over.
        if (t0 >= 0 && t0 < tmin)
            tmin = t0;
    }
    if (m_CircleCount > 0)
        side /= float(m_CircleCount);

    float ts = m_Params.horizonTime;
    for (int i = 0; i < m_SegmentCount; ++i)
    {
        const Segment& seg = m_Segments[i];
        const float ex = seg.q[0] - seg.p[0], ez = seg.q[2] - seg.p[2];
        if (seg.touching)
        {
            // Sliding along the wall, standing still or moving to its blocked side all mean impact
            // now. For p = (0, 0, 0) and q = (1, 0, 0), only candidates with negative z get away.
            if (ez * v[0] - ex * v[2] <= 0)
            {
                ts = 0;
                break;
            }
            continue;
        }
        const float d = v[2] * ex - v[0] * ez;
        if (std::fabs(d) < 1e-6f)
            continue;
        const float px = position[0] - seg.p[0], pz = position[2] - seg.p[2];
        const float t = (ez * px - ex * pz) / d;
        if (t < 0)
            continue;
        const float u = (v[2] * px - v[0] * pz) / d;
        if (u < 0 || u > 1)
            continue;
        ts = std::min(ts, t);
    }
    // Walls weigh less than circles: a wall hit at time 0.5 counts like a circle hit at 1.
    tmin = std::min(tmin, 2 * ts);

    const float toDesired = Length2D(v[0] - desiredVelocity[0], v[2] - desiredVelocity[2]);
    const float toCurrent = Length2D(v[0] - velocity[0], v[2] - velocity[2]);
    // The 0.1 keeps the impact term finite: at weight 1 it runs from 10 for impact now down to
    // about 0.91 at the full horizon.
    return m_Params.weightDesiredVelocity * toDesired * m_InvMaxSpeed +
           m_Params.weightCurrentVelocity * toCurrent * m_InvMaxSpeed + m_Params.weightSide * side +
           m_Params.weightTimeOfImpact / (0.1f + tmin * m_InvHorizonTime);
}

int AvoidanceSampler::SampleVelocityAdaptive(const float* position, float radius, float maxSpeed,
                                             const float* velocity, const float* desiredVelocity, float* newVelocity,
                                             const AvoidanceParams& params)
{
    if (m_CircleCount == 0 && m_SegmentCount == 0)
    {
        NavCopy(newVelocity, desiredVelocity);
        return 0;
    }
    // newVelocity is cleared before the input velocities are read, so it must not share storage
    // with them.
    newVelocity[0] = newVelocity[1] = newVelocity[2] = 0;
    if (maxSpeed < 1e-5f)
        return 0;
    Prepare(position, desiredVelocity);
    m_Params = params;
    m_InvHorizonTime = 1.0f / params.horizonTime;
    m_InvMaxSpeed = 1.0f / maxSpeed;

    const int divisions = std::min<int>(kMaxDivisions, std::max<int>(1, params.adaptiveDivisions));
    const int rings = std::min<int>(kMaxRings, std::max<int>(1, params.adaptiveRings));
    float pattern[kMaxPatternPoints * 2];
    int patternCount = 1;
    pattern[0] = pattern[1] = 0;
    const float step = 6.2831855f / float(divisions);
    const float base = std::atan2(desiredVelocity[2], desiredVelocity[0]);
    for (int k = 0; k < rings; ++k)
    {
        const float ringRadius = float(rings - k) / float(rings);
        float angle = base + ((k & 1) ? 0.5f * step : 0.0f);
        for (int i = 0; i < divisions; ++i, angle += step)
        {
            pattern[patternCount * 2] = std::cos(angle) * ringRadius;
            pattern[patternCount * 2 + 1] = std::sin(angle) * ringRadius;
            ++patternCount;
        }
    }

    // With bias 0.7, maxSpeed 3.5 and desired (3.5, 0, 0), the centre is at 2.45 and the spread is
    // 1.05, so the outer ring's first point lands on the desired velocity itself.
    float centre[3] = {desiredVelocity[0] * params.velocityBias, 0, desiredVelocity[2] * params.velocityBias};
    float spread = maxSpeed * (1 - params.velocityBias);
    const float limitSqr = (maxSpeed + 0.001f) * (maxSpeed + 0.001f);
    int scored = 0;
    for (int pass = 0; pass < params.adaptiveDepth; ++pass)
    {
        // Zero stays the answer of a pass in which no candidate is within the speed limit.
        float best[3] = {0, 0, 0};
        float bestScore = FLT_MAX;
        for (int i = 0; i < patternCount; ++i)
        {
            const float candidate[3] = {centre[0] + pattern[i * 2] * spread, 0,
                                        centre[2] + pattern[i * 2 + 1] * spread};
            if (candidate[0] * candidate[0] + candidate[2] * candidate[2] > limitSqr)
                continue;
            const float score = ScoreCandidate(candidate, position, radius, velocity, desiredVelocity);
            ++scored;
            if (score < bestScore)
            {
                bestScore = score;
                NavCopy(best, candidate);
            }
        }
        NavCopy(centre, best);
        spread *= 0.5f;
    }
    NavCopy(newVelocity, centre);
    return scored;
}
