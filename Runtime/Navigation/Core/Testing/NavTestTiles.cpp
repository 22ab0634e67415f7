/*
 * Builds flat square-grid tiles in memory and packs them into tile sets and loaded meshes. A
 * GridTileLayout becomes writer input in MakeGridTileInput, bytes in MakeGridTile, a set in
 * MakeTileSet and a mesh in LoadTiles. Cells are numbered row by row, and GridCellPoly has to
 * count them in the same order in which MakeGridTileInput adds polygons, or tests would address
 * the wrong cell.
 */
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"

#include <cstring>

#include "Runtime/Navigation/Core/NavMemory.h"

namespace
{
bool Blocked(const GridTileLayout& layout, int i, int j)
{
    // An empty list blocks nothing; otherwise it needs cells * cells entries, as the index is not
    // checked.
    return !layout.blocked.empty() && layout.blocked[size_t(j * layout.cells + i)];
}
}

NavMeshTileParams MakeTileParams(float tileSize, int maxTiles, int maxPolys)
{
    NavMeshTileParams params = {};
    params.tileWidth = tileSize;
    params.tileHeight = tileSize;
    params.maxTiles = maxTiles;
    params.maxPolys = maxPolys;
    return params;
}

int GridCellPoly(const GridTileLayout& layout, int i, int j)
{
    if (Blocked(layout, i, j))
        return -1;
    int index = 0;
    // Counts the open cells before (i, j). In the split grid, cell (7, 5) has 57 cells before it,
    // 6 of them blocked in column 5, so its polygon is 51.
    for (int k = 0; k < j * layout.cells + i; ++k)
        if (!Blocked(layout, k % layout.cells, k / layout.cells))
            ++index;
    return index;
}

NavTileWriterInput MakeGridTileInput(const GridTileLayout& layout)
{
    NavTileWriterInput input;
    input.x = layout.tileX;
    input.y = layout.tileY;
    const float cell = layout.tileSize / float(layout.cells);
    const float x0 = float(layout.tileX) * layout.tileSize;
    const float z0 = float(layout.tileY) * layout.tileSize;
    const int n = layout.cells + 1;
    // Vertex (i, j) gets index j * n + i, which the polygons below rely on. Ten cells a side need
    // 11 x 11 = 121 vertices.
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
        {
            input.verts.push_back(x0 + float(i) * cell);
            input.verts.push_back(layout.height);
            input.verts.push_back(z0 + float(j) * cell);
        }
    input.bmin[0] = x0;
    // The grid is flat, so one unit below and above gives the bounds some height.
    input.bmin[1] = layout.height - 1;
    input.bmin[2] = z0;
    // Taken from the last vertex rather than x0 + tileSize, so the bounds equal the outermost
    // vertices even when the cell size was rounded.
    input.bmax[0] = input.verts[size_t((n * n - 1) * 3)];
    input.bmax[1] = layout.height + 1;
    input.bmax[2] = input.verts[size_t((n * n - 1) * 3 + 2)];
    for (int j = 0; j < layout.cells; ++j)
        for (int i = 0; i < layout.cells; ++i)
        {
            if (Blocked(layout, i, j))
                continue;
            NavTileWriterPoly poly;
            poly.vertCount = 4;
            // Clockwise seen from above with x right and z up: a portal's first vertex is its left.
            poly.verts[0] = uint16_t(j * n + i);
            poly.verts[1] = uint16_t((j + 1) * n + i);
            poly.verts[2] = uint16_t((j + 1) * n + i + 1);
            poly.verts[3] = uint16_t(j * n + i + 1);
            poly.area = layout.areas.empty() ? 0 : layout.areas[size_t(j * layout.cells + i)];
            // One flag bit per area: area 0 gives 1 and area 3 gives 8. An area out of range gets
            // no flag, which also keeps the shift in bounds.
            poly.flags = poly.area < kNavAreaCount ? 1u << poly.area : 0;
            input.polys.push_back(poly);
        }
    input.buildBVTree = layout.bvTree;
    input.headerFlags = layout.headerFlags;
    ComputeNeighbourCodes(input);
    return input;
}

GridTileLayout SplitGridSpec()
{
    GridTileLayout layout;
    // 100 entries match the layout's default of 10 cells a side.
    layout.blocked.assign(100, false);
    for (int j = 0; j < 10; ++j)
        layout.blocked[size_t(j * 10 + 5)] = true;
    // The blocked column reaches from edge to edge, so columns 0 to 4 and 6 to 9 have no walkable
    // way between them.
    return layout;
}

NavTileWriterInput SplitGridWithConnection(float costOverride)
{
    NavTileWriterInput input = MakeGridTileInput(SplitGridSpec());
    NavTileWriterConnection con;
    // The centres of cells (3, 5) and (7, 5), on either side of the blocked column.
    con.start[0] = 3.5f;
    con.start[2] = 5.5f;
    con.end[0] = 7.5f;
    con.end[2] = 5.5f;
    con.area = 3;
    // The same bit per area that the grid polygons use, so one filter mask governs both.
    con.flags = 1u << 3;
    con.costOverride = costOverride;
    input.connections.push_back(con);
    return input;
}

std::vector<uint8_t> MakeGridTile(const GridTileLayout& layout)
{
    return WriteNavMeshTile(MakeGridTileInput(layout));
}

std::vector<std::vector<uint8_t>> MakeGridTileRow(int count, int cells)
{
    std::vector<std::vector<uint8_t>> tiles;
    for (int x = 0; x < count; ++x)
    {
        GridTileLayout layout;
        layout.tileX = x;
        // As many units as cells makes each cell one unit wide; with 10 cells, tile 2 spans x from
        // 20 to 30.
        layout.tileSize = float(cells);
        layout.cells = cells;
        tiles.push_back(MakeGridTile(layout));
    }
    return tiles;
}

uint8_t* CopyToNavMemory(const std::vector<uint8_t>& bytes)
{
    uint8_t* copy = static_cast<uint8_t*>(NavMemAlloc(bytes.size()));
    // An empty vector may have a null data pointer, which memcpy must not be given.
    if (copy && !bytes.empty())
        std::memcpy(copy, bytes.data(), bytes.size());
    return copy;
}

std::vector<uint8_t> MakeTileSet(const NavMeshTileParams& params, const std::vector<std::vector<uint8_t>>& tiles)
{
    // Never receives a tile. It is set up with the same params only to encode the ids stored in
    // the entries.
    TiledNavMesh bits;
    bits.Init(params, int(tiles.size()));
    std::vector<NavTileSetEntry> entries;
    for (size_t i = 0; i < tiles.size(); ++i)
        entries.push_back({bits.EncodePolyId(1, uint32_t(i), 0), tiles[i]});
    return WriteNavMeshTileSet(params, entries);
}

TiledNavMesh* LoadTiles(const NavMeshTileParams& params, const std::vector<std::vector<uint8_t>>& tiles)
{
    const std::vector<uint8_t> set = MakeTileSet(params, tiles);
    TiledNavMesh* mesh = CreateTiledNavMesh();
    // The caller owns the mesh returned and has to destroy it; a mesh that fails to load is
    // destroyed here.
    if (mesh && NavStatusFailed(mesh->LoadTileSet(set.data(), int32_t(set.size()))))
    {
        DestroyTiledNavMesh(mesh);
        return nullptr;
    }
    return mesh;
}
