// The mesh of tiles: reference bits, slots and salts, and the links built between polygons of one
// tile and across tile borders.

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "Runtime/Navigation/Core/NavMemory.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"

namespace
{
// One quad polygon of a tile of cell (tileX, 0) with its four corners given as (x, y, z).
std::vector<uint8_t> QuadTile(int tileX, const float (&corners)[4][3], const uint16_t (&neis)[4], float climb = 0.5f)
{
    // The box is one unit wide in x from tileX, and -5 to 5 in y and z. That leaves room for the
    // heights of -3 to 3 and the z values of up to 1.985 that the border cases use.
    NavTileWriterInput input;
    input.x = tileX;
    input.walkableClimb = climb;
    input.bmin[0] = float(tileX);
    input.bmin[1] = -5;
    input.bmin[2] = -5;
    input.bmax[0] = float(tileX + 1);
    input.bmax[1] = 5;
    input.bmax[2] = 5;
    NavTileWriterPoly poly;
    poly.vertCount = 4;
    for (int i = 0; i < 4; ++i)
    {
        // Each corner gets a vertex of its own, so the polygon's vertex i is corner i. Edge i runs
        // from corner i to the next one round, and neis[i] says what lies beyond it.
        input.verts.insert(input.verts.end(), corners[i], corners[i] + 3);
        poly.verts[i] = uint16_t(i);
        poly.neis[i] = neis[i];
    }
    input.polys.push_back(poly);
    return WriteNavMeshTile(input);
}

// Walks the polygon's chain of link indices until kNavNullLink. A negative edge counts the whole
// chain, otherwise only the links stored for that edge count.
int CountLinks(const NavMeshTileSlot* slot, int polyIndex, int edge)
{
    int n = 0;
    for (uint32_t i = slot->polys[polyIndex].firstLink; i != kNavNullLink; i = slot->links[i].next)
        if (edge < 0 || slot->links[i].edge == edge)
            ++n;
    return n;
}

TEST(TiledNavMeshTest, ReferenceBitsComeFromTheMaximumCounts)
{
    struct Case
    {
        int maxTiles, maxPolys;
        uint32_t tileBits, polyBits, saltBits;
        NavStatus status;
    };
    // The salt gets what is left of 32 bits: 4096 is 2^12 and 16384 is 2^14, which leaves 6 and is
    // refused for being under 10. One tile of one polygon leaves all 32, which is capped at 31.
    const Case cases[] = {
        {4096, 16384, 12, 14, 6, 0x80000008u},
        {256, 1024, 8, 10, 14, kNavSuccess},
        {1, 1, 0, 0, 31, kNavSuccess},
        {1 << 20, 1 << 12, 20, 12, 0, 0x80000008u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.maxTiles << " / " << c.maxPolys);
        TiledNavMesh mesh;
        // Init works out the bit counts before it refuses them, so the three getters below can be
        // checked for the failing rows as well.
        EXPECT_EQ(c.status, mesh.Init(MakeTileParams(10, c.maxTiles, c.maxPolys), 1));
        EXPECT_EQ(c.tileBits, mesh.GetTileBits());
        EXPECT_EQ(c.polyBits, mesh.GetPolyBits());
        EXPECT_EQ(c.saltBits, mesh.GetSaltBits());
    }
}

TEST(TiledNavMeshTest, HashSizeIsAPowerOfTwoOfAQuarterOfTheSlots)
{
    // The quarter is an integer division, rounded up to a power of two and never below 1: 3 slots
    // give 0 and so 1, 9 give 2, and 20 give 5 and so 8.
    const int cases[][2] = {{3, 1}, {8, 2}, {9, 2}, {20, 8}, {64, 16}};
    for (const auto& c : cases)
    {
        TiledNavMesh mesh;
        ASSERT_EQ(kNavSuccess, mesh.Init(MakeTileParams(10), c[0]));
        EXPECT_EQ(c[1], mesh.GetPositionHashSize()) << c[0] << " slots";
    }
}

TEST(TiledNavMeshTest, StaleAndNullReferencesFailTheirChecks)
{
    GridTileLayout layout;
    // 2^11 tiles and polygons leave 10 salt bits.
    const NavMeshTileParams params = MakeTileParams(10, 1 << 11, 1 << 11);
    TiledNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.Init(params, 1));
    ASSERT_EQ(10u, mesh.GetSaltBits());
    // A reference that fails its checks reads as having all sixteen flag bits set, not as having
    // none.
    EXPECT_EQ(0xFFFFu, mesh.GetPolyFlags(0));
    EXPECT_FALSE(mesh.IsValidPolyRef(0));
    const std::vector<uint8_t> tile = MakeGridTile(layout);
    NavTileRef ref = 0;
    // With kNavTileFreeData the mesh frees the data itself, so each add needs a fresh copy from
    // the navigation allocator. The vector's own memory could not be handed over.
    ASSERT_EQ(kNavSuccess, mesh.AddTile(CopyToNavMemory(tile), int32_t(tile.size()), kNavTileFreeData, 0, &ref));
    // The polygon bits of a tile reference are zero, so OR-ing in an index names a polygon. The
    // grid has 100 polygons, which makes index 100 the first one out of range.
    EXPECT_EQ(1u, mesh.GetPolyFlags(ref | 5));
    EXPECT_EQ(0xFFFFu, mesh.GetPolyFlags(ref | 100));
    const NavTileRef first = ref;
    // With a single slot, each removal and add reuses slot 0 and moves its salt on by one. 1023
    // rounds go through every nonzero value of 10 bits once.
    for (int i = 1; i <= 1023; ++i)
    {
        ASSERT_EQ(kNavSuccess, mesh.RemoveTile(ref, nullptr, nullptr));
        // RemoveTile has already moved the salt on, so the old reference fails although no new
        // tile is in the slot yet.
        EXPECT_FALSE(mesh.IsValidPolyRef(ref | 5));
        ASSERT_EQ(kNavSuccess, mesh.AddTile(CopyToNavMemory(tile), int32_t(tile.size()), kNavTileFreeData, 0, &ref));
        if (i == 1)
        {
            EXPECT_FALSE(mesh.IsValidPolyRef(first));
        }
        // Salt 1 + i, wrapping past 1023 to 1 rather than 0.
        EXPECT_EQ(i == 1023 ? 1u : uint32_t(1 + i), mesh.GetTileSlot(0)->salt);
    }
    // The salt has come full circle to 1, so the reference is equal to the very first one.
    EXPECT_EQ(first, ref);
    // Polygon and tile bits take 22 bits here, so adding 1 << 22 raises the salt by one. The slot
    // holds salt 1, the reference asks for 2, and the removal is refused.
    EXPECT_EQ(0x80000008u, mesh.RemoveTile(ref + (1u << 22), nullptr, nullptr));
}

TEST(TiledNavMeshTest, RemovingATileWithoutOwnershipHandsItsDataBack)
{
    GridTileLayout layout;
    TiledNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.Init(MakeTileParams(10), 2));
    std::vector<uint8_t> tile = MakeGridTile(layout);
    NavTileRef ref;
    // Flags of 0 leave the data with the vector. The mesh works on that memory in place, so the
    // vector has to stay alive and unmoved until the tile is removed.
    ASSERT_EQ(kNavSuccess, mesh.AddTile(tile.data(), int32_t(tile.size()), 0, 0, &ref));
    uint8_t* data = nullptr;
    int32_t size = 0;
    ASSERT_EQ(kNavSuccess, mesh.RemoveTile(ref, &data, &size));
    // The same pointer comes back, not a copy, so the caller can release or reuse its own buffer.
    EXPECT_EQ(tile.data(), data);
    EXPECT_EQ(int32_t(tile.size()), size);
    EXPECT_EQ(0, mesh.GetLoadedTileCount());
}

TEST(TiledNavMeshTest, BorderEdgesLinkWithinTheTolerances)
{
    struct Case
    {
        const char* name;
        float gapX;        // of the second tile's edge beyond x = 1
        float zStart;      // of the second tile's edge
        float y0, y1;      // heights of the second edge's ends
        bool linked;
    };
    // The first tile's +x edge runs from z = 0 to z = 1 at height 0; climb 0.5.
    const Case cases[] = {
        {"same edge", 0, 0, 0, 0, true},
        {"0.009 apart in x", 0.009f, 0, 0, 0, true},
        {"0.011 apart in x", 0.011f, 0, 0, 0, false},
        {"overlap 0.015 in z", 0, 0.985f, 0, 0, false},
        {"overlap 0.03 in z", 0, 0.97f, 0, 0, true},
        {"0.99 above", 0, 0, 0.99f, 0.99f, true},
        {"1.01 above", 0, 0, 1.01f, 1.01f, false},
        {"crossing", 0, 0, -3, 3, true},
    };
    // A neighbour code of 0 is a wall, and kNavExternalLink with a side number marks a portal to
    // the tile on that side. Side 0 is +x and side 4 is -x, so only the two facing edges can link.
    const uint16_t wallsBut0[4] = {0, 0, kNavExternalLink | 0, 0};
    const uint16_t wallsBut4[4] = {kNavExternalLink | 4, 0, 0, 0};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Clockwise corners; edge 2 of the first runs along x = 1 from z = 1 to z = 0.
        const float a[4][3] = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
        // Only the second tile's border edge moves with the case. Its far corners stay at x = 2
        // and height 0, so the polygon tilts when y0 and y1 are not 0.
        const float x = 1 + c.gapX;
        const float b[4][3] = {{x, c.y0, c.zStart}, {x, c.y1, c.zStart + 1}, {2, 0, c.zStart + 1}, {2, 0, c.zStart}};
        TiledNavMesh* mesh = LoadTiles(MakeTileParams(1), {QuadTile(0, a, wallsBut0), QuadTile(1, b, wallsBut4)});
        ASSERT_TRUE(mesh);
        // Across the border the limit is 0.01. Along it both edges are shortened by 0.01 at each
        // end, so an overlap of 0.015 vanishes and one of 0.03 survives. In height the limit is
        // twice the climb, here 1, unless the edges cross, as from -3 to 3.
        EXPECT_EQ(c.linked ? 1 : 0, CountLinks(mesh->GetTileAt(0, 0, 0), 0, 2));
        EXPECT_EQ(c.linked ? 1 : 0, CountLinks(mesh->GetTileAt(1, 0, 0), 0, 0));
        DestroyTiledNavMesh(mesh);
    }
}

TEST(TiledNavMeshTest, ABorderEdgeLinksToAtMostFourNeighbours)
{
    GridTileLayout left;
    left.tileSize = 5;
    left.cells = 1;
    GridTileLayout right = left;
    right.tileX = 1;
    right.cells = 5;
    // Five cells of the right tile touch its -x border.
    right.blocked.assign(25, true);
    // Index j * 5 is the first cell of row j, the one on the -x border. With the rest blocked,
    // these five cells are the tile's polygons 0 to 4.
    for (int j = 0; j < 5; ++j)
        right.blocked[size_t(j * 5)] = false;
    TiledNavMesh* mesh = LoadTiles(MakeTileParams(5), {MakeGridTile(left), MakeGridTile(right)});
    ASSERT_TRUE(mesh);
    const NavMeshTileSlot* a = mesh->GetTileAt(0, 0, 0);
    // ConnectExtLinks collects at most four neighbours for one edge, so the fifth cell gets no
    // link from this side. Each cell covers a fifth of the edge, about 255 / 5 = 51 in portal
    // units.
    EXPECT_EQ(4, CountLinks(a, 0, 2));
    // Each of the five still links back.
    const NavMeshTileSlot* b = mesh->GetTileAt(1, 0, 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(1, CountLinks(b, i, 0)) << i;
    // The portals cover fifths of the long edge.
    for (uint32_t i = a->polys[0].firstLink; i != kNavNullLink; i = a->links[i].next)
        EXPECT_NEAR(51, a->links[i].bmax - a->links[i].bmin, 1);
    DestroyTiledNavMesh(mesh);
}

TEST(TiledNavMeshTest, ATwoTileSetLinksAcrossItsBorderAndRemovalUnlinks)
{
    std::vector<std::vector<uint8_t>> tiles;
    for (int x = 0; x < 2; ++x)
    {
        GridTileLayout layout;
        layout.tileX = x;
        tiles.push_back(MakeGridTile(layout));
    }
    TiledNavMesh* mesh = LoadTiles(MakeTileParams(10), tiles);
    ASSERT_TRUE(mesh);
    const NavMeshTileSlot* a = mesh->GetTileAt(0, 0, 0);
    const NavMeshTileSlot* b = mesh->GetTileAt(1, 0, 0);
    GridTileLayout layout;
    // Column 9 is the last of the ten, so this cell touches the border at x = 10 and spans z from
    // 4 to 5. These are the numbers the portal points are checked against.
    const int edgeCell = GridCellPoly(layout, 9, 4);
    // Edge 2 of a cell runs along its +x side.
    ASSERT_EQ(1, CountLinks(a, edgeCell, 2));
    NavQuery query;
    ASSERT_EQ(kNavSuccess, query.Init(mesh, 256));
    const NavPolyRef from = mesh->GetPolyRefBase(a) | NavPolyRef(edgeCell);
    NavPolyRef to = 0;
    // Links inside the tile carry side 0xFF, so side 0 picks out the one link that leads to the +x
    // neighbour.
    for (uint32_t i = a->polys[edgeCell].firstLink; i != kNavNullLink; i = a->links[i].next)
        if (a->links[i].side == 0)
            to = a->links[i].ref;
    EXPECT_EQ(mesh->GetPolyRefBase(b) | NavPolyRef(GridCellPoly(layout, 0, 4)), to);
    float left[3], right[3];
    ASSERT_EQ(kNavSuccess, query.GetPortalPoints(from, to, left, right, nullptr, nullptr));
    EXPECT_FLOAT_EQ(10, left[0]);
    EXPECT_FLOAT_EQ(5, left[2]);
    EXPECT_FLOAT_EQ(4, right[2]);

    // The stamp is compared for inequality only. It has to change when a tile goes, so that
    // whoever stored it can tell that the mesh is different.
    const uint32_t stamp = mesh->GetChangeStamp();
    ASSERT_EQ(kNavSuccess, mesh->RemoveTile(mesh->GetTileRef(b), nullptr, nullptr));
    EXPECT_NE(stamp, mesh->GetChangeStamp());
    // Every link left in the first tile has to be an internal one, since a link that still named
    // the removed tile's slot would lead to a polygon that is gone.
    for (int i = 0; i < a->header->polyCount; ++i)
        for (uint32_t l = a->polys[i].firstLink; l != kNavNullLink; l = a->links[l].next)
            EXPECT_EQ(0xFF, a->links[l].side) << "polygon " << i;
    DestroyTiledNavMesh(mesh);
}

TEST(TiledNavMeshTest, AConnectionWithoutGroundAtItsStartGetsNoStartLink)
{
    GridTileLayout layout;
    NavTileWriterInput input = MakeGridTileInput(layout);
    // Two connections: the first starts 2 units beyond the tile's -x edge, the second on ground.
    for (float startX : {-2.0f, 1.0f})
    {
        NavTileWriterConnection con;
        con.start[0] = startX;
        con.start[1] = 0.3f;
        con.start[2] = 5;
        con.end[0] = 8;
        con.end[2] = 5;
        input.connections.push_back(con);
    }
    TiledNavMesh* mesh = LoadTiles(MakeTileParams(10), {WriteNavMeshTile(input)});
    ASSERT_TRUE(mesh);
    const NavMeshTileSlot* slot = mesh->GetTileAt(0, 0, 0);
    // Connection polygons start at offMeshBase in the order the connections were added, so first
    // is the one off the mesh and first + 1 the one on ground. Edge 0 holds the start link and
    // edge 1 the end link.
    const int first = slot->header->offMeshBase;
    EXPECT_EQ(0, CountLinks(slot, first, 0));
    EXPECT_EQ(1, CountLinks(slot, first, 1));
    EXPECT_EQ(1, CountLinks(slot, first + 1, 0));
    EXPECT_EQ(1, CountLinks(slot, first + 1, 1));
    // The linked start moved down onto the ground polygon under it.
    EXPECT_FLOAT_EQ(0, slot->verts[slot->polys[first + 1].verts[0] * 3 + 1]);
    // The start that found no ground keeps the height it was written with.
    EXPECT_FLOAT_EQ(0.3f, slot->verts[slot->polys[first].verts[0] * 3 + 1]);
    DestroyTiledNavMesh(mesh);
}
}

namespace
{
TEST(TiledNavMeshTest, ReferencesThatCouldNotNameTheTileAreRefused)
{
    GridTileLayout layout;
    const std::vector<uint8_t> tile = MakeGridTile(layout);  // 100 polygons
    struct Case
    {
        const char* name;
        int maxTiles, maxPolys, slots;
        bool saltZero;
    };
    // Two tiles give 1 tile bit, which names 2 slots and not 5, so Init refuses. 64 polygons give
    // 6 bits, too few for the tile's 100, so AddTile refuses. The last row passes Init and fails
    // on its requested reference.
    const Case cases[] = {
        {"more slots than the tile bits name", 2, 1024, 5, false},
        {"more polygons than the polygon bits name", 16, 64, 1, false},
        {"a requested reference with salt 0", 16, 1024, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        TiledNavMesh mesh;
        const NavStatus init = mesh.Init(MakeTileParams(10, c.maxTiles, c.maxPolys), c.slots);
        if (NavStatusFailed(init))
        {
            EXPECT_EQ(0x80000008u, init);
            continue;
        }
        std::vector<uint8_t> data = tile;
        // Slot 1 keeps the encoded value nonzero although its salt is 0. A plain 0 would mean that
        // no slot was requested, and the add would go through.
        const NavTileRef requested = c.saltZero ? mesh.EncodePolyId(0, 1, 0) : 0;
        EXPECT_EQ(0x80000008u, mesh.AddTile(data.data(), int32_t(data.size()), 0, requested, nullptr));
        EXPECT_EQ(0, mesh.GetLoadedTileCount());
    }
}

TEST(TiledNavMeshTest, ABoxOverMoreCellsThanTilesVisitsOnlyTheTiles)
{
    // Cells a millionth wide: the box below spans about 10^13 of them.
    NavMeshTileParams params = MakeTileParams(1e-6f);
    GridTileLayout layout;
    NavTileWriterInput input = MakeGridTileInput(layout);
    // The cell number is what places the tile for lookups, while its polygons still lie at 0 to
    // 10. With the origin at 0, the box from 3.5 to 7.5 covers cells of about 3.5 to 7.5 million,
    // so cell 4,000,000 is among them.
    input.x = 4000000;
    input.y = 4000000;
    TiledNavMesh* mesh = LoadTiles(params, {WriteNavMeshTile(input)});
    ASSERT_TRUE(mesh);
    NavQuery query;
    ASSERT_EQ(kNavSuccess, query.Init(mesh, 16));
    const NavAreaFilter filter;
    const float centre[3] = {5.5f, 0, 5.5f}, extents[3] = {2, 1, 2};
    NavPolyRef nearest = 0;
    // Stepping through the cells one by one would take some 10^13 lookups, so the query can only
    // finish in reasonable time if it goes by the loaded tiles.
    EXPECT_EQ(kNavSuccess, query.FindNearestPoly(centre, extents, &filter, &nearest, nullptr));
    EXPECT_EQ(mesh->GetTileRef(mesh->GetTileAt(4000000, 4000000, 0)) | NavPolyRef(GridCellPoly(layout, 5, 5)), nearest);
    DestroyTiledNavMesh(mesh);
}
}

namespace
{
TEST(TiledNavMeshTest, AConnectionEndingOnAnotherLayerOfItsCellLinksThere)
{
    GridTileLayout ground;
    NavTileWriterInput lower = MakeGridTileInput(ground);
    NavTileWriterConnection con;
    con.start[0] = 2.5f;
    con.start[2] = 2.5f;
    con.end[0] = 5.5f;
    con.end[1] = 3;
    con.end[2] = 5.5f;
    lower.connections.push_back(con);
    GridTileLayout deck = ground;
    deck.height = 3;
    NavTileWriterInput upper = MakeGridTileInput(deck);
    // AddTile refuses a second tile of the same cell and layer, so the deck needs a layer number
    // of its own.
    upper.layer = 1;
    TiledNavMesh* mesh = LoadTiles(MakeTileParams(10), {WriteNavMeshTile(lower), WriteNavMeshTile(upper)});
    ASSERT_TRUE(mesh);
    const NavMeshTileSlot* low = mesh->GetTileAt(0, 0, 0);
    const NavMeshTileSlot* high = mesh->GetTileAt(0, 0, 1);
    const int conPoly = low->header->offMeshBase;
    // The end is 3 above the lower tile's own ground, so this link can only come from the pass
    // that joins the layers of one cell.
    ASSERT_EQ(1, CountLinks(low, conPoly, 1));
    uint32_t salt, slot, poly;
    // New links go to the front of the chain, so firstLink is the end link, made when the deck was
    // added after the start had been linked.
    mesh->DecodePolyId(low->links[low->polys[conPoly].firstLink].ref, salt, slot, poly);
    EXPECT_EQ(mesh->GetTileSlot(int(slot)), high);
    // Bidirectional: the deck's polygon under the end links back.
    EXPECT_EQ(1, CountLinks(high, GridCellPoly(deck, 5, 5), 0xFF));

    ASSERT_EQ(kNavSuccess, mesh->RemoveTile(mesh->GetTileRef(high), nullptr, nullptr));
    // The link between layers carries side 0xFE, not the internal 0xFF, and is therefore dropped
    // with the deck.
    EXPECT_EQ(0, CountLinks(low, conPoly, 1));
    DestroyTiledNavMesh(mesh);
}
}

namespace
{
TEST(TiledNavMeshTest, TilesAtTheEdgeOfTheCellRangeAreLinkedWithoutOverflow)
{
    GridTileLayout layout;
    TiledNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.Init(MakeTileParams(10), 2));
    // One step beyond the maximum wraps round to the minimum, so the second tile finds the first
    // as its diagonal neighbour on side 1. Signed addition would overflow there.
    for (int32_t x : {std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()})
    {
        NavTileWriterInput input = MakeGridTileInput(layout);
        input.x = x;
        input.y = x;
        const std::vector<uint8_t> tile = WriteNavMeshTile(input);
        NavTileRef ref = 0;
        ASSERT_EQ(kNavSuccess, mesh.AddTile(CopyToNavMemory(tile), int32_t(tile.size()), kNavTileFreeData, 0, &ref));
        EXPECT_TRUE(mesh.GetTileAt(x, x, 0));
    }
    // Slot 0 is the first one handed out and holds the tile at the minimum. Its removal visits the
    // same wrapped neighbours as the add did.
    EXPECT_EQ(kNavSuccess, mesh.RemoveTile(mesh.GetTileRef(mesh.GetTileSlot(0)), nullptr, nullptr));
}
}

TEST(TiledNavMeshTest, ATilePutBackInItsSlotGivesClosestPointsOnItsOwnPolygons)
{
    // The same slot holds a tile of 1 m cells at height 0, then one of 2 m cells at height 3: the
    // nearest corner of cell (0, 0) to (3, 5, 3) follows whichever tile is there.
    struct Case
    {
        int cells;
        float height;
        float corner;  // x and z of the nearest corner of cell (0, 0)
    };
    // The third row repeats the first, so going back from large cells to small ones is checked
    // too.
    const Case cases[] = {{10, 0, 1}, {5, 3, 2}, {10, 0, 1}};
    TiledNavMesh mesh;
    ASSERT_EQ(kNavSuccess, mesh.Init(MakeTileParams(10), 1));
    NavQuery query;
    ASSERT_EQ(kNavSuccess, query.Init(&mesh, 0));
    NavTileRef ref = 0;
    for (const Case& c : cases)
    {
        // The mesh has one slot and the tiles share a cell, so the old tile must go before the
        // next can be added. On the first round there is none.
        if (ref)
        {
            ASSERT_EQ(kNavSuccess, mesh.RemoveTile(ref, nullptr, nullptr));
        }
        GridTileLayout layout;
        layout.cells = c.cells;
        layout.height = c.height;
        const std::vector<uint8_t> tile = MakeGridTile(layout);
        ASSERT_EQ(kNavSuccess, mesh.AddTile(CopyToNavMemory(tile), int32_t(tile.size()), kNavTileFreeData, 0, &ref));
        const float p[3] = {3, 5, 3};
        float closest[3];
        // Anything kept from the tile before would show here, for example a corner at 1 and height
        // 0 where 2 and height 3 are expected.
        ASSERT_EQ(kNavSuccess, query.ClosestPointOnPoly(ref | NavPolyRef(GridCellPoly(layout, 0, 0)), p, closest));
        EXPECT_FLOAT_EQ(c.corner, closest[0]) << c.cells << " cells";
        EXPECT_FLOAT_EQ(c.height, closest[1]) << c.cells << " cells";
        EXPECT_FLOAT_EQ(c.corner, closest[2]) << c.cells << " cells";
    }
}
