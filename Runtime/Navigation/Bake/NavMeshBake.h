#pragma once
// Bakes triangles with areas into navigation tiles through Recast, tile by tile, and packs them as
// a tile set the mesh loads. For tools, tests and benchmarks; the player never links it. Detour
// builds each tile's links data first, and its mesh of the same tiles is handed back as the
// baseline the benchmarks and the differential test compare against.

#include <cstdint>
#include <vector>

#include "Runtime/Navigation/Core/NavMeshTileWriter.h"

class dtNavMesh;

struct NavBakeSettings
{
    float cellSize = 0.2f;
    float cellHeight = 0.1f;
    float agentHeight = 2.0f;
    float agentRadius = 0.5f;
    float agentClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    float tileSize = 16.0f;  // world units along x and z
    float regionMinSize = 2.0f;    // cells, squared for the area
    float regionMergeSize = 20.0f;
    float edgeMaxLength = 12.0f;
    float edgeMaxError = 1.3f;
    float detailSampleDistance = 6.0f;  // in cells
    float detailSampleMaxError = 1.0f;  // in cell heights
};

// How many more polygon bits than its largest tile needs a bake gives its references, room for
// what carving and run-time links add to a tile.
constexpr int kNavBakePolygonRoomBits = 3;

// A triangle of this area is solid but never walked on: it cuts its footprint out of the floor.
constexpr uint8_t kNavBakeNotWalkable = 0xFF;

// A jump or gap joined by no surface, kept in the tile holding its start.
struct NavBakeConnection
{
    float start[3] = {};
    float end[3] = {};
    float radius = 0.5f;
    uint8_t area = 0;  // 0..62
    bool bidirectional = true;
};

struct NavBakeInput
{
    std::vector<float> verts;     // x, y, z
    std::vector<int> triangles;   // three vertex indices each
    std::vector<uint8_t> areas;   // per triangle, 0..62 or kNavBakeNotWalkable
    std::vector<NavBakeConnection> connections;
};

struct NavBakeResult
{
    NavMeshTileParams params = {};
    std::vector<NavTileSetEntry> tiles;
    std::vector<uint8_t> tileSet;
    // The polygon reference of each input connection in the loaded tile set.
    std::vector<NavPolyRef> connectionRefs;
    dtNavMesh* detourMesh = nullptr;  // the same tiles in Detour's format, without the connections

    NavBakeResult() = default;
    NavBakeResult(const NavBakeResult&) = delete;
    NavBakeResult& operator=(const NavBakeResult&) = delete;
    ~NavBakeResult();
};

// False, with an error logged, when Recast or Detour fail or the input is not triangles.
bool BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& settings, NavBakeResult& result);
