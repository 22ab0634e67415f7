// Skinned mesh renderers on game objects: which renderers are skinned each frame and how, their
// vertex buffers, bounds and world data, blend-shape weights, drawing and baking.

#include <gtest/gtest.h>

#include <cstring>

#include "Runtime/Rendering/Testing/RendererFixture.h"
#include "Runtime/Core/Math/MatrixKernels.h"
#include "Runtime/Core/Math/Quaternionf.h"
#include "Runtime/Graphics/VBO.h"
#include "Runtime/Objects/Behaviour.h"
#include "Runtime/Objects/ClassRegistration.h"
#include "Runtime/Objects/IAnimation.h"
#include "Runtime/Objects/ModuleRegistration.h"
#include "Runtime/Objects/ObjectSerialize.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/PlayerLoopServices.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/RenderingClasses.h"
#include "Runtime/Rendering/SkinnedMeshRenderer.h"

namespace
{
// The tests play the part of the player loop: NotifyBecameVisible puts a renderer on the skinning
// list, Skin runs the frame's skinning, and SkinnedPosition reads the result back from the
// buffer's memory. No camera is needed for any of it.
class SkinnedMeshRendererTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ConnectRendering();
    }
    void TearDown() override
    {
        // The services are shared by the whole process, so they go back to defaults before the
        // base fixture takes down the objects behind them.
        GetPlayerLoopServices() = PlayerLoopServices();
        RendererTest::TearDown();
    }

    // A strip along +y: vertices at y = 0, 1, 2, 3 on x = 0. The lower two follow bone 0, the
    // upper two bone 1; both bind poses are the bones' inverse rest placements (bone 1 rests
    // at y = 1).
    Mesh& Strip(std::vector<BoneInfluence> skin = {})
    {
        Mesh& mesh = *Create<Mesh>();
        const Vector3f positions[] = {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}};
        mesh.SetVertices(positions, 4);
        const Vector3f normals[] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        mesh.SetNormals(normals, 4);
        const uint32_t indices[] = {0, 1, 2, 1, 2, 3};
        EXPECT_TRUE(mesh.SetIndices(indices, 6, 0, kPrimitiveTriangles));
        // An empty argument means the default skin, one full influence per vertex. A caller's own
        // list needs four entries, one for each vertex.
        if (skin.empty())
            for (int v = 0; v < 4; ++v)
                skin.push_back(Influence(v < 2 ? 0 : 1));
        EXPECT_TRUE(mesh.SetBoneWeights(skin.data(), uint32_t(skin.size())));
        Matrix4x4f poses[2];
        poses[0].SetIdentity();
        // The inverse of the chest's rest placement. Vertex 3 at y = 3 becomes y = 2 in the bone's
        // space, and the chest resting at y = 1 puts it back at 3, so a resting skeleton leaves
        // the mesh unchanged.
        poses[1].SetTranslate(Vector3f(0, -1, 0));
        mesh.SetBindposes(poses, 2);
        return mesh;
    }

    // The index is not checked here, which lets a test pass one that no bind pose matches, such as
    // 2 or -1.
    static BoneInfluence Influence(int bone)
    {
        BoneInfluence influence;
        influence.weight[0] = 1.0f;
        influence.boneIndex[0] = bone;
        return influence;
    }

    // Two bones: "Hips" at the renderer's game object, "Chest" its child one unit up.
    SkinnedMeshRenderer& NewSkinned(const char* name, Mesh* mesh, const Vector3f& position = Vector3f(0, 0, 10))
    {
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        SkinnedMeshRenderer& renderer =
            *static_cast<SkinnedMeshRenderer*>(AddComponent(gameObject, SkinnedMeshRenderer::kClassID));
        Orvun::GameObject& chest = NewGameObject("Chest", position + Vector3f(0, 1, 0));
        // The chest is placed in world space first and parented afterwards. Relative to its parent
        // it then rests at (0, 1, 0), the value from which tests that set its local position
        // depart.
        chest.GetTransform()->SetParent(gameObject.GetTransform());
        chest.Activate();
        // Every call overwrites this, so a test with several renderers has to keep the chest it
        // wants before making the next one.
        m_Chest = chest.GetTransform();
        gameObject.Activate();
        renderer.SetMesh(mesh);
        // The order must match the mesh's bind poses: index 0 is the renderer's own transform,
        // index 1 the chest.
        renderer.SetBones({TransformReference(gameObject.GetTransform()->GetInstanceID()),
                           TransformReference(m_Chest->GetInstanceID())});
        return renderer;
    }

    // Stream 0 of the renderer's buffer, vertex by vertex.
    Vector3f SkinnedPosition(const SkinnedMeshRenderer& renderer, int vertex)
    {
        const BufferedVBO* buffer = dynamic_cast<const BufferedVBO*>(renderer.GetSkinnedBuffer());
        EXPECT_NE(nullptr, buffer);
        // The expectation above does not end the function, so this return keeps a missing buffer
        // from being dereferenced. The test has already failed by then, even where zero is the
        // expected position.
        if (!buffer)
            return Vector3f::zero;
        const StreamInfo& stream = buffer->GetBufferedStream(0);
        Vector3f p;
        // Takes the position to be the first attribute of stream 0. The bytes are copied because
        // the buffer is raw memory with its own stride.
        std::memcpy(&p, buffer->GetBuffer() + stream.offset + size_t(vertex) * stream.stride, sizeof(p));
        return p;
    }

    // Runs the hook of the player loop, so a test goes through the same list of visible renderers
    // as a frame does.
    void Skin() { GetPlayerLoopServices().skinMeshes(); }

    Transform* m_Chest = nullptr;
};

// The tolerance takes up the rounding of rotations: 0.70710678 is only nearly the sine of 45
// degrees.
void ExpectNear(const Vector3f& expected, const Vector3f& actual)
{
    EXPECT_NEAR(expected.x, actual.x, 1e-4f);
    EXPECT_NEAR(expected.y, actual.y, 1e-4f);
    EXPECT_NEAR(expected.z, actual.z, 1e-4f);
}

TEST_F(SkinnedMeshRendererTest, VisibleRenderersAreBentByTheirBonesInOneJobGroupAFrame)
{
    Mesh& mesh = Strip();
    SkinnedMeshRenderer& first = NewSkinned("first", &mesh);
    SkinnedMeshRenderer& second = NewSkinned("second", &mesh, Vector3f(5, 0, 10));
    // Kept now, because making the hidden renderer replaces m_Chest.
    Transform* secondChest = m_Chest;
    SkinnedMeshRenderer& hidden = NewSkinned("hidden", &mesh);
    first.NotifyBecameVisible();
    second.NotifyBecameVisible();
    EXPECT_TRUE(first.IsInSkinningList());
    EXPECT_FALSE(hidden.IsInSkinningList());
    // The second chest turns 90 degrees about z: its vertices swing to -x.
    secondChest->SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));

    // The counter runs on across tests, so only the difference over one Skin call says anything.
    // One group for two visible renderers means they were batched together.
    const int groups = SkinningBatch::GetGroupsBegun();
    Skin();
    EXPECT_EQ(groups + 1, SkinningBatch::GetGroupsBegun());
    EXPECT_EQ(nullptr, hidden.GetSkinnedBuffer());
    for (int v = 0; v < 4; ++v)
        ExpectNear(Vector3f(0, float(v), 0), SkinnedPosition(first, v));
    // Positions are relative to the renderer, so its place at x = 5 does not show. Vertex 3 goes
    // to (0, 2, 0) in the chest's space, turns to (-2, 0, 0), and the chest at y = 1 makes it (-2,
    // 1, 0).
    ExpectNear(Vector3f(0, 0, 0), SkinnedPosition(second, 0));
    ExpectNear(Vector3f(0, 1, 0), SkinnedPosition(second, 1));
    ExpectNear(Vector3f(-1, 1, 0), SkinnedPosition(second, 2));
    ExpectNear(Vector3f(-2, 1, 0), SkinnedPosition(second, 3));

    second.NotifyBecameInvisible();
    EXPECT_FALSE(second.IsInSkinningList());
}

TEST_F(SkinnedMeshRendererTest, InfluencesOutsideTheBindPosesStopSkinningWithAnError)
{
    // The mesh has two bind poses, so 0 and 1 are the valid indices. The cases sit just past
    // either end of that range.
    std::vector<BoneInfluence> skins[] = {
        {Influence(0), Influence(0), Influence(2), Influence(1)},  // index = bind-pose count
        {Influence(0), Influence(-1), Influence(1), Influence(1)}, // negative: set from a script
    };
    for (const std::vector<BoneInfluence>& skin : skins)
    {
        // The second vertex's index is 0 in the first case and -1 in the second, which is enough
        // to tell them apart in a failure message.
        SCOPED_TRACE(skin[1].boneIndex[0]);
        m_Log.Clear();
        SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip(skin));
        renderer.NotifyBecameVisible();
        Skin();
        EXPECT_EQ(1, m_Log.Count("Bone influences do not match bones."));
        EXPECT_EQ(nullptr, renderer.GetSkinnedBuffer());
        // Off the list again, or this renderer would log its error a second time in the next round
        // and spoil the count of one.
        renderer.NotifyBecameInvisible();
    }
}

TEST_F(SkinnedMeshRendererTest, FewerBoneReferencesThanBindPosesAreNotSkinned)
{
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip());
    renderer.SetBones({renderer.GetBones()[0]});
    // A skinned vertex 3 would end at y = 7, its 2 in the chest's space plus 5. Reading back 3
    // therefore shows that the chest had no say.
    m_Chest->SetLocalPosition(Vector3f(0, 5, 0));
    renderer.NotifyBecameVisible();
    const int groups = SkinningBatch::GetGroupsBegun();
    Skin();
    // Nothing was prepared, so no batch ran; the buffer holds the mesh as it is.
    EXPECT_EQ(groups, SkinningBatch::GetGroupsBegun());
    ExpectNear(Vector3f(0, 3, 0), SkinnedPosition(renderer, 3));
}

TEST_F(SkinnedMeshRendererTest, QualityZeroFollowsTheQualityLevelsBlendWeights)
{
    // Vertex 3 leans on bone 0 by 0.5 + 0.25 and on bone 1 by 0.25; two bones make that 2/3 and 1/3.
    std::vector<BoneInfluence> skin = {Influence(0), Influence(0), Influence(1), Influence(0)};
    // The weights add up to one over three entries, two of which name bone 0. Cutting the list to
    // fewer bones drops the last entries and scales the rest up to one again.
    skin[3].weight[0] = 0.5f;
    skin[3].weight[1] = 0.25f;
    skin[3].weight[2] = 0.25f;
    skin[3].boneIndex[1] = 1;
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip(skin));
    QualitySettings& quality = Install<QualitySettings>(kQualitySettingsSlot);
    ASSERT_GT(quality.GetQualitySettingsCount(), 0);
    quality.GetLevels()[quality.GetCurrentIndex()].blendWeights = 2;
    // The chest moves by 3 along x only, so vertex 3's x is three times bone 1's share: 1/3 gives
    // 1, 1/4 gives 0.75, and no share gives 0. Its y stays at 3.
    m_Chest->SetLocalPosition(Vector3f(3, 1, 0));
    renderer.NotifyBecameVisible();
    // Quality 0 takes the two bones of the current level, 4 uses every stored influence, and 1
    // keeps just the first, which is bone 0.
    const std::pair<int, float> cases[] = {{0, 1.0f}, {4, 0.75f}, {1, 0.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        renderer.SetQuality(c.first);
        Skin();
        ExpectNear(Vector3f(c.second, 3, 0), SkinnedPosition(renderer, 3));
    }
}

TEST_F(SkinnedMeshRendererTest, ABlendShapeOnlyMeshIsCopiedEvenAtWeightZeroAndBlendedAfterwards)
{
    Mesh& mesh = *Create<Mesh>();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    const uint32_t indices[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles));
    BlendShapeData shapes;
    shapes.channels.push_back({"smile", 0, 0, 1});
    shapes.shapes.push_back({0, 1, false, false});
    // The one moved vertex is number 2, by 2 along z at full weight. The mesh gets neither bone
    // weights nor bind poses, so blending is all that can change it.
    shapes.vertices.push_back({Vector3f(0, 0, 2), Vector3f(), Vector3f(), 2});
    shapes.fullWeights.push_back(100.0f);
    mesh.SetBlendShapes(shapes);

    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    renderer.NotifyBecameVisible();
    Skin();
    // At weight zero there is nothing to blend, yet the buffer must still hold the mesh, since it
    // is the buffer that gets read here.
    ExpectNear(Vector3f(0, 1, 0), SkinnedPosition(renderer, 2));
    renderer.SetBlendShapeWeight(0, 50.0f);
    Skin();
    // A weight of 50 against the full weight of 100 is half the shape, so z = 0.5 * 2 = 1. Vertex
    // 1 is not in the shape and stays where it was.
    ExpectNear(Vector3f(0, 1, 1), SkinnedPosition(renderer, 2));
    ExpectNear(Vector3f(1, 0, 0), SkinnedPosition(renderer, 1));
}

TEST_F(SkinnedMeshRendererTest, ABlendShapeOnlyMeshUnderAScaledRootIsDrawnWithTheFullMatrix)
{
    Mesh& mesh = *Create<Mesh>();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh.SetVertices(positions, 3);
    const uint32_t indices[] = {0, 1, 2};
    ASSERT_TRUE(mesh.SetIndices(indices, 3, 0, kPrimitiveTriangles));
    BlendShapeData shapes;
    shapes.channels.push_back({"smile", 0, 0, 0});
    mesh.SetBlendShapes(shapes);
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    // With one bone per vertex no renormalisation flag is added to the transform type, so the
    // check below sees the scale's flag alone.
    renderer.SetQuality(1);
    renderer.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    renderer.RefreshWorldData();
    // No bone matrix touches these vertices, so the root's scale of 2 has to arrive through the
    // world matrix. Its inverse, 1 / 2, goes along with it.
    EXPECT_EQ(kUniformScaleTransform, renderer.GetTransformType());
    EXPECT_FLOAT_EQ(0.5f, renderer.GetInverseScale());
    EXPECT_FLOAT_EQ(2.0f, renderer.GetWorldMatrix().Get(0, 0));

    // A bone-driven mesh under the same root is placed without the scale.
    renderer.SetMesh(&Strip());
    renderer.RefreshWorldData();
    EXPECT_EQ(0, renderer.GetTransformType());
    EXPECT_FLOAT_EQ(1.0f, renderer.GetInverseScale());
    EXPECT_FLOAT_EQ(1.0f, renderer.GetWorldMatrix().Get(0, 0));
}

TEST_F(SkinnedMeshRendererTest, TheSameMeshAgainKeepsTheSkinnedBuffer)
{
    Mesh& mesh = Strip();
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    renderer.NotifyBecameVisible();
    Skin();
    VBO* buffer = renderer.GetSkinnedBuffer();
    ASSERT_NE(nullptr, buffer);
    // Away from the rest pose on purpose: vertex 3 moves to y = 2 + 2 = 4, whereas a buffer
    // refilled from the mesh would read 3.
    m_Chest->SetLocalPosition(Vector3f(0, 2, 0));
    Skin();
    renderer.SetMesh(&mesh);
    // Not refilled from the mesh: the buffer keeps the last pose until the next skinning.
    EXPECT_EQ(buffer, renderer.GetSkinnedBuffer());
    ExpectNear(Vector3f(0, 4, 0), SkinnedPosition(renderer, 3));
}

TEST_F(SkinnedMeshRendererTest, WeightsOutsideTheChannelsReadZeroAndAreNotStored)
{
    Mesh& mesh = Strip();
    BlendShapeData shapes;
    for (const char* name : {"a", "b", "c"})
        shapes.channels.push_back({name, 0, 0, 0});
    mesh.SetBlendShapes(shapes);
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    renderer.SetBlendShapeWeight(1, 20.0f);
    // Setting one weight makes the list as long as the mesh's channels, with zeros in the others.
    EXPECT_EQ((std::vector<float>{0, 20, 0}), renderer.GetBlendShapeWeights());
    EXPECT_EQ(20.0f, renderer.GetBlendShapeWeight(1));
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(5));
    EXPECT_EQ(0.0f, renderer.GetBlendShapeWeight(-1));

    // Indices past the end and below zero are both refused with a message that names the index and
    // the channel count, and the list neither grows nor changes.
    renderer.SetBlendShapeWeight(4, 50.0f);
    EXPECT_TRUE(m_Log.Contains("Array index (4) is out of bounds (size=3)"));
    renderer.SetBlendShapeWeight(-1, 50.0f);
    EXPECT_TRUE(m_Log.Contains("Array index (-1) is out of bounds (size=3)"));
    EXPECT_EQ((std::vector<float>{0, 20, 0}), renderer.GetBlendShapeWeights());
}

TEST_F(SkinnedMeshRendererTest, BonesPerVertexOtherThanOneAskForNormalRenormalisation)
{
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip());
    // Nothing is scaled here; the flag stands for normals that need renormalising. Blending bone
    // matrices shortens a normal: halfway between two directions 90 degrees apart its length is
    // about 0.71. A single bone leaves the length alone.
    const std::pair<int, int> cases[] = {{1, 0}, {2, kNonUniformScaleTransform}, {4, kNonUniformScaleTransform}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        renderer.SetQuality(c.first);
        renderer.RefreshWorldData();
        EXPECT_EQ(c.second, renderer.GetTransformType());
    }
}

TEST_F(SkinnedMeshRendererTest, StoredBoundsStayWhileTheBonesMove)
{
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip());
    // Centre and extent, so the box reaches from y = -1 to y = 3, far below the chest at y = 50.
    const AABB stored(Vector3f(0, 1, 0), Vector3f(2, 2, 2));
    renderer.SetSkinnedLocalAABB(stored);
    m_Chest->SetLocalPosition(Vector3f(0, 50, 0));
    renderer.RefreshWorldData();
    EXPECT_EQ(stored.m_Center, renderer.GetStoredAABB().m_Center);
    EXPECT_EQ(stored.m_Extent, renderer.GetLocalAABB().m_Extent);
    // The stored box moves only with the root, which stands at z = 10.
    ExpectNear(Vector3f(0, 1, 10), renderer.GetCachedWorldAABB().m_Center);

    // Bounds from the bones follow them.
    renderer.SetUpdateWhenOffscreen(true);
    renderer.RefreshWorldData();
    // The upper vertices lie 1 and 2 above the chest, thus at about y = 51 and 52. Bounds still
    // taken from the stored box would end at y = 3.
    EXPECT_GT(renderer.GetCachedWorldAABB().GetMax().y, 50.0f);
}

TEST_F(SkinnedMeshRendererTest, DrawingAMeshWithoutSkinOrShapesLogsAtEveryDraw)
{
    Mesh& mesh = Quad();
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    VertexChannelBindings channels;
    renderer.Render(0, channels);
    renderer.Render(0, channels);
    // Two draws, two messages: the error is not limited to the first draw, and no buffer is made
    // for such a mesh.
    EXPECT_EQ(2, m_Log.Count("SkinnedMeshRenderer requires a mesh with skinning or blendshape information."));
    EXPECT_EQ(nullptr, renderer.GetSkinnedBuffer());
}

TEST_F(SkinnedMeshRendererTest, BakingWritesThePoseTheRendererDraws)
{
    Mesh& mesh = Strip();
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    m_Chest->SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
    renderer.NotifyBecameVisible();
    Skin();
    Mesh& baked = *Create<Mesh>();
    renderer.BakeMesh(baked);
    // Has to stop the test on a mismatch, because GetVertices writes into an array with room for
    // exactly four positions.
    ASSERT_EQ(4u, baked.GetVertexCount());
    std::vector<Vector3f> positions(4);
    baked.GetVertices(positions.data());
    // The expected values are what the renderer's buffer holds, so this checks that baking and
    // skinning agree on the pose and on the space the positions are in.
    for (int v = 0; v < 4; ++v)
        ExpectNear(SkinnedPosition(renderer, v), positions[size_t(v)]);
    std::vector<int32_t> triangles;
    baked.GetTriangles(triangles);
    EXPECT_EQ((std::vector<int32_t>{0, 1, 2, 1, 2, 3}), triangles);
    // The renderer's own buffer is left alone.
    ExpectNear(Vector3f(-2, 1, 0), SkinnedPosition(renderer, 3));
}
// The fields after the renderer's, as files written by other tools store them.
TEST_F(SkinnedMeshRendererTest, TheStoredFormKeepsItsFieldsInTheirOrder)
{
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip());
    const std::vector<std::string> all = DescribeTypeTreeNode(BuildTypeTreeOf(renderer), "");
    ASSERT_FALSE(all.empty());
    EXPECT_NE(std::string::npos, all[0].find("SkinnedMeshRenderer")) << all[0];
    EXPECT_NE(std::string::npos, all[0].find("version=2")) << all[0];
    std::vector<std::string> own;
    bool after = false;
    // The flag is raised after the line has been looked at, so the m_SortingOrder line itself
    // stays out and the list starts with the first field after it.
    for (const std::string& line : all)
    {
        if (after)
            own.push_back(line);
        after = after || line.find("m_SortingOrder") != std::string::npos;
    }
    // Names, types, sizes, flags and order are all part of the stored layout. A change to any of
    // them shows up as a failure here, since data already written in this form would no longer
    // match.
    const std::vector<std::string> expected = {
        "  m_Quality: int size=4 flags=0x800",
        "  m_UpdateWhenOffscreen: bool size=1 flags=0x4800",
        "  m_Mesh: PPtr<Mesh> size=8",
        "  m_Bones: vector size=-1 flags=0x4001",
        "  m_BlendShapeWeights: vector size=-1",
        "  m_RootBone: PPtr<Transform> size=8",
        "  m_AABB: AABB size=24",
        "  m_DirtyAABB: bool size=1 flags=0x4001",
    };
    EXPECT_EQ(expected, own);
}

TEST_F(SkinnedMeshRendererTest, StoredWeightsFollowTheChannelsOfTheMeshAtLoad)
{
    Mesh& mesh = Strip();
    BlendShapeData two;
    for (const char* name : {"a", "b"})
        two.channels.push_back({name, 0, 0, 0});
    mesh.SetBlendShapes(two);
    SkinnedMeshRenderer& source = NewSkinned("source", &mesh);
    source.SetBlendShapeWeight(0, 10.0f);
    source.SetBlendShapeWeight(1, 20.0f);
    // Written while the mesh has two channels, so the bytes hold just the weights 10 and 20.
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(source, bytes, 0);

    BlendShapeData four = two;
    for (const char* name : {"c", "d"})
        four.channels.push_back({name, 0, 0, 0});
    mesh.SetBlendShapes(four);
    // Starts without a mesh, which means that the mesh found at the end can come only from the
    // stored reference.
    SkinnedMeshRenderer& loaded = NewSkinned("loaded", nullptr);
    ASSERT_TRUE(ReadObjectFromMemory(loaded, bytes, 0));
    // Loading ends with this step, by which the list has to match the mesh's four channels: the
    // two stored weights keep their places and the new channels read zero.
    loaded.OnLoaded(0);
    EXPECT_EQ((std::vector<float>{10, 20, 0, 0}), loaded.GetBlendShapeWeights());
    EXPECT_EQ(&mesh, loaded.GetMesh());
    EXPECT_EQ(2u, loaded.GetBones().size());
}

TEST_F(SkinnedMeshRendererTest, DamagedStoredBytesLoadIntoARendererThatSkinsOrRefusesSafely)
{
    Mesh& mesh = Strip();
    SkinnedMeshRenderer& source = NewSkinned("source", &mesh);
    dynamic_array<UInt8> bytes(kMemSerialization);
    WriteObjectToMemory(source, bytes, 0);
    // A fixed seed makes every run damage the same bits, so a failing round can be repeated.
    uint32_t seed = 777;
    for (int round = 0; round < 200; ++round)
    {
        dynamic_array<UInt8> damaged(bytes);
        for (int flips = 0; flips < 3; ++flips)
        {
            // The upper bits of the generator pick the byte and the lowest three the bit. Those
            // three go through all eight values before repeating, so the three flips of a round
            // hit different bits and cannot undo each other.
            seed = seed * 1664525u + 1013904223u;
            damaged[(seed >> 8) % damaged.size()] ^= UInt8(1u << (seed & 7));
        }
        SkinnedMeshRenderer& loaded = NewSkinned("loaded", nullptr);
        // Refusing the bytes is a valid outcome. Whatever does load has to get through skinning,
        // bounds and baking.
        if (!ReadObjectFromMemory(loaded, damaged, 0))
            continue;
        loaded.OnLoaded(0);
        loaded.NotifyBecameVisible();
        Skin();
        loaded.RefreshWorldData();
        Mesh& baked = *Create<Mesh>();
        loaded.BakeMesh(baked);
        // An upper limit rather than an exact count, as a damaged renderer may bake fewer
        // vertices, or none.
        EXPECT_LE(baked.GetVertexCount(), mesh.GetVertexCount());
        // Keeps the damaged renderers of earlier rounds out of the next Skin call.
        loaded.NotifyBecameInvisible();
    }
}
// Only weights up to the last one above 0.0001 reach a request; with bones and none of them, the
// request has no blend shapes at all.
TEST_F(SkinnedMeshRendererTest, ARequestCarriesTheWeightsUpToTheLastOneThatCounts)
{
    Mesh& mesh = Strip();
    BlendShapeData shapes;
    for (const char* name : {"a", "b", "c"})
        shapes.channels.push_back({name, 0, 0, 0});
    mesh.SetBlendShapes(shapes);
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &mesh);
    const struct
    {
        // The third case carries all three weights: 0.2 at index 2 counts, and the smaller ones
        // before it must come along to keep the indices right. In the second case 0.00005 lies
        // below the limit, so nothing is sent.
        std::vector<float> weights;
        int count;
    } cases[] = {{{0.5f, 0, 0}, 1}, {{0, 0.00005f, 0}, 0}, {{0, 0.0001f, 0.2f}, 3}, {{0, 0, 0}, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.weights));
        // All three are set in every round, so no weight is left over from the case before.
        for (int i = 0; i < 3; ++i)
            renderer.SetBlendShapeWeight(i, c.weights[size_t(i)]);
        SkinMeshInfo info;
        // Builds the request without running it or touching the renderer's buffer, which lets the
        // test look at what the skinning would be given.
        ASSERT_TRUE(renderer.PrepareSkin(mesh.GetAvailableChannels(), kSkinLeaveBufferAlone, info));
        EXPECT_EQ(c.count, info.blendshapeCount);
        EXPECT_EQ(2, info.boneCount);
        EXPECT_EQ(c.count ? &mesh.GetBlendShapes() : nullptr, info.blendshapes);
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(c.weights[size_t(i)], info.blendshapeWeights[i]);
        // The buffers of a prepared request belong to the caller here, as no batch takes them
        // over. The label must go with the one they were allocated under.
        FreeSkinBuffers(info, kMemSkinning);
    }
}

// Without the animation module a renderer with no bone transforms is not skinned, and says nothing
// about it, whatever its mesh's bone names.
TEST_F(SkinnedMeshRendererTest, BonesFromAnAnimatorNeedTheAnimationModule)
{
    SkinnedMeshRenderer& renderer = NewSkinned("renderer", &Strip());
    renderer.SetBones({});
    renderer.NotifyBecameVisible();
    const int groups = SkinningBatch::GetGroupsBegun();
    // Cleared after the set-up, so that only what skinning itself logs is counted.
    m_Log.Clear();
    Skin();
    EXPECT_EQ(groups, SkinningBatch::GetGroupsBegun());
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
}
} // namespace

// The animation module as these tests stand it in (the real one comes later): an "Animator"
// component whose skeleton is a list of transforms known by name hash, and the module's four
// operations over it. The pose is each node's world translation, rotation and scale.
struct SkeletonPose
{
    // Three parallel lists with one entry per skeleton node, in the order of the animator's
    // skeleton. A node's index is used for all three, so they must stay equally long.
    std::vector<Vector3f> translation;
    std::vector<Quaternionf> rotation;
    std::vector<Vector3f> scale;
};

namespace
{
uint32_t NameHash(const char* name)
{
    // Which function does the hashing matters little to these tests, as long as the mesh's bone
    // names and the skeleton's nodes both go through it.
    return HashBlendShapeChannelName(name, std::strlen(name));
}

// Holds the state that TestAnimation works on. The position of a node in m_Skeleton is its
// skeleton index, and the transforms are merely referred to, so they have to live as long as the
// animator is in use.
class TestAnimator : public Behaviour
{
public:
    static constexpr int kClassID = ClassID::Animator;
    explicit TestAnimator(MemoryLabel label) : Behaviour(label) {}
    int GetClassID() const override { return kClassID; }
    static void RegisterClass() { RegisterObjectClass<TestAnimator, Behaviour>(); }

    std::vector<std::pair<uint32_t, Transform*>> m_Skeleton;
    // When false, SkeletonPoseOf returns null, as for an animator that has no pose to offer.
    bool m_HasPose = true;
    // Kept in the component because the skinning job reads the pose through a pointer after
    // SkeletonPoseOf has returned.
    SkeletonPose m_Pose;
};

class TestAnimation : public IAnimation
{
public:
    const SkeletonPose* SkeletonPoseOf(Orvun::Component& component) override
    {
        TestAnimator& animator = static_cast<TestAnimator&>(component);
        if (!animator.m_HasPose)
            return nullptr;
        SkeletonPose& pose = animator.m_Pose;
        // Starts afresh, since the lists are appended to and would otherwise grow with each frame
        // while the indices kept pointing at the oldest pose.
        pose = SkeletonPose();
        for (const auto& node : animator.m_Skeleton)
        {
            pose.translation.push_back(node.second->GetPosition());
            pose.rotation.push_back(node.second->GetRotation());
            // A fixed scale of one, so these tests hold for unscaled skeletons only.
            pose.scale.push_back(Vector3f::one);
        }
        return &pose;
    }

    // The path without a job: it reads the transforms directly. An index past the skeleton ends it
    // with false, and the entries before that one are already written, so the output is of use
    // only after true. Only successful calls are counted.
    bool GetSkeletonNodeWorldMatrices(Orvun::Component& component, const uint16_t* indices, int count,
                                      Matrix4x4f* out) override
    {
        TestAnimator& animator = static_cast<TestAnimator&>(component);
        for (int i = 0; i < count; ++i)
        {
            if (indices[i] >= animator.m_Skeleton.size())
                return false;
            out[i] = animator.m_Skeleton[indices[i]].second->GetLocalToWorldMatrix();
        }
        ++m_WorldMatrixCalls;
        return true;
    }

    // A static function, since a job receives nothing but its data pointer. Null tells the
    // renderer to get its matrices another way.
    SkinMatrixJobFunction GetSkinMatrixJob() override { return m_OffersJob ? &SkinMatrixJob : nullptr; }

    // Looks up each bone hash among the nodes and stores the node's index. Bones "Hips", "Chest"
    // against a skeleton of "Chest", "Hips" give 1, 0. The first missing bone ends the search with
    // false and leaves the rest of the output unwritten. Failed calls are counted too.
    bool MapBonesToSkeleton(Orvun::Component& component, const uint32_t* hashes, int count, uint16_t* out) override
    {
        ++m_MapCalls;
        TestAnimator& animator = static_cast<TestAnimator&>(component);
        for (int i = 0; i < count; ++i)
        {
            size_t node = 0;
            while (node < animator.m_Skeleton.size() && animator.m_Skeleton[node].first != hashes[i])
                ++node;
            if (node == animator.m_Skeleton.size())
                return false;
            out[i] = uint16_t(node);
        }
        return true;
    }

    static int32_t SkinMatrixJob(void* data)
    {
        const SkinMatrixJobInput& input = *static_cast<const SkinMatrixJobInput*>(data);
        const SkeletonPose& pose = *input.skeletonPose;
        for (int i = 0; i < input.boneCount; ++i)
        {
            const uint16_t node = input.skeletonIndices[i];
            Matrix4x4f world, posed;
            world.SetTRS(pose.translation[node], Normalize(pose.rotation[node]), pose.scale[node]);
            // Applied to a vertex from right to left: bind pose into the bone's space, the bone's
            // world matrix, then the root's inverse. For vertex 3 that is (0, 3, 0) to (0, 2, 0),
            // with the turned chest to (-2, 1, 10), and back to (-2, 1, 0) for a root at z = 10.
            MultiplyMatrices4x4(world, input.bindPoses[i], posed);
            MultiplyMatrices4x4(input.rootInverse, posed, input.output[i]);
        }
        // Atomic because a job may run on a worker thread while the count belongs to the whole
        // process.
        s_JobRuns.fetch_add(1);
        return 0;
    }

    bool m_OffersJob = true;
    int m_MapCalls = 0;
    int m_WorldMatrixCalls = 0;
    static std::atomic<int> s_JobRuns;
};
std::atomic<int> TestAnimation::s_JobRuns{0};

// The module the start-up of each test finds; its class registration also hands over the module.
TestAnimation* s_InstalledAnimation = nullptr;

// The callback takes no arguments, so the module to install has to come through
// s_InstalledAnimation, which must be set before this runs.
void RegisterTestAnimationClasses()
{
    ClassRegistry::RegisterClassCallbacks(ClassID::Animator, &TestAnimator::RegisterClass, nullptr, nullptr, nullptr);
    SetAnimationInterface(s_InstalledAnimation);
}

void AnnounceTestAnimation()
{
    AddModuleRegistration({&RegisterTestAnimationClasses, nullptr});
}

class AnimatorSkinningTest : public SkinnedMeshRendererTest
{
protected:
    void SetUp() override
    {
        // Both lines must precede the base set-up, which starts the modules: the announcer leads
        // to the registration, and that hands over the pointer set here. The assertion below
        // confirms that it happened.
        s_InstalledAnimation = &m_Animation;
        SetModuleAnnouncer(kAnimationModule, &AnnounceTestAnimation);
        SkinnedMeshRendererTest::SetUp();
        ASSERT_EQ(&m_Animation, GetAnimationInterface());
    }
    void TearDown() override
    {
        // The objects go first, while the module they may still call exists. Then both pointers
        // are cleared, because m_Animation dies with this fixture and they would be left pointing
        // at it.
        SkinnedMeshRendererTest::TearDown();
        s_InstalledAnimation = nullptr;
        SetAnimationInterface(nullptr);
    }

    // Meshes take their bone name hashes only from their stored form, as the tools write them:
    // the strip written, the names put where its empty list is, and read back.
    Mesh& NamedStrip(const std::vector<const char*>& names)
    {
        Mesh& strip = Strip();
        dynamic_array<UInt8> bytes(kMemSerialization);
        WriteObjectToMemory(strip, bytes, 0);
        // Stored row by row: find the bind poses, the empty name list follows them.
        std::vector<float> stored;
        for (const Matrix4x4f& pose : strip.GetBindposes())
            for (int row = 0; row < 4; ++row)
                for (int column = 0; column < 4; ++column)
                    stored.push_back(pose.Get(row, column));
        const size_t poseBytes = stored.size() * sizeof(float);
        const int32_t poseCount = int32_t(strip.GetBindposes().size());
        size_t hashes = 0;
        // Looks at every byte offset for the pose count followed by the exact pose values, 4 + 128
        // bytes for two poses. The last 4 in the condition leaves room for the name count behind
        // them, and the search ends at the first match.
        for (size_t at = 0; at + 4 + poseBytes + 4 <= bytes.size() && !hashes; ++at)
        {
            int32_t count;
            // Copied out, since the offset need not be aligned for an integer.
            std::memcpy(&count, bytes.data() + at, 4);
            if (count == poseCount && std::memcmp(bytes.data() + at + 4, stored.data(), poseBytes) == 0)
                hashes = at + 4 + poseBytes;
        }
        // Zero means the pattern was not found; the patching below would then work at the wrong
        // place.
        EXPECT_NE(0u, hashes);
        std::vector<UInt8> patched(bytes.begin(), bytes.begin() + hashes);
        const int32_t count = int32_t(names.size());
        // A list is stored as its count and then its elements. With two names, 12 bytes take the
        // place of the empty list's 4.
        patched.insert(patched.end(), reinterpret_cast<const UInt8*>(&count), reinterpret_cast<const UInt8*>(&count) + 4);
        for (const char* name : names)
        {
            const uint32_t hash = NameHash(name);
            patched.insert(patched.end(), reinterpret_cast<const UInt8*>(&hash), reinterpret_cast<const UInt8*>(&hash) + 4);
        }
        // Skips the 4 bytes of the old zero count and takes over everything behind it.
        patched.insert(patched.end(), bytes.begin() + hashes + 4, bytes.end());
        dynamic_array<UInt8> namedBytes(kMemSerialization);
        namedBytes.assign(patched.data(), patched.data() + patched.size());
        Mesh& named = *Create<Mesh>();
        EXPECT_TRUE(ReadObjectFromMemory(named, namedBytes, 0));
        named.OnLoaded(0);
        EXPECT_EQ(names.size(), named.GetBoneNameHashes().size());
        return named;
    }

    // "Root" holds the animator, whose skeleton lists "Chest" before "Hips"; the renderer's game
    // object "Body" sits below "Root" with no bone transforms of its own.
    SkinnedMeshRenderer& AnimatedBody(Mesh& mesh, bool withAnimator = true)
    {
        Orvun::GameObject& root = NewGameObject("Root", Vector3f(0, 0, 10));
        // Without an animator m_Animator is left as it was, so a test that calls this more than
        // once has to clear it first. Otherwise the skeleton of an earlier animator would be
        // changed below.
        if (withAnimator)
            m_Animator = static_cast<TestAnimator*>(AddComponent(root, TestAnimator::kClassID));
        root.Activate();
        SkinnedMeshRenderer& renderer = NewSkinned("Body", &mesh);
        m_Hips = renderer.GetGameObject()->GetTransform();
        m_Hips->SetParent(root.GetTransform());
        // Listed in the opposite order to the mesh's bones, so using bone numbers directly as
        // skeleton indices would give a wrong pose instead of passing by luck.
        if (m_Animator)
            m_Animator->m_Skeleton = {{NameHash("Chest"), m_Chest}, {NameHash("Hips"), m_Hips}};
        // NewSkinned has set two bone transforms, and those would be used in preference to the
        // animator.
        renderer.SetBones({});
        // The chest turns 90 degrees about z: its vertices swing to -x.
        m_Chest->SetLocalRotation(Quaternionf(0, 0, 0.70710678f, 0.70710678f));
        renderer.NotifyBecameVisible();
        return renderer;
    }

    void ExpectBent(const SkinnedMeshRenderer& renderer)
    {
        ExpectNear(Vector3f(0, 0, 0), SkinnedPosition(renderer, 0));
        ExpectNear(Vector3f(0, 1, 0), SkinnedPosition(renderer, 1));
        ExpectNear(Vector3f(-1, 1, 0), SkinnedPosition(renderer, 2));
        ExpectNear(Vector3f(-2, 1, 0), SkinnedPosition(renderer, 3));
    }

    // A new module for every test, so its call counts start at zero. The job count is static and
    // has to be compared with an earlier reading.
    TestAnimation m_Animation;
    TestAnimator* m_Animator = nullptr;
    Transform* m_Hips = nullptr;
};

TEST_F(AnimatorSkinningTest, BonesComeFromTheNearestAncestorAnimatorsSkeleton)
{
    SkinnedMeshRenderer& renderer = AnimatedBody(NamedStrip({"Hips", "Chest"}));
    const int jobs = TestAnimation::s_JobRuns.load();
    const int groups = SkinningBatch::GetGroupsBegun();
    Skin();
    EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
    EXPECT_EQ(m_Animator, renderer.GetBoundAnimator());
    // "Hips" is node 1 of the skeleton and "Chest" node 0.
    EXPECT_EQ((std::vector<uint16_t>{1, 0}), renderer.GetSkeletonIndices());
    EXPECT_EQ(jobs + 1, TestAnimation::s_JobRuns.load()) << "the matrices come from the module's job";
    EXPECT_EQ(groups + 1, SkinningBatch::GetGroupsBegun());
    ExpectBent(renderer);

    // The binding stays: the next frame maps nothing again.
    Skin();
    EXPECT_EQ(1, m_Animation.m_MapCalls);
    EXPECT_EQ(jobs + 2, TestAnimation::s_JobRuns.load());

    // Baking takes the same bones, through the skeleton's world matrices.
    Mesh& baked = *Create<Mesh>();
    renderer.BakeMesh(baked);
    ASSERT_EQ(4u, baked.GetVertexCount());
    std::vector<Vector3f> positions(4);
    baked.GetVertices(positions.data());
    ExpectNear(Vector3f(-2, 1, 0), positions[3]);
}

// Without a pose, or without a job to turn it into matrices, the skeleton's world matrices give
// the same bones; a pose left to no job would skin with matrices nobody wrote.
TEST_F(AnimatorSkinningTest, WithoutAPoseOrAMatrixJobTheSkeletonsWorldMatricesServe)
{
    const struct
    {
        const char* name;
        bool pose;
        bool job;
    } cases[] = {{"no pose", false, true}, {"no job", true, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Makes AnimatedBody start from its own animator rather than the one of the round before.
        m_Animator = nullptr;
        SkinnedMeshRenderer& renderer = AnimatedBody(NamedStrip({"Hips", "Chest"}));
        // Set after the body exists but before Skin, the first moment at which the module is asked
        // for a pose or a job. Both switches are set in each case, so none carries over.
        m_Animator->m_HasPose = c.pose;
        m_Animation.m_OffersJob = c.job;
        const int jobs = TestAnimation::s_JobRuns.load();
        const int worldCalls = m_Animation.m_WorldMatrixCalls;
        Skin();
        EXPECT_EQ(jobs, TestAnimation::s_JobRuns.load());
        // At least one more call: the matrices came from the skeleton's transforms, and the
        // unchanged job count rules out the other source.
        EXPECT_LT(worldCalls, m_Animation.m_WorldMatrixCalls);
        ExpectBent(renderer);
        renderer.NotifyBecameInvisible();
    }
}

TEST_F(AnimatorSkinningTest, RenderersTheAnimatorCannotServeAreNotSkinned)
{
    // A null error means that the case must pass in silence. Only a name count that differs from
    // the bind poses is reported; a missing animator or bone is not.
    const struct
    {
        const char* name;
        std::vector<const char*> boneNames;
        bool animator;
        const char* error;
    } cases[] = {
        {"no animator above", {"Hips", "Chest"}, false, nullptr},
        {"a bone the skeleton lacks", {"Hips", "Tail"}, true, nullptr},
        {"fewer names than bind poses", {"Hips"}, true, "Bones do not match bindpose."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Animator = nullptr;
        Mesh& mesh = NamedStrip(c.boneNames);
        SkinnedMeshRenderer& renderer = AnimatedBody(mesh, c.animator);
        m_Log.Clear();
        const int groups = SkinningBatch::GetGroupsBegun();
        Skin();
        // No batch ran: the buffer holds the mesh as it is.
        EXPECT_EQ(groups, SkinningBatch::GetGroupsBegun());
        // Bent, this vertex would be at (-2, 1, 0), so (0, 3, 0) tells an unskinned copy from a
        // skinned one although the chest is turned.
        ExpectNear(Vector3f(0, 3, 0), SkinnedPosition(renderer, 3));
        EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
        if (c.error)
        {
            EXPECT_EQ(1u, m_Log.Entries().size()) << m_Log.AllText();
            EXPECT_EQ(1, m_Log.Count(c.error));
        }
        else
            EXPECT_TRUE(m_Log.Entries().empty()) << m_Log.AllText();
        renderer.NotifyBecameInvisible();
    }
}

TEST_F(AnimatorSkinningTest, ANewMeshOrBoneListOrDeactivationUnbindsTheAnimator)
{
    Mesh& mesh = NamedStrip({"Hips", "Chest"});
    SkinnedMeshRenderer& renderer = AnimatedBody(mesh);
    Skin();
    ASSERT_EQ(m_Animator, renderer.GetBoundAnimator());
    VBO* buffer = renderer.GetSkinnedBuffer();

    // The same mesh again unbinds, yet keeps the skinned buffer; the next frame binds again.
    renderer.SetMesh(&mesh);
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
    EXPECT_EQ(buffer, renderer.GetSkinnedBuffer());
    Skin();
    // One mapping from the first frame and one after the mesh was set again.
    EXPECT_EQ(2, m_Animation.m_MapCalls);
    EXPECT_EQ(m_Animator, renderer.GetBoundAnimator());

    // Bone transforms of its own take over.
    renderer.SetBones({TransformReference(m_Hips->GetInstanceID()), TransformReference(m_Chest->GetInstanceID())});
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
    Skin();
    // Still two: with transforms of its own the renderer needs no mapping, and the pose is the
    // same because they are the very nodes of the skeleton.
    EXPECT_EQ(2, m_Animation.m_MapCalls);
    ExpectBent(renderer);

    // Emptying the list makes the animator the source of the bones again, which sets up the last
    // case: a binding that deactivation has to drop.
    renderer.SetBones({});
    Skin();
    ASSERT_EQ(m_Animator, renderer.GetBoundAnimator());
    renderer.GetGameObject()->Deactivate(kDeactivateNormal);
    EXPECT_EQ(nullptr, renderer.GetBoundAnimator());
}

// Bind poses edited on the bound mesh change its bone count: the binding of the old count is not
// read past but made again, which the names of the old count then refuse.
TEST_F(AnimatorSkinningTest, NewBindPosesOnTheBoundMeshBindAgain)
{
    Mesh& mesh = NamedStrip({"Hips", "Chest"});
    SkinnedMeshRenderer& renderer = AnimatedBody(mesh);
    Skin();
    ASSERT_EQ(2u, renderer.GetSkeletonIndices().size());

    // Three poses against two bone names and two stored skeleton indices. Reading a third index
    // would run past the end of the binding.
    Matrix4x4f poses[3];
    for (Matrix4x4f& pose : poses)
        pose.SetIdentity();
    mesh.SetBindposes(poses, 3);
    m_Log.Clear();
    const int jobs = TestAnimation::s_JobRuns.load();
    Skin();
    EXPECT_EQ(1, m_Log.Count("Bones do not match bindpose."));
    // No job may start from the refused binding, and the old indices are dropped with it.
    EXPECT_EQ(jobs, TestAnimation::s_JobRuns.load());
    EXPECT_TRUE(renderer.GetSkeletonIndices().empty());
}
} // namespace
