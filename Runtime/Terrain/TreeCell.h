#pragma once
// The spatial side of a terrain's tree drawing: a binary space partition of the tree instances
// into cells, the per-pass walk that sorts cells and trees into culled, mesh and billboard trees,
// and the billboard meshes (camera-facing quads textured from the imposter atlas). A billboard
// mesh holds at most 16384 trees so that its indices fit 16 bits; more trees take more meshes.
// A tree whose prototype index is outside the prepared list is never drawn. Main thread only.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/Core/Math/AABB.h"
#include "Runtime/Core/Math/Plane.h"
#include "Runtime/Core/Math/Rectf.h"
#include "Runtime/Core/Math/Vector3f.h"
#include "Runtime/Objects/PPtr.h"

class Camera;
class MaterialPropertyBlock;
class Mesh;
class TreeDatabase;
struct TreeInstance;
namespace Orvun
{
class Material;
}

// Where a database's trees stand in the world, and the imposter strip of each prepared prototype
// (none while the imposter has no render textures).
struct TreeField
{
    TreeDatabase* database = nullptr;
    Vector3f position;
    Vector3f size;
    const std::vector<Rectf>* areas = nullptr;

    // Terrain position + terrain size (per axis) times the normalised position.
    Vector3f Base(const TreeInstance& tree) const;
    // The world box of the tree's prepared bounds at its scales; false (and nothing written) for
    // an index outside the prepared list.
    bool WorldBox(int index, AABB& box) const;
};

// The billboard quads of one list of trees, in meshes of at most kTreesPerMesh trees each, made
// and destroyed as the count asks.
class TreeBillboardMeshes
{
public:
    static constexpr size_t kTreesPerMesh = 16384;

    TreeBillboardMeshes() = default;
    ~TreeBillboardMeshes() { Destroy(); }
    TreeBillboardMeshes(const TreeBillboardMeshes&) = delete;
    TreeBillboardMeshes& operator=(const TreeBillboardMeshes&) = delete;

    // Tree k of the list goes into mesh k / kTreesPerMesh. Without indices the quads are set later
    // (SortQuads).
    void Build(const TreeField& field, const std::vector<int>& trees, bool buildIndices, bool dynamic);
    // Each mesh's quads ordered by the key of each of its trees, smallest first.
    void SortQuads(const TreeField& field, const std::vector<int>& trees, const Vector3f& direction);
    // Queues every mesh for the camera with the block's properties.
    void Draw(Orvun::Material* material, int layer, Camera* camera, const MaterialPropertyBlock& properties) const;
    void Destroy();

    bool IsEmpty() const { return m_Meshes.empty(); }
    const std::vector<PPtr<Mesh>>& GetMeshes() const { return m_Meshes; }

private:
    // Live objects an unload of everything may delete first: held by reference, never by address.
    std::vector<PPtr<Mesh>> m_Meshes;
};

// Four vertices per tree (bottom-left, bottom-right, top-left, top-right), positions at the
// tree's base, bounds around every tree's billboard; with build indices, one quad per tree in
// list order. At most kTreesPerMesh trees.
void BuildBillboardMesh(Mesh& mesh, const TreeField& field, const int* trees, size_t count, bool buildIndices);
// The quads of trees (vertices 4k..4k + 3 for order[k]'s position k) as triangles over the mesh.
void SetBillboardQuads(Mesh& mesh, const std::vector<uint32_t>& order);

class TreeCell;
// A root over every instance of the database, split down to the leaf limit.
TreeCell* BuildTreeCells(const TreeField& field, int leafLimit);

class TreeCell
{
public:
    explicit TreeCell(TreeDatabase* database) : m_Database(database) {}
    ~TreeCell();
    TreeCell(const TreeCell&) = delete;
    TreeCell& operator=(const TreeCell&) = delete;

    // Leaves keep at most leafLimit trees unless all of them stand on one spot.
    void Split(const TreeField& field, int leafLimit);
    // Adds the database's last instance; false when the leaf it falls into already holds twice
    // the limit (the caller rebuilds every cell).
    bool InsertTree(const TreeField& field, int leafLimit);
    void ComputeBounds(const TreeField& field);
    void EncapsulateTree(const TreeField& field, int index);

    bool IsLeaf() const { return !m_Positive; }
    const std::vector<int>& GetIndices() const { return m_Indices; }
    const AABB& GetBounds() const { return m_Bounds; }
    const Plane& GetSplitPlane() const { return m_SplitPlane; }
    TreeCell* GetPositive() const { return m_Positive; }
    TreeCell* GetNegative() const { return m_Negative; }
    const TreeBillboardMeshes& GetBillboards() const { return m_Billboards; }
    int GetBillboardState() const { return m_BillboardState; }
    int GetSortedDirection() const { return m_SortedDirection; }

    // A cell drawn in the previous pass and not yet in this one.
    void MarkDrawnBefore()
    {
        if (m_BillboardState == 1)
            m_BillboardState = -1;
    }
    // Not drawn in this pass: its meshes go.
    void DropBillboardsIfStale()
    {
        if (m_BillboardState == -1)
            DropBillboards();
    }

private:
    friend class TreeCellWalk;
    friend TreeCell* BuildTreeCells(const TreeField& field, int leafLimit);
    void DropBillboards();

    TreeDatabase* m_Database;
    std::vector<int> m_Indices;
    AABB m_Bounds;
    TreeBillboardMeshes m_Billboards;
    int m_SortedDirection = 0;
    int m_Direction = 0;
    int m_BillboardState = 0;
    Plane m_SplitPlane;
    TreeCell* m_Positive = nullptr;
    TreeCell* m_Negative = nullptr;
};

// Nine directions from a cell towards the camera, by the camera's column and row around the cell.
extern const Vector3f CellDirectionTable[9];

// One pass's walk over the cells: the distances it compares against, and the lists it fills. It sets
// the sqrCameraDistance (the temporary distance) of the trees it hands on or looks at one by one;
// the trees of cells beyond the tree distance or drawn whole keep the value of an earlier pass.
class TreeCellWalk
{
public:
    float sqrTreeDistance = 0.0f;
    float sqrCrossFadeEnd = 0.0f;
    // Trees handed to the culling as meshes.
    std::vector<int> meshTrees;
    // Cells drawn whole as billboards this pass.
    std::vector<TreeCell*> drawnCells;

    void ProcessCell(TreeCell* cell, const Plane planes[6], std::vector<int>& farTrees, const Vector3f& camera,
                     const TreeField& field);
    void PrepareCellBillboards(TreeCell& cell, const TreeField& field);

private:
    static float SetCameraDistance(TreeInstance& tree, const Vector3f& camera, const TreeField& field);
};
