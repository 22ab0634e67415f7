// Vertex-collapse simplification and clipping of sprite outlines.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Runtime/Graphics/Sprites/SpriteOutlinePath.h"

namespace
{
// Single-precision 1e-5 (bits 0x3727C5AC).
constexpr float kEpsilon = 1e-5f;
// OutwardCornerCost reads two vertices on either side of the one it judges, so five is the
// smallest outline in which they are all different vertices.
constexpr int kMinimumTarget = 5;
// How many units in the last place count as "near" for the normals' dot product.
constexpr int32_t kNearUlps = 10;

// For positive floats neighbouring values have neighbouring bit patterns, so the difference of two
// patterns counts units in the last place. The copy through memcpy reads the pattern without
// breaking the aliasing rules.
int32_t FloatBits(float value)
{
    int32_t bits;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Negative zero is zero too.
bool NearZero(float value)
{
    // Ten steps from zero reach only about 1.4e-44, so in practice this tests for zero itself.
    return (FloatBits(value) & 0x7FFFFFFF) <= kNearUlps;
}

// Accepts about 0.9999994 to 1.0000012. The value must not be negative, or the subtraction of the
// patterns could overflow; OutwardCornerCost rules that out by testing l < 0 and NearZero first.
bool NearOne(float value)
{
    return std::abs(FloatBits(value) - FloatBits(1.0f)) <= kNearUlps;
}

float Cross(float ux, float uy, float vx, float vy)
{
    return ux * vy - uy * vx;
}

// Twice the signed area of the corner, positive when q lies left of the way from p to n. With p
// (0, 0), q (2, 1) and n (4, 0) it is 4 * 1 - 0 * 2 = 4: q dents a counter-clockwise outline
// inwards.
float CornerDeterminant(const SpriteOutlinePoint& p, const SpriteOutlinePoint& q, const SpriteOutlinePoint& n)
{
    return (n.x - p.x) * (q.y - p.y) - (n.y - p.y) * (q.x - p.x);
}

void MarkUnremovable(SpriteOutlinePoint& point)
{
    point.cost = -1;
    point.displacement = 0;
}

SpriteOutlinePoint PointAt(float x, float y)
{
    SpriteOutlinePoint point = {};
    point.x = x;
    point.y = y;
    return point;
}
} // namespace

void SpriteOutlinePath::Simplify(float reduction)
{
    // Starting from a copy keeps repeated calls from building on each other's removals and
    // penalties.
    m_Points = m_BasePoints;
    const int n = static_cast<int>(m_Points.size());
    const float r = reduction < 0 ? 0.0f : std::min(1.0f, reduction);
    // The cast rounds down: 13 points reduced by 0.5 give 6.5, so a target of 6.
    int target = static_cast<int>(static_cast<float>(n) * (1.0f - r));
    if (n >= kMinimumTarget)
    {
        target = std::max(target, kMinimumTarget);
        m_DirtyIndices.clear();
        for (int i = 0; i < n; ++i)
            m_DirtyIndices.push_back(i);
        for (;;)
        {
            // Normals and corner kinds of the whole list come first, because OutwardCornerCost
            // reads the normals of both neighbours and the next loop chooses by cornerKind.
            for (int index : m_DirtyIndices)
            {
                ComputeNormal(index);
                ComputeCorner(index);
            }
            for (int index : m_DirtyIndices)
            {
                if (m_Points[index].cornerKind >= 1)
                    InwardCornerCost(index);
                else
                    OutwardCornerCost(index);
            }
            // Emptied before the collapse, which fills it with the vertices that the next round
            // has to compute again.
            m_DirtyIndices.clear();
            // The count is compared before the removal, so it ends one below the target.
            const int count = static_cast<int>(m_Points.size());
            if (!CollapseCheapest() || count <= target)
                break;
        }
    }
    // Outward removals push vertices along their normals, possibly past the bounds, so an outer
    // outline is cut back to them.
    if (m_Kind == kSpriteOutlineOuter)
        ClipToBounds();
}

void SpriteOutlinePath::ComputeCorner(int index)
{
    if (m_Points.size() < 3)
        return;
    const SpriteOutlinePoint& p = m_Points[Wrap(index - 1)];
    const SpriteOutlinePoint& n = m_Points[Wrap(index + 1)];
    SpriteOutlinePoint& q = m_Points[index];
    const float c = CornerDeterminant(p, q, n);
    bool inward = c > 0;
    // On a straight line the direction decides. An edge running up, or level to the left, counts
    // as inward, and the vertex then goes at cost 0; on the opposite directions it takes the
    // outward way.
    if (c == 0)
        inward = p.y != n.y ? p.y < n.y : n.x < p.x;
    q.cornerKind = inward ? 1 : -1;
}

// Removing an inward corner fills the triangle p, q, n, so the cost is its doubled area, the same
// unit as in OutwardCornerCost. True means that a verdict was stored, which can also be that q is
// not removable.
bool SpriteOutlinePath::InwardCornerCost(int index)
{
    if (m_Points.size() < 3)
        return false;
    SpriteOutlinePoint& q = m_Points[index];
    const float c = CornerDeterminant(m_Points[Wrap(index - 1)], q, m_Points[Wrap(index + 1)]);
    if (c >= 0)
    {
        q.cost = c;
        q.displacement = 0;
    }
    else
        MarkUnremovable(q);
    return true;
}

bool SpriteOutlinePath::OutwardCornerCost(int index)
{
    // With four vertices pp and nn would be the same one. On false the old cost and displacement
    // stay.
    if (m_Points.size() < 5)
        return false;
    const SpriteOutlinePoint& pp = m_Points[Wrap(index - 2)];
    const SpriteOutlinePoint& p = m_Points[Wrap(index - 1)];
    const SpriteOutlinePoint& n = m_Points[Wrap(index + 1)];
    const SpriteOutlinePoint& nn = m_Points[Wrap(index + 2)];
    SpriteOutlinePoint& q = m_Points[index];

    // Neighbours whose normals oppose, are perpendicular or agree cannot both move to cover q.
    const float l = p.normalX * n.normalX + p.normalY * n.normalY;
    if (l < 0 || NearZero(l) || NearOne(l))
    {
        MarkUnremovable(q);
        return true;
    }
    // D puts q on the line through p + D nP and n + D nN: w D^2 - A D + (C - B) = 0.
    const float w = p.normalY * n.normalX - p.normalX * n.normalY;
    // For p (2, 0), q (0, 1), n (-2, 0) with normals (0.6, 0.8) and (-0.6, 0.8), w is -0.96, A is
    // 2 and C - B is 4. The solutions are -3.33 and 1.25, and D = 1.25 lifts both neighbours to
    // q's height of 1.
    const float a = (n.normalX - p.normalX) * (q.y - p.y) - (n.normalY - p.normalY) * (q.x - p.x) +
                    p.normalY * (p.x - n.x) - p.normalX * (p.y - n.y);
    const float b = (q.x - p.x) * (p.y - n.y);
    const float c = (p.x - n.x) * (q.y - p.y);
    float d;
    // With w almost zero the division by it would blow up, so the linear rest A D = C - B is
    // solved instead.
    if (std::fabs(w) < kEpsilon)
    {
        if (std::fabs(a) <= kEpsilon)
        {
            MarkUnremovable(q);
            return true;
        }
        d = std::max((c - b) / a, -1.0f);
    }
    else
    {
        const float discriminant = a * a - 4 * w * (c - b);
        if (discriminant < 0)
        {
            MarkUnremovable(q);
            return true;
        }
        const float root = std::sqrt(discriminant);
        const float f = (0.5f / w) * (a + root);
        const float g = (0.5f / w) * (a - root);
        // Of two positive solutions the smaller moves the neighbours least.
        d = f > 0 && g > 0 ? std::min(f, g) : std::max(f, g);
    }
    // The negated comparison refuses a NaN as well as a negative distance.
    if (!(d >= 0))
    {
        MarkUnremovable(q);
        return true;
    }
    const float movedPX = p.x + d * p.normalX, movedPY = p.y + d * p.normalY;
    const float movedNX = n.x + d * n.normalX, movedNY = n.y + d * n.normalY;
    // Four doubled triangle areas: moved p with p and q, moved p with p and pp, and the same two
    // on the side of n. With pp (2, -3) and nn (-2, -3) the example above gives 2.75 + 2.25 + 2.75
    // + 2.25 = 10.
    q.cost = Cross(q.x - movedPX, q.y - movedPY, p.x - movedPX, p.y - movedPY) +
             Cross(movedPX - pp.x, movedPY - pp.y, p.x - pp.x, p.y - pp.y) +
             Cross(movedNX - q.x, movedNY - q.y, n.x - q.x, n.y - q.y) +
             Cross(nn.x - movedNX, nn.y - movedNY, n.x - movedNX, n.y - movedNY);
    q.displacement = d;
    return true;
}

int SpriteOutlinePath::CheapestVertex() const
{
    int cheapest = -1;
    float least = 0;
    for (int i = 0; i < static_cast<int>(m_Points.size()); ++i)
    {
        const SpriteOutlinePoint& point = m_Points[i];
        if (!(point.cost >= 0))
            continue;
        // Area already added nearby counts against a vertex, so cost 2 with penalty 3 loses to
        // cost 4 with none. On a tie the lower index wins.
        const float total = point.cost + point.penalty;
        if (cheapest < 0 || total < least)
        {
            cheapest = i;
            least = total;
        }
    }
    return cheapest;
}

bool SpriteOutlinePath::CollapseCheapest()
{
    const int n = static_cast<int>(m_Points.size());
    if (n < 5)
        return false;
    // A refused vertex gets cost -1 and is not picked again, so after at most n refusals
    // CheapestVertex returns -1 and the loop ends.
    for (int attempt = 0; attempt <= n; ++attempt)
    {
        const int b = CheapestVertex();
        if (b < 0)
            return false;
        SpriteOutlinePoint& q = m_Points[b];
        SpriteOutlinePoint& p = m_Points[Wrap(b - 1)];
        SpriteOutlinePoint& next = m_Points[Wrap(b + 1)];
        if (q.cornerKind <= 0)
        {
            // Outward: both neighbours move out until the new edge passes through q.
            const SpriteOutlinePoint& pp = m_Points[Wrap(b - 2)];
            const SpriteOutlinePoint& nn = m_Points[Wrap(b + 2)];
            const float d = q.displacement;
            const float movedPX = p.x + d * p.normalX, movedPY = p.y + d * p.normalY;
            const float movedNX = next.x + d * next.normalX, movedNY = next.y + d * next.normalY;
            // The new edges are tested against the edges that stay: PP-P, P-Q, Q-N and N-NN go. The
            // new middle edge passes exactly through Q, so testing it against Q's own edges would
            // refuse or allow the removal by rounding alone.
            const int firstReplaced = Wrap(b - 2);
            if (SegmentCrosses(pp.x, pp.y, movedPX, movedPY, firstReplaced, 4) ||
                SegmentCrosses(movedPX, movedPY, movedNX, movedNY, firstReplaced, 4) ||
                SegmentCrosses(movedNX, movedNY, nn.x, nn.y, firstReplaced, 4))
            {
                q.cost = -1;
                continue;
            }
            p.x = movedPX;
            p.y = movedPY;
            next.x = movedNX;
            next.y = movedNY;
            p.penalty += q.cost;
            next.penalty += q.cost;
            // Recorded with the numbering from before the erase. The vertices two steps away are
            // included because their neighbours have moved.
            for (int offset : {-2, -1, 1, 2})
                m_DirtyIndices.push_back(Wrap(b + offset));
        }
        else
        {
            // Inward: the corner is cut off.
            if (SegmentCrosses(p.x, p.y, next.x, next.y))
            {
                q.cost = -1;
                continue;
            }
            p.penalty += q.cost;
            next.penalty += q.cost;
            m_DirtyIndices.push_back(Wrap(b - 1));
            m_DirtyIndices.push_back(Wrap(b + 1));
        }
        m_Points.erase(m_Points.begin() + b);
        // Vertices behind the erased one move down by one. With 10 points and b = 3 the list 1, 2,
        // 4, 5 becomes 1, 2, 3, 4.
        for (int& index : m_DirtyIndices)
            if (index > b)
                --index;
        return true;
    }
    return false;
}

bool SpriteOutlinePath::SegmentCrosses(float ax, float ay, float cx, float cy, int firstReplaced,
                                       int replacedCount) const
{
    const int n = static_cast<int>(m_Points.size());
    for (int i = 0; i < n; ++i)
    {
        // The modulo lets the left-out range run past the end: with n = 10, firstReplaced = 8 and
        // four edges, 8, 9, 0 and 1 are skipped.
        if ((i - firstReplaced + n) % n < replacedCount)
            continue;
        const SpriteOutlinePoint& e = m_Points[i];
        const SpriteOutlinePoint& h = m_Points[(i + 1) % n];
        // Edges that share an end point with the segment do not count.
        if ((ax == e.x && ay == e.y) || (cx == h.x && cy == h.y) || (cx == e.x && cy == e.y) ||
            (ax == h.x && ay == h.y))
            continue;
        // For a (0, 0), c (4, 0) and the edge (2, -1) to (2, 3), o is 8, t is 4 and r is 16. They
        // meet halfway along a-c and a quarter up the edge; touching at an end counts too.
        const float o = (h.x - e.x) * (ay - e.y) - (h.y - e.y) * (ax - e.x);
        const float t = (cx - ax) * (ay - e.y) - (cy - ay) * (ax - e.x);
        const float r = (h.y - e.y) * (cx - ax) - (h.x - e.x) * (cy - ay);
        if (std::fabs(static_cast<double>(r)) < kEpsilon)
            continue; // parallel
        const double along = static_cast<double>(o) / r;
        const double across = static_cast<double>(t) / r;
        if (along >= 0 && along <= 1 && across >= 0 && across <= 1)
            return true;
    }
    return false;
}

// Sutherland-Hodgman against one side: 0 x >= min x, 1 x <= max x, 2 y >= min y, 3 y <= max y.
void SpriteOutlinePath::ClipSide(int side, float bound)
{
    const bool xSide = side < 2;
    const bool keepAbove = side == 0 || side == 2;
    auto inside = [&](const SpriteOutlinePoint& point) {
        const float value = xSide ? point.x : point.y;
        return keepAbove ? value >= bound : value <= bound;
    };
    // From the inside point towards the outside one.
    auto intersect = [&](const SpriteOutlinePoint& in, const SpriteOutlinePoint& out) {
        const float m = (out.y - in.y) / (out.x - in.x);
        const double t = static_cast<double>(in.y) - static_cast<double>(in.x) * m;
        if (xSide)
            return PointAt(bound, static_cast<float>(m * static_cast<double>(bound) + t));
        // A vertical edge has an infinite slope and keeps its x. Against an x side this cannot
        // arise, since an edge crossing it has two different x values.
        const float x = std::isinf(m) || std::isnan(m) ? in.x : static_cast<float>((bound - t) / m);
        return PointAt(x, bound);
    };

    // Surviving points keep their normals and costs, while cut points have zeros there. An outline
    // wholly outside the side ends up empty.
    std::vector<SpriteOutlinePoint> clipped;
    const int n = static_cast<int>(m_Points.size());
    for (int i = 0; i < n; ++i)
    {
        const SpriteOutlinePoint& from = m_Points[i];
        const SpriteOutlinePoint& to = m_Points[(i + 1) % n];
        if (inside(to))
        {
            if (!inside(from))
                clipped.push_back(intersect(to, from));
            clipped.push_back(to);
        }
        else if (inside(from))
            clipped.push_back(intersect(from, to));
    }
    m_Points = std::move(clipped);
}

void SpriteOutlinePath::ClipToBounds()
{
    ClipSide(0, m_MinX);
    ClipSide(1, m_MaxX);
    ClipSide(2, m_MinY);
    ClipSide(3, m_MaxY);
}
