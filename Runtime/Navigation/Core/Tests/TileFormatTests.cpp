// Reading tile-set and tile blobs: what loads, what is refused with which status, and that a
// damaged blob is refused whole, leaving nothing in the mesh.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

#include "Runtime/Navigation/Core/NavMemory.h"
#include "Runtime/Navigation/Core/NavQuery.h"
#include "Runtime/Navigation/Core/Testing/NavTestTiles.h"

namespace
{
// Byte offsets of a tile blob's sections, from its header's counts.
struct TileLayout
{
    size_t verts, polys, links, detailMeshes, detailVerts, detailTris, bvNodes, offMeshCons, end;

    // Each section starts where the one before it ends, at that section's count times its element
    // size; the 12s are three floats per vertex. The blob must hold at least a whole header, as
    // nothing is checked here. For a well-formed tile, end equals the blob's size, which the
    // damage test asserts before it relies on these offsets.
    explicit TileLayout(const std::vector<uint8_t>& tile)
    {
        NavMeshTileHeader h;
        std::memcpy(&h, tile.data(), sizeof(h));
        verts = sizeof(NavMeshTileHeader);
        polys = verts + 12 * size_t(h.vertCount);
        links = polys + sizeof(NavMeshPoly) * size_t(h.polyCount);
        detailMeshes = links + sizeof(NavMeshLink) * size_t(h.maxLinkCount);
        detailVerts = detailMeshes + sizeof(NavMeshDetailMesh) * size_t(h.detailMeshCount);
        detailTris = detailVerts + 12 * size_t(h.detailVertCount);
        bvNodes = detailTris + sizeof(NavMeshDetailTriangle) * size_t(h.detailTriCount);
        offMeshCons = bvNodes + sizeof(NavMeshBVNode) * size_t(h.bvNodeCount);
        end = offMeshCons + sizeof(NavMeshOffMeshConnection) * size_t(h.offMeshConCount);
    }
};

// Writes by copying bytes, since an offset need not be aligned for T. Name T at the call, because
// it sets how many bytes change: Put<uint16_t> with a literal 500 overwrites two bytes, where a
// deduced int would overwrite four and spoil the next field. The caller keeps the write inside the
// blob.
template <class T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

// The matching read, also by copy. Cases use it to move a stored count or size one past its real
// value.
template <class T>
T Get(const std::vector<uint8_t>& bytes, size_t offset)
{
    T value;
    std::memcpy(&value, bytes.data() + offset, sizeof(T));
    return value;
}

// A 2 x 2 grid tile with one off-mesh connection, a detail vertex and a tree: every section that
// the checks cover is present.
std::vector<uint8_t> FullTile()
{
    GridTileLayout layout;
    layout.tileSize = 4;
    layout.cells = 2;
    NavTileWriterInput input = MakeGridTileInput(layout);
    // Polygon 0 gets a detail mesh with one extra vertex in its middle.
    for (size_t i = 0; i < input.polys.size(); ++i)
    {
        // The polygon's first triangle in the shared list. Polygon 0 takes four and the others two
        // each, so the bases are 0, 4, 6 and 8.
        const uint32_t base = uint32_t(input.detailTris.size());
        if (i == 0)
        {
            input.detailMeshes.push_back({0, base, 1, 4});
            // The middle of cell (0, 0), which spans 0 to 2 on both axes.
            input.detailVerts = {1, 0, 1};
            // A fan of four triangles round the extra vertex: indices 0 to 3 are the polygon's own
            // corners, and 4 is its first detail vertex.
            for (uint16_t k = 0; k < 4; ++k)
                input.detailTris.push_back({{uint16_t(k), uint16_t((k + 1) % 4), 4}, 0});
        }
        else
        {
            // No vertices of its own: the quad is cut along the diagonal from corner 0 to corner
            // 2.
            input.detailMeshes.push_back({0, base, 0, 2});
            input.detailTris.push_back({{0, 1, 2}, 0});
            input.detailTris.push_back({{0, 2, 3}, 0});
        }
    }
    // Runs from the middle of cell (0, 0) to the middle of cell (1, 1). It gives the tile a fifth
    // polygon, placed after the four ground ones.
    NavTileWriterConnection con;
    con.start[0] = 1;
    con.start[2] = 1;
    con.end[0] = 3;
    con.end[2] = 3;
    input.connections.push_back(con);
    return WriteNavMeshTile(input);
}

class TileFormatTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Mesh = CreateTiledNavMesh();
        ASSERT_TRUE(m_Mesh);
        ASSERT_EQ(kNavSuccess, m_Mesh->Init(MakeTileParams(4), 4));
    }
    void TearDown() override { DestroyTiledNavMesh(m_Mesh); }

    // Hands the mesh its own copy of the tile. With kNavTileFreeData the mesh owns that copy once
    // the add succeeds; after a refusal it is still the caller's.
    NavStatus Add(const std::vector<uint8_t>& tile, NavTileRef* ref = nullptr)
    {
        uint8_t* data = CopyToNavMemory(tile);
        const NavStatus status = m_Mesh->AddTile(data, int32_t(tile.size()), kNavTileFreeData, 0, ref);
        // Freed only on failure: without this a refused tile would leak, and freeing after a
        // success would release memory the mesh is using.
        if (NavStatusFailed(status))
            NavMemFree(data);
        return status;
    }

    TiledNavMesh* m_Mesh = nullptr;
};

TEST_F(TileFormatTest, AnEmptySetLoadsAsAnEmptyMesh)
{
    const std::vector<uint8_t> set = WriteNavMeshTileSet(MakeTileParams(4), {});
    // The set's header alone, as there are no entries; other tests use 40 as the offset of the
    // first entry.
    ASSERT_EQ(40u, set.size());
    EXPECT_EQ(0, std::memcmp(set.data(), "TESM", 4));
    TiledNavMesh* mesh = CreateTiledNavMesh();
    EXPECT_EQ(kNavSuccess, mesh->LoadTileSet(set.data(), int32_t(set.size())));
    EXPECT_EQ(0, mesh->GetLoadedTileCount());
    EXPECT_EQ(0, mesh->GetSlotCount());
    DestroyTiledNavMesh(mesh);
}

TEST_F(TileFormatTest, AnEntryWithReferenceZeroIsSteppedOverBySize)
{
    std::vector<std::vector<uint8_t>> tiles;
    for (int x = 0; x < 3; ++x)
    {
        GridTileLayout layout;
        layout.tileX = x;
        layout.tileSize = 4;
        layout.cells = 2;
        tiles.push_back(MakeGridTile(layout));
    }
    const NavMeshTileParams params = MakeTileParams(4);
    std::vector<uint8_t> set = MakeTileSet(params, tiles);
    // Entry 2's reference field follows the header and entry 1.
    Put<uint32_t>(set, 40 + 8 + tiles[0].size(), 0);
    TiledNavMesh* mesh = CreateTiledNavMesh();
    ASSERT_EQ(kNavSuccess, mesh->LoadTileSet(set.data(), int32_t(set.size())));
    // The zeroed entry adds no tile, but its size still leads the reader to the third one.
    EXPECT_EQ(2, mesh->GetLoadedTileCount());
    EXPECT_TRUE(mesh->GetTileAt(0, 0, 0));
    EXPECT_FALSE(mesh->GetTileAt(1, 0, 0));
    ASSERT_TRUE(mesh->GetTileAt(2, 0, 0));
    // Each tile sits in the slot its entry asked for.
    EXPECT_EQ(mesh->GetTileSlot(2), mesh->GetTileAt(2, 0, 0));
    // Slot 2, polygon 0. Were slots given out in loading order, this second loaded tile would sit
    // in slot 1 and its reference would differ.
    EXPECT_EQ(mesh->EncodePolyId(1, 2, 0), mesh->GetTileRef(mesh->GetTileAt(2, 0, 0)));
    DestroyTiledNavMesh(mesh);
}

TEST_F(TileFormatTest, WrongMagicOrVersionIsRefusedByItsBit)
{
    GridTileLayout layout;
    const std::vector<uint8_t> good = MakeGridTile(layout);
    // These bytes are the little-endian form of 0x444E4156. The last case below writes 0x56414E44,
    // which puts the same letters in reverse.
    EXPECT_EQ(0, std::memcmp(good.data(), "VAND", 4));
    struct Case
    {
        const char* name;
        size_t offset;
        uint32_t value;
        NavStatus expected;
    };
    // Offset 0 holds the magic and offset 4 the version. In the expected status the top bit means
    // failure, and the low bits give the reason: 1 for magic, 2 for version.
    const Case cases[] = {
        {"version 7", 4, 7, 0x80000002u},
        {"version 12", 4, 12, 0x80000002u},
        {"big-endian magic", 0, 0x56414E44u, 0x80000001u},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> tile = good;
        Put<uint32_t>(tile, c.offset, c.value);
        EXPECT_EQ(c.expected, Add(tile));
        EXPECT_EQ(0, m_Mesh->GetLoadedTileCount());
    }
    std::vector<uint8_t> set = WriteNavMeshTileSet(MakeTileParams(4), {});
    Put<int32_t>(set, 4, 2);
    EXPECT_EQ(0x80000002u, m_Mesh->LoadTileSet(set.data(), int32_t(set.size())));
    // Flips the lowest byte of the right magic and leaves the wrong version in place. Only the
    // magic bit is then reported, so the magic is judged before the version.
    Put<uint32_t>(set, 0, 0x4D534554u ^ 0xFF);
    EXPECT_EQ(0x80000001u, m_Mesh->LoadTileSet(set.data(), int32_t(set.size())));
}

TEST_F(TileFormatTest, ADuplicateCellAndLayerIsRefusedAndTheFirstStays)
{
    GridTileLayout layout;
    NavTileRef first = 0;
    ASSERT_EQ(kNavSuccess, Add(MakeGridTile(layout), &first));
    // A bare failure with no reason bit, unlike the refusals of damaged data.
    EXPECT_EQ(0x80000000u, Add(MakeGridTile(layout)));
    EXPECT_EQ(1, m_Mesh->GetLoadedTileCount());
    // The reference handed out before the refused add still resolves.
    EXPECT_TRUE(m_Mesh->IsValidPolyRef(first));
    EXPECT_EQ(m_Mesh->GetTileByRef(first), m_Mesh->GetTileAt(0, 0, 0));
    // Another layer of the same cell is a tile of its own.
    NavTileWriterInput other = MakeGridTileInput(layout);
    other.layer = 1;
    EXPECT_EQ(kNavSuccess, Add(WriteNavMeshTile(other)));
}

TEST_F(TileFormatTest, EveryDamagedFormIsRefusedAsAnInvalidParameter)
{
    const std::vector<uint8_t> good = FullTile();
    uint8_t* copy = CopyToNavMemory(good);
    // The undamaged tile has to pass first, or the refusals below would not show that the damage
    // caused them.
    ASSERT_EQ(kNavSuccess, CheckTileData(copy, int32_t(good.size())));
    NavMemFree(copy);
    const TileLayout at(good);
    ASSERT_EQ(good.size(), at.end);
    // The cases poke into polygon 0 by offset: vertex indices from 4, neighbours from 16, the
    // vertex count at 32, and at 33 a byte whose top two bits are the type. Each index array has
    // room for six 16-bit entries, so a count of seven would read past it.
    const size_t poly0 = at.polys;
    // The connection's polygon, index 4, right after the four ground polygons.
    const size_t conPoly = at.polys + 4 * sizeof(NavMeshPoly);
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Each case breaks one rule. Detail meshes are 12 bytes, so + 12 reaches the second one. Tree
    // nodes are 16 bytes with their index at + 12: negative is an escape distance, otherwise it is
    // a leaf's polygon. INT_MIN has a case of its own because negating it overflows 32 bits, and a
    // polygon count of 0x7FFFFFFF because its section size does not fit 32 bits either.
    const Case cases[] = {
        {"shorter than the header", [](std::vector<uint8_t>& t) { t.resize(100); }},
        {"shorter than its sections", [](std::vector<uint8_t>& t) { t.pop_back(); }},
        {"negative vertex count", [](std::vector<uint8_t>& t) { Put<int32_t>(t, 28, -1); }},
        {"link capacity past the end", [](std::vector<uint8_t>& t) { Put<int32_t>(t, 32, Get<int32_t>(t, 32) + 1); }},
        {"polygon count past the end", [](std::vector<uint8_t>& t) { Put<int32_t>(t, 24, 0x7FFFFFFF); }},
        {"vertex index out of range", [&](std::vector<uint8_t>& t) { Put<uint16_t>(t, poly0 + 4 + 2, 500); }},
        {"neighbour index out of range", [&](std::vector<uint8_t>& t) { Put<uint16_t>(t, poly0 + 16 + 2, 99); }},
        {"border code of a corner side", [&](std::vector<uint8_t>& t) { Put<uint16_t>(t, poly0 + 16, 0x8001); }},
        {"two vertices for a ground polygon", [&](std::vector<uint8_t>& t) { Put<uint8_t>(t, poly0 + 32, 2); }},
        {"seven vertices", [&](std::vector<uint8_t>& t) { Put<uint8_t>(t, poly0 + 32, 7); }},
        {"polygon type 2", [&](std::vector<uint8_t>& t) { Put<uint8_t>(t, poly0 + 33, 0x80); }},
        {"connection polygon with three vertices", [&](std::vector<uint8_t>& t) { Put<uint8_t>(t, conPoly + 32, 3); }},
        {"connection type on a ground polygon", [&](std::vector<uint8_t>& t) { Put<uint8_t>(t, poly0 + 33, 0x40); }},
        {"detail vertex base past the count", [&](std::vector<uint8_t>& t) { Put<uint32_t>(t, at.detailMeshes, 1); }},
        {"detail triangle base past the count",
         [&](std::vector<uint8_t>& t) { Put<uint32_t>(t, at.detailMeshes + 12 + 4, 1000); }},
        {"detail triangle count past the count",
         [&](std::vector<uint8_t>& t) { Put<uint16_t>(t, at.detailMeshes + 12 + 10, 500); }},
        {"detail triangle vertex past the detail vertices",
         [&](std::vector<uint8_t>& t) { Put<uint16_t>(t, at.detailTris + 4, 5); }},
        {"fewer detail meshes than ground polygons", [](std::vector<uint8_t>& t) { Put<int32_t>(t, 36, 3); }},
        {"tree escape past the end",
         [&](std::vector<uint8_t>& t) { Put<int32_t>(t, at.bvNodes + 12, -1000); }},
        {"tree escape of INT_MIN",
         [&](std::vector<uint8_t>& t) { Put<int32_t>(t, at.bvNodes + 12, std::numeric_limits<int32_t>::min()); }},
        {"tree leaf past the polygons",
         [&](std::vector<uint8_t>& t) { Put<int32_t>(t, at.bvNodes + 16 * (Get<int32_t>(t, 48) - 1) + 12, 77); }},
        {"connection names another polygon", [&](std::vector<uint8_t>& t) { Put<uint16_t>(t, at.offMeshCons + 32, 1); }},
        {"connection side 9", [&](std::vector<uint8_t>& t) { Put<uint8_t>(t, at.offMeshCons + 35, 9); }},
        {"connections past the polygons", [](std::vector<uint8_t>& t) { Put<int32_t>(t, 56, 5); }},
        {"a NaN vertex",
         [&](std::vector<uint8_t>& t) { Put<float>(t, at.verts + 4, std::numeric_limits<float>::quiet_NaN()); }},
        {"an infinite bound", [](std::vector<uint8_t>& t) { Put<float>(t, 88, std::numeric_limits<float>::infinity()); }},
        {"a tree quantisation past 16 bits", [](std::vector<uint8_t>& t) { Put<float>(t, 100, 1e9f); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so damage never adds up.
        std::vector<uint8_t> tile = good;
        c.damage(tile);
        EXPECT_EQ(0x80000008u, Add(tile));
        EXPECT_EQ(0, m_Mesh->GetLoadedTileCount());
    }
    // After every refusal the good tile still loads into the same mesh and cell, so none of them
    // left the cell taken.
    EXPECT_EQ(kNavSuccess, Add(good));
}

TEST_F(TileFormatTest, ASetWhoseEntriesDoNotFitItsBlobKeepsNothing)
{
    GridTileLayout layout;
    // One entry after the 40-byte header: its reference at 40, its size at 44, its data from 48.
    // The tile count is at 8 and the tile width at 24.
    const std::vector<uint8_t> set = MakeTileSet(MakeTileParams(10), {MakeGridTile(layout)});
    struct Case
    {
        const char* name;
        std::function<void(std::vector<uint8_t>&)> damage;
    };
    // Several cases miss by the least amount: 39 bytes for a 40-byte header, a count of 2 with one
    // entry present, an entry size one byte too long.
    const Case cases[] = {
        {"shorter than its header", [](std::vector<uint8_t>& s) { s.resize(39); }},
        {"tile count past the entries", [](std::vector<uint8_t>& s) { Put<int32_t>(s, 8, 2); }},
        {"negative tile count", [](std::vector<uint8_t>& s) { Put<int32_t>(s, 8, -1); }},
        {"entry size past the blob", [](std::vector<uint8_t>& s) { Put<int32_t>(s, 44, Get<int32_t>(s, 44) + 1); }},
        {"negative entry size", [](std::vector<uint8_t>& s) { Put<int32_t>(s, 44, -8); }},
        {"a zero tile width", [](std::vector<uint8_t>& s) { Put<float>(s, 24, 0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> damaged = set;
        c.damage(damaged);
        TiledNavMesh* mesh = CreateTiledNavMesh();
        EXPECT_EQ(0x80000008u, mesh->LoadTileSet(damaged.data(), int32_t(damaged.size())));
        EXPECT_EQ(0, mesh->GetLoadedTileCount());
        DestroyTiledNavMesh(mesh);
    }
}

TEST_F(TileFormatTest, RestoringATileReadsItsEntryAgain)
{
    std::vector<std::vector<uint8_t>> tiles;
    for (int x = 0; x < 2; ++x)
    {
        GridTileLayout layout;
        layout.tileX = x;
        tiles.push_back(MakeGridTile(layout));
    }
    const std::vector<uint8_t> set = MakeTileSet(MakeTileParams(10), tiles);
    TiledNavMesh* mesh = LoadTiles(MakeTileParams(10), tiles);
    ASSERT_TRUE(mesh);
    // Taken before the restore, to show below that it does not outlive it.
    const NavTileRef before = mesh->GetTileRef(mesh->GetTileAt(1, 0, 0));
    EXPECT_EQ(kNavSuccess, mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), 1));
    // Still two: the loaded tile is replaced, not joined by a second copy.
    EXPECT_EQ(2, mesh->GetLoadedTileCount());
    // The tile is back in its cell, but old references to it no longer resolve, so code holding
    // one has to look its polygon up again.
    EXPECT_FALSE(mesh->IsValidPolyRef(before));
    EXPECT_TRUE(mesh->GetTileAt(1, 0, 0));
    // Entries count from 0, so 2 is past the end of a set of two.
    EXPECT_EQ(kNavFailure, mesh->RestoreTileFromSet(set.data(), int32_t(set.size()), 2));
    std::vector<uint8_t> cut = set;
    // One byte short, so the last entry no longer fits the blob. The count below shows that the
    // tile already loaded survives the refused restore.
    cut.resize(cut.size() - 1);
    EXPECT_EQ(0x80000008u, mesh->RestoreTileFromSet(cut.data(), int32_t(cut.size()), 1));
    EXPECT_EQ(2, mesh->GetLoadedTileCount());
    DestroyTiledNavMesh(mesh);
}

TEST_F(TileFormatTest, WithoutATreeEveryGroundPolygonIsACandidate)
{
    GridTileLayout layout;
    layout.cells = 2;
    layout.tileSize = 10;
    for (bool tree : {true, false})
    {
        SCOPED_TRACE(tree ? "tree" : "no tree");
        // The only difference between the two rounds, so differing results come from the tree.
        layout.bvTree = tree;
        TiledNavMesh* mesh = LoadTiles(MakeTileParams(10), {MakeGridTile(layout)});
        ASSERT_TRUE(mesh);
        EXPECT_EQ(tree, mesh->GetTileAt(0, 0, 0)->bvTree != nullptr);
        // A box over cell (0, 0) only.
        const float bmin[3] = {1, -1, 1}, bmax[3] = {2, 1, 2};
        NavPolyRef refs[8];
        // Cells are 5 wide here, so a box from 1 to 2 on both axes touches cell (0, 0) alone, and
        // both kinds of tile return that one polygon.
        EXPECT_EQ(1, mesh->QueryPolygonsInTile(mesh->GetTileAt(0, 0, 0), bmin, bmax, refs, 8));
        // A small box in the tile's cell but away from every polygon: only the tree-less tile
        // measures its polygons and finds one.
        NavQuery query;
        ASSERT_EQ(kNavSuccess, query.Init(mesh, 16));
        // The box spans heights 4.9 to 5.1, clear of the ground below it. The tree rejects every
        // polygon by its bounds, so nothing is found there.
        const float centre[3] = {2, 5, 2}, extents[3] = {0.1f, 0.1f, 0.1f};
        const NavAreaFilter filter;
        NavPolyRef nearest = 0;
        float point[3];
        query.FindNearestPoly(centre, extents, &filter, &nearest, point);
        EXPECT_EQ(!tree, nearest != 0);
        DestroyTiledNavMesh(mesh);
    }
}
}
