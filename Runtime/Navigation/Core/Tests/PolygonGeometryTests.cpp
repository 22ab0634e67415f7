// The nearest point of a polygon, which works on four edges at a time, against the rule it
// follows written one edge at a time: the same point to the bit, inside or not, level or not.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavMeshTile.h"

namespace
{
struct Expected
{
    bool inside;
    float point[3];
};

// Inside by the crossing rule; else the first nearest edge point, edge k from corner k to k + 1.
Expected NearestByEdges(const float* p, const std::vector<float>& verts, const uint16_t* indices, int n)
{
    Expected result = {};
    float bestDist = 0, bestT = 0;
    int best = -1;
    for (int k = 0; k < n; ++k)
    {
        const float* a = &verts[indices[k] * 3];
        const float* b = &verts[indices[(k + 1) % n] * 3];
        if ((b[2] > p[2]) != (a[2] > p[2]) && p[0] < (a[0] - b[0]) * (p[2] - b[2]) / (a[2] - b[2]) + b[0])
            result.inside = !result.inside;
        float t;
        const float d = DistancePointSegmentSquared2D(p, a, b, t);
        if (best < 0 || d < bestDist)
        {
            best = k;
            bestDist = d;
            bestT = t;
        }
    }
    if (result.inside)
        NavCopy(result.point, p);
    else
        NavLerp(result.point, &verts[indices[best] * 3], &verts[indices[(best + 1) % n] * 3], bestT);
    return result;
}

// A convex polygon of n corners round a random centre; when asked, corner 1 sits in the middle of
// the straight side from corner 0 to corner 2, as baked polygons' corners often do.
std::vector<float> ConvexPolygon(std::mt19937& random, int n, bool level, bool midSideCorner)
{
    std::uniform_real_distribution<float> unit(0, 1);
    const float cx = unit(random) * 40 - 20, cz = unit(random) * 40 - 20, radius = 0.5f + unit(random) * 4;
    std::vector<float> verts;
    for (int k = 0; k < n; ++k)
    {
        const float angle = -6.2831853f * (float(k) + 0.8f * unit(random)) / float(n);
        verts.push_back(cx + radius * std::cos(angle));
        verts.push_back(level ? 1.5f : unit(random) * 2);
        verts.push_back(cz + radius * std::sin(angle));
    }
    if (midSideCorner && n >= 4)
        for (int axis = 0; axis < 3; ++axis)
            verts[3 + axis] = (verts[axis] + verts[6 + axis]) * 0.5f;
    return verts;
}

TEST(PolygonGeometryTest, TheNearestPointIsTheOneEdgeByEdgeRuleGivesToTheBit)
{
    std::mt19937 random(7);
    std::uniform_real_distribution<float> unit(0, 1);
    int insideSeen = 0, outsideSeen = 0, onCornerSeen = 0;
    for (int round = 0; round < 4000; ++round)
    {
        const int n = 3 + round % (kNavMaxPolyVerts - 2);
        const bool level = round % 3 != 0;
        const std::vector<float> verts = ConvexPolygon(random, n, level, round % 5 == 0);
        // Corner k stored as vertex k + round (mod n), as a tile's shared vertex list holds them.
        uint16_t indices[kNavMaxPolyVerts];
        for (int k = 0; k < n; ++k)
            indices[k] = uint16_t((k + round) % n);
        std::vector<float> shuffled(verts.size());
        for (int k = 0; k < n; ++k)
            std::memcpy(&shuffled[indices[k] * 3], &verts[k * 3], 3 * sizeof(float));
        float p[3] = {unit(random) * 60 - 30, 0, unit(random) * 60 - 30};
        switch (round % 4)
        {
        case 1:  // near the polygon
            p[0] = verts[0] + (unit(random) - 0.5f) * 3;
            p[2] = verts[2] + (unit(random) - 0.5f) * 3;
            break;
        case 2:  // on a corner, then on a side
            std::memcpy(p, &verts[(round % n) * 3], sizeof(p));
            if (round % 8 == 2)
                NavLerp(p, &verts[0], &verts[3], 0.5f);
            break;
        case 3:  // between the centre and a corner: inside
            NavLerp(p, &verts[0], &verts[(n / 2) * 3], 0.3f + 0.4f * unit(random));
            break;
        }
        const Expected expected = NearestByEdges(p, shuffled, indices, n);
        float got[3] = {-1, -1, -1};
        const bool inside = ClosestPointOnPolygon2D(p, shuffled.data(), indices, n, got);
        const std::string where = "round " + std::to_string(round) + ", " + std::to_string(n) + " corners";
        ASSERT_EQ(expected.inside, inside) << where;
        ASSERT_EQ(0, std::memcmp(expected.point, got, sizeof(got)))
            << where << ": (" << got[0] << ", " << got[1] << ", " << got[2] << ") instead of (" << expected.point[0]
            << ", " << expected.point[1] << ", " << expected.point[2] << ")";
        // Outside, the distance made in the lanes is the one NavDist gives the point, to the bit.
        NavPolyCorners corners;
        GatherPolyCorners(shuffled.data(), indices, n, corners);
        float again[3], distance = -1;
        ASSERT_EQ(inside, ClosestPointOnPolygon2D(p, corners, n, again, &distance)) << where;
        const float expectedDistance = NavDist(p, expected.point);
        if (!inside)
        {
            ASSERT_EQ(0, std::memcmp(&expectedDistance, &distance, sizeof(distance)))
                << where << ": " << distance << " instead of " << expectedDistance;
        }
        insideSeen += inside;
        outsideSeen += !inside;
        onCornerSeen += round % 4 == 2;
    }
    EXPECT_GT(insideSeen, 500);
    EXPECT_GT(outsideSeen, 2000);
    EXPECT_GT(onCornerSeen, 500);
}

TEST(PolygonGeometryTest, AnEmptyEdgeOrACornerRepeatedKeepsTheFirstNearest)
{
    // A square whose second corner is its first again, and a triangle squeezed to a line.
    struct Case
    {
        std::vector<float> verts;
        float p[3];
        float nearest[3];
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0, 0, 0, 0, 2, 2, 0, 2, 2, 0, 0}, {-1, 0, -1}, {0, 0, 0}},
        {{0, 0, 0, 4, 0, 0, 2, 0, 0}, {2, 0, 3}, {2, 0, 0}},
        {{0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0, 0, 0.5f, 0, 0, 0.25f}, {-3, 0, 0.5f}, {0, 0, 0.5f}},
    };
    for (const Case& c : cases)
    {
        const int n = int(c.verts.size() / 3);
        uint16_t indices[kNavMaxPolyVerts];
        for (int k = 0; k < n; ++k)
            indices[k] = uint16_t(k);
        const Expected expected = NearestByEdges(c.p, c.verts, indices, n);
        float got[3];
        EXPECT_FALSE(ClosestPointOnPolygon2D(c.p, c.verts.data(), indices, n, got)) << n << " corners";
        EXPECT_EQ(0, std::memcmp(expected.point, got, sizeof(got))) << n << " corners";
        for (int axis = 0; axis < 3; ++axis)
            EXPECT_FLOAT_EQ(c.nearest[axis], got[axis]) << n << " corners, axis " << axis;
    }
}
}
