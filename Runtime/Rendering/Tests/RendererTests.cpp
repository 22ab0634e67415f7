/*
 * Exercises mesh renderers from creation to drawing: scene membership, visibility messages,
 * material and subset slots, sorting, bounds, stored fields, the mesh filter link, scaled copies,
 * batching and lightmap merging. A typical test builds an object with NewMeshRenderer, changes it,
 * and lets UpdateAllRenderers or GetWorldAABB bring derived state up to date before reading it.
 * Batching tests hand rows of renderers to RenderMultiple and tell batched from single draws by
 * the recording buffer that received them: the device's dynamic one or the mesh's own.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Core/Serialize/TypeTree.h"
#include "Runtime/Core/Serialize/TypeTreeTransfer.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/MaterialPropertyBlock.h"
#include "Runtime/Graphics/Testing/RecordingGfxDevice.h"
#include "Runtime/Graphics/VertexChannelBindings.h"
#include "Runtime/Loading/UnloadUnusedAssets.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/MessageRegistry.h"
#include "Runtime/Objects/Messages.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/LoadAwakeQueue.h"
#include "Runtime/Objects/TagManager.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/LightmapMerge.h"
#include "Runtime/Rendering/MeshFilter.h"
#include "Runtime/Rendering/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderClasses.h"

namespace
{
TEST_F(RendererTest, DisabledAndEnabledInOneFrameIsInTheSceneOnceAfterThePendingUpdate)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    UpdateAllRenderers();
    ASSERT_TRUE(renderer.IsInScene());

    // The two directions differ: disabling takes the node out at once, while enabling just queues
    // the renderer, so it stays out of the scene until the next UpdateAllRenderers.
    renderer.SetEnabled(false);
    EXPECT_FALSE(renderer.IsInScene());
    renderer.SetEnabled(true);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_TRUE(renderer.IsPendingUpdate());
    UpdateAllRenderers();
    // The count would catch a second node added for the same renderer; the handle lookup would
    // catch a handle still pointing at the node from before the disable.
    EXPECT_EQ(1, CountSceneNodesOf(renderer));
    EXPECT_EQ(&renderer, GetRendererScene().GetNode(renderer.GetSceneHandle()).renderer);
}

TEST_F(RendererTest, DisablingAVisibleRendererSendsOnBecameInvisibleAtOnce)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    Camera& camera = NewCamera("eye");
    UpdateAllRenderers();
    CullResults results;
    // Culling is what sends OnBecameVisible, so the renderer has to be in the scene and seen by a
    // camera before there is any visibility to lose.
    camera.Cull(results);
    ASSERT_EQ(std::vector<std::string>{"rock:OnBecameVisible"}, RenderLog());
    ASSERT_TRUE(renderer.IsVisibleInScene());

    // No further frame or cull runs after this call, so the second message can come from nowhere
    // but SetEnabled itself.
    renderer.SetEnabled(false);
    EXPECT_EQ((std::vector<std::string>{"rock:OnBecameVisible", "rock:OnBecameInvisible"}), RenderLog());
    EXPECT_FALSE(renderer.IsVisibleInScene());
}

// The forward loop reads the layer and the batchable part from the node, not the renderer.
TEST_F(RendererTest, AVisibleNodeKeepsItsRenderersLayerAndBatchablePart)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    // Set before the update that puts the renderer in the scene, so this covers the layer a node
    // receives on insertion, not a later change of layer.
    renderer.GetGameObject()->SetLayer(5);
    Camera& camera = NewCamera("eye");
    UpdateAllRenderers();
    CullResults results;
    camera.Cull(results);
    ASSERT_EQ(1u, results.nodes.size());
    EXPECT_EQ(5, results.nodes[0].layer);
    // Checked for null first, because two null pointers would make the comparison below pass
    // without proving anything.
    ASSERT_NE(nullptr, renderer.AsBatchable());
    EXPECT_EQ(renderer.AsBatchable(), results.nodes[0].batchable);
}

TEST_F(RendererTest, DeactivatingTheGameObjectLeavesTheSceneAndTheQueue)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    UpdateAllRenderers();
    // Deactivation must clear both places: a node left in the scene would still be culled, and a
    // leftover queue entry would put the inactive renderer back at the next update.
    renderer.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_FALSE(renderer.IsInScene());
    EXPECT_FALSE(renderer.IsPendingUpdate());
    renderer.GetGameObject()->Activate();
    UpdateAllRenderers();
    EXPECT_EQ(1, CountSceneNodesOf(renderer));
}

TEST_F(RendererTest, ReadingTheMaterialTwiceCopiesTheSharedOneOnceIntoSlotZero)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    // Starts from no slots at all, so asking for slot 0 has to create it.
    renderer.SetMaterialCount(0);
    Orvun::Material& shared = *Create<Orvun::Material>();
    shared.SetName("Stone");

    // An empty slot array grows to one slot, holding the default material's copy.
    Orvun::Material* first = renderer.GetAndAssignInstantiatedMaterial(0, true);
    ASSERT_TRUE(first);
    EXPECT_EQ(1, renderer.MaterialCount());
    EXPECT_EQ(first->GetInstanceID(), renderer.MaterialAt(0).GetInstanceID());

    // Replaces the instance made above with a material the renderer does not own, so the next
    // request has to copy again rather than hand out the shared one.
    renderer.SetMaterial(PPtr<Orvun::Material>(shared.GetInstanceID()), 0);
    Orvun::Material* copy = renderer.GetAndAssignInstantiatedMaterial(0, true);
    ASSERT_TRUE(copy);
    EXPECT_NE(&shared, copy);
    EXPECT_STREQ("Stone (Instance)", copy->GetName());
    // The first request stored its copy in the slot, so the second finds an instance there and
    // returns the same pointer. Copying again would lose changes a caller made to the first copy.
    EXPECT_EQ(copy, renderer.GetAndAssignInstantiatedMaterial(0, true));
    EXPECT_EQ(copy->GetInstanceID(), renderer.MaterialAt(0).GetInstanceID());
    EXPECT_EQ(1, renderer.MaterialCount());
}

TEST_F(RendererTest, SubsetIndicesFollowTheMaterialSlots)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    renderer.SetMaterialCount(3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, renderer.SubsetIndexForMaterial(i));
    // Slots without an index of their own draw the subset of the same number, so storing 7 for
    // slot 2 gives 0, 1, 7.
    renderer.SetSubsetIndex(2, 7);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 7}), renderer.GetSubsetIndices());

    // Shrinking to two slots drops the 7 for good: growing to four afterwards fills the new places
    // with their own numbers, 2 and 3, rather than bringing it back.
    renderer.SetMaterialCount(2);
    EXPECT_EQ((std::vector<UInt32>{0, 1}), renderer.GetSubsetIndices());
    renderer.SetMaterialCount(4);
    EXPECT_EQ((std::vector<UInt32>{0, 1, 2, 3}), renderer.GetSubsetIndices());
    // An empty array is valid and means that each material draws the subset of its own number, so
    // material 3 still maps to subset 3.
    renderer.ClearSubsetIndices();
    EXPECT_TRUE(renderer.GetSubsetIndices().empty());
    EXPECT_EQ(3, renderer.SubsetIndexForMaterial(3));
}

TEST_F(RendererTest, SortingKeyHoldsTheOrderAboveTheLayer)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    // The order fills the upper half of the key: 3 << 16 is 0x00030000. The lower half is zero
    // here because the renderer is still in sorting layer value 0.
    renderer.SetSortingOrder(3);
    EXPECT_EQ(0x00030000u, renderer.GetSortingKey());

    // Orders keep their low 16 bits.
    renderer.SetSortingOrder(70000);
    // 70000 - 65536 = 4464, which is below 32768 and so stays positive as a signed 16-bit value.
    EXPECT_EQ(4464, renderer.GetSortingOrder());
    EXPECT_EQ(uint32_t(4464) << 16, renderer.GetSortingKey());
}

TEST_F(RendererTest, SortingLayerNames)
{
    // Layer names are looked up in the tag manager, so one is installed in its slot and given its
    // initial layers before any name is read or set.
    Install<TagManager>(kTagManagerSlot).ResetSortingLayers();
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    // The default layer is value 0, which reads as no name even though the layer has one.
    EXPECT_EQ("", renderer.GetSortingLayerName());
    EXPECT_EQ(0, renderer.GetSortingLayerID());
    // An unknown name raises no error here and leaves the renderer at value 0, the layer it was
    // already in.
    renderer.SetSortingLayerName("Nowhere");
    EXPECT_EQ(0, renderer.GetSortingLayerValue());
    renderer.SetSortingLayerName("Default");
    EXPECT_EQ(0, renderer.GetSortingLayerValue());
}

// Non-uniform scale is taken out of the world matrix and put into the local bounds; uniform scale
// stays in the matrix. The quad's own extent is (0.5, 0.5, 0), so both routes must end in the
// correctly scaled world bounds.
TEST_F(RendererTest, NonUniformScaleDrawsWithoutScaleAndScalesTheLocalBounds)
{
    Mesh& mesh = Quad();
    MeshRenderer& renderer = NewMeshRenderer("rock", &mesh, Vector3f(1, 2, 3));
    Transform& transform = *renderer.GetGameObject()->GetTransform();

    transform.SetLocalScale(Vector3f(2, 1, 1));
    // Called for its side effect: it refreshes the cached transform type, matrix and local bounds
    // after the scale change. The getters below read that cache.
    renderer.GetWorldAABB();
    EXPECT_TRUE(renderer.GetTransformType() & kNonUniformScaleTransform);
    EXPECT_EQ(Vector3f(1, 1, 1), Vector3f(Magnitude(renderer.GetWorldMatrix().GetAxisX()),
                                          Magnitude(renderer.GetWorldMatrix().GetAxisY()),
                                          Magnitude(renderer.GetWorldMatrix().GetAxisZ())));
    // 0.5 * 2 = 1 along x and 0.5 * 1 along y. The world extent is the same, since the matrix no
    // longer scales and the object is not rotated.
    EXPECT_EQ(Vector3f(1, 0.5f, 0), renderer.GetLocalAABB().m_Extent);
    EXPECT_EQ(Vector3f(1, 0.5f, 0), renderer.GetWorldAABB().m_Extent);

    // With a uniform scale of 2 the matrix axes have length 2 and the inverse scale is 1 / 2. The
    // local extent goes back to the mesh's 0.5, and the world extent becomes 0.5 * 2 = 1.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    renderer.GetWorldAABB();
    EXPECT_EQ(kUniformScaleTransform, renderer.GetTransformType());
    EXPECT_FLOAT_EQ(2.0f, Magnitude(renderer.GetWorldMatrix().GetAxisX()));
    EXPECT_FLOAT_EQ(0.5f, renderer.GetInverseScale());
    EXPECT_EQ(Vector3f(0.5f, 0.5f, 0), renderer.GetLocalAABB().m_Extent);
    EXPECT_EQ(Vector3f(1, 1, 0), renderer.GetWorldAABB().m_Extent);
}

TEST_F(RendererTest, WorldBoundsFallBackToTheMeshFilterWhenTheRendererIsHidden)
{
    Mesh& mesh = Quad();
    MeshRenderer& renderer = NewMeshRenderer("rock", &mesh, Vector3f(0, 0, 5));
    renderer.SetVisible(false);
    // An extent of 3 is unlike the quad's original 0.5, so the result below shows that the mesh's
    // current bounds were used, moved to the object's position.
    mesh.SetBounds(AABB(Vector3f::zero, Vector3f(3, 3, 3)));
    AABB bounds;
    ASSERT_TRUE(CalculateWorldAABB(*renderer.GetGameObject(), bounds));
    EXPECT_EQ(Vector3f(0, 0, 5), bounds.m_Center);
    EXPECT_EQ(Vector3f(3, 3, 3), bounds.m_Extent);

    Orvun::GameObject& empty = NewGameObject("empty");
    // The variable still holds the extent of 3 from the call above, so the zero below shows that
    // the function also writes its output when it returns false.
    EXPECT_FALSE(CalculateWorldAABB(empty, bounds));
    EXPECT_EQ(Vector3f::zero, bounds.m_Extent);
}

// Pins the stored layout: names, types, order and flags together describe how the fields are laid
// out in a file, so reordering or inserting a field in the renderer must fail here.
TEST_F(RendererTest, StoredFieldsInOrderWithTheirMetaFlags)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    TypeTree tree;
    TypeTreeTransfer transfer(tree, 0, &renderer, sizeof(MeshRenderer));
    renderer.BuildTypeTree(transfer);
    struct Expected
    {
        const char* name;
        const char* type;
        int metaFlags;
    };
    const Expected fields[] = {
        {"m_Enabled", "bool", 0x1},
        {"m_CastShadows", "bool", 0},
        {"m_ReceiveShadows", "bool", 0},
        {"m_LightmapIndex", "UInt8", 0x800001},
        {"m_LightmapTilingOffset", "Vector4f", 0x800001},
        {"m_Materials", "vector", 0},
        {"m_SubsetIndices", "vector", 0x1},
        {"m_StaticBatchRoot", "PPtr<Transform>", 0x1},
        {"m_UseLightProbes", "bool", kMetaFlagAlignBytes},
        {"m_LightProbeAnchor", "PPtr<Transform>", kMetaFlagAlignBytes},
        {"m_SortingLayer", "SInt16", 0x1},
        {"m_SortingOrder", "SInt16", 0x1},
    };
    // After the component's own fields.
    size_t first = 0;
    // Skips the inherited fields. If m_Enabled is missing, the index ends at the child count and
    // the size check below fails, so the loop further down never reads past the end.
    while (first < tree.m_Children.size() && tree.m_Children[first]->m_Name != "m_Enabled")
        ++first;
    ASSERT_EQ(first + std::size(fields), tree.m_Children.size());
    for (size_t i = 0; i < std::size(fields); ++i)
    {
        const TypeTree& node = *tree.m_Children[first + i];
        SCOPED_TRACE(fields[i].name);
        EXPECT_EQ(fields[i].name, node.m_Name);
        EXPECT_EQ(fields[i].type, node.m_Type);
        // The child-aligned flag is masked out before comparing, so the table above lists the
        // field's other flags and need not track the alignment of nested nodes.
        EXPECT_EQ(fields[i].metaFlags, node.m_MetaFlag & ~kMetaFlagAnyChildAligned);
    }
}

TEST_F(RendererTest, PropertyBlockRoundTripsAndHashes)
{
    MeshRenderer& renderer = NewMeshRenderer("rock", &Quad());
    MaterialPropertyBlock block;
    block.AddPropertyVector(7, Vector4f(1, 2, 3, 4));
    block.AddPropertyTexture(9, 2, TextureID(42));
    renderer.SetPropertyBlock(block);
    // The hash doubles as a presence test: non-zero while a block is set and 0 once it is cleared.
    EXPECT_NE(0u, renderer.GetCustomPropertiesHash());

    MaterialPropertyBlock out;
    renderer.GetPropertyBlock(out);
    ASSERT_TRUE(out.FindVector(7));
    EXPECT_EQ(3.0f, out.FindVector(7)[2]);
    EXPECT_EQ(TextureID(42), out.FindTexture(9));

    renderer.ClearPropertyBlock();
    EXPECT_EQ(0u, renderer.GetCustomPropertiesHash());
    // The variable still holds the vector and texture read earlier, so reading from a renderer
    // without a block has to empty it, not leave it untouched.
    renderer.GetPropertyBlock(out);
    EXPECT_TRUE(out.IsEmpty());
}

// Mesh filter.

TEST_F(RendererTest, ARendererAddedAfterTheFilterReceivesItsMesh)
{
    Mesh& mesh = Quad();
    Orvun::GameObject& gameObject = NewGameObject("rock");
    MeshFilter& filter = *static_cast<MeshFilter*>(AddComponent(gameObject, MeshFilter::kClassID));
    // No renderer exists yet, so the mesh has to be kept by the filter and passed on when the
    // renderer is added.
    filter.SetSharedMeshObject(&mesh);
    EXPECT_EQ(&mesh, filter.GetSharedMeshObject());
    MeshRenderer& renderer = *static_cast<MeshRenderer*>(AddComponent(gameObject, MeshRenderer::kClassID));
    EXPECT_EQ(&mesh, renderer.GetCachedMesh());

    // Clearing the filter must reach both copies in the renderer: the reference, which then has
    // instance ID 0, and the cached pointer used for drawing.
    filter.SetSharedMeshObject(nullptr);
    EXPECT_EQ(0, renderer.GetSharedMesh().GetInstanceID());
    EXPECT_EQ(nullptr, renderer.GetCachedMesh());
}

TEST_F(RendererTest, TheInstantiatedMeshIsMadeOnce)
{
    Mesh& mesh = Quad();
    MeshRenderer& renderer = NewMeshRenderer("rock", &mesh);
    MeshFilter& filter = *renderer.GetGameObject()->QueryComponent<MeshFilter>();
    // The first call copies the shared mesh and makes the copy the filter's mesh, which also
    // reaches the renderer. Later calls return that copy, so edits made through it are kept.
    Mesh* own = filter.GetInstantiatedMesh();
    ASSERT_TRUE(own);
    EXPECT_NE(&mesh, own);
    EXPECT_EQ(own, filter.GetInstantiatedMesh());
    EXPECT_EQ(own, renderer.GetCachedMesh());
}

// Older files name the mesh field m_LodMesh of type PPtr<LodMesh>: both conversions are registered.
// No reader consults the tables yet, so this checks the registration, not a load of such a file.
TEST_F(RendererTest, TheMeshFiltersOldFieldAndTypeNamesAreRegisteredAsConversions)
{
    const FieldNameConversionTable* fields = GetFieldNameConversionTable();
    ASSERT_TRUE(fields);
    // This table is keyed by the class and the current field name, and the value is the collection
    // of old names accepted for it.
    const auto renamed = fields->find(std::make_pair("MeshFilter", "m_Mesh"));
    ASSERT_NE(fields->end(), renamed);
    EXPECT_EQ(1u, renamed->second.count("m_LodMesh"));
    const TypeNameCompatibilityTable* types = GetTypeNameCompatibilityTable();
    ASSERT_TRUE(types);
    bool found = false;
    // One old type name can have several current names, so the whole range of equal keys is
    // searched instead of its first entry.
    for (auto [it, end] = types->equal_range("PPtr<LodMesh>"); it != end; ++it)
        found |= std::string(it->second) == "PPtr<Mesh>";
    EXPECT_TRUE(found);
}

// Mesh renderer drawing.

TEST_F(RendererTest, OnlyNonUniformScaleDrawsAScaledCopy)
{
    Mesh& mesh = Quad();
    MeshRenderer& renderer = NewMeshRenderer("rock", &mesh);
    Transform& transform = *renderer.GetGameObject()->GetTransform();

    transform.SetLocalScale(Vector3f(2, 1, 1));
    Mesh* scaled = renderer.GetMeshForRendering();
    ASSERT_NE(&mesh, scaled);
    // The quad has four vertices. Vertex 2 sits at (0.5, 0.5, 0), and the scale of (2, 1, 1) is
    // applied to the vertices themselves, giving (1, 0.5, 0).
    std::vector<Vector3f> positions(4);
    scaled->GetVertices(positions.data());
    EXPECT_EQ(Vector3f(1, 0.5f, 0), positions[2]);

    // Moving keeps the copy as it is.
    transform.SetPosition(Vector3f(5, 0, 0));
    EXPECT_EQ(scaled, renderer.GetMeshForRendering());

    // The matrix can carry a uniform scale, so the shared mesh is drawn again and the copy, no
    // longer of use, is released.
    transform.SetLocalScale(Vector3f(2, 2, 2));
    EXPECT_EQ(&mesh, renderer.GetMeshForRendering());
    EXPECT_EQ(nullptr, renderer.GetScaledMesh());
}

// Deleting every object, as the engine's shut-down does, may take a renderer's scaled copy first.
TEST_F(RendererTest, ARendererWhoseScaledCopyWasDeletedFirstIsDeletedAlone)
{
    Mesh& mesh = Quad();
    MeshRenderer& renderer = NewMeshRenderer("rock", &mesh);
    renderer.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 1, 1));
    Mesh* scaled = renderer.GetMeshForRendering();
    ASSERT_NE(&mesh, scaled);
    // Both IDs are taken now because the objects cannot be asked once deleted; IDToPointer then
    // tells whether an ID still has a live object.
    const int scaledID = scaled->GetInstanceID();
    const int rendererID = renderer.GetInstanceID();

    DestroyObjectLocked(scaled);
    // A new object in the freed place must survive the renderer's deletion.
    Mesh& successor = *Create<Mesh>();
    const int successorID = successor.GetInstanceID();
    DestroyObjectLocked(&renderer);

    EXPECT_EQ(nullptr, Object::IDToPointer(scaledID));
    EXPECT_EQ(nullptr, Object::IDToPointer(rendererID));
    EXPECT_EQ(&successor, Object::IDToPointer(successorID));
}

// An unused-asset collection follows a statically batched renderer to its batch root: a root in a
// stored asset (a prefab's) stays while the renderer draws through it, and goes once none does.
TEST_F(RendererTest, AnUnusedAssetCollectionKeepsTheBatchRootARendererDrawsThrough)
{
    MeshRenderer& renderer = NewMeshRenderer("batched", &Quad());
    renderer.SetMaterialCount(1);
    // Stores an explicit index although slot 0 would draw subset 0 anyway, so the renderer's
    // subset array is not empty.
    renderer.SetSubsetIndex(0, 0);
    Orvun::GameObject& root = NewGameObject("root", Vector3f(4, 0, 0));
    Transform* rootTransform = root.GetTransform();
    // The object and its transform are both marked persistent, which makes them stored assets that
    // a collection may remove when nothing refers to them.
    root.SetIsPersistent(true);
    rootTransform->SetIsPersistent(true);
    const int rootID = rootTransform->GetInstanceID();
    renderer.SetStaticBatchRoot(TransformReference(rootID));
    ASSERT_EQ(rootTransform, renderer.GetTransformForRendering());

    // Keeps what the collection prints out of the test's output. Googletest allows one capture of
    // stdout at a time, so each capture is ended before the next begins.
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(rootTransform, Object::IDToPointer(rootID));
    EXPECT_EQ(rootTransform, renderer.GetTransformForRendering()) << "the renderer still draws where its root is";

    // Removes the last reference to the root. From here rootTransform may dangle, so the check
    // below goes through the saved ID.
    renderer.SetStaticBatchRoot(TransformReference());
    testing::internal::CaptureStdout();
    UnloadUnusedAssets(false);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(nullptr, Object::IDToPointer(rootID)) << "nothing draws through the stored root any more";
}

// Builds rows of small renderers and counts how RenderMultiple drew them. A batched draw shows up
// in the device's dynamic buffer, a single draw in the buffer of the renderer's own mesh, so the
// two counts together tell which way was taken.
class MeshBatchTest : public RendererTest
{
protected:
    // Renderers of their own copy of a mesh of vertexCount vertices, in a row.
    std::vector<RenderBatcher::Entry> Row(int count, uint32_t vertexCount, uint32_t channels, int topology)
    {
        std::vector<RenderBatcher::Entry> entries;
        for (int i = 0; i < count; ++i)
        {
            // A mesh for each renderer, so that joining them needs dynamic batching and a single
            // draw can be traced to its own buffer.
            Mesh& mesh = *Create<Mesh>();
            std::vector<Vector3f> positions(vertexCount);
            for (uint32_t v = 0; v < vertexCount; ++v)
                positions[v] = Vector3f(float(v), float(i), 0);
            mesh.SetVertices(positions.data(), vertexCount);
            std::vector<Vector3f> normals(vertexCount, Vector3f(0, 0, 1));
            std::vector<Vector2f> uv(vertexCount, Vector2f(0, 0));
            std::vector<Vector4f> tangents(vertexCount, Vector4f(1, 0, 0, 1));
            std::vector<ColorRGBA> colors(vertexCount, ColorRGBA(1, 1, 1, 1));
            if (channels & (1 << kShaderChannelNormal))
                mesh.SetNormals(normals.data(), vertexCount);
            if (channels & (1 << kShaderChannelColor))
                mesh.SetColors(colors.data(), vertexCount);
            if (channels & (1 << kShaderChannelTexCoord0))
                mesh.SetUv(0, uv.data(), vertexCount);
            if (channels & (1 << kShaderChannelTexCoord1))
                mesh.SetUv(1, uv.data(), vertexCount);
            if (channels & (1 << kShaderChannelTangent))
                mesh.SetTangents(tangents.data(), vertexCount);
            std::vector<uint32_t> indices;
            // A line strip takes one index per vertex, triangles take three. Vertices that do not
            // fill a whole triangle are left out: 201 vertices give 67 triangles, 10 strip
            // vertices give 10 indices.
            const uint32_t perPrimitive = topology == kPrimitiveLineStrip ? 1 : 3;
            for (uint32_t v = 0; v + perPrimitive <= vertexCount; v += perPrimitive)
                for (uint32_t k = 0; k < perPrimitive; ++k)
                    indices.push_back(v + k);
            EXPECT_TRUE(mesh.SetIndices(indices.data(), uint32_t(indices.size()), 0, topology));
            MeshRenderer& renderer = NewMeshRenderer(("r" + std::to_string(i)).c_str(), &mesh);
            // Refreshes the cached matrix and transform type, which the entry copies on the next
            // line.
            renderer.GetWorldAABB();
            entries.push_back({renderer.GetWorldMatrix(), &renderer, 0, renderer.GetTransformType()});
        }
        return entries;
    }

    VertexChannelBindings Bindings(uint32_t channels)
    {
        VertexChannelBindings bindings;
        // Indexed by channel number, so the order must follow ShaderChannel and there must be an
        // entry for each channel below kShaderChannelCount.
        const VertexComponent targets[] = {kVertexCompVertex,    kVertexCompNormal,    kVertexCompColor,
                                           kVertexCompTexCoord0, kVertexCompTexCoord1, kVertexCompTexCoord2};
        for (int c = 0; c < kShaderChannelCount; ++c)
            if (channels & (1u << c))
                bindings.Bind(ShaderChannel(c), targets[c]);
        return bindings;
    }

    // The total since the device was set up, not since the last call, so a test that draws several
    // times has to compare before and after.
    size_t DynamicDraws() { return Device().GetRecordingDynamicVBO().GetDraws().size(); }
    // The mask must be the one that was drawn with, since it selects the mesh's vertex buffer. The
    // cast holds because the recording device makes the buffers.
    size_t SingleDraws(const std::vector<RenderBatcher::Entry>& entries, uint32_t channels)
    {
        size_t draws = 0;
        for (const RenderBatcher::Entry& entry : entries)
        {
            Mesh* mesh = static_cast<MeshRenderer*>(entry.renderer)->GetMeshForRendering();
            draws += static_cast<RecordingVBO*>(mesh->GetVertexBuffer(channels))->GetDraws().size();
        }
        return draws;
    }
};

// The budget is vertices times channels: 201 * 3 = 603 and 201 * 4 = 804 fit in 900, while 201 * 5
// = 1005 does not. Ten fitting renderers become one dynamic draw; ten that do not fit are drawn
// one by one.
TEST_F(MeshBatchTest, SmallMeshesBatchUpToTheirChannelBudget)
{
    struct Case
    {
        uint32_t channels;
        size_t dynamicDraws;
        size_t singleDraws;
    };
    const uint32_t position = 1u << kShaderChannelVertex, normal = 1u << kShaderChannelNormal,
                   uv = 1u << kShaderChannelTexCoord0, color = 1u << kShaderChannelColor,
                   tangent = 1u << kShaderChannelTangent;
    // 201 vertices: three and four channels stay within 900 components, five do not.
    const Case cases[] = {
        {position | normal | uv, 1, 0},
        {position | normal | uv | color, 1, 0},
        {position | normal | uv | color | tangent, 0, 10},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.channels);
        // Draws from earlier cases remain in the dynamic buffer, so the difference is checked. The
        // single draws need no such baseline, because Row makes new meshes for each case.
        const size_t before = DynamicDraws();
        std::vector<RenderBatcher::Entry> entries = Row(10, 201, c.channels, kPrimitiveTriangles);
        const VertexChannelBindings bindings = Bindings(c.channels);
        MeshRenderer::RenderMultiple(entries.data(), entries.size(), bindings);
        EXPECT_EQ(c.dynamicDraws, DynamicDraws() - before);
        EXPECT_EQ(c.singleDraws, SingleDraws(entries, c.channels));
    }
}

// Ten vertices with one channel are far below the budget, so the topology alone decides. Strips
// placed end to end in one index list would gain a line from the end of one to the start of the
// next.
TEST_F(MeshBatchTest, ALineStripNeverBatches)
{
    const uint32_t position = 1u << kShaderChannelVertex;
    std::vector<RenderBatcher::Entry> entries = Row(3, 10, position, kPrimitiveLineStrip);
    MeshRenderer::RenderMultiple(entries.data(), entries.size(), Bindings(position));
    EXPECT_EQ(0u, DynamicDraws());
    EXPECT_EQ(3u, SingleDraws(entries, position));
}

TEST_F(MeshBatchTest, DynamicBatchingOffDrawsOneByOne)
{
    const uint32_t position = 1u << kShaderChannelVertex;
    // 30 vertices with one channel would fit the budget, so this setting is what prevents the
    // batch. It has to be in place before RenderMultiple runs.
    Install<BuildSettings>(kBuildSettingsSlot).enableDynamicBatching = false;
    std::vector<RenderBatcher::Entry> entries = Row(4, 30, position, kPrimitiveTriangles);
    MeshRenderer::RenderMultiple(entries.data(), entries.size(), Bindings(position));
    EXPECT_EQ(0u, DynamicDraws());
    EXPECT_EQ(4u, SingleDraws(entries, position));
}

TEST_F(MeshBatchTest, StaticRunsSplitAtTheDeviceIndexLimit)
{
    // One combined mesh of three sub-meshes of 24,576 indices each: two fit under 49,152.
    const uint32_t position = 1u << kShaderChannelVertex;
    Mesh& mesh = *Create<Mesh>();
    // The index counts matter here, not the shape, so the positions keep their default value: nine
    // vertices, three for each sub-mesh.
    std::vector<Vector3f> positions(3 * 3);
    mesh.SetVertices(positions.data(), uint32_t(positions.size()));
    mesh.SetSubMeshCount(3);
    for (uint32_t s = 0; s < 3; ++s)
    {
        // Sub-mesh s repeats its own three vertices: for s = 1 the indices run 3, 4, 5, 3, 4, 5
        // and so on.
        std::vector<uint32_t> indices(24576);
        for (size_t i = 0; i < indices.size(); ++i)
            indices[i] = s * 3 + uint32_t(i % 3);
        ASSERT_TRUE(mesh.SetIndices(indices.data(), uint32_t(indices.size()), s, kPrimitiveTriangles));
    }
    std::vector<RenderBatcher::Entry> entries;
    for (int s = 0; s < 3; ++s)
    {
        MeshRenderer& renderer = NewMeshRenderer(("part" + std::to_string(s)).c_str(), &mesh);
        // Points each renderer's first material slot at its own part of the combined mesh. Mesh
        // and matrix are the same for all three entries, so their parts can be drawn as one run.
        renderer.SetSubsetIndex(0, s);
        renderer.GetWorldAABB();
        entries.push_back({Matrix4x4f::identity, &renderer, s, 0});
    }
    Device().ClearCalls();
    MeshRenderer::RenderMultiple(entries.data(), entries.size(), Bindings(position));
    // A static batch draws from the combined mesh's own buffer, so both the batch and the lone
    // draw are found here. Two parts make exactly 49,152 indices; a third would make 73,728.
    RecordingVBO& buffer = *static_cast<RecordingVBO*>(mesh.GetVertexBuffer(position));
    // The first two as one static batch, the third alone.
    ASSERT_EQ(2u, buffer.GetDraws().size());
    EXPECT_EQ(2u * 24576u, buffer.GetDraws()[0].indices.size());
    EXPECT_EQ(24576u, buffer.GetDraws()[1].indices.size());
}
}  // namespace

namespace
{
// The reference carries just an instance ID, and no texture is created for it. The number serves
// as a mark by which a lightmap can be recognised after the merge.
LightmapData LightmapOf(int textureInstanceID)
{
    LightmapData data;
    data.m_Lightmap = PPtr<Texture2D>(textureInstanceID);
    return data;
}
}  // namespace

// An additive load's lightmaps go after the current ones; its renderers' indices follow them.
TEST_F(RendererTest, AnAdditiveLoadsLightmapsJoinTheCurrentOnesAndItsSettingsGo)
{
    LightmapSettings& current = *Create<LightmapSettings>();
    current.SetLightmaps({LightmapOf(1), LightmapOf(2)});
    // The merge takes the settings in this slot as the current ones and those in the queue as
    // newly loaded.
    SetGameManager(kLightmapSettingsSlot, &current);
    LightmapSettings& loaded = *Create<LightmapSettings>();
    loaded.SetLightmaps({LightmapOf(3)});
    // Differs from the mode of the current settings, which provokes the message checked below; the
    // current mode wins.
    loaded.SetLightmapsMode(0);
    const int loadedID = loaded.GetInstanceID();
    MeshRenderer& lit = NewMeshRenderer("lit", &Quad());
    // Index 0 means the first lightmap of the loaded settings, the one marked 3, so it has to
    // become 0 + 2 = 2 once two lightmaps precede it.
    lit.SetLightmapIndex(0);
    MeshRenderer& unlit = NewMeshRenderer("unlit", &Quad());
    unlit.SetLightmapIndex(255);
    // Left out of the queue on purpose: the merge must shift loaded renderers and not those
    // already in the scene.
    MeshRenderer& old = NewMeshRenderer("old", &Quad());
    old.SetLightmapIndex(1);
    LoadAwakeQueue queue(kMemTempAlloc);
    queue.Add(loaded);
    queue.Add(lit);
    queue.Add(unlit);

    MergeLightmaps(queue);
    EXPECT_EQ(2, lit.GetLightmapIndex()) << "moved past the two lightmaps already there";
    EXPECT_EQ(255, unlit.GetLightmapIndex()) << "none stays none";
    EXPECT_EQ(1, old.GetLightmapIndex()) << "renderers of the current scene keep theirs";
    ASSERT_EQ(3, current.GetLightmapSlotCount());
    EXPECT_EQ(3, current.GetLightmaps()[2].m_Lightmap.GetInstanceID());
    EXPECT_EQ(nullptr, Object::IDToPointer(loadedID));
    EXPECT_TRUE(m_Log.Contains("The loaded level has a different lightmaps mode than the current one. Current: Dual "
                               "Lightmaps. Loaded: Single Lightmaps. Will use: Dual Lightmaps."))
        << testing::PrintToString(m_Log.Messages());

    // Settings without lightmaps are destroyed and change nothing.
    LightmapSettings& empty = *Create<LightmapSettings>();
    const int emptyID = empty.GetInstanceID();
    LoadAwakeQueue second(kMemTempAlloc);
    second.Add(empty);
    // Already at index 2. Shifting it again by the three current lightmaps would give 5, so the
    // unchanged value shows that empty settings move nothing.
    second.Add(lit);
    MergeLightmaps(second);
    EXPECT_EQ(2, lit.GetLightmapIndex());
    EXPECT_EQ(3, current.GetLightmapSlotCount());
    EXPECT_EQ(nullptr, Object::IDToPointer(emptyID));
    // Empties the slot so that nothing run later finds this test's settings there.
    SetGameManager(kLightmapSettingsSlot, nullptr);
}
