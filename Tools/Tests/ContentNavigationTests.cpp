#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ContentFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Navigation/Components/NavMesh.h"
#include "Runtime/Navigation/Components/NavMeshAgent.h"
#include "Runtime/Navigation/Components/NavMeshSettings.h"
#include "Runtime/Navigation/Core/TiledNavMesh.h"

using nlohmann::json;

namespace
{
// A 12 x 12 floor and a 2 x 2 platform above it, the platform under the given layer.
json NavigationDescription(const json& blockLayer)
{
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
    description["levels"][0]["assets"][1]["bake"]["objects"][1]["layer"] = blockLayer;
    return description;
}

// The areas of the baked ground polygons.
std::vector<int> Areas(const NavMesh& navMesh)
{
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
    ASSERT_FALSE(navMesh->GetMeshData().empty());
    navMesh->Create();
    ASSERT_NE(nullptr, navMesh->GetRuntimeMesh());
    EXPECT_EQ(4, navMesh->GetRuntimeMesh()->GetLoadedTileCount());  // 8-unit tiles over 12 x 12
    const std::vector<int> areas = Areas(*navMesh);
    // The floor named its layer ("Mud" is layer 3), the platform gave the number 0.
    EXPECT_NE(areas.end(), std::find(areas.begin(), areas.end(), 3));
    EXPECT_NE(areas.end(), std::find(areas.begin(), areas.end(), 0));
    NavMeshAgent* agent = CheckedObjectCast<NavMeshAgent>(Load("mainData", 30));
    ASSERT_NE(nullptr, agent);
    EXPECT_FLOAT_EQ(6.0f, agent->GetSpeed());
    NavMeshSettings* settings = CheckedObjectCast<NavMeshSettings>(Load("mainData", 40));
    ASSERT_NE(nullptr, settings);
    EXPECT_EQ(navMesh, settings->GetNavMesh());
}

TEST_F(ContentTest, BakeFaultsNameTheirPlace)
{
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
        LogCapture log;
        EXPECT_FALSE(Build(description));
        EXPECT_NE(std::string::npos, log.AllText().find(c.fault)) << log.AllText();
        EXPECT_NE(std::string::npos, log.AllText().find(std::string("levels[0].assets[1].") + c.path))
            << log.AllText();
    }
}
