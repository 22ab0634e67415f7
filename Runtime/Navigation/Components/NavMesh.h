#pragma once
// A scene's baked navigation mesh: the stored tile-set blob and the terrains that refine its
// heights. Loading builds the runtime mesh, its query object and, when the tiles carry a height
// mesh or terrains are listed, the height query; the asset-level queries below are what agents and
// the script bindings use. Built and queried on the main thread.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Navigation/Components/HeightMeshQuery.h"
#include "Runtime/Navigation/Core/NavAreaFilter.h"
#include "Runtime/Objects/NamedObject.h"

class NavQuery;
class TiledNavMesh;

// One layout for native code and scripts.
struct NavMeshHit
{
    Vector3f position;
    Vector3f normal;
    float distance;
    uint32_t mask;  // the flags of the polygon hit
    uint32_t hit;

    void Reset();
};
static_assert(sizeof(NavMeshHit) == 36, "the managed hit record");

// The native part of a script's path.
struct NavMeshPathData
{
    static constexpr int kMaxPolygons = 256;
    enum Status : int32_t
    {
        kComplete = 0,
        kPartial = 1,
        kInvalid = 2,
    };

    int32_t changeStamp = 0;  // the mesh's when the path was computed
    int32_t status = kInvalid;
    NavPolyRef polygons[kMaxPolygons] = {};
    int32_t polygonCount = 0;
    Vector3f start;
    Vector3f end;
};
static_assert(sizeof(NavMeshPathData) == 1060, "the managed path record");

struct NavMeshTriangulation
{
    std::vector<int32_t> areas;    // one per triangle
    std::vector<int32_t> indices;  // three per triangle
    std::vector<Vector3f> vertices;
};

class NavMesh : public NamedObject
{
public:
    typedef NamedObject Super;
    static constexpr int kClassID = ClassID::NavMesh;
    static constexpr int kQueryNodes = 2048;

    explicit NavMesh(MemoryLabel label);
    ~NavMesh() override;

    int GetClassID() const override { return kClassID; }
    void OnLoaded(int mode) override;
    DECLARE_OBJECT_SERIALIZE(NavMesh)

    // Rebuilds the runtime objects from the stored blob; a blob the mesh refuses logs "Creating
    // NavMesh failed" and leaves the asset empty. An empty blob, or one of no tiles, builds nothing.
    void Create();
    // Drops the crowd bound to this mesh, then frees the runtime objects.
    void Cleanup();

    // The number of polygons of the path; 0 leaves the path untouched when either end finds no
    // polygon within the query extents.
    int CalculatePolygonPath(const Vector3f& start, const Vector3f& end, const NavAreaFilter& filter,
                             NavMeshPathData& path) const;
    // Corner points only; 0 unless the straight path came out exactly complete.
    int CalculatePathCorners(Vector3f* corners, int maxCorners, const NavMeshPathData& path) const;
    void Triangulate(NavMeshTriangulation& triangulation) const;
    bool Raycast(NavMeshHit& hit, const Vector3f& source, const Vector3f& target, const NavAreaFilter& filter) const;
    bool SamplePosition(NavMeshHit& hit, const Vector3f& position, const NavAreaFilter& filter,
                        float maximumDistance) const;
    bool DistanceToEdge(NavMeshHit& hit, const Vector3f& position, const NavAreaFilter& filter) const;

    dynamic_array<UInt8>& GetMeshData() { return m_MeshData; }
    const dynamic_array<UInt8>& GetMeshData() const { return m_MeshData; }
    std::vector<HeightmapData>& GetHeightmaps() { return m_Heightmaps; }
    TiledNavMesh* GetRuntimeMesh() const { return m_Mesh; }
    NavQuery* GetQuery() const { return m_Query; }
    const HeightMeshQuery* GetHeightQuery() const { return m_HeightQuery; }
    const Vector3f& GetQueryExtents() const { return m_QueryExtents; }

private:
    void CreationFailed();

    Vector3f m_QueryExtents;
    dynamic_array<UInt8> m_MeshData;
    std::vector<HeightmapData> m_Heightmaps;
    TiledNavMesh* m_Mesh = nullptr;
    NavQuery* m_Query = nullptr;
    HeightMeshQuery* m_HeightQuery = nullptr;
};
