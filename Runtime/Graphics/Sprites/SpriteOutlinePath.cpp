/*
 * Turns a traced corner contour into a shorter closed outline. Build copies the contour, splits it
 * into runs of similar direction, and keeps only the points needed to stay near the traced steps.
 * Normals come from the kept points and carry the offset, after which the bounds are measured and
 * the result is saved as the base points. The direction codes defined here also steer the contour
 * tracing.
 */
#include "Runtime/Graphics/Sprites/SpriteOutlinePath.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <utility>

// Consecutive entries are 45 degrees apart, so adding or subtracting 1 modulo 8 turns to an
// adjacent direction.
const int kSpriteOutlineDirections[8][2] = {{-1, 0}, {-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}};

namespace
{
// Single-precision 1e-5 (bits 0x3727C5AC).
constexpr float kNormalEpsilon = 1e-5f;

int Sign(float value)
{
    return (value > 0) - (value < 0);
}

// (v.y, -v.x) / |v|, or zero for a vanishing edge.
void RightHandNormal(float vx, float vy, float& nx, float& ny)
{
    const float length = std::sqrt(vx * vx + vy * vy);
    if (length <= kNormalEpsilon)
    {
        nx = 0;
        ny = 0;
        return;
    }
    nx = vy / length;
    ny = -vx / length;
}
} // namespace

// Returns the code one step past the direction from q back to p, or -1 when the points coincide.
// For p (4, 5) and q (5, 5) the way back is code 0, so the result is 1; a scan of eight codes from
// there tries p last. Only signs matter, so the points need not be adjacent.
int NeighbourDirection(float px, float py, float qx, float qy)
{
    // Direction code of each sign pair of (p - q), indexed [sx + 1][sy + 1].
    static const int kCodeForSigns[3][3] = {{1, 0, 7}, {2, -1, 6}, {3, 4, 5}};
    const int code = kCodeForSigns[Sign(px - qx) + 1][Sign(py - qy) + 1];
    return code < 0 ? -1 : (code + 1) % 8;
}

SpriteOutlinePath::SpriteOutlinePath()
    : m_Width(0), m_Height(0), m_Kind(kSpriteOutlineOuter), m_Area(0), m_MinX(0), m_MinY(0), m_MaxX(0), m_MaxY(0)
{
}

// The remainder of a negative index is negative in C++, hence the second step: with 5 points, -1
// becomes 4. The path must not be empty.
int SpriteOutlinePath::Wrap(int index) const
{
    const int n = static_cast<int>(m_Points.size());
    return ((index % n) + n) % n;
}

void SpriteOutlinePath::Build(const std::vector<SpriteOutlinePoint>& contour, int width, int height, int kind,
                              float area, float offset)
{
    m_Width = width;
    m_Height = height;
    m_Kind = kind;
    m_Area = area;
    m_MinX = m_MinY = m_MaxX = m_MaxY = 0;
    m_Points = contour;
    m_DirtyIndices.clear();
    // The order matters: the bounds are those of the reduced and offset outline, and the base
    // points are copied from that same state.
    ReduceStaircases(offset);
    UpdateBounds();
    m_BasePoints = m_Points;
}

void SpriteOutlinePath::ReduceStaircases(float offset)
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 3)
        return;

    // Runs keep to one direction and its two neighbours, and to at most two directions in all.
    std::vector<int> runStarts(1, 0);
    int runDirection = -1;
    uint32_t directions = 0; // one bit per direction code

    for (int c = 0; c < n; ++c)
    {
        // Each code is one step past the actual direction, but the shift is the same for every
        // edge, so comparing codes still works.
        const int direction = NeighbourDirection(m_Points[c], m_Points[(c + 1) % n]);
        if (direction == -1)
            continue;
        directions |= 1u << direction;
        // Codes 1, 2, 1 stay in one run. A following 0 is adjacent to 1, yet it brings the mask to
        // three directions and so ends the run at point c.
        if (runDirection == -1)
            runDirection = direction;
        else if ((direction != (runDirection + 7) % 8 && direction != runDirection &&
                  direction != (runDirection + 1) % 8) ||
                 __builtin_popcount(directions) >= 3)
        {
            runStarts.push_back(c);
            directions = 0;
            runDirection = -1;
        }
    }

    std::vector<int> kept;
    // The last run wraps round to the first start. A run adds its end but not its start, which the
    // run before it has added, so shared points appear once.
    for (size_t r = 0; r < runStarts.size(); ++r)
        ReduceRun(runStarts[r], runStarts[(r + 1) % runStarts.size()], kept);

    std::vector<SpriteOutlinePoint> reduced;
    reduced.reserve(kept.size());
    for (int index : kept)
        reduced.push_back(m_Points[index]);
    m_Points = std::move(reduced);

    // All normals are computed before any point moves, since each one reads the positions of both
    // neighbours.
    for (int i = 0; i < static_cast<int>(m_Points.size()); ++i)
        ComputeNormal(i);
    for (SpriteOutlinePoint& point : m_Points)
    {
        point.x += offset * point.normalX;
        point.y += offset * point.normalY;
    }
}

// Keeps the run's end, splitting at the farthest point while any point strays more than half a
// pixel from the chord. Iterative, so long straight runs cannot exhaust the stack.
void SpriteOutlinePath::ReduceRun(int a, int b, std::vector<int>& kept) const
{
    const int n = static_cast<int>(m_Points.size());
    std::vector<std::pair<int, int>> pending(1, std::make_pair(a, b));
    while (!pending.empty())
    {
        const int from = pending.back().first;
        const int to = pending.back().second;
        pending.pop_back();
        // Nothing lies between the two points, so there is nothing to test.
        if (from == to || to == (from + 1) % n)
        {
            kept.push_back(to);
            continue;
        }
        const SpriteOutlinePoint& pa = m_Points[from];
        const SpriteOutlinePoint& pb = m_Points[to];
        const float lineA = pa.y - pb.y;
        const float lineB = pb.x - pa.x;
        const float lineC = -(pa.x * lineA) - pa.y * lineB;
        int farthest = from;
        float farthestDistance = -1;
        for (int i = from;; i = (i + 1) % n)
        {
            const float distance = std::fabs(lineA * m_Points[i].x + lineB * m_Points[i].y + lineC);
            if (distance > farthestDistance)
            {
                farthestDistance = distance;
                farthest = i;
            }
            if (i == to)
                break;
        }
        // The distances are not divided by the chord length, so the limit is scaled instead. From
        // (0, 0) to (4, 2) the limit is 2: point (1, 1) scores 2 and is dropped, while (1, 2)
        // scores 6 and splits the run.
        if (farthestDistance > 0.5f * std::max(std::fabs(lineA), std::fabs(lineB)))
        {
            // The first half is handled first, so indices stay in outline order.
            pending.push_back(std::make_pair(farthest, to));
            pending.push_back(std::make_pair(from, farthest));
        }
        else
            kept.push_back(to);
    }
}

// Averages the right-hand normals of the two edges, which point away from the solid area on
// counter-clockwise outer outlines and clockwise holes alike. Coming from (0, 0) through (4, 0) to
// (4, 4), the corner gets about (0.71, -0.71). Where the edges double back the normals cancel, and
// the zero result leaves the point in place when offset.
bool SpriteOutlinePath::ComputeNormal(int index)
{
    if (m_Points.size() < 3)
        return false;
    const SpriteOutlinePoint& previous = m_Points[Wrap(index - 1)];
    SpriteOutlinePoint& point = m_Points[index];
    const SpriteOutlinePoint& next = m_Points[Wrap(index + 1)];
    float inX, inY, outX, outY;
    RightHandNormal(point.x - previous.x, point.y - previous.y, inX, inY);
    RightHandNormal(next.x - point.x, next.y - point.y, outX, outY);
    const float sumX = inX + outX;
    const float sumY = inY + outY;
    const float length = std::sqrt(sumX * sumX + sumY * sumY);
    if (length <= kNormalEpsilon)
    {
        point.normalX = 0;
        point.normalY = 0;
    }
    else
    {
        point.normalX = sumX / length;
        point.normalY = sumY / length;
    }
    return true;
}

void SpriteOutlinePath::UpdateBounds()
{
    float minX = FLT_MAX, minY = FLT_MAX, maxX = FLT_MIN, maxY = FLT_MIN;
    for (const SpriteOutlinePoint& point : m_Points)
    {
        minX = std::min(minX, point.x);
        minY = std::min(minY, point.y);
        maxX = std::max(maxX, point.x);
        maxY = std::max(maxY, point.y);
    }
    // The offset can push points past the block's edge, so the bounds are held to it: with width
    // 64, an x of 64.7 counts as 64.
    auto limit = [](float value, int extent) { return value < 0 ? 0.0f : std::min(value, static_cast<float>(extent)); };
    m_MinX = limit(minX, m_Width);
    m_MinY = limit(minY, m_Height);
    m_MaxX = limit(maxX, m_Width);
    m_MaxY = limit(maxY, m_Height);
}
