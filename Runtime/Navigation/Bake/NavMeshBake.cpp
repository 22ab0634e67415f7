/*
 * Turns triangles with one area each into a Detour mesh and into the engine's own tile data.
 * BakeNavMesh checks the input and goes through the tiles: BuildRecastTile runs the Recast stages
 * for one, Detour takes the outcome, and ConvertTile reads it back as input for the tile writer.
 * PlaceConnections then adds the off-mesh connections to the converted tiles only, so the Detour
 * mesh has none. References come last, since their bits depend on the number of tiles and the
 * largest of them. A failure is logged and returns false, and may leave the result partly filled.
 */
#include "Runtime/Navigation/Bake/NavMeshBake.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Navigation/Core/NavGeometry.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

namespace
{
// Owns what the Recast stages allocate, so each early return of BuildRecastTile frees whatever
// exists by then; the free functions accept null for stages not reached. It is meant to have one
// owner, as a copy would free the same objects again.
struct RecastTile
{
    rcHeightfield* heightfield = nullptr;
    rcCompactHeightfield* compact = nullptr;
    rcContourSet* contours = nullptr;
    rcPolyMesh* polyMesh = nullptr;
    rcPolyMeshDetail* detail = nullptr;

    ~RecastTile()
    {
        rcFreeHeightField(heightfield);
        rcFreeCompactHeightfield(compact);
        rcFreeContourSet(contours);
        rcFreePolyMesh(polyMesh);
        rcFreePolyMeshDetail(detail);
    }
};

// Returns false so that a check can log and leave in one statement.
bool Fail(const std::string& what)
{
    ErrorString("Baking the navigation mesh failed: " + what);
    return false;
}

// Recast reads area 0 as "not walkable", so areas travel shifted by one.
constexpr uint8_t kRecastAreaOffset = 1;

// Builds one tile's Detour data; an empty tile (no polygons) gives true and no data.
bool BuildRecastTile(rcContext& context, const NavBakeInput& input, const std::vector<uint8_t>& areas,
                     const NavBakeSettings& s, int tx, int ty, const float* worldMin, const float* worldMax,
                     unsigned char** data, int* size)
{
    *data = nullptr;
    *size = 0;
    rcConfig cfg = {};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is never smaller or
    // more agile than the real one. With cells 0.5 high, a height of 1.9 becomes 4 cells and a
    // climb of 0.9 becomes 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.edgeMaxLength / cfg.cs);
    cfg.maxSimplificationError = s.edgeMaxError;
    // The region sizes are side lengths in cells while Recast wants areas: a size of 8 means 64
    // cells.
    cfg.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    cfg.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    // The most a Detour polygon can hold, and the length of the arrays ConvertTile copies.
    cfg.maxVertsPerPoly = 6;
    cfg.tileSize = int(s.tileSize / cfg.cs);
    // The border brings in geometry from the neighbouring tiles, so that erosion and regions near
    // a tile's edge don't treat the edge as the end of the floor.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = cfg.cs * s.detailSampleDistance;
    cfg.detailSampleMaxError = cfg.ch * s.detailSampleMaxError;
    // The box is the tile plus the border on each side, over the full height of the world. With a
    // tile size of 16, cells of 0.5, a border of 5 cells and the world starting at 0, tile 1
    // reaches from 13.5 to 34.5, which is the 32 + 10 = 42 cells of the width.
    cfg.bmin[0] = worldMin[0] + float(tx) * s.tileSize - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = worldMin[1];
    cfg.bmin[2] = worldMin[2] + float(ty) * s.tileSize - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = worldMin[0] + float(tx + 1) * s.tileSize + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = worldMax[1];
    cfg.bmax[2] = worldMin[2] + float(ty + 1) * s.tileSize + float(cfg.borderSize) * cfg.cs;

    RecastTile tile;
    const int vertCount = int(input.verts.size() / 3);
    const int triCount = int(input.triangles.size() / 3);
    tile.heightfield = rcAllocHeightfield();
    if (!tile.heightfield || !rcCreateHeightfield(&context, *tile.heightfield, cfg.width, cfg.height, cfg.bmin,
                                                  cfg.bmax, cfg.cs, cfg.ch))
        return Fail("no heightfield");
    // Each tile is given all triangles, and Recast clips them to the heightfield's box, so the
    // time for this step grows with tiles times triangles.
    if (!rcRasterizeTriangles(&context, input.verts.data(), vertCount, input.triangles.data(), areas.data(), triCount,
                              *tile.heightfield, cfg.walkableClimb))
        return Fail("triangles not rasterised");
    // This filter makes low obstacles walkable again, while the next two take walkability away.
    // Run after them it could bring back spans they had removed.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *tile.heightfield);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *tile.heightfield);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *tile.heightfield);
    tile.compact = rcAllocCompactHeightfield();
    if (!tile.compact ||
        !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *tile.heightfield, *tile.compact))
        return Fail("no compact heightfield");
    // Moves the walkable edge inwards by the agent's radius, so the mesh describes where its
    // centre may be. Regions and contours are built from what is left, so it has to come before
    // them.
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *tile.compact))
        return Fail("walkable area not eroded");
    // The regions are grown from the distance field and can't be built without it.
    if (!rcBuildDistanceField(&context, *tile.compact) ||
        !rcBuildRegions(&context, *tile.compact, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return Fail("no regions");
    tile.contours = rcAllocContourSet();
    if (!tile.contours ||
        !rcBuildContours(&context, *tile.compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *tile.contours))
        return Fail("no contours");
    // A tile without walkable floor is no failure: the data stays null, and the caller skips it.
    if (tile.contours->nconts == 0)
        return true;
    tile.polyMesh = rcAllocPolyMesh();
    if (!tile.polyMesh || !rcBuildPolyMesh(&context, *tile.contours, cfg.maxVertsPerPoly, *tile.polyMesh))
        return Fail("no polygons");
    tile.detail = rcAllocPolyMeshDetail();
    if (!tile.detail || !rcBuildPolyMeshDetail(&context, *tile.polyMesh, *tile.compact, cfg.detailSampleDist,
                                               cfg.detailSampleMaxError, *tile.detail))
        return Fail("no detail mesh");
    if (tile.polyMesh->npolys == 0)
        return true;

    // Detour's baseline filters on its 16-bit flags: every polygon of a known area walks.
    for (int i = 0; i < tile.polyMesh->npolys; ++i)
        tile.polyMesh->flags[i] = tile.polyMesh->areas[i] != RC_NULL_AREA ? 1 : 0;
    // The pointers are only borrowed: dtCreateNavMeshData writes everything into a buffer of its
    // own, so the Recast objects may go when this function returns.
    dtNavMeshCreateParams params = {};
    params.verts = tile.polyMesh->verts;
    params.vertCount = tile.polyMesh->nverts;
    params.polys = tile.polyMesh->polys;
    params.polyAreas = tile.polyMesh->areas;
    params.polyFlags = tile.polyMesh->flags;
    params.polyCount = tile.polyMesh->npolys;
    params.nvp = tile.polyMesh->nvp;
    params.detailMeshes = tile.detail->meshes;
    params.detailVerts = tile.detail->verts;
    params.detailVertsCount = tile.detail->nverts;
    params.detailTris = tile.detail->tris;
    params.detailTriCount = tile.detail->ntris;
    // These are in world units, unlike the cell counts of the same names in cfg.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    params.tileX = tx;
    params.tileY = ty;
    params.tileLayer = 0;
    // The contour stage has already taken the border off these bounds, while those in cfg still
    // include it.
    rcVcopy(params.bmin, tile.polyMesh->bmin);
    rcVcopy(params.bmax, tile.polyMesh->bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    // On success the buffer belongs to the caller, which passes it on to the Detour mesh or frees
    // it.
    if (!dtCreateNavMeshData(&params, data, size))
        return Fail("Detour refused tile " + std::to_string(tx) + ", " + std::to_string(ty));
    return true;
}

// The writer's input from a Detour tile: flags 1 << area below 32, header flags 0.
NavTileWriterInput ConvertTile(const dtMeshTile& tile)
{
    const dtMeshHeader& h = *tile.header;
    NavTileWriterInput input;
    input.x = h.x;
    input.y = h.y;
    input.layer = h.layer;
    input.walkableHeight = h.walkableHeight;
    input.walkableRadius = h.walkableRadius;
    input.walkableClimb = h.walkableClimb;
    std::copy(h.bmin, h.bmin + 3, input.bmin);
    std::copy(h.bmax, h.bmax + 3, input.bmax);
    input.bvQuantFactor = h.bvQuantFactor;
    input.verts.assign(tile.verts, tile.verts + 3 * h.vertCount);
    for (int i = 0; i < h.polyCount; ++i)
    {
        const dtPoly& source = tile.polys[i];
        NavTileWriterPoly poly;
        poly.vertCount = source.vertCount;
        // Whole arrays are copied, including the unused places; vertCount tells how many are
        // valid.
        std::copy(source.verts, source.verts + DT_VERTS_PER_POLYGON, poly.verts);
        std::copy(source.neis, source.neis + DT_VERTS_PER_POLYGON, poly.neis);
        // Undoes the shift made for Recast. Input area 4 travelled as 5, comes back as 4 and gets
        // the flags 1 << 4 = 16; an area without a bit of its own gets 0.
        poly.area = uint8_t(source.getArea() - kRecastAreaOffset);
        poly.flags = poly.area < kNavAreaCount ? 1u << poly.area : 0;
        input.polys.push_back(poly);
        // Detail meshes run parallel to the polygons, so one index serves both.
        const dtPolyDetail& detail = tile.detailMeshes[i];
        input.detailMeshes.push_back({detail.vertBase, detail.triBase, detail.vertCount, detail.triCount});
    }
    input.detailVerts.assign(tile.detailVerts, tile.detailVerts + 3 * h.detailVertCount);
    for (int i = 0; i < h.detailTriCount; ++i)
    {
        // Detour stores four bytes per detail triangle: three vertex indices, then the edge flags.
        const unsigned char* t = &tile.detailTris[i * 4];
        input.detailTris.push_back({{t[0], t[1], t[2]}, t[3]});
    }
    return input;
}

// Each connection joins the tile whose cell holds its start, after that tile's ground polygons.
bool PlaceConnections(const std::vector<NavBakeConnection>& connections, std::vector<NavTileWriterInput>& tiles,
                      std::vector<std::pair<size_t, size_t>>& placed)
{
    placed.clear();
    for (size_t i = 0; i < connections.size(); ++i)
    {
        const NavBakeConnection& source = connections[i];
        // The same limit as for triangle areas, although connections never pass through Recast.
        if (source.area >= RC_WALKABLE_AREA)
            return Fail("connection " + std::to_string(i) + "'s area " + std::to_string(source.area) + " above 62");
        // Written as a negated comparison so that a radius that is not a number is refused too.
        if (!NavIsFinite(source.start) || !NavIsFinite(source.end) || !(source.radius > 0.0f))
            return Fail("connection " + std::to_string(i) + " has no finite ends and radius above 0");
        // The first tile that takes the point wins. Tiles without polygons were never converted,
        // so a start above one of them finds no tile and fails the bake.
        size_t tile = 0;
        while (tile < tiles.size() &&
               ClassifyPointToTileSide(source.start, tiles[tile].bmin, tiles[tile].bmax) != kNavInternalSide)
            ++tile;
        if (tile == tiles.size())
            return Fail("connection " + std::to_string(i) + " starts outside every tile of the mesh");
        NavTileWriterConnection con;
        std::copy(source.start, source.start + 3, con.start);
        std::copy(source.end, source.end + 3, con.end);
        con.radius = source.radius;
        con.area = source.area;
        con.flags = source.area < kNavAreaCount ? 1u << source.area : 0;
        con.bidirectional = source.bidirectional;
        // Tells towards which side of the start's tile the end lies; it is the internal side when
        // both ends share the tile.
        con.side = ClassifyPointToTileSide(source.end, tiles[tile].bmin, tiles[tile].bmax);
        // Connections are numbered after the ground polygons, so the index has to be read before
        // the push below: in a tile with 20 polygons and one connection already, the next gets 21.
        // The entries keep the order of the input.
        placed.emplace_back(tile, tiles[tile].polys.size() + tiles[tile].connections.size());
        tiles[tile].connections.push_back(con);
    }
    return true;
}
}

NavBakeResult::~NavBakeResult()
{
    // Also frees the tile data, which the mesh took over when the tiles were added; null is
    // accepted.
    dtFreeNavMesh(detourMesh);
}

bool BakeNavMesh(const NavBakeInput& input, const NavBakeSettings& settings, NavBakeResult& result)
{
    if (input.verts.empty() || input.verts.size() % 3 != 0 || input.triangles.size() % 3 != 0 ||
        input.areas.size() != input.triangles.size() / 3)
        return Fail("the input is not triangles with one area each");
    const int vertCount = int(input.verts.size() / 3);
    // Recast uses the indices without checking them, so a bad one has to be caught here.
    for (int index : input.triangles)
        if (index < 0 || index >= vertCount)
            return Fail("triangle index " + std::to_string(index) + " beyond " + std::to_string(vertCount) +
                        " vertices");
    std::vector<uint8_t> areas(input.areas.size());
    for (size_t i = 0; i < areas.size(); ++i)
    {
        // Comes before the range check, so the marker is not refused as an area that is too high.
        if (input.areas[i] == kNavBakeNotWalkable)
        {
            areas[i] = RC_NULL_AREA;
            continue;
        }
        // The highest area let through, 62, becomes 63 after the shift, the largest value that
        // fits Detour's six bits for an area.
        if (input.areas[i] >= RC_WALKABLE_AREA)
            return Fail("area " + std::to_string(input.areas[i]) + " above 62");
        areas[i] = uint8_t(input.areas[i] + kRecastAreaOffset);
    }
    rcContext context(false);
    // Sets only the triangles that are too steep to the null area and leaves the others as they
    // are. It runs once, before the loop, because all tiles read the same areas.
    rcClearUnwalkableTriangles(&context, settings.agentMaxSlope, input.verts.data(), vertCount,
                               input.triangles.data(), int(input.triangles.size() / 3), areas.data());

    float worldMin[3], worldMax[3];
    rcCalcBounds(input.verts.data(), vertCount, worldMin, worldMax);
    // Rounds up so that a partial tile covers the rest: 25 units at a tile size of 10 make 3. A
    // mesh without extent on an axis still gets one tile.
    const int tilesX = std::max(1, int(std::ceil((worldMax[0] - worldMin[0]) / settings.tileSize)));
    const int tilesY = std::max(1, int(std::ceil((worldMax[2] - worldMin[2]) / settings.tileSize)));

    dtNavMeshParams detourParams = {};
    rcVcopy(detourParams.orig, worldMin);
    detourParams.tileWidth = settings.tileSize;
    detourParams.tileHeight = settings.tileSize;
    detourParams.maxTiles = tilesX * tilesY;
    // 4096 polygons take 12 bits of a reference. Detour keeps at least ten for the salt, which
    // leaves ten for tiles in 32-bit references, so init fails above 1024 of them.
    detourParams.maxPolys = 1 << 12;
    // A result may be baked into again; its old mesh is released first.
    dtFreeNavMesh(result.detourMesh);
    result.detourMesh = dtAllocNavMesh();
    if (!result.detourMesh || dtStatusFailed(result.detourMesh->init(&detourParams)))
        return Fail("no Detour mesh");

    std::vector<NavTileWriterInput> converted;
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < tilesX; ++tx)
        {
            unsigned char* data = nullptr;
            int size = 0;
            if (!BuildRecastTile(context, input, areas, settings, tx, ty, worldMin, worldMax, &data, &size))
                return false;
            if (!data)
                continue;
            dtTileRef ref = 0;
            // With this flag the mesh owns the data once the tile is added. If adding fails the
            // buffer is still ours, hence the dtFree.
            if (dtStatusFailed(result.detourMesh->addTile(data, size, DT_TILE_FREE_DATA, 0, &ref)))
            {
                dtFree(data);
                return Fail("Detour did not add tile " + std::to_string(tx) + ", " + std::to_string(ty));
            }
            // Skipped tiles leave no gap, so an index into converted is not the tile's place in
            // the grid. From here on it serves as the slot number.
            converted.push_back(ConvertTile(*result.detourMesh->getTileByRef(ref)));
        }
    std::vector<std::pair<size_t, size_t>> placed;
    if (!PlaceConnections(input.connections, converted, placed))
        return false;

    result.params = {};
    std::copy(worldMin, worldMin + 3, result.params.origin);
    result.params.tileWidth = settings.tileSize;
    result.params.tileHeight = settings.tileSize;
    result.params.maxTiles = int32_t(converted.size());
    // Starts at 1 so that maxPolys is never 0. Connections count as well, as they take polygon
    // indices of their own.
    int32_t largest = 1;
    for (const NavTileWriterInput& tile : converted)
        largest = std::max(largest, int32_t(tile.polys.size() + tile.connections.size()));
    // References use the mesh's own bit split: slot i with salt 1. Carving splits a tile's polygons
    // and run-time links take the indices past them, so the polygon bits get room for eight times
    // the largest tile, or as much of that as the salt's ten bits leave.
    TiledNavMesh bits;
    int room = kNavBakePolygonRoomBits;
    // Each failed try halves the room. With a largest tile of 300 polygons the limits tried are
    // 2400, 1200, 600 and 300; if even the last doesn't fit, room ends at -1.
    for (; room >= 0; --room)
    {
        result.params.maxPolys = largest << room;
        if (NavStatusSucceeded(bits.Init(result.params, int(converted.size()))))
            break;
    }
    if (room < 0)
        return Fail("too many tiles or polygons for 32-bit references");
    result.tiles.clear();
    // A tile's reference is that of its polygon 0. The order must stay that of converted, since
    // placed holds indices into it.
    for (size_t i = 0; i < converted.size(); ++i)
        result.tiles.push_back({bits.EncodePolyId(1, uint32_t(i), 0), WriteNavMeshTile(converted[i])});
    result.tileSet = WriteNavMeshTileSet(result.params, result.tiles);
    result.connectionRefs.clear();
    // One reference per connection in the order of the input, so a caller can match them by index.
    for (const auto& [tile, poly] : placed)
        result.connectionRefs.push_back(bits.EncodePolyId(1, uint32_t(tile), uint32_t(poly)));
    return true;
}
