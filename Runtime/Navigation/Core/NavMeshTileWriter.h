#pragma once
// Writes tile blobs and tile-set blobs from plain vertices, polygons, detail meshes and off-mesh
// connections, in the layout the mesh reads. Used by the tests, by carving and by the bake.

#include <cstdint>
#include <vector>

#include "Runtime/Navigation/Core/NavMeshTile.h"
#include "Runtime/Navigation/Core/NavStatus.h"

struct NavTileWriterPoly
{
    uint16_t verts[kNavMaxPolyVerts] = {};
    uint16_t neis[kNavMaxPolyVerts] = {};
    uint8_t vertCount = 0;
    uint8_t area = 0;
    uint32_t flags = 1;
};

struct NavTileWriterConnection
{
    float start[3] = {};
    float end[3] = {};
    float radius = 0.5f;
    float costOverride = -1;
    uint8_t area = 0;
    uint32_t flags = 1;
    bool bidirectional = true;
    uint8_t side = kNavInternalSide;
    uint32_t userValue = 0;
    uint16_t linkKind = 0;
};

struct NavTileWriterInput
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t layer = 0;
    uint32_t userValue = 0;
    uint32_t headerFlags = 0;
    float walkableHeight = 2;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.5f;
    float bmin[3] = {};
    float bmax[3] = {};
    std::vector<float> verts;
    std::vector<NavTileWriterPoly> polys;  // ground polygons
    // Empty: each ground polygon gets its own triangle fan as its detail mesh.
    std::vector<NavMeshDetailMesh> detailMeshes;
    std::vector<float> detailVerts;
    std::vector<NavMeshDetailTriangle> detailTris;
    std::vector<NavTileWriterConnection> connections;
    bool buildBVTree = true;
    float bvQuantFactor = 10;  // lowered when the tile would not fit 16 bits
};

struct NavTileSetEntry
{
    NavTileRef ref = 0;
    std::vector<uint8_t> data;
};

// Neighbour codes from the polygons: edges shared by two polygons link them, edges lying on the
// tile bounds are border edges facing that side; the rest are walls.
void ComputeNeighbourCodes(NavTileWriterInput& input);
std::vector<uint8_t> WriteNavMeshTile(const NavTileWriterInput& input);
std::vector<uint8_t> WriteNavMeshTileSet(const NavMeshTileParams& params, const std::vector<NavTileSetEntry>& entries);
