/*
 * Exercises a NetworkManager with no second peer joined to it: its defaults, its stored form, its
 * server start-up and its handing out of view IDs. The tests of start-up and view IDs put the
 * manager in its global slot with Install, while the ping and stored-form tests do without it.
 * Stored-form tests send data through serialization and look at what comes back. Run-time tests
 * check return codes and peer state next to the exact log lines, so a LogCapture has to exist
 * before the call whose messages it is to hold.
 */
#include <gtest/gtest.h>

#include <chrono>

#include <thread>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Kits/Net/Peer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Testing/StoredNetworkManager.h"
#include "Runtime/Network/PingTime.h"
#include "Runtime/Objects/GameObject.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
class NetworkManagerTest : public PlayerTest
{
protected:
    void SetUp() override
    {
        ConnectNetwork();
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
    // An address of 0 means that no host is set yet; the port alone has a default.
    EXPECT_EQ(NetKit::SystemAddress(0, 50005), manager.GetFacilitatorAddress(false));
    EXPECT_EQ(NetKit::SystemAddress(0, 10737), manager.GetConnectionTesterAddress());
    EXPECT_FALSE(manager.GetUseNat());
    // The slot of the master server interface stays empty until its own Install below, and the
    // lookup then gives null rather than creating one.
    EXPECT_EQ(nullptr, GetMasterServerInterfaceIfExists());
    MasterServerInterface& master = Install<MasterServerInterface>(kMasterServerInterfaceSlot);
    EXPECT_EQ(&master, &GetMasterServerInterface());
}

// AddPing starts the first ping itself. A later one waits in the queue until a NetworkUpdate finds
// the one before it finished.
TEST_F(NetworkManagerTest, QueuedPingsAreMeasuredOneAFrame)
{
    NetworkManager& manager = *Create<NetworkManager>();
    LogCapture log;
    // Text that is no address ends each measurement at once.
    std::vector<PingTime*> pings;
    for (int i = 0; i < 3; ++i)
    {
        pings.push_back(new PingTime("not an address"));
        manager.AddPing(pings.back());
    }
    // Waits about two seconds at most and calls no NetworkUpdate, so a ping that finishes here was
    // set going by AddPing alone.
    const auto waitDone = [](PingTime* ping) {
        for (int i = 0; i < 2000 && !ping->GetIsDone(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return ping->GetIsDone();
    };
    ASSERT_TRUE(waitDone(pings[0]));
    // Without a frame the next waits in the queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(pings[1]->GetIsDone());
    for (int i = 1; i < 3; ++i)
    {
        for (int frame = 0; frame < 2000 && !pings[i]->GetIsDone(); ++frame)
        {
            manager.NetworkUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_TRUE(pings[i]->GetIsDone());
        // A measurement that fails still counts as done, with -1 as its time, so a caller that
        // polls GetIsDone does not wait forever.
        EXPECT_EQ(-1, pings[i]->GetTime());
    }
    EXPECT_EQ(3, log.Count("not an address"));
    for (PingTime* ping : pings)
        ping->Release();
}

TEST_F(NetworkManagerTest, ThePrefabsByGUIDReadBackFromAWrittenFile)
{
    const std::string path = PathOf("globalgamemanagers");
    NetworkManager* manager = MakeInFile<NetworkManager>(path, 1);
    Orvun::GameObject* prefab = MakeInFile<Orvun::GameObject>(path, 2);
    // The IDs are taken now because UnloadAllObjects destroys both objects. After it the two
    // pointers dangle, and the numbers are what is left to find the objects by.
    const int managerID = manager->GetInstanceID();
    const int prefabID = prefab->GetInstanceID();
    NetworkManager& source = *Create<NetworkManager>();
    const NetworkPrefabEntry entry{{{0x01234567u, 0x89abcdefu, 0xdeadbeefu, 7u}}, PPtr<Orvun::GameObject>(prefab)};
    // The accessor is const, so the cast is how the test fills the map. The entry goes into a
    // separate source object and reaches the manager in the file through the stored form.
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
    // Loading builds the reverse lookup.
    const GUID* asset = loaded->FindAssetOfPrefab(PPtr<Orvun::GameObject>(prefabID));
    ASSERT_NE(nullptr, asset);
    EXPECT_EQ(0x89abcdefu, asset->data[1]);
    // The manager's ID is valid in this file but is no mapped prefab, so the lookup answers null
    // instead of an empty GUID.
    EXPECT_EQ(nullptr, loaded->FindAssetOfPrefab(PPtr<Orvun::GameObject>(managerID)));
}

// A size of -1 marks one that varies: the map has any number of entries, which makes the array,
// the map and the whole object variable too. One pair is fixed at 24 bytes, 16 for the four words
// of the GUID plus 8 for the two ints of the PPtr. The master server interface stores no field,
// hence its size of 0.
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

TEST_F(NetworkManagerTest, AStoredSendRateThatIsNotAPositiveNumberReadsAsFifteenWithAWarning)
{
    struct Case
    {
        float stored;
        float read;
        bool warns;
    };
    // The limit is zero, not one: 0.5 is kept and 0 is replaced. NaN and infinity have rows of
    // their own because NaN fails every ordered comparison, while infinity would pass a plain test
    // for greater than zero.
    const Case cases[] = {
        {30.0f, 30.0f, false},
        {0.5f, 0.5f, false},
        {0.0f, 15.0f, true},
        {-4.0f, 15.0f, true},
        {std::numeric_limits<float>::quiet_NaN(), 15.0f, true},
        {std::numeric_limits<float>::infinity(), 15.0f, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        StoredNetworkManager source;
        source.m_Sendrate = c.stored;
        NetworkManager& read = *Create<NetworkManager>();
        LogCapture log;
        ASSERT_TRUE(ReadObjectFromMemory(read, source.Bytes(), 0));
        EXPECT_EQ(c.read, read.GetSendRate());
        // The count is checked for accepted rates as well; 30 and 0.5 must read without a word.
        ASSERT_EQ(c.warns ? 1u : 0u, log.Messages().size());
        if (c.warns)
        {
            EXPECT_NE(std::string::npos, log.Messages()[0].find("is not a positive number; 15 is used."));
        }
    }
}

TEST_F(NetworkManagerTest, AServerHasRoomForTwoMoreThanItsLimitAndOwnsBatchZero)
{
    NetworkManager& manager = Install<NetworkManager>(kNetworkManagerSlot);
    manager.SetDebugLevel(1);
    LogCapture log;
    ASSERT_EQ(0, manager.InitializeServer(8, 0, false));
    EXPECT_TRUE(manager.IsServer());
    EXPECT_EQ(0, manager.GetPlayerID());
    EXPECT_EQ(8, manager.GetMaxConnections());
    // The limit of 8 holds for incoming connections, while the peer itself is opened with 8 + 2 =
    // 10 places.
    EXPECT_EQ(10, manager.GetPeer().GetMaximumNumberOfPeers());
    EXPECT_EQ(8, manager.GetPeer().GetMaximumIncomingConnections());
    // Port 0 lets the system choose a free port, so the test can check just that one was bound.
    EXPECT_NE(0, manager.GetPeer().GetInternalID().port);
    EXPECT_EQ(std::vector<std::string>{"Running as server. Player ID is 0."}, log.Messages());

    // The first allocation tops the 49 IDs of batch 0 up by two batches, to 149.
    for (uint32_t expected = 1; expected <= 49; ++expected)
        ASSERT_EQ(NetworkViewID(0, expected, 0), manager.AllocateViewID());
    EXPECT_EQ(NetworkViewID(0, 50, 0), manager.AllocateViewID());
    EXPECT_EQ("Allocating view ID AllocatedID: 50.\n", log.Messages().back());
    // ID 0 is not handed out, so 49 + 1 calls have reached ID 50. These 99 more end at 149, which
    // is 49 + 2 * 50 and uses up the two added batches exactly.
    for (int i = 0; i < 99; ++i)
        manager.AllocateViewID();
    // Every batch so far is the server's; one that was never handed out has no owner.
    EXPECT_TRUE(manager.WasViewIdAllocatedByMe(NetworkViewID(0, 149, 0)));
    // Ownership goes by batches of 50. ID 7 lies in batch 0 and belongs to player 0, also with a
    // third argument of 1; ID 5000 would lie in batch 100.
    EXPECT_EQ(0, manager.GetOwnerOfViewID(NetworkViewID(0, 7, 1)));
    EXPECT_EQ(-1, manager.GetOwnerOfViewID(NetworkViewID(0, 5000, 0)));

    manager.Disconnect(0, true);
    EXPECT_EQ(NetworkManager::kDisconnected, manager.GetPeerType());
    // Player 0 is the server, so a peer that is in no game has to report -1 instead.
    EXPECT_EQ(-1, manager.GetPlayerID());
    EXPECT_FALSE(manager.GetPeer().IsActive());
}

// With no batch to draw from, AllocateViewID returns the unassigned ID. The failure is written at
// each level tried, even -1. The allocation line needs level 1 and follows the failure too, which
// is why it names ID 0.
TEST_F(NetworkManagerTest, ADisconnectedPeerHasNoViewIDToGive)
{
    NetworkManager& manager = Install<NetworkManager>(kNetworkManagerSlot);
    struct Case
    {
        int level;
        std::vector<std::string> messages;
    };
    const std::string failure = "Failed to allocate view id because no NetworkView's were available to allocate from. "
                                "You should increase the minimum client NetworkViewID count.";
    const Case cases[] = {
        {-1, {failure}},
        {0, {failure}},
        {1, {failure, "Allocating view ID AllocatedID: 0.\n"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.level);
        manager.SetDebugLevel(c.level);
        LogCapture log;
        EXPECT_TRUE(manager.AllocateViewID().IsUnassigned());
        EXPECT_EQ(c.messages, log.Messages());
    }
}

TEST_F(NetworkManagerTest, AServerOnAPortInUseFailsWithMinusTwo)
{
    // A plain socket bound to port 0 gets a free port from the system, and getsockname reads back
    // which one. The socket stays open during the first attempt, since closing it would free the
    // port.
    const int taken = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    ASSERT_EQ(0, bind(taken, reinterpret_cast<sockaddr*>(&address), sizeof(address)));
    socklen_t length = sizeof(address);
    getsockname(taken, reinterpret_cast<sockaddr*>(&address), &length);

    NetworkManager& manager = Install<NetworkManager>(kNetworkManagerSlot);
    LogCapture log;
    EXPECT_EQ(-2, manager.InitializeServer(8, ntohs(address.sin_port), false));
    // The kit names the port; the manager says what the user can do about it.
    const std::vector<std::string> expected = {
        "Cannot open a UDP socket on port " + std::to_string(ntohs(address.sin_port)) + "; is it in use?",
        "Failed to initialize network interface. Is the listen port already in use?"};
    EXPECT_EQ(expected, log.Messages());
    EXPECT_EQ(NetworkManager::kDisconnected, manager.GetPeerType());
    close(taken);
    // The same port once free serves.
    log.Clear();
    // The same manager is used again, so a failed start must leave nothing behind that blocks the
    // next. No message is expected because the debug level is still 0, and the line about running
    // as server appeared at level 1.
    EXPECT_EQ(0, manager.InitializeServer(8, ntohs(address.sin_port), false));
    EXPECT_TRUE(log.Messages().empty());
}
}  // namespace
