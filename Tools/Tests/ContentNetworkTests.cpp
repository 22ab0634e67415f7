/*
 * Builds a level with two game objects listed as network prefabs and reads back their network
 * views and the network manager's table of GUIDs. One test builds twice with the list reversed to
 * show that a GUID belongs to the prefab and not to its position. The last gives a malformed entry
 * and expects the build to fail with one exact message.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "ContentFixture.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Objects/Transform.h"
#include "Runtime/Core/Utilities/GUID.h"

using nlohmann::json;

namespace
{
// Two prefabs with network views, one observing its transform; both may be network-instantiated.
json NetworkDescription()
{
    // "id" names are for references inside the description, path IDs for Load. The path IDs set
    // here start at 30, just above the range searched for the manager.
    json description = json::parse(R"({
        "levels": [{"scene": "Assets/Game.scene", "objects": [
            {"name": "Ship", "id": "ship", "pathID": 30, "transform": {"id": "shipTransform", "pathID": 32},
             "components": [{"class": "NetworkView", "pathID": 31,
                             "fields": {"m_StateSynchronization": 2, "m_Observed": {"ref": "shipTransform"},
                                        "m_ViewID": {"m_ID": 5, "m_Type": 1}}}]},
            {"name": "Rock", "id": "rock", "pathID": 40, "components": [{"class": "NetworkView", "pathID": 41}]}]}],
        "networkPrefabs": [{"prefab": {"ref": "ship"}}, {"prefab": {"ref": "rock"}}]
    })");
    return description;
}

class ContentNetworkTest : public ContentTest
{
protected:
    NetworkManager* FindNetworkManager()
    {
        // The description does not set the manager's path ID, so the low IDs are tried in turn;
        // dynamic_cast yields null for objects of other classes.
        for (int pathID = 1; pathID < 30; ++pathID)
        {
            if (NetworkManager* manager = dynamic_cast<NetworkManager*>(Load("mainData", pathID)))
                return manager;
        }
        return nullptr;
    }

    // Each prefab's GUID, by the prefab's name.
    std::map<std::string, std::string> GUIDsByPrefab()
    {
        // A prefab reference that does not resolve is filed under "?", so a lookup of "Ship" or
        // "Rock" would then fail.
        std::map<std::string, std::string> guids;
        NetworkManager* manager = FindNetworkManager();
        EXPECT_NE(nullptr, manager);
        if (!manager)
            return guids;
        for (const NetworkPrefabEntry& entry : manager->GetAssetToPrefab())
            guids[entry.second.Get() ? entry.second->GetName() : "?"] = GUIDToString(entry.first);
        return guids;
    }
};

TEST_F(ContentNetworkTest, NetworkViewsAreWrittenWithTheirModeObservedAndSceneID)
{
    ASSERT_TRUE(Build(NetworkDescription()));
    NetworkView* view = dynamic_cast<NetworkView*>(Load("mainData", 31));
    ASSERT_NE(nullptr, view);
    EXPECT_EQ(2, view->GetStateSynchronization());
    // m_ID 5 and m_Type 1 come back as number 5 of the scene kind.
    EXPECT_EQ(NetworkViewID(0, 5, NetworkViewID::kScene), view->GetViewID());
    Orvun::GameObject* ship = dynamic_cast<Orvun::GameObject*>(Load("mainData", 30));
    ASSERT_NE(nullptr, ship);
    EXPECT_EQ(ship->GetTransform(), view->GetObserved());
}

TEST_F(ContentNetworkTest, NetworkPrefabsGetGUIDsThatStayWithTheirPrefab)
{
    ASSERT_TRUE(Build(NetworkDescription()));
    const std::map<std::string, std::string> first = GUIDsByPrefab();
    ASSERT_EQ(2u, first.size());
    EXPECT_NE(first.at("Ship"), first.at("Rock"));
    // Objects and streams of the first build are dropped, so that the second round of loads reads
    // the newly written files.
    UnloadAllObjects();
    Manager().UnloadUnusedStreams();
    json reversed = NetworkDescription();
    reversed["networkPrefabs"] = json::parse(R"([{"prefab": {"ref": "rock"}}, {"prefab": {"ref": "ship"}}])");
    ASSERT_TRUE(Build(reversed));
    // Compares names and GUIDs together, so swapped GUIDs would fail too.
    EXPECT_EQ(first, GUIDsByPrefab());
}

TEST_F(ContentNetworkTest, ANetworkPrefabMustBeAReference)
{
    json description = NetworkDescription();
    // "ship" is a valid id, but a bare string is not accepted in place of {"ref": "ship"}.
    description["networkPrefabs"] = json::parse(R"([{"prefab": "ship"}])");
    LogCapture log;
    EXPECT_FALSE(Build(description));
    EXPECT_EQ(1, log.Count("Invalid content description at networkPrefabs[0].prefab: must be a reference {\"ref\": "
                           "ID} to the prefab's game object"));
}
}  // namespace
