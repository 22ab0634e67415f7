/*
 * Checks how level-of-detail groups choose which renderers are drawn, through the mask and fade
 * that the LODGroupManager works out for each group. NewGroup builds a group on an active game
 * object from levels made by Level, and MaskAt runs the manager for one camera and picks out that
 * group's result. Bit n of a mask stands for level n, so 1 is level 0, 2 is level 1 and 3 is both.
 * Other tests follow the group's index into the manager's records and the scene's nodes, which
 * have to stay in step when groups are disabled, removed or moved.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Runtime/Rendering/Testing/RenderingFixture.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Player/SettingsHooks.h"
#include "Runtime/Rendering/LODGroup.h"
#include "Runtime/Rendering/RenderingClasses.h"

namespace
{
class LODGroupTest : public RenderingTest
{
protected:
    // Levels switch at distances size / height: with size 1, 0.5 at 2 and 0.1 at 10 (bias 1, field of
    // view 90 makes the scale k exactly 2).
    LODGroup& NewGroup(const char* name, const std::vector<LOD>& lods, const Vector3f& position = Vector3f(0, 0, 0))
    {
        // The levels are set before Activate, so the group already has its levels and renderers
        // when its game object becomes active.
        Orvun::GameObject& gameObject = NewGameObject(name, position);
        LODGroup& group = *static_cast<LODGroup*>(AddComponent(gameObject, LODGroup::kClassID));
        group.SetLODs(lods);
        gameObject.Activate();
        return group;
    }
    static LOD Level(float height, std::vector<TestSceneRenderer*> renderers = {})
    {
        LOD lod(height);
        // A level refers to its renderers by instance ID, not by pointer; ResolveRendererReference
        // turns such an ID back into an object.
        for (TestSceneRenderer* renderer : renderers)
            lod.renderers.push_back({RendererReference(renderer->GetInstanceID())});
        return lod;
    }
    // The masks and fades for a camera of field of view 90 at distance d from the origin.
    std::pair<uint8_t, float> MaskAt(LODGroup& group, float distance, bool orthographic = false, float size = 5.0f)
    {
        CullingParameters parameters;
        parameters.fieldOfView = 90.0f;
        parameters.orthographic = orthographic;
        parameters.orthoSize = size;
        parameters.lodPosition = Vector3f(0, 0, -distance);
        LODGroupManager& manager = GetLODGroupManager();
        // The manager writes one mask and one fade per group index, so both arrays take their size
        // from its count. The group passed in must hold an index of 0 or more: an inactive one
        // reports -1, which is no valid position in these arrays.
        std::vector<uint8_t> masks(manager.GetLODGroupCount());
        std::vector<float> fades(manager.GetLODGroupCount());
        manager.CalculateLODMasks(parameters, masks.data(), fades.data());
        return {masks[group.GetLODGroupIndex()], fades[group.GetLODGroupIndex()]};
    }
};

TEST_F(LODGroupTest, LevelsSwitchAtTheirDistancesAndPastTheLargestNothingIsDrawn)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    // k = 2 tan(45 degrees) = 2, so the group at distance d is compared as 2d.
    EXPECT_EQ(1, MaskAt(group, 0.9f).first);
    // Level 0 ends at 1 / 0.5 = 2, and 2 x 0.9 = 1.8 is inside it while 2 x 1.1 = 2.2 is past it.
    // Level 1 ends at 1 / 0.1 = 10, which lies between 2 x 4.9 = 9.8 and 2 x 5.1 = 10.2.
    EXPECT_EQ(2, MaskAt(group, 1.1f).first);
    EXPECT_EQ(2, MaskAt(group, 4.9f).first);
    EXPECT_EQ(0, MaskAt(group, 5.1f).first);
    EXPECT_EQ(0.0f, MaskAt(group, 5.1f).second);
}

TEST_F(LODGroupTest, ABiasOfTwoSwitchesAtTwiceTheDistance)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    // The bias divides the compared distance: 2 x 1.9 / 2 = 1.9 is still below the first limit of
    // 2, 2.1 is above it, and 9.9 is just below the last limit of 10.
    SetLODParameters(2.0f, 0);
    EXPECT_EQ(1, MaskAt(group, 1.9f).first);
    EXPECT_EQ(2, MaskAt(group, 2.1f).first);
    EXPECT_EQ(2, MaskAt(group, 9.9f).first);
}

TEST_F(LODGroupTest, TheQualitySettingsHookFeedsTheManager)
{
    ConnectRendering();
    // The hook is a function pointer that ConnectRendering fills in, so a null one has to end the
    // test before the call below.
    ASSERT_TRUE(GetSettingsHooks().setLODParameters);
    GetSettingsHooks().setLODParameters(3.0f, 2);
    EXPECT_FLOAT_EQ(3.0f, GetLODGroupManager().GetLODBias());
    EXPECT_EQ(2, GetLODGroupManager().GetMaximumLODLevel());
}

TEST_F(LODGroupTest, TheMaximumLevelIsNeverPassedAndLevelsOutOfRangeAreSafe)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    // At distance 0.5 the compared value is 1, well inside level 0. Any other result in this test
    // therefore comes from the maximum level alone.
    SetLODParameters(1.0f, 1);
    EXPECT_EQ(2, MaskAt(group, 0.5f).first) << "level 0 is never chosen";
    SetLODParameters(1.0f, -3);
    EXPECT_EQ(1, MaskAt(group, 0.5f).first) << "a negative level counts as 0";
    // 2 is the first level past the two that exist. 31 and 32 sit on either side of the width of a
    // 32-bit integer, where shifting a bit by the level number would stop being defined.
    for (int level : {2, 31, 32, 1000})
    {
        SCOPED_TRACE(level);
        SetLODParameters(1.0f, level);
        EXPECT_EQ(0, MaskAt(group, 0.5f).first) << "a level at or past the count selects nothing";
    }
}

TEST_F(LODGroupTest, InsideTheFadeBandTwoLevelsAreDrawnWithARisingFade)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    // The height is given as a fraction of the screen like the level heights, so it is turned into
    // a distance in the same way before the band is measured.
    group.SetScreenRelativeTransitionHeight(0.25f);
    // Fade distance = 1 / 0.25 - 1 / 0.5 = 2; level 0 ends at 2 (k-scaled), so the band is 0-2.
    const std::pair<uint8_t, float> atSwitch = MaskAt(group, 0.99f);
    const std::pair<uint8_t, float> inBand = MaskAt(group, 0.5f);
    EXPECT_EQ(3, atSwitch.first);
    EXPECT_EQ(3, inBand.first);
    EXPECT_NEAR(0.01f, atSwitch.second, 1e-3f);
    EXPECT_NEAR(0.5f, inBand.second, 1e-3f);
    EXPECT_GT(inBand.second, atSwitch.second);
}

TEST_F(LODGroupTest, OrthographicCamerasCompareTheirSizeWithoutTheDistanceLimit)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    // The distance of 1000 would be far past the last level in perspective, yet level 0 is chosen.
    // The orthographic size takes the place of the distance: 0.9 and 1.1 lie on either side of the
    // first switch, and 6 is past the last one even at distance 0.
    EXPECT_EQ(1, MaskAt(group, 1000.0f, true, 0.9f).first);
    EXPECT_EQ(2, MaskAt(group, 1000.0f, true, 1.1f).first);
    EXPECT_EQ(0, MaskAt(group, 0.0f, true, 6.0f).first);
}

TEST_F(LODGroupTest, ARendererInTwoLevelsHasBothBitsAndInTwoGroupsStaysWithTheFirst)
{
    TestSceneRenderer& rock = NewRenderer("rock");
    TestSceneRenderer& tree = NewRenderer("tree");
    // The rock is in levels 0 and 2, so its node gets bits 1 + 4 = 5. The tree fills level 1 in
    // between, which leaves that bit clear for the rock.
    LODGroup& first = NewGroup("first", {Level(0.5f, {&rock}), Level(0.3f, {&tree}), Level(0.1f, {&rock})});
    const SceneNode& node = GetRendererScene().GetNode(rock.m_Node.m_Handle);
    EXPECT_EQ(5u, node.lodMask);
    EXPECT_EQ(first.GetLODGroupIndex(), node.lodGroup);
    EXPECT_EQ(&first, rock.m_Group);

    // Clearing the log first lets the check compare the whole list, so it proves that the second
    // group causes this one message and no other.
    m_Log.Clear();
    LODGroup& second = NewGroup("second", {Level(0.5f, {&rock})});
    EXPECT_EQ(std::vector<std::string>{"Renderer 'rock' is registered with more than one LODGroup ('second' and 'first')."},
              m_Log.Messages());
    EXPECT_EQ(&first, rock.m_Group);
    // The node has to keep pointing at the first group's record too. If only m_Group were kept,
    // the rock would be culled by the levels of a group it does not belong to.
    EXPECT_NE(second.GetLODGroupIndex(), GetRendererScene().GetNode(rock.m_Node.m_Handle).lodGroup);
}

TEST_F(LODGroupTest, ADisabledGroupKeepsItsRenderersBoundToNoRecordSoTheyAreNeverDrawn)
{
    Camera& camera = NewCamera("camera", 0, Vector3f(0, 0, 9));
    TestSceneRenderer& rock = NewRenderer("rock");
    LODGroup& group = NewGroup("group", {Level(0.5f, {&rock}), Level(0.1f)}, Vector3f(0, 0, 10));
    EXPECT_EQ((std::vector<std::string>{"rock"}), CullNames(camera));
    group.SetEnabled(false);
    // Disabling gives index 0, unlike deactivating the game object, which gives -1. The node keeps
    // its level bit, so the renderer still counts as part of a group and does not fall back to
    // being drawn without one.
    EXPECT_EQ(0, group.GetLODGroupIndex());
    EXPECT_EQ(1u, GetRendererScene().GetNode(rock.m_Node.m_Handle).lodMask);
    EXPECT_TRUE(CullNames(camera).empty());
    group.SetEnabled(true);
    EXPECT_EQ((std::vector<std::string>{"rock"}), CullNames(camera));
}

TEST_F(LODGroupTest, RemovingAGroupMovesTheLastRecordAndItsRenderersNodes)
{
    TestSceneRenderer& rock = NewRenderer("rock");
    LODGroup& first = NewGroup("first", {Level(0.5f)});
    LODGroup& last = NewGroup("last", {Level(0.5f, {&rock})});
    const int firstIndex = first.GetLODGroupIndex();
    // Records are kept without gaps: the last one moves into the freed place. The moved group's
    // own index, its renderers' nodes and the record's pointer back to the group must all take the
    // new index, or the rock would be culled by the wrong record.
    first.GetGameObject()->SetActive(false);
    EXPECT_EQ(-1, first.GetLODGroupIndex());
    EXPECT_EQ(firstIndex, last.GetLODGroupIndex());
    EXPECT_EQ(firstIndex, GetRendererScene().GetNode(rock.m_Node.m_Handle).lodGroup);
    EXPECT_EQ(&last, GetLODGroupManager().GetRecord(firstIndex).group);
}

TEST_F(LODGroupTest, DefaultsResetAndAtMostEightLevels)
{
    Orvun::GameObject& gameObject = NewGameObject("group");
    LODGroup& group = *static_cast<LODGroup*>(AddComponent(gameObject, LODGroup::kClassID));
    group.Reset();
    ASSERT_EQ(3, group.GetLODCount());
    EXPECT_FLOAT_EQ(0.6f, group.GetLOD(0).screenRelativeHeight);
    EXPECT_FLOAT_EQ(0.1f, group.GetLOD(2).screenRelativeHeight);
    // Eleven levels go in, and the cut to eight is checked after CheckConsistency. A mask is a
    // uint8_t with one bit per level, so a ninth level would have no bit.
    group.SetLODs(std::vector<LOD>(11, LOD(0.1f)));
    group.CheckConsistency();
    EXPECT_EQ(8, group.GetLODCount());
}

TEST_F(LODGroupTest, TheStoredFormRoundTrips)
{
    TestSceneRenderer& rock = NewRenderer("rock");
    LODGroup& source = NewGroup("source", {Level(0.4f, {&rock}), Level(0.05f)});
    source.SetSize(3.0f);
    source.SetLocalReferencePoint(Vector3f(1, 2, 3));
    source.SetScreenRelativeTransitionHeight(0.2f);
    // The copy is made without a game object, so what it holds afterwards comes from its defaults
    // and the stored form.
    LODGroup& copy = *Create<LODGroup>();
    ASSERT_TRUE(CopyThroughStoredForm(source, copy));
    EXPECT_FLOAT_EQ(3.0f, copy.GetSize());
    EXPECT_EQ(Vector3f(1, 2, 3), copy.GetLocalReferencePoint());
    ASSERT_EQ(2, copy.GetLODCount());
    EXPECT_FLOAT_EQ(0.05f, copy.GetLOD(1).screenRelativeHeight);
    ASSERT_EQ(1u, copy.GetLOD(0).renderers.size());
    // The renderer comes through as a reference to the same object: the copy names the rock's own
    // instance ID, not a second rock.
    EXPECT_EQ(rock.GetInstanceID(), copy.GetLOD(0).renderers[0].renderer.GetInstanceID());
    EXPECT_TRUE(copy.GetEnabled());
}
TEST_F(LODGroupTest, RecalculatedBoundsHoldEveryLevelsRenderersInTheGroupsSpace)
{
    TestSceneRenderer& rock = NewRenderer("rock", AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)));
    TestSceneRenderer& tree = NewRenderer("tree", AABB(Vector3f(0, 0, 0), Vector3f(1, 2, 1)));
    rock.GetGameObject()->GetTransform()->SetPosition(Vector3f(4, 0, 0));
    tree.GetGameObject()->GetTransform()->SetPosition(Vector3f(0, 0, 0));
    LODGroup& group = NewGroup("group", {Level(0.5f, {&rock}), Level(0.1f, {&tree})}, Vector3f(1, 0, 0));
    // Together the boxes span x -2..4, y -2..2 and z -1..1. The centre is (1, 0, 0) and the size
    // is the longest side, 6.
    group.RecalculateBounds();
    // Group space: rock spans x 2..4, tree -2..0; y -2..2.
    EXPECT_EQ(Vector3f(1, 0, 0), group.GetLocalReferencePoint());
    EXPECT_FLOAT_EQ(6.0f, group.GetSize());

    group.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(2, 2, 2));
    group.RecalculateBounds();
    // The renderers stay where they are: group space halves their extent, the scale rule halves it again.
    EXPECT_FLOAT_EQ(1.5f, group.GetSize());

    LODGroup& empty = NewGroup("empty", {Level(0.5f)});
    // With no renderers the reference point goes to the origin and the size becomes 1 divided by
    // the largest absolute scale, here 1 / 4 = 0.25. The sign of the -4 plays no part.
    empty.GetGameObject()->GetTransform()->SetLocalScale(Vector3f(1, -4, 2));
    empty.RecalculateBounds();
    EXPECT_EQ(Vector3f::zero, empty.GetLocalReferencePoint());
    EXPECT_FLOAT_EQ(0.25f, empty.GetSize());
}

TEST_F(LODGroupTest, AForcedLevelIsDrawnAtAnyDistanceUntilTheForcingEnds)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    // Forced level 1 gives mask 2 both at 0.1, where level 0 would be chosen, and at 1000, where
    // nothing would be drawn. A level of -1 gives the choice back to the distance.
    group.ForceLOD(1);
    EXPECT_EQ(2, MaskAt(group, 0.1f).first);
    EXPECT_EQ(2, MaskAt(group, 1000.0f).first);
    group.ForceLOD(-1);
    EXPECT_EQ(1, MaskAt(group, 0.1f).first);
    m_Log.Clear();
    // The group has levels 0 and 1, so 2 is the first one refused. The refusal logs a message and
    // leaves the choice by distance as it was.
    group.ForceLOD(2);
    EXPECT_EQ(std::vector<std::string>{"SetLODs: Attempting to force a LOD outside the number available LODs"},
              m_Log.Messages());
    EXPECT_EQ(1, MaskAt(group, 0.1f).first);
    group.SetEnabled(false);
    m_Log.Clear();
    group.ForceLOD(0);
    EXPECT_EQ(std::vector<std::string>{"SetLODs: Attempting to force a LOD outside the number available LODs"},
              m_Log.Messages())
        << "a disabled group has no record to force";
}

TEST_F(LODGroupTest, MovingTheGroupMovesItsRecordAndScalingItResizesIt)
{
    LODGroup& group = NewGroup("group", {Level(0.5f), Level(0.1f)});
    Transform& transform = *group.GetGameObject()->GetTransform();
    transform.SetPosition(Vector3f(0, 0, 3));
    // No call on the group is needed after the move: changing the transform is enough to update
    // the record.
    const LODGroupRecord& record = GetLODGroupManager().GetRecord(group.GetLODGroupIndex());
    EXPECT_EQ(Vector3f(0, 0, 3), record.worldReferencePoint);
    EXPECT_FLOAT_EQ(2.0f, record.switchDistances[0]);
    // The largest absolute scale counts, here 3 from the y axis, so the world size is 3 and level
    // 0 ends at 3 / 0.5 = 6. The record is fetched again, so the check does not rely on the
    // earlier reference.
    transform.SetLocalScale(Vector3f(1, -3, 2));
    EXPECT_FLOAT_EQ(6.0f, GetLODGroupManager().GetRecord(group.GetLODGroupIndex()).switchDistances[0]);
}

TEST_F(LODGroupTest, RendererReferencesResolveOnlyToRenderers)
{
    TestSceneRenderer& rock = NewRenderer("rock");
    EXPECT_EQ(&rock, ResolveRendererReference(RendererReference(rock.GetInstanceID())));
    EXPECT_EQ(nullptr, ResolveRendererReference(RendererReference(0)));
    // An ID that belongs to a live object of another class gives null as well, so callers may use
    // the result as a renderer without checking its class.
    EXPECT_EQ(nullptr, ResolveRendererReference(RendererReference(rock.GetGameObject()->GetInstanceID())));
    EXPECT_EQ(nullptr, ResolveRendererReference(RendererReference(123456)));
}

TEST_F(LODGroupTest, ARendererReferenceNotInMemoryIsReadFromItsFile)
{
    const std::string path = PathOf("renderers.assets");
    TestSceneRenderer* stored = MakeInFile<TestSceneRenderer>(path, 1);
    // The ID is taken before the unload, because the pointer must not be used once the objects are
    // gone. The null check on IDToPointer then proves that the resolve below has to load the
    // renderer from the file.
    const int instanceID = stored->GetInstanceID();
    ASSERT_TRUE(WriteToDisk(path, {stored}));
    UnloadAllObjects();
    ASSERT_EQ(nullptr, Object::IDToPointer(instanceID));
    Object* loaded = ResolveRendererReference(RendererReference(instanceID));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(TestSceneRenderer::kClassID, loaded->GetClassID());
    EXPECT_EQ(instanceID, loaded->GetInstanceID());
}
}  // namespace
