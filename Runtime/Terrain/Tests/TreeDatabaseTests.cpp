// The tree database over a real terrain data: trees placed on the surface, clamped and removed,
// prototypes prepared from prefab game objects with their mesh, renderer and materials, and what
// each change tells the terrain data's users.

#include "TreeFixture.h"

// Changes a terrain's trees or prototypes through the tree database, then checks three results:
// the stored lists, the log, and the messages that reached the terrain's user. The fixture
// supplies the sloped terrain and the prefabs, and UsePrefabs sets and prepares the prototypes in
// one step. ReceivedFlags lists what arrived since TerrainUserProbe::s_Received was last cleared,
// so the clear has to stand after the setup calls and directly before the change under test.
// Instances written straight into GetInstances() skip the height lookup and clamping that AddTree
// does.
TEST_F(TreeDatabaseTest, AnAddedTreeStandsOnTheSurfaceLookedUpBeforeClamping)
{
    Material* bark = Material::CreateWithShader(MakeShader("Bark", ""), 0);
    UsePrefabs({&MakePrefab("Oak", {bark})});
    // Setting the prototypes announces kRebuildAll itself, so the list is emptied before the first
    // AddTree.
    TerrainUserProbe::s_Received.clear();
    Trees().AddTree(Tree(0.25f, 0.9f, 0.5f, 0));
    // Past the far edge the height is the edge's, then x is clamped.
    Trees().AddTree(Tree(1.5f, -3.0f, -0.5f, 0));
    ASSERT_EQ(Trees().GetInstances().size(), 2u);
    // x = 0.25 falls on sample 8 of 0..32, whose height is 8 / 32 = 0.25; the 0.9 passed in as y
    // is dropped.
    EXPECT_NEAR(Trees().GetInstances()[0].position.y, 0.25f, 1e-4f);
    EXPECT_EQ(Trees().GetInstances()[1].position, Vector3f(1.0f, 1.0f, 0.0f));
    EXPECT_EQ(ReceivedFlags(), (std::vector<int>{kTreesChanged, kTreesChanged}));

    // The heights change under the trees: they follow.
    std::vector<float> flat(33 * 33, 0.5f);
    m_Terrain->GetHeightmap().SetHeights(0, 0, 33, 33, flat.data(), false);
    // Cleared after the heights are set, so whatever that call announces is not counted as the
    // recalculation's message.
    TerrainUserProbe::s_Received.clear();
    Trees().RecalculateTreePositions();
    EXPECT_NEAR(Trees().GetInstances()[0].position.y, 0.5f, 1e-4f);
    EXPECT_NEAR(Trees().GetInstances()[1].position.y, 0.5f, 1e-4f);
    EXPECT_EQ(ReceivedFlags(), std::vector<int>{kTreesChanged});
}

// RemoveTrees takes its centre as normalised x and z, and returns how many trees it removed.
TEST_F(TreeDatabaseTest, RemovingTreesCountsTheCircleInclusiveAndAnnouncesOnlyARemoval)
{
    // Two prototypes without prefabs are enough here, because removal compares positions and
    // indices. Preparing them logs missing prefabs, hence the cleared log.
    UsePrefabs({nullptr, nullptr});
    m_Log.Clear();
    // A reference to the live list, not a copy, so the checks below see each removal.
    std::vector<TreeInstance>& trees = Trees().GetInstances();
    trees = {Tree(0.5f, 0, 0.5f, 0), Tree(0.8f, 0, 0.5f, 1), Tree(0.5f, 0, 0.75f, 0), Tree(0.9f, 0, 0.9f, 1)};
    TerrainUserProbe::s_Received.clear();

    // Nothing in reach: 0, the list as it was, no message.
    EXPECT_EQ(Trees().RemoveTrees(Vector2f(0.1f, 0.1f), 0.05f, -1), 0);
    EXPECT_EQ(trees.size(), 4u);
    EXPECT_TRUE(ReceivedFlags().empty());

    // 0.25 from the centre exactly: removed; only prototype 0's.
    EXPECT_EQ(Trees().RemoveTrees(Vector2f(0.5f, 0.5f), 0.25f, 0), 2);
    // The tree at x = 0.8 is 0.3 from the centre and of prototype 1, so it stays. The survivors
    // keep their order.
    ASSERT_EQ(trees.size(), 2u);
    EXPECT_EQ(trees[0].position.x, 0.8f);
    EXPECT_EQ(trees[1].position.x, 0.9f);
    // One message covers both removed trees; the earlier call that removed none added nothing.
    EXPECT_EQ(ReceivedFlags(), std::vector<int>{kTreesChanged});

    // -1 reaches every prototype.
    EXPECT_EQ(Trees().RemoveTrees(Vector2f(0.85f, 0.7f), 0.3f, -1), 2);
    // Both trees lie about 0.206 from (0.85, 0.7), for example the square root of 0.05² + 0.2²,
    // which is inside 0.3.
    EXPECT_TRUE(trees.empty());
}

// A position is clamped to 0..1 on each axis, with NaN becoming 0. For the index the upper bound,
// count - 1, takes precedence: with no prototypes 3 becomes -1 and is not raised to 0, while -1 is
// not above that bound and becomes 0.
TEST_F(TreeDatabaseTest, ValidationClampsPositionsAndIndices)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct
    {
        int prototypes;
        TreeInstance tree;
        Vector3f position;
        int index;
    } cases[] = {
        {2, Tree(-0.5f, 2.0f, 0.5f, 2), Vector3f(0.0f, 1.0f, 0.5f), 1},
        {2, Tree(nan, nan, nan, -4), Vector3f(0.0f, 0.0f, 0.0f), 0},
        {0, Tree(0.5f, 0.5f, 0.5f, 3), Vector3f(0.5f, 0.5f, 0.5f), -1},
        {0, Tree(0.5f, 0.5f, 0.5f, -1), Vector3f(0.5f, 0.5f, 0.5f), 0},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.tree.index);
        Trees().GetTreePrototypes().assign(static_cast<size_t>(row.prototypes), TreePrototype());
        // Assigning to the prototype list directly does not prepare anything, so the prepared list
        // is rebuilt by hand to have the same length. HasPreparedPrototype depends on it.
        Trees().RefreshPrototypes();
        Trees().GetInstances() = {row.tree};
        TerrainUserProbe::s_Received.clear();
        Trees().UpdateTreeInstances();
        EXPECT_EQ(Trees().GetInstances()[0].position, row.position);
        EXPECT_EQ(Trees().GetInstances()[0].index, row.index);
        EXPECT_EQ(ReceivedFlags(), std::vector<int>{kTreesChanged});
        // An index left at -1 names no prepared prototype: readers skip the tree.
        EXPECT_EQ(Trees().HasPreparedPrototype(row.index), row.index >= 0 && row.index < row.prototypes);
    }
}

TEST_F(TreeDatabaseTest, NewPrototypesAnnounceOnlyTheRebuildEvenWhenIndicesAreClamped)
{
    // Index 3 is stored while there are no prototypes, so it is out of range once two are set, and
    // is clamped to 1.
    Trees().GetInstances() = {Tree(0.5f, 0, 0.5f, 3)};
    TerrainUserProbe::s_Received.clear();
    Orvun::GameObject& oak = MakePrefab("Oak", {Material::CreateWithShader(MakeShader("Bark", ""), 0)});
    UsePrefabs({&oak, &oak});
    EXPECT_EQ(Trees().GetInstances()[0].index, 1);
    // The clamping changes an instance, yet no kTreesChanged is sent: the rebuild message has to
    // be enough for users to reload the trees as well.
    EXPECT_EQ(ReceivedFlags(), std::vector<int>{kRebuildAll});
    Trees().RemoveTreePrototype(0);
    EXPECT_TRUE(m_Log.Contains("only implemented in editor"));
    // The call only logs; both prototypes are still there.
    EXPECT_EQ(Trees().GetTreePrototypes().size(), 2u);
}

// Sizes come from the mesh bounds, here the fixture's default box with centre (0.5, 2, -0.25) and
// extent (1, 3, 2): height 2 * 3 = 6 and top 2 + 3 = 5. The materials are copies owned by the
// prepared prototype.
TEST_F(TreeDatabaseTest, APreparedPrototypeHasItsMeshSizesAndMaterialCopies)
{
    Shader* billboard = MakeShader("Hidden/Billboard", "");
    Shader* leaves = MakeShader("Leaves", "_Color (\"c\", Color) = (1,1,1,1) _Cutoff (\"a\", Float) = 0.5",
                                "Dependency \"BillboardShader\" = \"Hidden/Billboard\"");
    Shader* bark = MakeShader("Bark", "");
    Material* leafMaterial = Material::CreateWithShader(leaves, 0);
    leafMaterial->SetColor(FastPropertyName("_Color"), ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    leafMaterial->SetFloat(FastPropertyName("_Cutoff"), 0.25f);
    Material* barkMaterial = Material::CreateWithShader(bark, 0);
    Orvun::GameObject& oak = MakePrefab("Oak", {leafMaterial, barkMaterial});
    m_Log.Clear();
    UsePrefabs({&oak});

    ASSERT_EQ(Trees().GetPrototypes().size(), 1u);
    const PreparedTreePrototype& prepared = Trees().GetPrototypes()[0];
    EXPECT_EQ(prepared.prefab.GetInstanceID(), oak.GetInstanceID());
    EXPECT_NE(prepared.mesh.Get(), nullptr);
    EXPECT_FLOAT_EQ(prepared.height, 6.0f);
    EXPECT_FLOAT_EQ(prepared.top, 5.0f);
    // Bounds x -0.5..1.5, z -2.25..1.75: the largest reach is 2.25.
    EXPECT_FLOAT_EQ(prepared.billboardWidth, 1.9f * 2.25f);
    EXPECT_FLOAT_EQ(prepared.billboardAspect, 1.9f * 2.25f / 6.0f);
    EXPECT_FLOAT_EQ(prepared.bendFactor, 0.5f);
    // One value per material, 0.5 / _Cutoff: 0.5 / 0.25 = 2 for the leaves, and 1 for the bark,
    // whose shader has no _Cutoff.
    EXPECT_EQ(prepared.halfOverCutoff, (std::vector<float>{2.0f, 1.0f}));
    ASSERT_EQ(prepared.sourceColors.size(), 2u);
    EXPECT_EQ(prepared.sourceColors[0], ColorRGBA(0.2f, 0.4f, 0.6f, 1.0f));
    // The bark's shader has no _Color, so white stands in.
    EXPECT_EQ(prepared.sourceColors[1], ColorRGBA(1.0f, 1.0f, 1.0f, 1.0f));
    ASSERT_EQ(prepared.materials.size(), 2u);
    ASSERT_EQ(prepared.billboardMaterials.size(), 2u);
    EXPECT_NE(prepared.materials[0].Get(), leafMaterial) << "a copy";
    EXPECT_EQ(prepared.materials[0]->GetShader(), leaves);
    // The leaves' shader names its billboard shader in a Dependency line, and the billboard copy
    // uses that one.
    EXPECT_EQ(prepared.billboardMaterials[0]->GetShader(), billboard);
    EXPECT_EQ(prepared.billboardMaterials[1]->GetShader(), bark) << "no billboard shader: its own";
    EXPECT_EQ(m_Log.Count("The tree Oak must use the Nature/Soft Occlusion shader. Otherwise billboarding/lighting "
                          "will not work correctly."),
              1)
        << m_Log.AllText();

    // A rebuild destroys the copies it made.
    const int copy = prepared.materials[0]->GetInstanceID();
    // The rebuild replaces the prepared entries, so the copy is followed by its instance ID and
    // the reference taken above is not read again.
    Trees().RefreshPrototypes();
    EXPECT_EQ(Object::IDToPointer(copy), nullptr);
}

TEST_F(TreeDatabaseTest, ACopyDeletedBeforeItsTerrainIsNeitherUsedNorDeletedAgain)
{
    Shader* bark = MakeShader("Bark", "");
    Orvun::GameObject& oak = MakePrefab("Oak", {Material::CreateWithShader(bark, 0)});
    UsePrefabs({&oak});
    ASSERT_EQ(Trees().GetPrototypes().size(), 1u);
    const PreparedTreePrototype& prepared = Trees().GetPrototypes()[0];
    ASSERT_NE(prepared.materials[0].Get(), nullptr);

    // As an unload of every object may, in any order.
    DestroyAndDeleteObject(prepared.materials[0].Get());
    DestroyAndDeleteObject(prepared.billboardMaterials[0].Get());
    // The handle finds its object by instance ID, so it reads as null once the object is gone
    // instead of keeping a stale pointer.
    EXPECT_EQ(prepared.materials[0].Get(), nullptr);
    EXPECT_EQ(prepared.billboardMaterials[0].Get(), nullptr);
    Trees().RefreshPrototypes();
    // Read afresh through Trees(), because the rebuild replaced the entry that the reference above
    // was bound to.
    EXPECT_NE(Trees().GetPrototypes()[0].materials[0].Get(), nullptr) << "the rebuild makes new copies";
}

// Three failures: no prefab, a prefab without mesh and renderer, and a prefab with one of its two
// materials missing. Each keeps its slot with default sizes and no materials, so the indices of
// the other prototypes do not shift.
TEST_F(TreeDatabaseTest, PrototypesThatCannotBePreparedKeepThePlaceholder)
{
    Material* bark = Material::CreateWithShader(MakeShader("Bark", ""), 0);
    Orvun::GameObject* bare = Orvun::CreateGameObject("Bare", "Transform", nullptr);
    Orvun::GameObject& holed = MakePrefab("Holed", {bark, nullptr});
    // The missing-prefab message names the terrain asset, since there is no prefab name to give.
    m_Terrain->SetName("Forest");
    m_Log.Clear();
    UsePrefabs({nullptr, bare, &holed});
    ASSERT_EQ(Trees().GetPrototypes().size(), 3u);
    for (const PreparedTreePrototype& prepared : Trees().GetPrototypes())
    {
        EXPECT_TRUE(prepared.materials.empty());
        EXPECT_TRUE(prepared.billboardMaterials.empty());
        EXPECT_EQ(prepared.height, 1.0f);
        EXPECT_EQ(prepared.billboardWidth, 1.0f);
    }
    EXPECT_EQ(m_Log.Count("A tree couldn't be loaded because the prefab is missing.\nPlease select any instance of the "
                          "Forest asset in a scene and make it reference only tree prefabs that exist."),
              1)
        << m_Log.AllText();
    EXPECT_EQ(m_Log.Count("The tree Bare couldn't be instanced because the prefab contains no valid mesh renderer"), 1);
    EXPECT_EQ(m_Log.Count("The tree Holed couldn't be instanced because one of the materials is missing"), 1);
    // One message for each prototype and nothing else.
    EXPECT_EQ(m_Log.Entries().size(), 3u) << m_Log.AllText();
}

TEST_F(TreeDatabaseTest, TheTerrainInstanceAddsAndRemovesTreesOfItsData)
{
    Orvun::GameObject* owner = Orvun::CreateGameObject("Terrain", "Transform", nullptr);
    TerrainInstance instance(owner);
    instance.m_TerrainData = PPtr<TerrainData>(m_Terrain);
    // A tree can be added for a prototype with no prefab, as placing it needs just the surface
    // height.
    UsePrefabs({nullptr});
    instance.AddTreeInstance(Tree(0.5f, 0.0f, 0.5f, 0));
    instance.AddTreeInstance(Tree(0.75f, 0.0f, 0.5f, 0));
    ASSERT_EQ(Trees().GetInstances().size(), 2u);
    EXPECT_NEAR(Trees().GetInstances()[1].position.y, 0.75f, 1e-4f);
    instance.RemoveTrees(Vector2f(0.5f, 0.5f), 0.1f, -1);
    ASSERT_EQ(Trees().GetInstances().size(), 1u);
    // The first tree is at the centre and goes; the second is 0.25 away, outside the radius of
    // 0.1.
    EXPECT_EQ(Trees().GetInstances()[0].position.x, 0.75f);
}
