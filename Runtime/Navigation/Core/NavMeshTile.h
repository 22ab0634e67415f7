#pragma once
// The byte layouts of the tile-set blob and of a tile blob. Both are little-endian and used in
// place: after a tile is added the mesh keeps pointers into its sections and edits its polygon and
// link records. Sections follow the 104-byte header in the order of NavMeshTileHeader's counts,
// each a multiple of 4 bytes, with no padding.

#include <cstdint>

#include "Runtime/Navigation/Core/NavStatus.h"

constexpr uint32_t kNavMeshSetMagic = 0x4D534554;  // "TESM" in memory
constexpr int32_t kNavMeshSetVersion = 1;
constexpr uint32_t kNavMeshMagic = 0x444E4156;  // "VAND" in memory
constexpr int32_t kNavMeshVersion = 13;

constexpr int kNavMaxPolyVerts = 6;
constexpr uint32_t kNavNullLink = 0xFFFFFFFFu;
constexpr uint16_t kNavExternalLink = 0x8000;
constexpr uint8_t kNavInternalSide = 0xFF;
constexpr uint8_t kNavOffMeshEdge = 0xFF;
constexpr uint32_t kNavTileHeightMesh = 1;  // header flag: the detail section is a height mesh
constexpr uint8_t kNavOffMeshBidirectional = 1;
constexpr int kNavAreaCount = 32;  // areas 32..63 have no cost and no flag bit

enum NavPolyType : uint8_t
{
    kNavPolyGround = 0,
    kNavPolyOffMeshConnection = 1,
};

struct NavMeshTileParams
{
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
};

struct NavMeshSetHeader
{
    uint32_t magic;
    int32_t version;
    int32_t tileCount;
    NavMeshTileParams params;
};

struct NavMeshTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userValue;
    int32_t polyCount;
    int32_t vertCount;
    int32_t maxLinkCount;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t bvNodeCount;
    int32_t offMeshConCount;
    int32_t offMeshBase;
    uint32_t flags;
    float walkableHeight;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float bvQuantFactor;
};

struct NavMeshPoly
{
    uint32_t firstLink;
    uint16_t verts[kNavMaxPolyVerts];
    uint16_t neis[kNavMaxPolyVerts];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t padding[2];

    uint8_t GetArea() const { return areaAndType & 0x3F; }
    uint8_t GetType() const { return areaAndType >> 6; }
    // Ground when the type byte, read as signed, is below 64.
    bool IsGround() const { return static_cast<int8_t>(areaAndType) < 64; }
    // The connection polygon's link kind lives in its unused sixth vertex slot.
    uint16_t GetLinkKind() const { return verts[kNavMaxPolyVerts - 1]; }
};

struct NavMeshLink
{
    NavPolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct NavMeshDetailMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct NavMeshDetailTriangle
{
    uint16_t verts[3];
    uint16_t edgeFlags;
};

struct NavMeshBVNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;  // >= 0 a leaf's polygon, < 0 the escape offset of an inner node
};

struct NavMeshOffMeshConnection
{
    float start[3];
    float end[3];
    float radius;
    float costOverride;  // -1: the polygon's area cost
    uint16_t poly;
    uint8_t flags;
    uint8_t side;  // cell of the end (0..7), 0xFF inside this tile
    uint32_t userValue;
};

static_assert(sizeof(NavMeshTileParams) == 28 && sizeof(NavMeshSetHeader) == 40, "set layout");
static_assert(sizeof(NavMeshTileHeader) == 104 && sizeof(NavMeshPoly) == 36 && sizeof(NavMeshLink) == 12 &&
                  sizeof(NavMeshDetailMesh) == 12 && sizeof(NavMeshDetailTriangle) == 8 &&
                  sizeof(NavMeshBVNode) == 16 && sizeof(NavMeshOffMeshConnection) == 40,
              "tile layout");
