#pragma once
// Cutting obstacle boxes out of one tile: each box becomes a hull of planes (its faces grown by
// the agent radius sideways and the agent height downwards, plus bevel planes along the world axes
// it is not aligned with); every ground polygon the hull cuts is replaced by the convex pieces of
// the polygon minus the hull, on a 0.01 grid relative to the tile's centre; the carved polygons are
// written into a new tile blob that replaces the tile. Coordinates in x-z follow the sign of
// NavTriArea2D: a polygon of the mesh has a positive area.

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "Runtime/Navigation/Core/NavMeshTile.h"

struct CarveEntry;
struct NavMeshTileSlot;
class TiledNavMesh;

struct CarvePlane
{
    float normal[3];
    float offset;  // a point p is inside when normal . p + offset <= 0
};
typedef std::vector<CarvePlane> CarveHull;

// A convex piece in x-z, up to a ground polygon's vertex count.
struct CarvePiece
{
    float verts[kNavMaxPolyVerts * 3];
    int count = 0;
};

struct CarvePolygon
{
    uint16_t neis[kNavMaxPolyVerts] = {};
    uint16_t verts[kNavMaxPolyVerts] = {};
    int32_t vertCount = 0;
    int32_t carved = 0;  // 1: produced by carving
};

struct CarvePolygonSet
{
    std::vector<CarvePolygon> polygons;
    std::vector<float> vertices;  // relative to the tile's centre, on the 0.01 grid
    std::vector<int> tilePolygons;  // per polygon, the tile polygon it came from

    // The index of the vertex with exactly these coordinates, added when there is none.
    int AddVertex(const float* v);
    int GetVertexCount() const { return static_cast<int>(vertices.size() / 3); }

private:
    std::map<std::array<float, 3>, int> m_VertexIndex;
};

// Enough for a 6-vertex polygon clipped by the 12 planes a hull may have.
constexpr int kCarveClipVertices = kNavMaxPolyVerts + 12;

float SnapToCarveGrid(float value);
bool IsValidCarvePolygon(const float* verts, int count);
// The hull of the box relative to the centre; false (no hull) when an axis of the box is degenerate.
bool BuildCarveHull(const CarveEntry& entry, const float* centre, float climbHeight, float radius, CarveHull& hull);
// The polygon clipped by every plane into out (room for kCarveClipVertices); the vertex count.
int ClipPolygonByHull(const float* verts, int count, const CarveHull& hull, float* out);
// The convex polygon p minus its intersection q with a hull, as triangles.
void SubtractHull(const float* p, int pCount, const float* q, int qCount, std::vector<CarvePiece>& pieces);
// Joins pieces sharing an edge while the union stays strictly convex and within 6 vertices.
void MergePieces(std::vector<CarvePiece>& pieces);
// Cuts the hull out of every polygon of the set; true when any polygon was cut.
bool CarvePolygons(CarvePolygonSet& set, const CarveHull& hull);
// Drops the polygons that are not valid and links the ones sharing an edge.
void RemoveDegeneratePolygons(CarvePolygonSet& set);
// The blob of the carved tile; empty when the set passes the format's vertex or polygon limits.
std::vector<uint8_t> WriteCarvedTile(const CarvePolygonSet& set, const NavMeshTileSlot& tile, const float* centre);
// Carves the tile of the slot with the entries' boxes and puts the result in its place; true when
// the tile changed. A carve that does not fit the mesh's references is logged, naming the
// obstacle, and leaves the tile as it was.
bool CarveTile(TiledNavMesh& mesh, int slotIndex, const std::vector<const CarveEntry*>& entries);
