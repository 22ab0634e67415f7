#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
class NetworkManagerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        AnnounceNetworkClasses();
        PlayerTest::SetUp();
    }
};

TEST_F(NetworkManagerTest, AManagerMadeFromCodeHasTheDefaults)
{
    NetworkManager& manager = Install<NetworkManager>(kNetworkManagerSlot);
    EXPECT_EQ(&manager, GetNetworkManagerIfExists());
    EXPECT_EQ(0, manager.GetDebugLevel());
    EXPECT_EQ(15.0f, manager.GetSendRate());
    EXPECT_TRUE(manager.GetAssetToPrefab().empty());
    EXPECT_TRUE(manager.IgnoreInLiveObjectScan());
    EXPECT_EQ(nullptr, GetMasterServerInterfaceIfExists());
    MasterServerInterface& master = Install<MasterServerInterface>(kMasterServerInterfaceSlot);
    EXPECT_EQ(&master, &GetMasterServerInterface());
}

TEST_F(NetworkManagerTest, ThePrefabsByGUIDReadBackFromAWrittenFile)
{
    const std::string path = PathOf("globalgamemanagers");
    NetworkManager* manager = MakeInFile<NetworkManager>(path, 1);
    Orvun::GameObject* prefab = MakeInFile<Orvun::GameObject>(path, 2);
    const int managerID = manager->GetInstanceID();
    const int prefabID = prefab->GetInstanceID();
    NetworkManager& source = *Create<NetworkManager>();
    const NetworkPrefabEntry entry{{{0x01234567u, 0x89abcdefu, 0xdeadbeefu, 7u}}, PPtr<Orvun::GameObject>(prefab)};
    const_cast<NetworkPrefabMap&>(source.GetAssetToPrefab()).push_back(entry);
    ASSERT_TRUE(CopyThroughStoredForm(source, *manager));
    ASSERT_TRUE(WriteToDisk(path, {manager, prefab}));
    UnloadAllObjects();

    NetworkManager* loaded = static_cast<NetworkManager*>(GetPersistentManager()->LoadObjectNow(managerID));
    ASSERT_NE(nullptr, loaded);
    EXPECT_EQ(15.0f, loaded->GetSendRate());
    ASSERT_EQ(1u, loaded->GetAssetToPrefab().size());
    const NetworkPrefabEntry& read = loaded->GetAssetToPrefab()[0];
    for (int word = 0; word < 4; ++word)
        EXPECT_EQ(entry.first.data[word], read.first.data[word]);
    EXPECT_EQ(prefabID, read.second.GetInstanceID());
}

TEST_F(NetworkManagerTest, TheStoredFormsAreTheLevelTheSendRateAndThePrefabMap)
{
    const std::vector<std::string> network = {
        "Base: NetworkManager size=-1",
        "  m_DebugLevel: int size=4",
        "  m_Sendrate: float size=4",
        "  m_AssetToPrefab: map size=-1",
        "    Array: Array size=-1",
        "      size: int size=4",
        "      data: pair size=24",
        "        first: GUID size=16",
        "          data[0]: unsigned int size=4",
        "          data[1]: unsigned int size=4",
        "          data[2]: unsigned int size=4",
        "          data[3]: unsigned int size=4",
        "        second: PPtr<GameObject> size=8",
        "          m_FileID: int size=4 flags=0x1",
        "          m_PathID: int size=4 flags=0x1",
    };
    EXPECT_EQ(network, DescribeTypeTree(BuildTypeTreeOf(*Create<NetworkManager>())));
    EXPECT_EQ(std::vector<std::string>{"Base: MasterServerInterface size=0"},
              DescribeTypeTree(BuildTypeTreeOf(*Create<MasterServerInterface>())));
}
}  // namespace
