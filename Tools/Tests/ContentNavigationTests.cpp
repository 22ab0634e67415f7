/*
 * Bakes navigation meshes from a level's objects while the content is built, then loads the
 * results and queries their tiles, areas and paths. Two functions supply fresh JSON: a floor with
 * a platform, and two floors parted by a gap with a link across it. The fault tests change one
 * entry of that JSON for each case and expect Build to fail with a message naming both the fault
 * and its place. They reach assets and objects by array index, so the order of entries in the
 * descriptions matters. In the tests that read the runtime mesh, Create is called on the loaded
 * mesh first.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ContentFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Components/OffMeshLink.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

using nlohmann::json;

namespace
{
// A 12 x 12 floor and a 2 x 2 platform above it, the platform under the given layer.
json NavigationDescription(const json& blockLayer)
{
    // "Ground" is a unit quad that both objects share, so the scale sets the size: 12 makes the
    // floor 12 x 12, and 2 makes the platform 2 x 2. Its two triangles wind so that the cross
    // product of their edges points up along y.
    json description = json::parse(R"({
        "managers": {"NavMeshLayers": {"User Layer 0": {"name": "Mud", "cost": 4}}},
        "levels": [{"scene": "Assets/Scenes/Walk.scene",
          "assets": [
            {"class": "Mesh", "id": "ground", "fields": {"m_Name": "Ground",
             "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1], [1, 0, 0]],
             "subMeshes": [{"topology": 0, "indices": [0, 1, 2, 0, 2, 3]}]}},
            {"class": "NavMesh", "id": "navMesh", "pathID": 7, "fields": {"m_Name": "Walk"},
             "bake": {"objects": [{"name": "Floor", "layer": "Mud"}, {"name": "Block"}], "tileSize": 8}}],
          "objects": [
            {"name": "Floor", "transform": {"fields": {"m_LocalScale": [12, 1, 12]}},
             "components": [{"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "ground"}}}]},
            {"name": "Block", "transform": {"fields": {"m_LocalPosition": [5, 0, 5], "m_LocalScale": [2, 1, 2]}},
             "components": [{"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "ground"}}}]},
            {"name": "Walker", "components": [{"class": "NavMeshAgent", "pathID": 30, "fields": {"m_Speed": 6}}]},
            {"class": "NavMeshSettings", "pathID": 40, "fields": {"m_NavMesh": {"ref": "navMesh"}}}]}]})");
    // The block is a copy of the floor's quad raised beyond a climb: a surface of its own.
    description["levels"][0]["objects"][1]["transform"]["fields"]["m_LocalPosition"] = {5, 0.5, 5};
    // assets[1] is the nav mesh and objects[1] in its bake list is "Block". The parameter is JSON
    // because a layer may be given as a number or, as for the floor, by name.
    description["levels"][0]["assets"][1]["bake"]["objects"][1]["layer"] = blockLayer;
    return description;
}

// The areas of the baked ground polygons.
std::vector<int> Areas(const NavMesh& navMesh)
{
    // Gives one entry per polygon, so an area repeats when several polygons share it. Without a
    // runtime mesh the result is empty, and slots that are null or have no header are passed over.
    std::vector<int> areas;
    const TiledNavMesh* mesh = navMesh.GetRuntimeMesh();
    for (int s = 0; mesh && s < mesh->GetSlotCount(); ++s)
        if (const NavMeshTileSlot* slot = mesh->GetTileSlot(s); slot && slot->header)
            for (int p = 0; p < slot->header->polyCount; ++p)
                areas.push_back(slot->polys[p].GetArea());
    return areas;
}
}  // namespace

TEST_F(ContentTest, ANavMeshIsBakedFromTheLevelsObjectsUnderTheirLayers)
{
    ASSERT_TRUE(Build(NavigationDescription(0)));
    NavMesh* navMesh = CheckedObjectCast<NavMesh>(Load("sharedassets0.assets", 7));
    ASSERT_NE(nullptr, navMesh);
    // The baked data must already be in the loaded asset; the runtime mesh is looked at after
    // Create.
    ASSERT_FALSE(navMesh->GetMeshData().empty());
    navMesh->Create();
    ASSERT_NE(nullptr, navMesh->GetRuntimeMesh());
    // 12 / 8 = 1.5, so two tiles are needed along each side, 2 x 2 = 4 in all.
    EXPECT_EQ(4, navMesh->GetRuntimeMesh()->GetLoadedTileCount());  // 8-unit tiles over 12 x 12
    const std::vector<int> areas = Areas(*navMesh);
    // The floor named its layer ("Mud" is layer 3), the platform gave the number 0.
    EXPECT_NE(areas.end(), std::find(areas.begin(), areas.end(), 3));
    // Looks for the area anywhere in the list, since neither the number of polygons nor their
    // order is fixed by the description.
    EXPECT_NE(areas.end(), std::find(areas.begin(), areas.end(), 0));
    NavMeshAgent* agent = CheckedObjectCast<NavMeshAgent>(Load("mainData", 30));
    ASSERT_NE(nullptr, agent);
    EXPECT_FLOAT_EQ(6.0f, agent->GetSpeed());
    NavMeshSettings* settings = CheckedObjectCast<NavMeshSettings>(Load("mainData", 40));
    ASSERT_NE(nullptr, settings);
    // Same pointer, not just an equal mesh: the reference in "mainData" has to resolve to the
    // object loaded from the assets file.
    EXPECT_EQ(navMesh, settings->GetNavMesh());
}

TEST_F(ContentTest, BakeFaultsNameTheirPlace)
{
    // "change" replaces the whole "Block" entry of the bake list, so a case must repeat the name
    // when the fault lies in another key. "path" is relative to the asset; the check puts
    // "levels[0].assets[1]." in front. The walker serves as the object without a mesh, as its one
    // listed component is an agent.
    struct Case
    {
        const char* name;
        json change;
        const char* path;
        const char* fault;
    } cases[] = {
        {"a missing object", {{"name", "Nowhere"}}, "bake.objects[1].name", "names no game object of the level"},
        {"an unknown layer", {{"name", "Block"}, {"layer", "Lava"}}, "bake.objects[1].layer", "names no navigation layer"},
        {"a layer past 31", {{"name", "Block"}, {"layer", 40}}, "bake.objects[1].layer", "from 0 to 31"},
        {"no mesh", {{"name", "Walker"}}, "bake.objects[1]", "has no mesh filter with a mesh"},
        {"an unknown key", {{"name", "Block"}, {"area", 2}}, "bake.objects[1]", "has no key 'area'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json description = NavigationDescription(0);
        description["levels"][0]["assets"][1]["bake"]["objects"][1] = c.change;
        // A new capture for each case, opened before Build, keeps a message of an earlier case
        // from satisfying this one.
        LogCapture log;
        EXPECT_FALSE(Build(description));
        EXPECT_NE(std::string::npos, log.AllText().find(c.fault)) << log.AllText();
        EXPECT_NE(std::string::npos, log.AllText().find(std::string("levels[0].assets[1].") + c.path))
            << log.AllText();
    }
}

namespace
{
// Two 6 x 6 floors 2 apart along x and the link "Jump" across the gap, baked or not.
json GapDescription(bool bakeTheLink)
{
    // West covers x from 0 to 6 and East from 8 to 14. The take-off at x = 5 and the landing at x
    // = 9 therefore lie on the floors, one unit in from the facing edges, while "Far" at x = 40 is
    // beyond both. "Jump" is objects[5], an index the link fault test uses.
    json description = json::parse(R"({
        "levels": [{"scene": "Assets/Scenes/Gap.scene",
          "assets": [
            {"class": "Mesh", "id": "ground", "fields": {"m_Name": "Ground",
             "vertices": [[0, 0, 0], [0, 0, 1], [1, 0, 1], [1, 0, 0]],
             "subMeshes": [{"topology": 0, "indices": [0, 1, 2, 0, 2, 3]}]}},
            {"class": "NavMesh", "id": "navMesh", "pathID": 7, "fields": {"m_Name": "Gap"},
             "bake": {"objects": [{"name": "West"}, {"name": "East"}], "tileSize": 8}}],
          "objects": [
            {"name": "West", "transform": {"fields": {"m_LocalScale": [6, 1, 6]}},
             "components": [{"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "ground"}}}]},
            {"name": "East", "transform": {"fields": {"m_LocalPosition": [8, 0, 0], "m_LocalScale": [6, 1, 6]}},
             "components": [{"class": "MeshFilter", "fields": {"m_Mesh": {"ref": "ground"}}}]},
            {"name": "Take-off", "transform": {"id": "takeOff", "fields": {"m_LocalPosition": [5, 0, 3]}}},
            {"name": "Landing", "transform": {"id": "landing", "fields": {"m_LocalPosition": [9, 0, 3]}}},
            {"name": "Far", "transform": {"id": "far", "fields": {"m_LocalPosition": [40, 0, 3]}}},
            {"name": "Jump", "components": [{"class": "OffMeshLink", "pathID": 50, "fields": {
              "m_Start": {"ref": "takeOff"}, "m_End": {"ref": "landing"}, "m_NavMeshLayer": 2,
              "m_BiDirectional": false}}]},
            {"class": "NavMeshSettings", "fields": {"m_NavMesh": {"ref": "navMesh"}}}]}]})");
    // The link component is in the level either way; naming its game object here is what asks for
    // it to be baked. Braces around one string make a JSON array with one element, not a string.
    if (bakeTheLink)
        description["levels"][0]["assets"][1]["bake"]["links"] = {"Jump"};
    return description;
}

// Points well inside each floor, at the same z as the link's ends.
const Vector3f kWest(2, 0, 3), kEast(12, 0, 3);

// The path must hold at least one polygon even when it is partial, as it then still covers the
// part that can be reached. The check is an EXPECT because gtest's ASSERT macros return without a
// value and cannot be used in a function that returns one.
int PathStatus(const NavMesh& navMesh, const Vector3f& from, const Vector3f& to)
{
    NavMeshPathData path;
    EXPECT_GT(navMesh.CalculatePolygonPath(from, to, NavAreaFilter(), path), 0);
    return path.status;
}
}  // namespace



TEST_F(ContentTest, WithoutABakedLinkNoPathCrossesTheGap)
{
    ASSERT_TRUE(Build(GapDescription(false)));
    NavMesh* navMesh = CheckedObjectCast<NavMesh>(Load("sharedassets0.assets", 7));
    ASSERT_NE(nullptr, navMesh);
    navMesh->Create();
    EXPECT_EQ(NavMeshPathData::kPartial, PathStatus(*navMesh, kWest, kEast));
    // A link that was not baked refers to no polygon, which reads as 0.
    EXPECT_EQ(0u, CheckedObjectCast<OffMeshLink>(Load("mainData", 50))->GetBakedPolyRef());
}

TEST_F(ContentTest, ANamedLinkIsBakedIntoTheMeshAsAConnectionTheLinkRefersTo)
{
    ASSERT_TRUE(Build(GapDescription(true)));
    NavMesh* navMesh = CheckedObjectCast<NavMesh>(Load("sharedassets0.assets", 7));
    ASSERT_NE(nullptr, navMesh);
    navMesh->Create();
    const OffMeshLink* link = CheckedObjectCast<OffMeshLink>(Load("mainData", 50));
    ASSERT_NE(nullptr, link);
    const NavMeshOffMeshConnection* connection = nullptr;
    const NavMeshPoly* poly = nullptr;
    // The polygon reference comes from the link in "mainData" and is looked up in the mesh from
    // "sharedassets0.assets", so this fails if the build leaves the two out of step.
    ASSERT_TRUE(navMesh->GetRuntimeMesh()->GetOffMeshConnectionByRef(link->GetBakedPolyRef(), connection, poly));
    // The x positions of "Take-off" and "Landing", reached through the transforms that the link
    // refers to.
    EXPECT_FLOAT_EQ(5.0f, connection->start[0]);
    EXPECT_FLOAT_EQ(9.0f, connection->end[0]);
    EXPECT_EQ(0, connection->flags & kNavOffMeshBidirectional);
    EXPECT_EQ(2, poly->GetArea()) << "the link's layer";
    EXPECT_EQ(NavMeshPathData::kComplete, PathStatus(*navMesh, kWest, kEast)) << "over the connection";
    // Same two points the other way round: with m_BiDirectional false the connection must not be
    // used from East to West.
    EXPECT_EQ(NavMeshPathData::kPartial, PathStatus(*navMesh, kEast, kWest)) << "one way only";
}

TEST_F(ContentTest, BakedLinkFaultsNameTheirPlace)
{
    // "object" is the name put in the bake's link list and "fields" are laid over the stored
    // fields of "Jump"; an empty object leaves them as they are. "path" has a default because most
    // faults belong to the link entry. The last case overrides it, since a start outside the tiles
    // is reported against the bake as a whole.
    struct Case
    {
        const char* name;
        const char* object;
        json fields;
        const char* fault;
        const char* path = "levels[0].assets[1].bake.links[0]";
    } cases[] = {
        {"no such object", "Nowhere", json::object(), "names no game object of the level"},
        {"no link", "West", json::object(), "has no OffMeshLink to bake"},
        {"no end", "Jump", {{"m_End", nullptr}}, "needs both its start and its end transform"},
        {"the solid layer", "Jump", {{"m_NavMeshLayer", 1}}, "on a walkable navigation layer"},
        {"a layer past 31", "Jump", {{"m_NavMeshLayer", 32}}, "on a walkable navigation layer"},
        {"a start on no tile", "Jump", {{"m_Start", {{"ref", "far"}}}}, "connection 0 starts outside every tile",
         "levels[0].assets[1].bake"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        json description = GapDescription(true);
        description["levels"][0]["assets"][1]["bake"]["links"] = {c.object};
        // update() replaces whole top-level keys: a null m_End takes the place of the reference to
        // the landing, and a new m_Start that of the take-off.
        description["levels"][0]["objects"][5]["components"][0]["fields"].update(c.fields);
        LogCapture log;
        EXPECT_FALSE(Build(description));
        EXPECT_NE(std::string::npos, log.AllText().find(c.fault)) << log.AllText();
        EXPECT_NE(std::string::npos, log.AllText().find(c.path)) << log.AllText();
    }
}
