// The checks a tile blob passes before the mesh uses it in place: its size covers every section
// and every index lies within its count, so no later read or link write leaves the blob.

#include <cmath>
#include <cstdint>

#include "Runtime/Navigation/Core/TiledNavMesh.h"

namespace
{
// NaN and both infinities fail; a count of zero passes. The count is 64-bit because callers pass
// three times a 32-bit vertex count.
bool Finite(const float* values, int64_t count)
{
    for (int64_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]))
            return false;
    return true;
}

// Runs before any section is touched: the later checks index by these counts and rely on them
// being non-negative and covered by size.
bool CheckHeader(const NavMeshTileHeader& h, int64_t size)
{
    const int32_t counts[] = {h.polyCount,   h.vertCount,      h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                              h.detailTriCount, h.bvNodeCount, h.offMeshConCount, h.offMeshBase};
    for (int32_t count : counts)
        if (count < 0)
            return false;
    // Summed in 64 bits, where 32-bit counts times these record sizes cannot overflow. 4 vertices,
    // 1 polygon and 2 links need 104 + 48 + 36 + 24 = 212 bytes.
    const int64_t needed = int64_t(sizeof(NavMeshTileHeader)) + 12 * int64_t(h.vertCount) +
                           int64_t(sizeof(NavMeshPoly)) * h.polyCount + int64_t(sizeof(NavMeshLink)) * h.maxLinkCount +
                           int64_t(sizeof(NavMeshDetailMesh)) * h.detailMeshCount + 12 * int64_t(h.detailVertCount) +
                           int64_t(sizeof(NavMeshDetailTriangle)) * h.detailTriCount +
                           int64_t(sizeof(NavMeshBVNode)) * h.bvNodeCount +
                           int64_t(sizeof(NavMeshOffMeshConnection)) * h.offMeshConCount;
    if (needed > size)
        return false;
    // Keeps the connection polygons within the polygon section, so offMeshBase + offMeshConCount
    // also fits an int in the checks that follow. Without connections the base is not held to the
    // polygon count.
    if (h.offMeshConCount > 0 && int64_t(h.offMeshBase) + h.offMeshConCount > h.polyCount)
        return false;
    const float floats[] = {h.walkableHeight, h.walkableRadius, h.walkableClimb, h.bmin[0], h.bmin[1], h.bmin[2],
                            h.bmax[0],        h.bmax[1],        h.bmax[2],       h.bvQuantFactor};
    if (!Finite(floats, 10))
        return false;
    for (int i = 0; i < 3; ++i)
    {
        // The extent must itself be a number for the tree's quantisation to be one.
        if (h.bmin[i] > h.bmax[i] || !std::isfinite(h.bmax[i] - h.bmin[i]))
            return false;
        // Quantised tree boxes must fit 16 bits.
        if (h.bvNodeCount > 0 && (h.bvQuantFactor < 0 || !(h.bvQuantFactor * (h.bmax[i] - h.bmin[i]) <= 65534.0f)))
            return false;
    }
    return true;
}

bool CheckPolygon(const NavMeshTileHeader& h, const NavMeshPoly& poly, int index)
{
    const bool connection = index >= h.offMeshBase && index < h.offMeshBase + h.offMeshConCount;
    // A polygon's position decides its type, and the type bits must agree. This also rejects types
    // 2 and 3, which IsGround would take for ground because their byte is negative when signed.
    if (poly.GetType() != (connection ? kNavPolyOffMeshConnection : kNavPolyGround))
        return false;
    if (connection ? poly.vertCount != 2 : (poly.vertCount < 3 || poly.vertCount > kNavMaxPolyVerts))
        return false;
    // Only the used slots are checked; a connection keeps its link kind in the last one, which is
    // no vertex index.
    for (int i = 0; i < poly.vertCount; ++i)
        if (poly.verts[i] >= h.vertCount)
            return false;
    if (connection)
        return true;
    for (int i = 0; i < poly.vertCount; ++i)
    {
        // Without the external bit, 0 means no neighbour and other codes are a polygon index plus
        // one: with 10 polygons, 10 names polygon 9 and 11 is refused. With the bit, the rest is a
        // tile side, and just the even, non-diagonal ones pass: 0x8002 does, 0x8001 does not.
        const uint16_t code = poly.neis[i];
        if (code & kNavExternalLink)
        {
            const int side = code & 0x7FFF;
            if (side != 0 && side != 2 && side != 4 && side != 6)
                return false;
        }
        else if (code != 0 && code - 1 >= h.polyCount)
            return false;
    }
    return true;
}

// Needs polygons that have passed CheckPolygon, since it trusts their vertCount and IsGround.
bool CheckDetail(const NavMeshTileHeader& h, const NavMeshPoly* polys, const NavMeshDetailMesh* meshes,
                 const NavMeshDetailTriangle* tris)
{
    for (int i = 0; i < h.detailMeshCount; ++i)
    {
        const NavMeshDetailMesh& mesh = meshes[i];
        // Widened before adding, as a base near the 32-bit limit would wrap round to a small sum
        // and pass.
        if (uint64_t(mesh.vertBase) + mesh.vertCount > uint64_t(h.detailVertCount) ||
            uint64_t(mesh.triBase) + mesh.triCount > uint64_t(h.detailTriCount))
            return false;
        if (i >= h.polyCount || !polys[i].IsGround())
            continue;
        // Detail mesh i belongs to polygon i, and its triangles index the polygon's corners and
        // the mesh's own vertices as one range: 4 corners and 2 extra vertices allow 0 to 5.
        const int limit = polys[i].vertCount + mesh.vertCount;
        for (int j = 0; j < mesh.triCount; ++j)
            for (uint16_t v : tris[mesh.triBase + j].verts)
                if (v >= limit)
                    return false;
    }
    // Without a height mesh every ground polygon reads its own detail mesh.
    if (!(h.flags & kNavTileHeightMesh))
        for (int i = 0; i < h.polyCount; ++i)
            if (polys[i].IsGround() && i >= h.detailMeshCount)
                return false;
    return true;
}

bool CheckTree(const NavMeshTileHeader& h, const NavMeshBVNode* nodes)
{
    for (int i = 0; i < h.bvNodeCount; ++i)
    {
        const int64_t index = nodes[i].index;
        // An inner node's jump may land at most one past the last node: in a tree of 5, node 2 may
        // hold -3 but not -4. A negative index always leads forward, so following it cannot loop.
        // The 64-bit copy keeps the subtraction from overflowing.
        if (index >= 0 ? index >= h.polyCount : i - index > h.bvNodeCount)
            return false;
    }
    return true;
}

bool CheckConnections(const NavMeshTileHeader& h, const NavMeshOffMeshConnection* connections)
{
    for (int i = 0; i < h.offMeshConCount; ++i)
    {
        const NavMeshOffMeshConnection& c = connections[i];
        // The count of 2 covers radius and costOverride, which are adjacent in the record.
        if (!Finite(c.start, 3) || !Finite(c.end, 3) || !Finite(&c.radius, 2) || c.radius < 0)
            return false;
        // Connection i must name the i-th connection polygon, so the two can be found from each
        // other by index alone.
        if (c.poly != h.offMeshBase + i || (c.side > 7 && c.side != kNavInternalSide))
            return false;
    }
    return true;
}
}

// Checks from the outside in: the pointer and size, the header, then the contents of each section.
// The data is only read.
NavStatus CheckTileData(const uint8_t* data, int32_t size)
{
    // The sections are read in place as floats and 32-bit integers, hence the 4-byte alignment.
    if (!data || size < int32_t(sizeof(NavMeshTileHeader)) || (reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return kNavFailure | kNavInvalidParam;
    const NavMeshTileHeader& h = *reinterpret_cast<const NavMeshTileHeader*>(data);
    if (!CheckHeader(h, size))
        return kNavFailure | kNavInvalidParam;
    const uint8_t* p = data + sizeof(NavMeshTileHeader);
    const float* verts = reinterpret_cast<const float*>(p);
    p += 12 * size_t(h.vertCount);
    const NavMeshPoly* polys = reinterpret_cast<const NavMeshPoly*>(p);
    // Steps over the links as well; their contents are not examined here, only their room in the
    // blob.
    p += sizeof(NavMeshPoly) * size_t(h.polyCount) + sizeof(NavMeshLink) * size_t(h.maxLinkCount);
    const NavMeshDetailMesh* meshes = reinterpret_cast<const NavMeshDetailMesh*>(p);
    p += sizeof(NavMeshDetailMesh) * size_t(h.detailMeshCount);
    const float* detailVerts = reinterpret_cast<const float*>(p);
    p += 12 * size_t(h.detailVertCount);
    const NavMeshDetailTriangle* tris = reinterpret_cast<const NavMeshDetailTriangle*>(p);
    p += sizeof(NavMeshDetailTriangle) * size_t(h.detailTriCount);
    const NavMeshBVNode* nodes = reinterpret_cast<const NavMeshBVNode*>(p);
    p += sizeof(NavMeshBVNode) * size_t(h.bvNodeCount);
    const NavMeshOffMeshConnection* connections = reinterpret_cast<const NavMeshOffMeshConnection*>(p);

    if (!Finite(verts, 3 * int64_t(h.vertCount)) || !Finite(detailVerts, 3 * int64_t(h.detailVertCount)))
        return kNavFailure | kNavInvalidParam;
    // Must come before CheckDetail, which uses the polygons' corner counts and types.
    for (int i = 0; i < h.polyCount; ++i)
        if (!CheckPolygon(h, polys[i], i))
            return kNavFailure | kNavInvalidParam;
    if (!CheckDetail(h, polys, meshes, tris) || !CheckTree(h, nodes) || !CheckConnections(h, connections))
        return kNavFailure | kNavInvalidParam;
    return kNavSuccess;
}
