// The tree cells over a real tree database: how the partition splits and takes new trees, what a
// pass's walk hands out as mesh trees, far trees and billboard cells, and the billboard meshes'
// vertices, bounds and back-to-front quads.

#include <memory>
#include <random>
#include <set>

#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Objects/ClassIDs.h"
#include "Runtime/Terrain/TreeCell.h"
#include "TreeFixture.h"

namespace
{
// Bounds centre (0, 2, 0), extent (1, 2, 1): height 4, top 4, billboard width 1.9.
const AABB kTreeBounds(Vector3f(0, 2, 0), Vector3f(1, 2, 1));

// Planes that keep everything: a frustum of far walls.
void OpenFrustum(Plane planes[6])
{
    const Vector3f normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (int i = 0; i < 6; ++i)
        planes[i] = Plane(normals[i], 1e6f);
}

void CollectLeaves(const TreeCell* cell, std::vector<const TreeCell*>& leaves)
{
    if (!cell)
        return;
    if (cell->IsLeaf())
        leaves.push_back(cell);
    CollectLeaves(cell->GetPositive(), leaves);
    CollectLeaves(cell->GetNegative(), leaves);
}
}  // namespace

class TreeCellTest : public TreeDatabaseTest
{
protected:
    void SetUp() override
    {
        TreeDatabaseTest::SetUp();
        Material* bark = Material::CreateWithShader(MakeShader("Bark", ""), 0);
        UsePrefabs({&MakePrefab("Oak", {bark}, kTreeBounds)});
        m_Field.database = &Trees();
        m_Field.position = Vector3f(100, 10, 200);
        m_Field.size = m_Terrain->GetHeightmap().GetSize();
        m_Field.areas = &m_Areas;
        m_Log.Clear();
    }

    void Place(float x, float z, int index = 0, float scale = 1.0f)
    {
        TreeInstance tree = Tree(x, 0.0f, z, index);
        tree.widthScale = tree.heightScale = scale;
        Trees().GetInstances().push_back(tree);
    }

    std::vector<Rectf> m_Areas{Rectf(0.25f, 0, 0.5f, 1)};
    TreeField m_Field;
};

TEST_F(TreeCellTest, SpreadTreesEndInLeavesOfAtMostTheLimitAndTreesOnOneSpotStayTogether)
{
    std::mt19937 random(29);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 1000; ++i)
        Place(unit(random), unit(random));
    std::unique_ptr<TreeCell> root(BuildTreeCells(m_Field, 500));
    std::vector<const TreeCell*> leaves;
    CollectLeaves(root.get(), leaves);
    EXPECT_GT(leaves.size(), 1u);
    std::set<int> seen;
    for (const TreeCell* leaf : leaves)
    {
        EXPECT_LE(leaf->GetIndices().size(), 500u);
        for (int index : leaf->GetIndices())
        {
            EXPECT_TRUE(seen.insert(index).second) << index;
            // Every tree is on its leaf's side of each split and inside its leaf's box.
            AABB box;
            ASSERT_TRUE(m_Field.WorldBox(index, box));
            const Vector3f low = leaf->GetBounds().GetMin(), high = leaf->GetBounds().GetMax();
            EXPECT_TRUE(box.GetMin().x >= low.x - 1e-3f && box.GetMax().x <= high.x + 1e-3f);
            EXPECT_TRUE(box.GetMin().z >= low.z - 1e-3f && box.GetMax().z <= high.z + 1e-3f);
        }
    }
    EXPECT_EQ(1000u, seen.size());
    // The root's box is every tree's: the trees' own height 4 above the terrain's base.
    EXPECT_NEAR(root->GetBounds().GetMax().y, 10.0f + 4.0f, 1e-4f);

    Trees().GetInstances().clear();
    for (int i = 0; i < 501; ++i)
        Place(0.5f, 0.5f);
    root.reset(BuildTreeCells(m_Field, 500));
    EXPECT_TRUE(root->IsLeaf());
    EXPECT_EQ(501u, root->GetIndices().size());
}

TEST_F(TreeCellTest, InsertingTakesALeafUpToTwiceTheLimitThenAsksForARebuild)
{
    for (int i = 0; i < 999; ++i)
        Place(0.5f, 0.5f);
    std::unique_ptr<TreeCell> root(BuildTreeCells(m_Field, 500));
    Place(0.5f, 0.5f);
    EXPECT_TRUE(root->InsertTree(m_Field, 500));
    EXPECT_EQ(1000u, root->GetIndices().size());
    EXPECT_EQ(999, root->GetIndices().back());
    EXPECT_EQ(-1, root->GetSortedDirection());
    Place(0.5f, 0.5f);
    EXPECT_FALSE(root->InsertTree(m_Field, 500));
    EXPECT_EQ(1000u, root->GetIndices().size());
}

TEST_F(TreeCellTest, AnInsertedTreeGoesDownItsSideOfTheSplitAndGrowsTheBoxesOnTheWay)
{
    Place(0.1f, 0.5f);
    Place(0.9f, 0.5f);
    std::unique_ptr<TreeCell> root(BuildTreeCells(m_Field, 1));
    ASSERT_FALSE(root->IsLeaf());
    Place(0.95f, 0.9f);
    EXPECT_TRUE(root->InsertTree(m_Field, 1));
    EXPECT_EQ((std::vector<int>{1, 2}), root->GetPositive()->GetIndices());
    AABB box;
    m_Field.WorldBox(2, box);
    EXPECT_FLOAT_EQ(box.GetMax().z, root->GetBounds().GetMax().z);
    EXPECT_FLOAT_EQ(box.GetMax().z, root->GetPositive()->GetBounds().GetMax().z);
}

TEST_F(TreeCellTest, TreesNearTheCameraAreMeshesUpToExactlyTheCrossFadeEndAndFartherOnesBillboards)
{
    // One leaf along x; the camera at the first tree.
    for (float x : {0.0f, 0.25f, 0.5f, 0.75f})
        Place(x, 0.5f);
    std::unique_ptr<TreeCell> root(BuildTreeCells(m_Field, 500));
    const Vector3f camera = m_Field.Base(Trees().GetInstances()[0]);
    Plane planes[6];
    OpenFrustum(planes);
    TreeCellWalk walk;
    walk.sqrTreeDistance = 40.0f * 40.0f;
    walk.sqrCrossFadeEnd = 16.0f * 16.0f;  // the second tree stands exactly there
    std::vector<int> far;
    walk.ProcessCell(root.get(), planes, far, camera, m_Field);
    EXPECT_EQ((std::vector<int>{0, 1}), walk.meshTrees);
    // 32 m is a billboard; 48 m is past the tree distance.
    EXPECT_EQ(std::vector<int>{2}, far);
    EXPECT_TRUE(walk.drawnCells.empty());
}

TEST_F(TreeCellTest, OutsideTheFrustumALeafGivesAllItsTreesAndAnInnerCellNone)
{
    for (float x : {0.0f, 0.9f})
        Place(x, 0.5f);
    Plane planes[6];
    OpenFrustum(planes);
    // Only x below 50 is seen: nothing of the terrain, which starts at 100.
    planes[0] = Plane(Vector3f(-1, 0, 0), 50.0f);
    const Vector3f camera(100, 10, 232);
    TreeCellWalk walk;
    walk.sqrTreeDistance = 10.0f * 10.0f;  // the leaf is near, its second tree is not
    walk.sqrCrossFadeEnd = 5.0f * 5.0f;
    std::vector<int> far;
    std::unique_ptr<TreeCell> leaf(BuildTreeCells(m_Field, 500));
    walk.ProcessCell(leaf.get(), planes, far, camera, m_Field);
    EXPECT_EQ((std::vector<int>{0, 1}), walk.meshTrees);

    walk.meshTrees.clear();
    std::unique_ptr<TreeCell> inner(BuildTreeCells(m_Field, 1));
    ASSERT_FALSE(inner->IsLeaf());
    walk.ProcessCell(inner.get(), planes, far, camera, m_Field);
    EXPECT_TRUE(walk.meshTrees.empty());
    EXPECT_TRUE(far.empty());
}

TEST_F(TreeCellTest, AFarCellIsOneMeshOrderedBackToFrontForEachDirectionAndGoesWhenNotDrawn)
{
    for (float x : {0.5f, 0.1f, 0.3f})
        Place(x, 0.5f);
    std::unique_ptr<TreeCell> root(BuildTreeCells(m_Field, 500));
    Plane planes[6];
    OpenFrustum(planes);
    TreeCellWalk walk;
    walk.sqrTreeDistance = 1000.0f * 1000.0f;
    walk.sqrCrossFadeEnd = 10.0f * 10.0f;
    std::vector<int> far;
    struct Case
    {
        Vector3f camera;
        int direction;
        std::vector<uint32_t> quads;  // first vertex of each quad, in draw order
    };
    // From +x the smallest x is farthest; from -x the largest; from +z the row is level.
    const Case cases[] = {
        {Vector3f(300, 10, 232), 5, {4, 8, 0}},
        {Vector3f(0, 10, 232), 3, {0, 8, 4}},
    };
    for (const Case& c : cases)
    {
        walk.drawnCells.clear();
        walk.ProcessCell(root.get(), planes, far, c.camera, m_Field);
        ASSERT_EQ(std::vector<TreeCell*>{root.get()}, walk.drawnCells);
        EXPECT_EQ(c.direction, root->GetSortedDirection());
        ASSERT_EQ(1u, root->GetBillboards().GetMeshes().size());
        Mesh& mesh = *root->GetBillboards().GetMeshes()[0];
        std::vector<int32_t> indices;
        mesh.GetSubMeshIndices(0, indices);
        ASSERT_EQ(18u, indices.size());
        for (size_t q = 0; q < 3; ++q)
        {
            const int32_t v = int32_t(c.quads[q]);
            EXPECT_EQ((std::vector<int32_t>{v, v + 1, v + 2, v + 2, v + 1, v + 3}),
                      std::vector<int32_t>(indices.begin() + long(q * 6), indices.begin() + long(q * 6 + 6)));
        }
    }
    EXPECT_TRUE(far.empty());
    EXPECT_TRUE(walk.meshTrees.empty());

    // The next pass does not reach the cell (the camera has come near): its mesh goes.
    const int first = root->GetBillboards().GetMeshes()[0]->GetInstanceID();
    root->MarkDrawnBefore();
    walk.drawnCells.clear();
    const Vector3f near(132, 10, 232);
    walk.ProcessCell(root.get(), planes, far, near, m_Field);
    EXPECT_TRUE(walk.drawnCells.empty());
    root->DropBillboardsIfStale();
    EXPECT_TRUE(root->GetBillboards().IsEmpty());
    EXPECT_EQ(0, root->GetBillboardState());

    // Far again: a new mesh, ordered anew though the direction is the one last sorted for.
    walk.drawnCells.clear();
    walk.ProcessCell(root.get(), planes, far, cases[1].camera, m_Field);
    ASSERT_EQ(1u, root->GetBillboards().GetMeshes().size());
    EXPECT_NE(first, root->GetBillboards().GetMeshes()[0]->GetInstanceID());
    EXPECT_EQ(3, root->GetSortedDirection());
    EXPECT_EQ(18u, root->GetBillboards().GetMeshes()[0]->GetIndexBufferSize() / 2);
}

TEST_F(TreeCellTest, BillboardVerticesCarryTheBaseTheStripTheSizesAndTheLitColour)
{
    Place(0.5f, 0.25f, 0, 2.0f);
    TreeInstance& tree = Trees().GetInstances()[0];
    tree.color = ColorRGBABytes(255, 128, 0, 255);
    tree.lightmapColor = ColorRGBABytes(128, 255, 255, 0);
    // Outside the prepared list: a quad of no size, left out of the bounds.
    Place(0.0f, 0.0f, 7);
    Mesh* mesh = static_cast<Mesh*>(CreateObjectFromClassId(ClassID::Mesh, 0, kMemTerrain, kCreateObjectDefault));
    mesh->ResetDefaults();
    const int trees[] = {0, 1};
    BuildBillboardMesh(*mesh, m_Field, trees, 2, true);
    ASSERT_EQ(8u, mesh->GetVertexCount());
    EXPECT_EQ(32u, mesh->GetVertexData().GetChannelStride(kShaderChannelVertex));
    std::vector<Vector3f> positions(8);
    std::vector<Vector2f> uv0(8), uv1(8);
    std::vector<ColorRGBABytes> colors(8);
    mesh->GetVertices(positions.data());
    mesh->GetUv(0, uv0.data());
    mesh->GetUv(1, uv1.data());
    mesh->GetColors32(colors.data());
    // H = 4, T = 4, W = 1.9, S = 4, scales 2.
    const Vector3f base(132, 10, 216);
    const Vector2f expected0[4] = {{0.25f, -4}, {0.75f, -4}, {0.25f, 4}, {0.75f, 4}};
    const Vector2f expected1[4] = {{-1.9f, 0}, {1.9f, 0}, {-1.9f, 8}, {1.9f, 8}};
    for (int v = 0; v < 4; ++v)
    {
        EXPECT_EQ(base, positions[size_t(v)]);
        EXPECT_NEAR(expected0[v].x, uv0[size_t(v)].x, 1e-5f);
        EXPECT_NEAR(expected0[v].y, uv0[size_t(v)].y, 1e-5f);
        EXPECT_NEAR(expected1[v].x, uv1[size_t(v)].x, 1e-5f);
        EXPECT_NEAR(expected1[v].y, uv1[size_t(v)].y, 1e-5f);
        EXPECT_EQ((ColorRGBABytes(128, 128, 0, 0).GetUInt32()), colors[size_t(v)].GetUInt32());
        EXPECT_EQ(0.0f, uv1[size_t(v) + 4].x);
        EXPECT_EQ(0u, colors[size_t(v) + 4].GetUInt32());
    }
    EXPECT_EQ(AABB(Vector3f(132, 14, 216), Vector3f(1.9f, 4, 1.9f)), mesh->GetBounds());
    std::vector<int32_t> indices;
    mesh->GetSubMeshIndices(0, indices);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}), indices);
    DestroyAndDeleteObject(mesh);
}

TEST_F(TreeCellTest, MoreTreesThanSixteenBitIndicesReachTakeASecondMesh)
{
    std::vector<int> trees(16385);
    for (int i = 0; i < 16385; ++i)
    {
        Place(i / 16385.0f, 0.5f);
        trees[size_t(i)] = i;
    }
    TreeBillboardMeshes meshes;
    meshes.Build(m_Field, trees, true, true);
    ASSERT_EQ(2u, meshes.GetMeshes().size());
    EXPECT_EQ(65536u, meshes.GetMeshes()[0]->GetVertexCount());
    EXPECT_EQ(4u, meshes.GetMeshes()[1]->GetVertexCount());
    std::vector<int32_t> indices;
    meshes.GetMeshes()[0]->GetSubMeshIndices(0, indices);
    ASSERT_EQ(16384u * 6, indices.size());
    EXPECT_EQ(65535, indices.back());
    // The second mesh's tree is the last of the list.
    std::vector<Vector3f> positions(4);
    meshes.GetMeshes()[1]->GetVertices(positions.data());
    EXPECT_EQ(m_Field.Base(Trees().GetInstances()[16384]), positions[0]);

    trees.resize(3);
    meshes.Build(m_Field, trees, true, true);
    EXPECT_EQ(1u, meshes.GetMeshes().size());
    EXPECT_EQ(12u, meshes.GetMeshes()[0]->GetVertexCount());
}
