/*
 * Follows off-mesh links from component to runtime link: when they are built, refused, rebuilt and
 * removed. A helper makes a link between two end objects, activates it and runs one frame, after
 * which the manager has tried to build it; a runtime reference of 0 means there is none. Setting
 * the layer or the activated flag acts at once, a moved end is picked up by a frame with auto
 * update on, and a changed direction waits for the next rebuild. Baked links take another path,
 * changing the connection already in the tile.
 */
#include <gtest/gtest.h>

#include "NavigationFixture.h"

namespace
{
class OffMeshLinkTest : public NavigationTest
{
protected:
    // The floor with column x = 5 blocked: the link's ends stand either side of it.
    void BindSplitFloor() { BindScene(SetOf({MakeGridTileInput(SplitGridSpec())})); }
    // The defaults place the ends in the cells on both sides of the blocked column, in row 5.
    OffMeshLink* MakeLink(uint32_t layer = 0, bool autoUpdate = false, const Vector3f& start = Vector3f(4.5f, 0, 5.5f),
                          const Vector3f& end = Vector3f(6.5f, 0, 5.5f))
    {
        Orvun::GameObject& from = Make("From", start);
        Orvun::GameObject& to = Make("To", end);
        // Kept so that a test can move the end later; it belongs to the link made last.
        m_To = to.GetTransform();
        Orvun::GameObject& object = Make("Link");
        // The link is set up while its object is inactive, so activation finds the ends, layer and
        // flags already in place and does not try a half-filled link.
        object.SetActive(false);
        OffMeshLink* link = Add<OffMeshLink>(object);
        link->SetStart(PPtr<Transform>(from.GetTransform()));
        link->SetEnd(PPtr<Transform>(to.GetTransform()));
        link->SetNavMeshLayer(layer);
        link->SetAutoUpdatePositions(autoUpdate);
        object.SetActive(true);
        // Activation wakes the link with its ends to be placed again by the next frame.
        RunFrames(1);
        return link;
    }
    // Looks the link up through its current reference, so after a rebuild it must be called again
    // instead of keeping the old pointer. A mesh has to be bound.
    const DynamicOffMeshLink* RuntimeLinkOf(const OffMeshLink& link)
    {
        return Manager().GetMesh()->GetDynamicOffMeshLink(link.GetRuntimeLink());
    }

    Transform* m_To = nullptr;
};

// Two 8 x 8 tiles of unit cells side by side, x 0 to 16: links that cannot be built say why, once
// each, naming the link, the end at fault and the tile.
TEST_F(OffMeshLinkTest, ALinkThatCannotBeBuiltSaysWhyOnce)
{
    struct Case
    {
        const char* name;
        Vector3f start, end;
        const char* message;
    };
    // Cells are 8 units wide and are found by rounding down: x = 9.5 lies in cell 1, x = -3 in
    // cell -1 and not 0, and z = 9.5 in row 1, where there is no tile.
    const Case cases[] = {
        {"end above the next tile", Vector3f(6.5f, 0, 2.5f), Vector3f(9.5f, 3, 2.5f),
         "was not created: its end (9.50, 3.00, 2.50) lies farther than the agent radius across, or than the step "
         "height up or down, from the walkable surface of the navigation tile (1, 0)"},
        {"start off the mesh", Vector3f(-3, 0, 2.5f), Vector3f(2.5f, 0, 2.5f),
         "was not created: its start (-3.00, 0.00, 2.50) lies in the cell (-1, 0), which holds no navigation tile"},
        {"end past the mesh", Vector3f(2.5f, 0, 6.5f), Vector3f(2.5f, 0, 9.5f),
         "was not created: its end (2.50, 0.00, 9.50) lies in the cell (0, 1), which holds no navigation tile"},
    };
    BindScene(MakeTileSet(MakeTileParams(8, 256, 128), MakeGridTileRow(2, 8)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        OffMeshLink* link = MakeLink(0, false, c.start, c.end);
        // MakeLink has run one frame already; three more would show a message that repeats.
        RunFrames(3);
        EXPECT_EQ(0u, link->GetRuntimeLink());
        EXPECT_EQ(1, log.Count(std::string("The off-mesh link \"Link\" ") + c.message)) << log.AllText();
        EXPECT_EQ(1u, log.Entries().size()) << log.AllText();
        // Switched off so that the next case's log holds only what its own link says.
        link->GetGameObject()->SetActive(false);
    }
    // Moved onto the ground, the same ends are built.
    LogCapture log;
    // The first case again with its end lowered from y = 3 to 0, which also shows that a link may
    // cross from one tile to the next.
    OffMeshLink* link = MakeLink(0, false, Vector3f(6.5f, 0, 2.5f), Vector3f(9.5f, 0, 2.5f));
    RunFrames(3);
    EXPECT_NE(0u, link->GetRuntimeLink());
    EXPECT_EQ(0u, log.Entries().size()) << log.AllText();
}

TEST_F(OffMeshLinkTest, ALinkJoinsTheTwoSidesForPaths)
{
    BindSplitFloor();
    OffMeshLink* link = MakeLink();
    ASSERT_NE(0u, link->GetRuntimeLink());
    EXPECT_EQ(0, link->GetManagerIndex());
    const DynamicOffMeshLink* runtime = RuntimeLinkOf(*link);
    ASSERT_NE(nullptr, runtime);
    // The instance ID is how a runtime link leads back to its component.
    EXPECT_EQ(static_cast<uint32_t>(link->GetInstanceID()), runtime->userValue);
    NavMeshAgent* agent = MakeAgent("Jumper", Vector3f(2.5f, 0, 5.5f));
    ASSERT_TRUE(agent->SetDestination(Vector3f(8.5f, 0, 5.5f)));
    // The blocked column cuts the floor in two, so the goal can be reached only over the link. 900
    // frames allow 15 seconds for the walk.
    EXPECT_TRUE(WalkUntilNear(*agent, Vector3f(8.5f, 0, 5.5f), 0.1f, 900));
}

// An 8 x 8 tile of unit cells holds 64 polygons: references sized for exactly 64 leave a run-time
// link no index, sized for 128 they do.
TEST_F(OffMeshLinkTest, ALinkOnATileAtThePolygonLimitIsRefusedOnceWithAMessage)
{
    for (const int maxPolys : {64, 128})
    {
        SCOPED_TRACE(maxPolys);
        GridTileLayout layout;
        layout.tileSize = 8;
        layout.cells = 8;
        // Nothing is blocked here, so all 64 cells become polygons, and both of the link's default
        // ends stand on this one tile.
        BindScene(MakeTileSet(MakeTileParams(8, 256, maxPolys), {MakeGridTile(layout)}));
        LogCapture log;
        OffMeshLink* link = MakeLink();
        RunFrames(3);
        const bool room = maxPolys > 64;
        EXPECT_EQ(room, link->GetRuntimeLink() != 0);
        EXPECT_EQ(room ? 0 : 1, log.Count("The off-mesh link \"Link\" was not created: the navigation tile at its "
                                          "start holds as many polygons and links as the mesh's references allow"))
            << log.AllText();
        EXPECT_EQ(room ? 0u : 1u, log.Entries().size()) << log.AllText();
        if (room)
        {
            // 99 is not a slot this mesh has, so the 0 checked below must have been written by the
            // call.
            uint32_t slot = 99, index = 99;
            EXPECT_TRUE(Manager().GetMesh()->IsDynamicOffMeshLink(link->GetRuntimeLink(), &slot, &index));
            EXPECT_EQ(0u, slot);
        }
        link->GetGameObject()->SetActive(false);
    }
}

TEST_F(OffMeshLinkTest, TheNotWalkableLayerNeverLinksAndLayersPastTheTableAreRefused)
{
    BindSplitFloor();
    OffMeshLink* notWalkable = MakeLink(1);
    RunFrames(3);
    EXPECT_EQ(0u, notWalkable->GetRuntimeLink());
    // Capturing starts after the first link, so the count below belongs to layer 32 alone.
    LogCapture log;
    OffMeshLink* pastTable = MakeLink(32);
    RunFrames(3);
    EXPECT_EQ(0u, pastTable->GetRuntimeLink());
    EXPECT_EQ(1, log.Count("Index out of bounds")) << log.AllText();
    // A layer inside the table builds the link within the setter, with no frame in between, and
    // becomes the runtime link's area.
    pastTable->SetNavMeshLayer(2);
    EXPECT_NE(0u, pastTable->GetRuntimeLink());
    EXPECT_EQ(2, RuntimeLinkOf(*pastTable)->area);
}

TEST_F(OffMeshLinkTest, AutoUpdateRebuildsOnlyWhenAnEndMovesByTheRadius)
{
    BindSplitFloor();
    OffMeshLink* link = MakeLink(0, true);
    ASSERT_NE(0u, link->GetRuntimeLink());
    const float radius = RuntimeLinkOf(*link)->radius;
    ASSERT_FLOAT_EQ(0.5f, radius);
    // A move of 0.45 stays under the radius of 0.5, so the runtime link keeps its old end.
    m_To->SetPosition(Vector3f(6.5f, 0, 5.5f + radius * 0.9f));
    RunFrames(1);
    EXPECT_FLOAT_EQ(5.5f, RuntimeLinkOf(*link)->end[2]);
    // A move of exactly the radius is enough: the end goes from 5.5 to 6.0.
    m_To->SetPosition(Vector3f(6.5f, 0, 5.5f + radius));
    RunFrames(1);
    ASSERT_NE(nullptr, RuntimeLinkOf(*link));
    EXPECT_FLOAT_EQ(5.5f + radius, RuntimeLinkOf(*link)->end[2]);
    // Without auto update the link stays where it was built.
    link->SetAutoUpdatePositions(false);
    // 1.5 away from the built end, far more than the radius, so only the cleared flag can hold the
    // link back.
    m_To->SetPosition(Vector3f(6.5f, 0, 4.5f));
    RunFrames(1);
    EXPECT_FLOAT_EQ(5.5f + radius, RuntimeLinkOf(*link)->end[2]);
}

TEST_F(OffMeshLinkTest, DeactivatingRemovesTheLinkAtOnceAndActivatingBringsItBack)
{
    BindSplitFloor();
    OffMeshLink* link = MakeLink();
    ASSERT_NE(0u, link->GetRuntimeLink());
    // The link goes within the call and not at the next frame, and the component leaves the
    // manager's list with it.
    link->SetActivated(false);
    EXPECT_EQ(0u, link->GetRuntimeLink());
    EXPECT_EQ(-1, link->GetManagerIndex());
    // The step must not bring back a link that was switched off.
    RunFrames(2);
    EXPECT_EQ(0u, link->GetRuntimeLink());
    link->SetActivated(true);
    EXPECT_NE(0u, link->GetRuntimeLink());
    EXPECT_EQ(0, link->GetManagerIndex());
}

TEST_F(OffMeshLinkTest, ADirectionChangeWaitsForTheRebuild)
{
    BindSplitFloor();
    OffMeshLink* link = MakeLink();
    ASSERT_EQ(1, RuntimeLinkOf(*link)->bidirectional);
    // The setter only stores the new value. With auto update off and no end moved, the frames give
    // no reason to rebuild, so the runtime link stays two-way until UpdatePositions builds it
    // again.
    link->SetBiDirectional(false);
    RunFrames(2);
    EXPECT_EQ(1, RuntimeLinkOf(*link)->bidirectional);
    link->UpdatePositions();
    EXPECT_EQ(0, RuntimeLinkOf(*link)->bidirectional);
}

TEST_F(OffMeshLinkTest, ABakedLinksCostOverrideChangesTheMeshStamp)
{
    BindScene(SetOf({SplitGridWithConnection(-1)}));
    TiledNavMesh* mesh = Manager().GetMesh();
    const NavMeshTileSlot* slot = mesh->GetTileSlot(0);
    // A polygon reference is the tile's base with the polygon's index in its low bits. Off-mesh
    // polygons start at offMeshBase, so this is the first baked connection.
    const NavPolyRef baked = mesh->GetPolyRefBase(slot) | static_cast<NavPolyRef>(slot->header->offMeshBase);
    Orvun::GameObject& object = Make("Baked");
    object.SetActive(false);
    OffMeshLink* link = Add<OffMeshLink>(object);
    link->SetBakedPolyRef(baked);
    object.SetActive(true);
    link->OnLoaded(kLoadModeDefault);
    uint32_t userValue = 0;
    ASSERT_EQ(kNavSuccess, mesh->GetOffMeshUserValue(baked, &userValue));
    // Waking and loading the component claims the baked connection by writing its instance ID
    // there.
    EXPECT_EQ(static_cast<uint32_t>(link->GetInstanceID()), userValue);
    // A path record keeps this stamp too, so a cost change can be noticed by paths made before it.
    const uint32_t stamp = mesh->GetChangeStamp();
    link->SetCostOverride(4.0f);
    EXPECT_NE(stamp, mesh->GetChangeStamp());
    EXPECT_FLOAT_EQ(4.0f, slot->offMeshCons[0].costOverride);
    // The override went straight into the tile's own connection; no runtime link is made beside
    // it.
    EXPECT_EQ(0u, link->GetRuntimeLink());
    link->SetActivated(false);
    uint16_t kind = 0;
    // Starts at 1 so that the 0 expected below must come from the mesh.
    int active = 1;
    ASSERT_TRUE(mesh->GetOffMeshLinkInfo(baked, &userValue, &kind, &active));
    EXPECT_EQ(0, active);
}

TEST_F(OffMeshLinkTest, TheStoredFormHasVersionTwoAndItsFieldsInOrder)
{
    // No mesh is bound in this test, so the link is never built; only its stored fields matter.
    OffMeshLink* link = MakeLink(3);
    link->SetCostOverride(2.5f);
    link->SetBakedPolyRef(77);
    Orvun::GameObject& other = Make("Other");
    OffMeshLink* copy = Add<OffMeshLink>(other);
    ASSERT_TRUE(CopyThroughStoredForm(*link, *copy));
    EXPECT_EQ(3u, copy->GetNavMeshLayer());
    EXPECT_FLOAT_EQ(2.5f, copy->GetCostOverride());
    EXPECT_EQ(77u, copy->GetBakedPolyRef());
    const std::string text = testing::PrintToString(DescribeTypeTree(BuildTypeTreeOf(*link)));
    EXPECT_NE(std::string::npos, text.find("version=2"));
    size_t at = 0;
    for (const char* name : {"m_NavMeshLayer:", "m_Start:", "m_End:", "m_DtPolyRef:", "m_CostOverride:",
                             "m_BiDirectional:", "m_Activated:", "m_AutoUpdatePositions:"})
    {
        SCOPED_TRACE(name);
        // Each search starts where the last name was found, so a field stored ahead of its
        // predecessor is missed and the order is checked along with the names.
        at = text.find(name, at);
        ASSERT_NE(std::string::npos, at);
    }
}
}  // namespace
