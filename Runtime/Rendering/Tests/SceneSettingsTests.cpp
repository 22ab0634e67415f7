/*
 * Checks how baked occlusion data travels from the scene settings into the renderer scene, and
 * from there into camera culling, portal states and shadow caster culling. The bake helpers fill
 * the settings' object and portal lists, store the tome bytes, call OnLoaded(0) and then
 * BeginCameraRender(); the tests look at the scene after that last step. A user index in the tome
 * ties a baked box to its list entry, with portal indices counted on from the end of the objects.
 * The settings object is shared within a test, so a second bake replaces the data of the first.
 */
#include <gtest/gtest.h>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Objects/GameObjectUtility.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/QualitySettings.h"
#include "Runtime/Rendering/Light.h"
#include "Runtime/Rendering/OcclusionPortal.h"
#include "Runtime/Rendering/SceneSettings.h"
#include "Runtime/Rendering/ShadowCasters.h"
#include "Runtime/Rendering/ShadowCulling.h"

namespace
{
// Turns a box into the tome's form, minimum and maximum corner, together with the index that leads
// back to its list entry.
Occlusion::UserBox Baked(uint32_t userIndex, const AABB& box)
{
    const Vector3f min = box.GetMin(), max = box.GetMax();
    return {userIndex, {{min.x, min.y, min.z}, {max.x, max.y, max.z}}};
}

// A unit cube centred at height 0: BoxAt(0, 10) spans z from 9.5 to 10.5, straight ahead of a
// camera at the origin that looks down +z.
AABB BoxAt(float x, float z)
{
    return AABB(Vector3f(x, 0, z), Vector3f(0.5f, 0.5f, 0.5f));
}

class SceneSettingsTest : public RenderingTest
{
protected:
    SceneSettings& Settings()
    {
        // Installed on first use, so a test that never asks for the settings runs without them.
        if (!m_Settings)
            m_Settings = &Install<SceneSettings>(kSceneSettingsSlot);
        return *m_Settings;
    }
    // Bakes the renderers as the tome's objects, in the order given, with their user indices.
    void Bake(const std::vector<TestSceneRenderer*>& renderers, const std::vector<Occlusion::Box>& clusters = {},
              int portals = 0)
    {
        std::vector<Occlusion::UserBox> objects;
        std::vector<Occlusion::UserBox> portalBoxes;
        Settings().GetPVSObjects().clear();
        for (TestSceneRenderer* renderer : renderers)
        {
            // The list's size before the push is the index the renderer is about to get. A
            // renderer given twice therefore becomes two objects with different indices.
            objects.push_back(Baked(uint32_t(Settings().GetPVSObjects().size()), renderer->m_Node.m_Bounds));
            Settings().GetPVSObjects().push_back(RendererReference(renderer->GetInstanceID()));
        }
        // Portal indices start after the objects: with one object and two portals they are 1 and
        // 2. The portal list is not filled here, so these portals belong to no component.
        for (int i = 0; i < portals; ++i)
            portalBoxes.push_back(Baked(uint32_t(objects.size() + i), BoxAt(0, 5)));
        Settings().SetTomeData(Occlusion::WriteTome(objects, clusters, portalBoxes));
        ASSERT_TRUE(Settings().GetTome());
        Settings().OnLoaded(0);
        GetRendererScene().BeginCameraRender();
    }

    // On an active game object of the name.
    OcclusionPortal& NewPortal(const char* name, bool open)
    {
        Orvun::GameObject& door = NewGameObject(name);
        OcclusionPortal& portal = *static_cast<OcclusionPortal*>(AddComponent(door, OcclusionPortal::kClassID));
        // Set before activation, when the portal has no index yet. The state reaches the scene
        // once a bake has mapped the portal.
        portal.SetOpen(open);
        door.Activate();
        return portal;
    }
    // A tome of that many portals, tome portal i standing for portals[i], mapped at once.
    void BakePortals(int count, const std::vector<OcclusionPortal*>& portals)
    {
        std::vector<Occlusion::UserBox> boxes;
        // There are no objects in this tome, so user index i is entry i of the portal list. The
        // list may be shorter than count or hold nulls; such portals stay without a component.
        for (int i = 0; i < count; ++i)
            boxes.push_back(Baked(uint32_t(i), BoxAt(0, float(5 + i))));
        Settings().GetPVSObjects().clear();
        Settings().GetPVSPortals().assign(portals.begin(), portals.end());
        Settings().SetTomeData(Occlusion::WriteTome({}, {}, boxes));
        Settings().OnLoaded(0);
        GetRendererScene().BeginCameraRender();
    }

    SceneSettings* m_Settings = nullptr;
};

// The renderers are created as dynamic, b, a but baked as a, b. The baked order decides the static
// indices, and the unbaked renderer moves behind them although it came first.
TEST_F(SceneSettingsTest, StaticNodesComeFirstEachAtItsObjectIndex)
{
    TestSceneRenderer& dynamicOne = NewRenderer("dynamic", BoxAt(0, 10));
    TestSceneRenderer& b = NewRenderer("b", BoxAt(1, 10));
    TestSceneRenderer& a = NewRenderer("a", BoxAt(-1, 10));
    Bake({&a, &b});
    RendererScene& scene = GetRendererScene();
    ASSERT_EQ(2, scene.GetStaticNodeCount());
    EXPECT_EQ(&a.m_Node, scene.GetNode(0).renderer);
    EXPECT_EQ(&b.m_Node, scene.GetNode(1).renderer);
    EXPECT_EQ(&dynamicOne.m_Node, scene.GetNode(2).renderer);
    EXPECT_EQ(0, a.m_Node.m_Handle);
    EXPECT_EQ(1, b.m_Node.m_Handle);
    EXPECT_EQ(2, dynamicOne.m_Node.m_Handle);
    EXPECT_EQ(1, scene.GetDynamicNodeCount());
}

TEST_F(SceneSettingsTest, ARendererListedTwiceGetsOneNodeAndTheDuplicateAnEmptySlot)
{
    TestSceneRenderer& a = NewRenderer("a", BoxAt(0, 10));
    TestSceneRenderer& b = NewRenderer("b", BoxAt(1, 10));
    Bake({&a, &b, &a});
    RendererScene& scene = GetRendererScene();
    // The slot count follows the tome's three objects, not the two distinct renderers. Dropping
    // the duplicate's slot would shift later indices away from the tome's.
    ASSERT_EQ(3, scene.GetStaticNodeCount());
    EXPECT_EQ(&a.m_Node, scene.GetNode(0).renderer);
    EXPECT_EQ(&b.m_Node, scene.GetNode(1).renderer);
    EXPECT_EQ(nullptr, scene.GetNode(2).renderer);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(i, scene.GetNode(i).occlusionIndex);
}

TEST_F(SceneSettingsTest, CullingWithTheTomeSeesStaticAndDynamicNodes)
{
    Camera& camera = NewCamera("camera");
    TestSceneRenderer& seen = NewRenderer("seen", BoxAt(0, 10));
    TestSceneRenderer& behind = NewRenderer("behind", BoxAt(0, -10));
    // Not handed to Bake, so it has to be found as a dynamic node.
    NewRenderer("moving", BoxAt(0, 20));
    Bake({&seen, &behind});
    CullResults results;
    EXPECT_EQ((std::vector<std::string>{"seen", "moving"}), CullNames(camera, &results));
    EXPECT_TRUE(results.parameters.useOcclusion);
}

TEST_F(SceneSettingsTest, WhenTheKitCannotAnswerCullingFallsBackToTheFrustum)
{
    // At z = -100 the camera is far outside the baked cluster, which spans z from -5 to 15, while
    // the renderer is still in its view.
    Camera& camera = NewCamera("camera", 0, Vector3f(0, 0, -100));
    TestSceneRenderer& seen = NewRenderer("seen", BoxAt(0, 10));
    // The baked volume does not hold the camera.
    Bake({&seen}, {{{-5, -5, -5}, {5, 5, 15}}});
    CullResults results;
    EXPECT_EQ(std::vector<std::string>{"seen"}, CullNames(camera, &results));
    // The name list alone could not tell the two ways apart; this flag shows that the tome was not
    // used.
    EXPECT_FALSE(results.parameters.useOcclusion);
}

TEST_F(SceneSettingsTest, RemovingAStaticNodeKeepsItsSlot)
{
    TestSceneRenderer& a = NewRenderer("a", BoxAt(0, 10));
    TestSceneRenderer& b = NewRenderer("b", BoxAt(1, 10));
    Bake({&a, &b});
    RendererScene& scene = GetRendererScene();
    EXPECT_EQ(&a.m_Node, scene.RemoveRenderer(a.m_Node.m_Handle));
    // The count stays at 2 and the slot is only emptied. Closing the gap would give b index 0,
    // which in the tome stands for a.
    EXPECT_EQ(2, scene.GetNodeCount());
    EXPECT_EQ(nullptr, scene.GetNode(0).renderer);
    EXPECT_EQ(&b.m_Node, scene.GetNode(1).renderer);
}

TEST_F(SceneSettingsTest, PortalStatesAreCheckedAgainstTheTome)
{
    TestSceneRenderer& a = NewRenderer("a", BoxAt(0, 10));
    Bake({&a}, {}, 2);
    RendererScene& scene = GetRendererScene();
    scene.SetPortalState(1, true);
    EXPECT_TRUE(scene.GetPortalState(1));
    EXPECT_FALSE(scene.GetPortalState(0));
    // With two portals the valid indices are 0 and 1, so 2 is the first one past the end. The log
    // is cleared in each round so that exactly one message per call is required.
    for (int index : {2, -1, 100})
    {
        m_Log.Clear();
        scene.SetPortalState(index, true);
        EXPECT_EQ(std::vector<std::string>{"Invalid portal index"}, m_Log.Messages());
    }
}

TEST_F(SceneSettingsTest, LoadedPortalsTakeTheirIndexAndGiveTheirOpenState)
{
    TestSceneRenderer& a = NewRenderer("a", BoxAt(0, 10));
    OcclusionPortal& closed = NewPortal("closed door", false);
    OcclusionPortal& open = NewPortal("open door", true);
    OcclusionPortal& unnamed = NewPortal("unnamed door", false);
    // Portal user indices follow the one object: tome portal 0 is entry 1, portal 1 entry 0, portal 2
    // names no entry.
    Settings().GetPVSPortals() = {OcclusionPortalReference(&open), OcclusionPortalReference(&closed)};
    // Subtracting the one object gives the list entry: 2 - 1 = 1 is the closed door, 1 - 1 = 0 the
    // open one, and 9 - 1 = 8 lies past the two entries. The crossed order shows that a component
    // takes the tome's portal index, not its place in the list.
    std::vector<Occlusion::UserBox> portals = {Baked(2, BoxAt(0, 5)), Baked(1, BoxAt(0, 6)), Baked(9, BoxAt(0, 7))};
    Settings().GetPVSObjects() = {RendererReference(a.GetInstanceID())};
    Settings().SetTomeData(Occlusion::WriteTome({Baked(0, a.m_Node.m_Bounds)}, {}, portals));
    Settings().OnLoaded(0);
    GetRendererScene().BeginCameraRender();
    EXPECT_EQ(0, closed.GetPortalIndex());
    EXPECT_EQ(1, open.GetPortalIndex());
    EXPECT_EQ(-1, unnamed.GetPortalIndex());
    EXPECT_FALSE(GetRendererScene().GetPortalState(0));
    EXPECT_TRUE(GetRendererScene().GetPortalState(1));
    EXPECT_FALSE(GetRendererScene().GetPortalState(2));
}

TEST_F(SceneSettingsTest, APortalPushesItsStateOnlyWithAnIndex)
{
    OcclusionPortal& door = NewPortal("door", true);
    OcclusionPortal& other = NewPortal("other", true);
    BakePortals(2, {&door});
    RendererScene& scene = GetRendererScene();
    EXPECT_EQ(-1, other.GetPortalIndex());
    EXPECT_TRUE(scene.GetPortalState(0));
    door.SetOpen(false);
    EXPECT_FALSE(scene.GetPortalState(0));
    // Opened directly, so that a push by the other portal to the wrong place would show up as a
    // closed door.
    scene.SetPortalState(1, true);
    other.SetOpen(false);
    EXPECT_FALSE(other.GetOpen());
    EXPECT_TRUE(scene.GetPortalState(1));
    // A push with index -1 would have logged an invalid portal index, so silence means that none
    // was tried.
    EXPECT_TRUE(m_Log.Messages().empty());
}

TEST_F(SceneSettingsTest, APortalOnAnInactiveGameObjectLetsVisibilityThrough)
{
    OcclusionPortal& door = NewPortal("door", false);
    BakePortals(1, {&door});
    RendererScene& scene = GetRendererScene();
    EXPECT_FALSE(scene.GetPortalState(0));
    door.GetGameObject()->Deactivate(kDeactivateNormal);
    // The stored flag is still closed; being inactive overrides it, so a door that is switched off
    // does not hide what lies behind it.
    EXPECT_TRUE(scene.GetPortalState(0));
    // Closing it while inactive keeps the flag for later but pushes open.
    door.SetOpen(true);
    door.SetOpen(false);
    EXPECT_TRUE(scene.GetPortalState(0));
    EXPECT_FALSE(door.GetOpen());
    door.GetGameObject()->Activate();
    // Activation pushes the flag that was stored while the object was inactive.
    EXPECT_FALSE(scene.GetPortalState(0));
    door.SetOpen(true);
    door.OnLoaded(kLoadModeDefault);
    EXPECT_TRUE(scene.GetPortalState(0));
}

TEST_F(SceneSettingsTest, RemovingAClosedPortalOpensItsDoor)
{
    OcclusionPortal& door = NewPortal("door", false);
    BakePortals(1, {&door});
    ASSERT_FALSE(GetRendererScene().GetPortalState(0));
    Orvun::DestroyObjectWithChecks(&door);
    // The component is gone but its portal is still in the tome; left closed, it would go on
    // blocking the view with nothing to open it.
    EXPECT_TRUE(GetRendererScene().GetPortalState(0));
}

TEST_F(SceneSettingsTest, APortalKeepsItsIndexIntoDataThatNoLongerHasIt)
{
    OcclusionPortal& door = NewPortal("door", true);
    // The two nulls hold places 0 and 1, so that the door gets index 2.
    BakePortals(3, {nullptr, nullptr, &door});
    ASSERT_EQ(2, door.GetPortalIndex());
    BakePortals(1, {});
    m_Log.Clear();
    // The new tome has one portal, so index 2 is out of range. The push is refused with a message,
    // while the component's own flag still changes and portal 0 is left alone.
    door.SetOpen(false);
    EXPECT_EQ(std::vector<std::string>{"Invalid portal index"}, m_Log.Messages());
    EXPECT_FALSE(door.GetOpen());
    EXPECT_FALSE(GetRendererScene().GetPortalState(0));
    // Makes index 2 valid again before the fixture takes the door down, since removing a portal
    // pushes its state once more.
    BakePortals(3, {});
}

TEST_F(SceneSettingsTest, DeprecatedOrDamagedDataLoadsAsNoTomeWithAMessage)
{
    m_Log.Clear();
    Settings().SetTomeData(Occlusion::WriteTome({}, {}, {}, Occlusion::kDeprecatedTomeVersion));
    EXPECT_EQ(nullptr, Settings().GetTome());
    EXPECT_EQ(std::vector<std::string>{"Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion "
                                       "culling data."},
              m_Log.Messages());

    m_Log.Clear();
    std::vector<uint8_t> damaged = Occlusion::WriteTome({Baked(0, BoxAt(0, 0))}, {}, {});
    // One missing byte at the end must be enough for the data to be refused as a whole.
    damaged.pop_back();
    Settings().SetTomeData(damaged);
    EXPECT_EQ(nullptr, Settings().GetTome());
    ASSERT_EQ(1u, m_Log.Messages().size());
    EXPECT_NE(std::string::npos, m_Log.Messages()[0].find("occlusion culling data is damaged"));
}

TEST_F(SceneSettingsTest, TheStoredFormKeepsTheTomeBytesAndTheArrays)
{
    TestSceneRenderer& a = NewRenderer("a", BoxAt(0, 10));
    Bake({&a}, {}, 1);
    // No object with this ID is created here. The reference has to survive as a plain number,
    // without being resolved.
    Settings().GetPVSPortals().push_back(OcclusionPortalReference(77));
    SceneSettings& copy = *Create<SceneSettings>();
    ASSERT_TRUE(CopyThroughStoredForm(Settings(), copy));
    ASSERT_TRUE(copy.GetTome());
    EXPECT_EQ(Settings().GetTome()->GetBytes(), copy.GetTome()->GetBytes());
    ASSERT_EQ(1u, copy.GetPVSObjects().size());
    EXPECT_EQ(a.GetInstanceID(), copy.GetPVSObjects()[0].GetInstanceID());
    ASSERT_EQ(1u, copy.GetPVSPortals().size());
    EXPECT_EQ(77, copy.GetPVSPortals()[0].GetInstanceID());
}

TEST_F(SceneSettingsTest, DestroyingTheSettingsLeavesTheSceneWithoutItsTome)
{
    TestSceneRenderer& a = NewRenderer("a", BoxAt(0, 10));
    Bake({&a});
    ASSERT_TRUE(GetRendererScene().GetTome());
    // Taken out of the manager table before it is deleted, so the table does not keep a pointer to
    // a dead object.
    SetGameManager(kSceneSettingsSlot, nullptr);
    DestroyAndDeleteObject(m_Settings);
    // Lets Settings() install a new object if it is called again.
    m_Settings = nullptr;
    EXPECT_EQ(nullptr, GetRendererScene().GetTome());
    EXPECT_EQ(0, GetRendererScene().GetStaticNodeCount());
    // The renderer itself stays in the scene: with no static nodes left, its node now counts as
    // dynamic.
    EXPECT_EQ(1, GetRendererScene().GetNodeCount());
}
}  // namespace

namespace
{
// With the tome in use a directional light's casters come from the kit's caster query: the baked
// object in view, and a moving one outside the view whose shadow the light carries into it; one
// whose shadow leads away from the view casts nothing there.
TEST_F(SceneSettingsTest, ADirectionalLightsCastersComeFromTheKitsCasterQuery)
{
    QualitySettings& quality = Install<QualitySettings>(kQualitySettingsSlot);
    QualitySetting& level = quality.GetLevels()[quality.GetCurrentIndex()];
    level.shadows = 1;
    level.shadowDistance = 100.0f;
    Camera& camera = NewCamera("camera");
    TestSceneRenderer& seen = NewRenderer("seen", BoxAt(0, 10));
    // Both extra boxes share the height and depth of "seen" and lie 60 units to either side, so
    // with light along +x only the one at -60 throws its shadow towards the view. Neither is
    // baked.
    NewRenderer("upstream", BoxAt(-60, 10));
    NewRenderer("downstream", BoxAt(60, 10));
    Bake({&seen});
    Orvun::GameObject& sunObject = NewGameObject("sun");
    // The light travels along +x.
    sunObject.GetTransform()->SetRotation(Quaternionf(0, 0.70710678f, 0, 0.70710678f));
    Light& sun = *static_cast<Light*>(AddComponent(sunObject, Light::kClassID));
    sun.SetType(kLightDirectional);
    sunObject.Activate();

    CullResults results;
    // The camera's culling runs first, because the caster culling below takes its results. It also
    // proves that the two side boxes are out of view.
    EXPECT_EQ((std::vector<std::string>{"seen"}), CullNames(camera, &results));
    ASSERT_TRUE(results.parameters.useOcclusion);
    ShadowCullData data;
    SetupShadowCullData(camera, camera.GetPosition(), data);
    ShadowCasterLists lists;
    CullShadowCasters(sun, data, results, false, lists);
    std::vector<std::string> casters;
    // Indices in lists.visible[list] refer to the node list of the same number, so the two must be
    // read in step. The names come out list by list.
    for (int list = 0; list < kCullNodeListCount; ++list)
        for (int index : lists.visible[list])
            casters.push_back(
                static_cast<TestRenderNode*>(lists.parameters.nodeLists[list].nodes[index].renderer)->m_Name);
    EXPECT_EQ((std::vector<std::string>{"seen", "upstream"}), casters);
}
} // namespace
