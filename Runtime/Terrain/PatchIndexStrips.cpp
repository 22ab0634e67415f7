#include "Runtime/Terrain/PatchIndexStrips.h"

#include <cstddef>

#include "Runtime/Meshes/TriangleStrips.h"

namespace
{
constexpr int kEdge = 16;
constexpr int kMinusX = 1, kPlusX = 2, kPlusZ = 4, kMinusZ = 8;

struct Vertex
{
    int x, y;
};

// Maps the -X edge or the (-X, -Z) corner onto another side or corner; a mirror reverses the
// winding, which Emit undoes.
struct Placement
{
    int xx, xy, yx, yy;  // the 2 x 2 matrix
    int ox, oy;          // then the offset
    bool Mirrors() const { return xx * yy - xy * yx < 0; }
    uint32_t Index(Vertex v) const
    {
        const int x = xx * v.x + xy * v.y + ox, y = yx * v.x + yy * v.y + oy;
        return static_cast<uint32_t>(x * (kEdge + 1) + y);
    }
};

void Emit(const Placement& place, Vertex a, Vertex b, Vertex c, std::vector<uint32_t>& out)
{
    out.push_back(place.Index(a));
    out.push_back(place.Index(place.Mirrors() ? c : b));
    out.push_back(place.Index(place.Mirrors() ? b : c));
}

// The -X edge stitched: each pair of edge quads joins its two even edge vertices to the three
// vertices of the next column inward.
void EdgeFans(const Placement& place, std::vector<uint32_t>& out)
{
    for (int k = 2; k <= 12; k += 2)
    {
        Emit(place, {1, k}, {0, k}, {1, k + 1}, out);
        Emit(place, {0, k}, {0, k + 2}, {1, k + 1}, out);
        Emit(place, {0, k + 2}, {1, k + 2}, {1, k + 1}, out);
    }
}

// The (-X, -Z) corner's quads the interior leaves, as a fan around (1, 1) whose rim keeps only
// the even vertices of a stitched side.
void CornerFan(const Placement& place, bool minusXStitched, bool minusZStitched, std::vector<uint32_t>& out)
{
    std::vector<Vertex> rim;
    if (minusZStitched)
        rim.insert(rim.end(), {{2, 1}, {2, 0}});
    else
        rim.push_back({1, 0});
    rim.push_back({0, 0});
    if (minusXStitched)
        rim.insert(rim.end(), {{0, 2}, {1, 2}});
    else
        rim.push_back({0, 1});
    for (size_t i = 0; i + 1 < rim.size(); ++i)
        Emit(place, {1, 1}, rim[i], rim[i + 1], out);
}
}  // namespace

void BuildPatchTriangles(int mask, std::vector<uint32_t>& triangles)
{
    mask &= 15;
    const bool minusX = !(mask & kMinusX), plusX = !(mask & kPlusX), plusZ = !(mask & kPlusZ),
               minusZ = !(mask & kMinusZ);
    const Placement same{1, 0, 0, 1, 0, 0};
    const Placement mirrorX{-1, 0, 0, 1, kEdge, 0};
    const Placement mirrorZ{1, 0, 0, -1, 0, kEdge};
    const Placement turned{-1, 0, 0, -1, kEdge, kEdge};
    // The -X edge laid on +Z (turned a quarter) and on -Z (mirrored across the diagonal).
    const Placement ontoPlusZ{0, 1, -1, 0, 0, kEdge};
    const Placement ontoMinusZ{0, 1, 1, 0, 0, 0};
    triangles.clear();
    triangles.reserve(1734);
    if (minusX)
        EdgeFans(same, triangles);
    if (plusX)
        EdgeFans(mirrorX, triangles);
    if (plusZ)
        EdgeFans(ontoPlusZ, triangles);
    if (minusZ)
        EdgeFans(ontoMinusZ, triangles);
    if (minusX || plusZ)
        CornerFan(mirrorZ, minusX, plusZ, triangles);
    if (plusX || plusZ)
        CornerFan(turned, plusX, plusZ, triangles);
    if (minusX || minusZ)
        CornerFan(same, minusX, minusZ, triangles);
    if (plusX || minusZ)
        CornerFan(mirrorX, plusX, minusZ, triangles);
    for (int y = minusZ ? 1 : 0; y <= (plusZ ? 14 : 15); ++y)
        for (int x = minusX ? 1 : 0; x <= (plusX ? 14 : 15); ++x)
        {
            Emit(same, {x, y}, {x, y + 1}, {x + 1, y + 1}, triangles);
            Emit(same, {x, y}, {x + 1, y + 1}, {x + 1, y}, triangles);
        }
}

PatchIndexStrip GetIndicesForEdgeMask(int mask)
{
    static std::vector<uint16_t> s_Strips[16];
    std::vector<uint16_t>& strip = s_Strips[mask & 15];
    if (strip.empty())
    {
        std::vector<uint32_t> triangles, wide;
        BuildPatchTriangles(mask, triangles);
        Stripify(triangles.data(), static_cast<uint32_t>(triangles.size()), wide);
        strip.assign(wide.begin(), wide.end());
    }
    return {strip.data(), static_cast<uint32_t>(strip.size())};
}
