#pragma once
// Small readers of tile records shared by the query files.

#include <cfloat>

#include "Runtime/Navigation/Core/NavAreaFilter.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

inline int GatherPolyVerts(const NavMeshTileSlot* slot, const NavMeshPoly* poly, float* verts)
{
    for (int i = 0; i < poly->vertCount; ++i)
        NavCopy(&verts[i * 3], &slot->verts[poly->verts[i] * 3]);
    return poly->vertCount;
}

inline bool PolyPasses(const NavMeshPoly* poly, const NavAreaFilter* filter)
{
    return poly->GetArea() < kNavAreaCount && (poly->flags & filter->includeMask) != 0;
}

// The filter's cost of a ground polygon's area; none for areas past the cost table.
inline float GroundAreaCost(const NavMeshPoly* poly, const NavAreaFilter* filter)
{
    const uint8_t area = poly->GetArea();
    return area < kNavAreaCount ? filter->areaCost[area] : FLT_MAX;
}

inline const NavMeshLink* FindLinkTo(const NavMeshTileSlot* slot, const NavMeshPoly* poly, NavPolyRef to)
{
    for (uint32_t i = poly->firstLink; i != kNavNullLink; i = slot->links[i].next)
        if (slot->links[i].ref == to)
            return &slot->links[i];
    return nullptr;
}

// (e.z, 0, -e.x) / |e| in xz for the edge from a to b: the wall's normal facing into the polygon.
inline void EdgeNormal(const float* a, const float* b, float* normal)
{
    const float ex = b[0] - a[0], ez = b[2] - a[2];
    const float length = std::sqrt(ex * ex + ez * ez);
    normal[0] = length > 0 ? ez / length : 0;
    normal[1] = 0;
    normal[2] = length > 0 ? -ex / length : 0;
}

// In the header, as the next: path searches call them for every polygon they first see.
inline float NavQuery::DistanceToBakedPoly(const NavMeshTileSlot* slot, const NavMeshPoly* poly,
                                           const float* pos) const
{
    // Outside a flat polygon the point needs no height, and the lanes give its distance.
    float closest[3], distance;
    const NavPolyCorners& corners = slot->corners[poly - slot->polys];
    if (poly->GetType() != kNavPolyOffMeshConnection && !m_HeightQuery && corners.flatBoundary &&
        !ClosestPointOnPolygon2D(pos, corners, poly->vertCount, closest, &distance))
        return distance;
    ClosestPointOnBakedPoly(slot, poly, pos, closest);
    return NavDist(pos, closest);
}

inline NavStatus NavQuery::BakedPortalPoints(NavPolyRef from, const NavMeshTileSlot* fromSlot,
                                             const NavMeshPoly* fromPoly, const NavMeshLink& link,
                                             const NavMeshTileSlot* toSlot, const NavMeshPoly* toPoly, float* left,
                                             float* right) const
{
    if (fromPoly->GetType() == kNavPolyOffMeshConnection)
    {
        const float* v = &fromSlot->verts[fromPoly->verts[link.edge & 1] * 3];
        NavCopy(left, v);
        NavCopy(right, v);
        return kNavSuccess;
    }
    if (toPoly->GetType() == kNavPolyOffMeshConnection)
    {
        const NavMeshLink* back = FindLinkTo(toSlot, toPoly, from);
        if (!back)
            return kNavFailure | kNavInvalidParam;
        const float* v = &toSlot->verts[toPoly->verts[back->edge & 1] * 3];
        NavCopy(left, v);
        NavCopy(right, v);
        return kNavSuccess;
    }
    if (link.edge >= fromPoly->vertCount)
        return kNavFailure | kNavInvalidParam;
    // The edge's end wraps to corner 0 without a division.
    const int next = link.edge + 1 < fromPoly->vertCount ? link.edge + 1 : 0;
    const float* v0 = &fromSlot->verts[fromPoly->verts[link.edge] * 3];
    const float* v1 = &fromSlot->verts[fromPoly->verts[next] * 3];
    NavCopy(left, v0);
    NavCopy(right, v1);
    if (link.side != kNavInternalSide && (link.bmin != 0 || link.bmax != 255))
    {
        const float s = 1.0f / 255.0f;
        NavLerp(left, v0, v1, std::fmax(link.bmin * s, 0.0f));
        NavLerp(right, v0, v1, std::fmin(link.bmax * s, 1.0f));
    }
    return kNavSuccess;
}
