#pragma once
// Exact heights on ground polygons from outside the mesh's own detail triangles (a baked height
// mesh, terrains). A query object with one attached answers its height questions through it.

#include "Runtime/Navigation/Core/NavStatus.h"

struct NavMeshTileSlot;
struct NavMeshPoly;

class NavHeightQuery
{
public:
    virtual ~NavHeightQuery() = default;
    // Without a height, kNavFailure and height = position's y.
    virtual NavStatus GetHeight(const NavMeshTileSlot* tile, const NavMeshPoly* poly, const float* position,
                                float* height) const = 0;
};
