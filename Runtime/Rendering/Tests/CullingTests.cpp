/*
 * Checks which nodes of the renderer scene a camera finds, by frustum, layer, distance and LOD,
 * and which visibility callbacks the nodes hear. Nodes are added to the scene, CullNames culls for
 * one camera and returns the names found, and NotifyInvisible plays the part of the frame
 * roll-over. Much of the rest concerns callbacks that change the scene during a cull: removals
 * wait, with the slot marked as pending, until EndCameraRender or the end of the roll-over applies
 * them. A removal fills the freed slot with the last node, so handles change and the tests check
 * who sits where.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Rendering/IntermediateRenderer.h"
#include "Runtime/Rendering/SceneSettings.h"

namespace
{
AABB BoxAt(float x, float y, float z)
{
    return AABB(Vector3f(x, y, z), Vector3f(0.5f, 0.5f, 0.5f));
}

typedef RenderingTest CullingTest;

TEST_F(CullingTest, TheFrustumAndTheCullingMaskDecide)
{
    Camera& camera = NewCamera("camera");
    // The unrotated camera at the origin looks along +z, so one node is behind it, one too far
    // away, one far to the side, and two are in view on different layers.
    TestRenderNode front("front", BoxAt(0, 0, 10)), behind("behind", BoxAt(0, 0, -10)),
        beyond("beyond far", BoxAt(0, 0, 2000)), aside("aside", BoxAt(100, 0, 10)), layered("layer 3", BoxAt(0, 1, 10), 3);
    for (TestRenderNode* node : {&front, &behind, &beyond, &aside, &layered})
        Add(*node);
    EXPECT_EQ((std::vector<std::string>{"front", "layer 3"}), CullNames(camera));
    // Clears the bit of layer 3 and leaves the other layers on.
    camera.SetCullingMask(~(1u << 3));
    EXPECT_EQ((std::vector<std::string>{"front"}), CullNames(camera));
}

TEST_F(CullingTest, LayerDistancesArePlanarOrSphericalAndZeroMeansTheFarPlane)
{
    Camera& camera = NewCamera("camera");
    // The off-axis node is 18 deep but its centre is about 20.5 from the camera (9.9² + 18² =
    // 422), so a limit of 20 keeps it when planar and drops it when spherical.
    TestRenderNode nearNode("near", BoxAt(0, 0, 10), 1), farNode("far", BoxAt(0, 0, 50), 1),
        offAxis("off axis", BoxAt(9.9f, 0, 18), 1), other("other layer", BoxAt(0, 0, 50), 2);
    for (TestRenderNode* node : {&nearNode, &farNode, &offAxis, &other})
        Add(*node);
    // Layers left at 0 have no limit of their own, which is why the node on layer 2 stays visible
    // at 50 throughout.
    float distances[32] = {};
    distances[1] = 20.0f;
    camera.SetLayerCullDistances(distances);
    EXPECT_EQ((std::vector<std::string>{"near", "off axis", "other layer"}), CullNames(camera)) << "planar";
    camera.SetLayerCullSpherical(true);
    EXPECT_EQ((std::vector<std::string>{"near", "other layer"}), CullNames(camera)) << "spherical";
    // The spherical mode is still on, so this also shows that 0 means the far plane there.
    distances[1] = 0.0f;
    camera.SetLayerCullDistances(distances);
    EXPECT_EQ((std::vector<std::string>{"near", "far", "off axis", "other layer"}), CullNames(camera));
}

TEST_F(CullingTest, TwoCamerasSeeingANodeSendBecameVisibleOnceAndTheRollOverSendsBecameInvisibleOnce)
{
    Camera& a = NewCamera("a");
    Camera& b = NewCamera("b");
    TestRenderNode node("node", BoxAt(0, 0, 10));
    Add(node);
    CullNames(a);
    // The node is already visible through the first camera, so the second one adds no message.
    CullNames(b);
    EXPECT_EQ(std::vector<std::string>{"node:BecameVisible"}, RenderLog());
    EXPECT_TRUE(node.IsVisibleInScene());

    RenderLog().clear();
    // Ends the frame. The node was seen in it, so nothing is sent yet.
    GetRendererScene().NotifyInvisible();
    CullNames(a);
    EXPECT_TRUE(RenderLog().empty()) << "still seen in the next frame";

    // Puts the node behind this camera. The other camera does not cull again, so it does not keep
    // the node visible.
    a.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 100));
    GetRendererScene().NotifyInvisible();
    CullNames(a);
    EXPECT_TRUE(RenderLog().empty()) << "became invisible waits for the roll-over";
    // This roll-over closes the first frame in which no camera saw the node, so the message goes
    // out here; the next one must not repeat it.
    GetRendererScene().NotifyInvisible();
    GetRendererScene().NotifyInvisible();
    EXPECT_EQ(std::vector<std::string>{"node:BecameInvisible"}, RenderLog());
    EXPECT_FALSE(node.IsVisibleInScene());
}

TEST_F(CullingTest, ANodeRemovedInItsOwnCallbackStaysUntilTheCameraHasRenderedAndIsSkipped)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode node("node", BoxAt(0, 0, 10)), other("other", BoxAt(0, 0, 12));
    Add(node);
    Add(other);
    RendererScene& scene = GetRendererScene();
    // During a cull the removal returns the renderer but only marks its slot, since the loop in
    // progress still holds indices into the list.
    node.m_OnVisible = [&](TestRenderNode& self) { EXPECT_EQ(&self, scene.RemoveRenderer(self.m_Handle)); };
    CullNames(camera);
    ASSERT_EQ(2, scene.GetNodeCount()) << "the removal waits";
    EXPECT_TRUE(scene.GetNode(node.m_Handle).pendingRemoval);
    EXPECT_EQ(std::vector<std::string>{"other"}, CullNames(camera)) << "a pending node is skipped";
    // Now the node leaves slot 0, and the last node, "other", moves into it and is told its new
    // handle.
    scene.EndCameraRender();
    ASSERT_EQ(1, scene.GetNodeCount());
    EXPECT_EQ(&other, scene.GetNode(0).renderer);
    EXPECT_EQ(0, other.m_Handle) << "the moved renderer knows its handle";
}

TEST_F(CullingTest, ANodeRemovedTwiceWhileCullingLeavesOnceAndTakesNoOtherWithIt)
{
    TestRenderNode a("a", BoxAt(0, 0, 10)), b("b", BoxAt(0, 0, 12)), c("c", BoxAt(0, 0, 14));
    for (TestRenderNode* node : {&a, &b, &c})
        Add(*node);
    RendererScene& scene = GetRendererScene();
    // Raised by hand to put the scene in the state it has during a cull, where removals are
    // deferred.
    scene.RaiseCullingDepth();
    scene.RemoveRenderer(a.m_Handle);
    // If both requests were carried out, the second would hit slot 0 after c had moved there and
    // take c out as well.
    scene.RemoveRenderer(a.m_Handle);
    scene.LowerCullingDepth();
    scene.EndCameraRender();
    ASSERT_EQ(2, scene.GetNodeCount());
    // The last node fills the freed slot: a, b, c becomes c, b.
    EXPECT_EQ(&c, scene.GetNode(0).renderer);
    EXPECT_EQ(&b, scene.GetNode(1).renderer);
}

TEST_F(CullingTest, ARendererLeavingInItsBecameInvisibleGoesWithoutSkippingAnother)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode first("first", BoxAt(0, 0, 10)), second("second", BoxAt(0, 0, 12)), last("last", BoxAt(0, 0, 14));
    for (TestRenderNode* node : {&first, &second, &last})
        Add(*node);
    RendererScene& scene = GetRendererScene();
    CullNames(camera);
    camera.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 100));
    // Closes the frame in which the nodes were seen; the cull after it sees none, so the next
    // roll-over is the one that tells them.
    scene.NotifyInvisible();
    CullNames(camera);
    RenderLog().clear();
    // Removed at once, the first node's slot would take the last node, which would never hear.
    first.m_OnInvisible = [&](TestRenderNode& self) { scene.RemoveRenderer(self.m_Handle); };
    scene.NotifyInvisible();
    EXPECT_EQ((std::vector<std::string>{"first:BecameInvisible", "second:BecameInvisible", "last:BecameInvisible"}),
              RenderLog());
    ASSERT_EQ(2, scene.GetNodeCount()) << "the removal is applied once the callbacks are over";
    EXPECT_EQ(&last, scene.GetNode(0).renderer);
    EXPECT_EQ(0, last.m_Handle);
}

TEST_F(CullingTest, ARendererDestroyedByAnotherOnesCallbackIsNeitherToldNorDrawn)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode first("first", BoxAt(0, 0, 10));
    // On the heap because the other node's callback deletes it in the middle of the cull.
    TestRenderNode* doomed = new TestRenderNode("doomed", BoxAt(0, 0, 12));
    Add(first);
    Add(*doomed);
    RendererScene& scene = GetRendererScene();
    // Asks for a further callback before rendering, so a cull that did not notice the removal
    // would call into the deleted object.
    scene.SetNeedsWillRenderObject(doomed->m_Handle, true);
    first.m_OnVisible = [&](TestRenderNode&) {
        // Removal comes before the deletion, so the scene has the slot marked as pending before
        // the pointer goes stale.
        scene.RemoveRenderer(doomed->m_Handle);
        delete doomed;
    };
    CullResults results;
    EXPECT_EQ(std::vector<std::string>{"first"}, CullNames(camera, &results));
    EXPECT_EQ(std::vector<std::string>{"first:BecameVisible"}, RenderLog());
    scene.EndCameraRender();
    EXPECT_EQ(1, scene.GetNodeCount());
}

TEST_F(CullingTest, OneFrameDrawsQueuedFromACallbackDoNotUpsetTheCull)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode node("node", BoxAt(0, 0, 10));
    Add(node);
    GetRendererScene().SetNeedsWillRenderObject(node.m_Handle, true);
    Matrix4x4f at;
    at.SetTranslate(Vector3f(0, 0, 10));
    for (int i = 0; i < 3; ++i)
        CreateMeshIntermediateRenderer(at, nullptr, PPtr<Orvun::Material>(), 0, true, true, 0, nullptr);
    // Many draws queued during culling make the list grow past its storage.
    node.m_OnVisible = [&](TestRenderNode&) {
        for (int i = 0; i < 100; ++i)
            CreateMeshIntermediateRenderer(at, nullptr, PPtr<Orvun::Material>(), 0, true, true, 0, nullptr);
    };
    CullResults results;
    camera.Cull(results);
    // The node and the three draws queued before the cull. The hundred queued by the callback come
    // too late for this result.
    EXPECT_EQ(4u, results.nodes.size());
    // These one-frame draws sit in the scene's own list, and no frame end runs here to empty it.
    GetRendererScene().GetIntermediateRenderers().Clear();
}

TEST_F(CullingTest, AdditionsWhileCullingAreRefusedAndBadHandlesReported)
{
    RendererScene& scene = GetRendererScene();
    TestRenderNode node("node", BoxAt(0, 0, 10));
    scene.RaiseCullingDepth();
    EXPECT_EQ(-1, scene.AddRenderer(&node));
    scene.LowerCullingDepth();
    // The refused addition left the scene empty, so even handle 0 is out of range.
    for (int handle : {-1, 0, 7})
    {
        m_Log.Clear();
        EXPECT_EQ(nullptr, scene.RemoveRenderer(handle));
        EXPECT_EQ(std::vector<std::string>{"Invalid SceneHandle"}, m_Log.Messages());
    }
}

TEST_F(CullingTest, DirtyBoundsAreRefreshedBeforeCulling)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode node("node", BoxAt(0, 0, -10));
    Add(node);
    EXPECT_TRUE(CullNames(camera).empty());
    node.m_Bounds = BoxAt(0, 0, 10);
    // Both steps are made: the renderer marks its bounds as outdated, and the scene is told which
    // node to read again.
    node.SetBoundsDirty();
    GetRendererScene().SetDirty(node.m_Handle);
    EXPECT_EQ(std::vector<std::string>{"node"}, CullNames(camera));
}

TEST_F(CullingTest, VisibleNodesCarryACopyOfTheTransformData)
{
    Camera& camera = NewCamera("camera");
    TestRenderNode node("node", BoxAt(1, 2, 10));
    Add(node);
    CullResults results;
    CullNames(camera, &results);
    ASSERT_EQ(1u, results.nodes.size());
    EXPECT_EQ(BoxAt(1, 2, 10), results.nodes[0].worldAABB);
    EXPECT_EQ(&node, results.nodes[0].renderer);
    // The node belongs to no LOD group, so it has no fade.
    EXPECT_EQ(0.0f, results.nodes[0].lodFade);
}

TEST_F(CullingTest, LODMasksDecideForGroupedNodesOnly)
{
    Camera& camera = NewCamera("camera");
    LODGroupDescription description;
    description.levelCount = 2;
    description.screenRelativeHeights[0] = 0.5f;
    description.screenRelativeHeights[1] = 0.1f;
    const int group = GetLODGroupManager().AddLODGroup(nullptr, description, Vector3f(0, 0, 10), 1.0f);
    TestRenderNode detailed("detailed", BoxAt(0, 0, 10)), coarse("coarse", BoxAt(0, 0, 10)),
        ungrouped("ungrouped", BoxAt(0, 0, 10)), disabledGroup("disabled group", BoxAt(0, 0, 10));
    for (TestRenderNode* node : {&detailed, &coarse, &ungrouped, &disabledGroup})
        Add(*node);
    RendererScene& scene = GetRendererScene();
    // The last argument is a mask with one bit per level: 1 for level 0, 2 for level 1.
    scene.SetNodeLOD(detailed.m_Handle, group, 1);
    scene.SetNodeLOD(coarse.m_Handle, group, 2);
    // Group 0 stands for no usable group, so this node stays hidden at every distance while the
    // ungrouped one is always found.
    scene.SetNodeLOD(disabledGroup.m_Handle, 0, 1);
    // At distance 10 with a 60 degree view the group's height on screen is about 0.087.
    EXPECT_EQ((std::vector<std::string>{"ungrouped"}), CullNames(camera)) << "past the last level";
    // At distance 2 the height is about 0.866 / 2 = 0.43, between 0.1 and 0.5, so level 1 is
    // chosen.
    camera.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 8));
    EXPECT_EQ((std::vector<std::string>{"coarse", "ungrouped"}), CullNames(camera));
    // At distance 1 the height is about 0.87, above 0.5, so level 0 is chosen.
    camera.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 9));
    EXPECT_EQ((std::vector<std::string>{"detailed", "ungrouped"}), CullNames(camera));
}

TEST_F(CullingTest, OneFrameDrawsAreCulledWithTheirLayerAndTheSceneListReachesEveryCamera)
{
    Camera& a = NewCamera("a");
    Camera& b = NewCamera("b");
    Matrix4x4f at;
    at.SetTranslate(Vector3f(0, 0, 10));
    MeshIntermediateRenderer* forA = CreateMeshIntermediateRenderer(at, nullptr, PPtr<Orvun::Material>(), 40, true, true, 0, &a);
    CreateMeshIntermediateRenderer(at, nullptr, PPtr<Orvun::Material>(), 2, true, true, 0, nullptr);
    EXPECT_EQ(0, forA->GetLayerIndex()) << "layer 40 is stored as 0";
    // Leaves layer 0 on, which is where the draw asked for on layer 40 ended up.
    a.SetCullingMask(1u << 0);
    CullResults inA, inB;
    a.Cull(inA);
    b.Cull(inB);
    EXPECT_EQ(1u, inA.visible[kCameraIntermediateList].size());
    EXPECT_TRUE(inA.visible[kSceneIntermediateList].empty()) << "layer 2 is masked out";
    EXPECT_TRUE(inB.visible[kCameraIntermediateList].empty()) << "camera a's draw is not b's";
    EXPECT_EQ(1u, inB.visible[kSceneIntermediateList].size());
    // The camera and the scene each keep their own list, so both are emptied.
    a.GetIntermediateRenderers().Clear();
    GetRendererScene().GetIntermediateRenderers().Clear();
    EXPECT_EQ(0u, a.GetIntermediateRenderers().GetCount());
}
}  // namespace
