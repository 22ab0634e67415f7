#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"

namespace
{
// Each call carries its mode and a value; every peer records the values it heard, in order.
class NetworkRPCTest : public NetworkPeersTest
{
protected:
    void SetUp() override
    {
        NetworkPeersTest::SetUp();
        // The server passes clients' calls on, as the call receiver of a view does.
        m_Server->RegisterRPC("Say", [this](const NetKit::RPCParameters& call) {
            int32_t mode = 0;
            int32_t value = 0;
            NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
            stream.Read(mode);
            stream.Read(value);
            m_Heard[0].push_back(value);
            stream.ResetReadPointer();
            if ((mode & 3) == NetworkManager::kRPCSpecific)
                m_Server->RelayRPCToPlayer("Say", stream, 2);
            else
                m_Server->RelayRPC("Say", mode, NetworkViewID(0, 7, 1), m_Group, call.remoteTimestamp, call.sender,
                                   stream);
        });
    }

    NetworkManager& JoinedClient()
    {
        NetworkManager& client = NewClient();
        const int index = int(m_Clients.size());
        client.RegisterRPC("Say", [this, index](const NetKit::RPCParameters& call) {
            int32_t mode = 0;
            int32_t value = 0;
            NetKit::BitStream stream(call.input, (call.numberOfBitsOfData + 7) / 8);
            stream.Read(mode);
            stream.Read(value);
            m_Heard[index].push_back(value);
            m_Stamps[index].push_back(call.remoteTimestamp);
        });
        EXPECT_TRUE(Join(client));
        return client;
    }

    static NetKit::BitStream Call(int mode, int value)
    {
        NetKit::BitStream stream;
        stream.Write(int32_t(mode));
        stream.Write(int32_t(value));
        return stream;
    }

    bool Heard(int peer, size_t count)
    {
        return PumpUntil([&] { return m_Heard[peer].size() >= count; });
    }

    std::map<int, std::vector<int>> m_Heard;
    std::map<int, std::vector<uint64_t>> m_Stamps;
    int m_Group = 0;
};

TEST_F(NetworkRPCTest, ABufferedCallReachesEveryoneAndLaterPlayersBeforeLaterCalls)
{
    JoinedClient();
    JoinedClient();
    m_Server->PerformRPC("Say", 6, Call(6, 10), NetworkViewID(0, 3, 1), 0);
    ASSERT_TRUE(Heard(1, 1) && Heard(2, 1));
    ASSERT_EQ(1u, m_Server->GetRPCBuffer().size());
    EXPECT_EQ(0, m_Server->GetRPCBuffer()[0].sender);
    EXPECT_EQ(NetworkViewID(0, 3, 1), m_Server->GetRPCBuffer()[0].viewID);

    // An unbuffered call is not replayed.
    m_Server->PerformRPC("Say", 2, Call(2, 11), NetworkViewID(0, 3, 1), 0);
    ASSERT_TRUE(Heard(1, 2));
    JoinedClient();
    m_Server->PerformRPC("Say", 1, Call(1, 12), NetworkViewID(0, 3, 1), 0);
    // Each client's packets arrive on their own: the first may hear the last call after the third.
    ASSERT_TRUE(Heard(3, 2) && Heard(1, 3));
    EXPECT_EQ((std::vector<int>{10, 12}), m_Heard[3]);
    EXPECT_EQ((std::vector<int>{10, 11, 12}), m_Heard[1]);
    EXPECT_EQ(1u, m_Server->GetRPCBuffer().size());
}

TEST_F(NetworkRPCTest, TheNetworkTimeIsTheKitsClockAsTheCallsAreStamped)
{
    NetworkManager& client = JoinedClient();
    const uint64_t before = m_Server->GetTimestamp();
    m_Server->PerformRPC("Say", NetworkManager::kRPCOthers, Call(NetworkManager::kRPCOthers, 5), NetworkViewID(), 0);
    ASSERT_TRUE(Heard(1, 1));
    const uint64_t after = m_Server->GetTimestamp();
    // One process, one clock: the stamp lies between the two readings. The receiver converts it by its
    // estimate of the sender's clock, whole milliseconds from half a round trip, so it may be one off.
    EXPECT_LE(before, m_Stamps[1][0] + 1);
    EXPECT_GE(after + 1, m_Stamps[1][0]);
    const double seconds = client.GetTime();
    // The client reckons the server's clock from the pings, to the millisecond: on a busy machine
    // a ping's halves differ by some milliseconds.
    EXPECT_GE(seconds, double(after) / 1000.0 - 0.05);
    EXPECT_LT(seconds, double(after) / 1000.0 + 5.0);
}

TEST_F(NetworkRPCTest, AClientsCallsAreRelayedByTheirModeWithTheirTimestamp)
{
    NetworkManager& first = JoinedClient();
    JoinedClient();
    // Mode 5: to the others, not back to the sender, and buffered with the sender's ID.
    first.PerformRPC("Say", 5, Call(5, 20), NetworkViewID(0, 7, 1), 0);
    ASSERT_TRUE(Heard(2, 1));
    EXPECT_EQ(std::vector<int>{20}, m_Heard[0]);
    ASSERT_EQ(1u, m_Server->GetRPCBuffer().size());
    EXPECT_EQ(1, m_Server->GetRPCBuffer()[0].sender);

    // Mode 0 stays with the server.
    first.PerformRPC("Say", 0, Call(0, 21), NetworkViewID(0, 7, 1), 0);
    ASSERT_TRUE(Heard(0, 2));
    // Mode 3 goes on to the one player with the time of the relay.
    first.PerformRPC("Say", 3, Call(3, 22), NetworkViewID(0, 7, 1), 0);
    ASSERT_TRUE(Heard(2, 2));
    EXPECT_EQ((std::vector<int>{20, 22}), m_Heard[2]);
    EXPECT_TRUE(m_Heard[1].empty());
    EXPECT_EQ(1u, m_Server->GetRPCBuffer().size());
    EXPECT_LT(m_Stamps[2][0], m_Stamps[2][1]);

    LogCapture log;
    m_Server->RelayRPCToPlayer("Say", Call(3, 23), 9);
    EXPECT_EQ(std::vector<std::string>{"Couldn't relay RPC call 'Say' because the player 9 is not connected"},
              log.Messages());
}

TEST_F(NetworkRPCTest, APlayerWithAGroupSwitchedOffHearsOnlyTheOtherGroups)
{
    JoinedClient();
    JoinedClient();
    m_Server->SetSendingSpecific(1, 3, false);
    m_Server->PerformRPC("Say", 2, Call(2, 30), NetworkViewID(0, 1, 1), 3);
    m_Server->PerformRPC("Say", 2, Call(2, 31), NetworkViewID(0, 1, 1), 2);
    ASSERT_TRUE(Heard(2, 2) && Heard(1, 1));
    EXPECT_EQ(std::vector<int>{31}, m_Heard[1]);
    EXPECT_EQ((std::vector<int>{30, 31}), m_Heard[2]);
    m_Server->PerformRPCSpecificTarget("Say", *m_Server->FindPlayer(1), Call(3, 32), 3);
    m_Server->PerformRPCSpecificTarget("Say", *m_Server->FindPlayer(1), Call(3, 33), 1);
    ASSERT_TRUE(Heard(1, 2));
    EXPECT_EQ((std::vector<int>{31, 33}), m_Heard[1]);
}

TEST_F(NetworkRPCTest, RemovingBufferedCallsMatchesPlayerViewAndGroup)
{
    struct Entry
    {
        int sender;
        NetworkViewID view;
        int group;
    };
    const Entry entries[] = {{0, NetworkViewID(0, 1, 1), 0}, {2, NetworkViewID(0, 1, 1), 1},
                             {2, NetworkViewID(0, 60, 0), 1}, {2, NetworkViewID(0, 60, 0), 2},
                             {3, NetworkViewID(0, 1, 1), 1}};
    struct Case
    {
        const char* name;
        int player;
        NetworkViewID view;
        uint32_t mask;
        std::vector<int> left;
    };
    const Case cases[] = {
        {"everything", -1, NetworkViewID(), 0xFFFFFFFFu, {}},
        {"player 2 in group 1", 2, NetworkViewID(), 1u << 1, {0, 3, 4}},
        {"one view in every group", -1, NetworkViewID(0, 60, 0), 0xFFFFFFFFu, {0, 1, 4}},
        {"no group", -1, NetworkViewID(), 0, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        for (const Entry& e : entries)
            m_Server->AddBufferedRPC("Say", e.sender, e.view, e.group, Call(6, e.sender));
        m_Server->RemoveRPCs(c.player, c.view, c.mask);
        std::vector<int> left;
        for (const BufferedRPC& call : m_Server->GetRPCBuffer())
        {
            for (int i = 0; i < 5; ++i)
            {
                if (entries[i].sender == call.sender && entries[i].view == call.viewID && entries[i].group == call.group)
                    left.push_back(i);
            }
        }
        EXPECT_EQ(c.left, left);
        m_Server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    }
    m_Server->SetDebugLevel(1);
    m_Server->AddBufferedRPC("Say", 2, NetworkViewID(0, 60, 0), 40, Call(6, 1));
    LogCapture log;
    m_Server->RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    // A group of 32 or more is in no mask.
    EXPECT_EQ(std::vector<std::string>{"0 RPC function were removed with RemoveRPC"}, log.Messages());
}

TEST_F(NetworkRPCTest, AClientRemovesOnlyItsOwnBufferedCallsThroughTheServer)
{
    NetworkManager& first = JoinedClient();
    JoinedClient();
    first.PerformRPC("Say", 6, Call(6, 40), NetworkViewID(0, 7, 1), 0);
    m_Server->PerformRPC("Say", 6, Call(6, 41), NetworkViewID(0, 7, 1), 0);
    ASSERT_TRUE(Heard(2, 2));
    ASSERT_EQ(2u, m_Server->GetRPCBuffer().size());

    LogCapture log;
    // Another player's calls are not the client's to remove.
    first.RemoveRPCs(0, NetworkViewID(), 0xFFFFFFFFu);
    ASSERT_TRUE(PumpUntil([&] { return !log.Messages().empty(); }));
    ASSERT_EQ(1u, log.Messages().size());
    EXPECT_EQ(0u, log.Messages()[0].rfind("Refused a remove-calls command for player 0 from 127.0.0.1:", 0));
    EXPECT_EQ(2u, m_Server->GetRPCBuffer().size());
    EXPECT_EQ(0u, first.GetRPCBuffer().size());

    // Every player's, asked by a client, means the client's own.
    first.RemoveRPCs(-1, NetworkViewID(), 0xFFFFFFFFu);
    ASSERT_TRUE(PumpUntil([&] { return m_Server->GetRPCBuffer().size() == 1; }));
    EXPECT_EQ(0, m_Server->GetRPCBuffer()[0].sender);
}
}  // namespace
