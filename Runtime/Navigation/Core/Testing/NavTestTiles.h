#pragma once
// Tiles of square cells and the sets and meshes made of them, shared by the navigation tests,
// fuzz target and benchmarks. Cell (i, j) spans x in [i, i + 1] and z in [j, j + 1] cell sizes
// from the tile's corner; a blocked cell has no polygon, so its edges are walls.

#include <cstdint>
#include <vector>

#include "Runtime/Navigation/Core/NavMeshTileWriter.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

struct GridTileLayout
{
    int tileX = 0;
    int tileY = 0;
    float tileSize = 10;
    int cells = 10;
    float height = 0;
    std::vector<bool> blocked;     // cells * cells, row j * cells + i; empty: none
    std::vector<uint8_t> areas;    // per cell; empty: area 0
    bool bvTree = true;
    uint32_t headerFlags = 0;
};

NavMeshTileParams MakeTileParams(float tileSize, int maxTiles = 256, int maxPolys = 1024);
NavTileWriterInput MakeGridTileInput(const GridTileLayout& layout);
// The polygon index of cell (i, j) in a tile made from layout (blocked cells are skipped).
int GridCellPoly(const GridTileLayout& layout, int i, int j);
std::vector<uint8_t> MakeGridTile(const GridTileLayout& layout);
// count tiles of cells x cells unit cells side by side along x from tile (0, 0).
std::vector<std::vector<uint8_t>> MakeGridTileRow(int count, int cells);
// A 10 x 10 grid with column 5 blocked.
GridTileLayout SplitGridSpec();
// That grid with a connection of area 3 joining cell (3, 5) to cell (7, 5); a negative cost
// override leaves the cost to the distance.
NavTileWriterInput SplitGridWithConnection(float costOverride);

// A copy the mesh may own (added with kNavTileFreeData).
uint8_t* CopyToNavMemory(const std::vector<uint8_t>& bytes);
// A set of the tiles, entry i requesting slot i with salt 1.
std::vector<uint8_t> MakeTileSet(const NavMeshTileParams& params, const std::vector<std::vector<uint8_t>>& tiles);
// Null when the set does not load.
TiledNavMesh* LoadTiles(const NavMeshTileParams& params, const std::vector<std::vector<uint8_t>>& tiles);
