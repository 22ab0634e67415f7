#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <string>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/DatabaseTable.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Services/MasterServer.h"
#include "Runtime/Core/Testing/LogCapture.h"
#include "Runtime/Network/LocalAddress.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/Tests/NetworkPeersTest.h"

namespace
{
NetKit::SystemAddress Loopback(uint16_t port)
{
    NetKit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    return address;
}

class MasterServerInterfaceTest : public NetworkPeersTest
{
protected:
    void SetUp() override
    {
        NetworkPeersTest::SetUp();
        m_Master = &Install<MasterServerInterface>(kMasterServerInterfaceSlot);
    }

    // Starts the real master server and points the client at it.
    void StartService(uint16_t port = 0)
    {
        ASSERT_TRUE(m_Service.Start(port, "127.0.0.1"));
        m_Master->SetMasterServerAddress(Loopback(m_Service.Port()));
    }

    std::vector<HostRecord> Query(const std::string& gameType)
    {
        m_Master->ClearHostList();
        const int level = m_Server->GetDebugLevel();
        m_Server->SetDebugLevel(1);
        LogCapture log;
        m_Master->QueryHostList(gameType);
        EXPECT_TRUE(PumpUntil([&] { return log.Contains("Incoming host list query response"); }));
        m_Server->SetDebugLevel(level);
        return m_Master->PollHostList();
    }

    int CellNumber(int column) const { return int(m_Master->GetRowCells()[size_t(column)].cell.number); }

    MasterServerInterface* m_Master = nullptr;
    NetKitServices::MasterServer m_Service;
};

TEST_F(MasterServerInterfaceTest, AServerRegistersOnceAndIsListed)
{
    StartService();
    m_Server->SetDebugLevel(1);
    m_Master->RegisterHost("dance", "Room one", "come in");
    ASSERT_TRUE(PumpUntil([&] { return m_Master->GetHostIdentifier() > 0; }));
    EXPECT_TRUE(m_Master->IsRegistered());
    // Within two seconds of the last, a registration sends nothing.
    LogCapture log;
    m_Master->RegisterHost("dance", "Room two", "");
    const std::vector<HostRecord> hosts = Query("dance");
    ASSERT_EQ(1u, hosts.size());
    EXPECT_EQ("Room one", hosts[0].hostName);
    EXPECT_EQ("dance", hosts[0].gameTypeName);
    EXPECT_EQ("come in", hosts[0].comment);
    EXPECT_EQ(1, hosts[0].playerCount);
    EXPECT_EQ(9, hosts[0].maxPlayers);
    EXPECT_EQ(m_Port, hosts[0].port);
    EXPECT_FALSE(hosts[0].hasPassword);
    EXPECT_EQ(0, hosts[0].usesNat);
    EXPECT_EQ(m_Server->GetLocalGUID(), hosts[0].guidText);
    InterfaceAddressList list;
    ASSERT_EQ(GetInterfaceAddresses(list), int(hosts[0].internalAddresses.size()));
    EXPECT_EQ(list[0], hosts[0].internalAddresses[0]);
    EXPECT_EQ(0, log.Count("Sent host"));

    // Leaving the game takes the row away.
    m_Server->Disconnect(200, true);
    EXPECT_EQ(-1, m_Master->GetHostIdentifier());
    EXPECT_TRUE(Query("dance").empty());
}

TEST_F(MasterServerInterfaceTest, TheRowCountsTheServerUnlessDedicatedAndIsSentOnlyWhenItChanges)
{
    StartService();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(Join(NewClient()));
    m_Master->RegisterHost("dance", "Room", "");
    ASSERT_TRUE(PumpUntil([&] { return m_Master->GetHostIdentifier() > 0; }));
    EXPECT_EQ(4, CellNumber(2));
    EXPECT_EQ(9, CellNumber(3));
    EXPECT_EQ(m_Port, CellNumber(6));

    m_Server->SetDebugLevel(1);
    m_Master->SetUpdateRate(1);
    LogCapture log;
    EXPECT_FALSE(PumpUntil([&] { return log.Contains("Sent host update"); }, 1500));
    m_Master->SetDedicatedServer(true);
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Sent host update"); }, 3000));
    EXPECT_EQ(1, log.Count("Sent host update to master server with identifier " +
                           std::to_string(m_Master->GetHostIdentifier())));
    EXPECT_EQ(3, CellNumber(2));
    EXPECT_EQ(8, CellNumber(3));
    const std::vector<HostRecord> hosts = Query("dance");
    ASSERT_EQ(1u, hosts.size());
    EXPECT_EQ(3, hosts[0].playerCount);
}

TEST_F(MasterServerInterfaceTest, RegistrationsThatCannotBeMadeSayWhy)
{
    struct Case
    {
        const char* name;
        std::string type;
        std::string game;
        std::string logged;
    };
    const Case cases[] = {
        {"no type", "", "", "Empty game type given during host registration, aborting"},
        {"no name", "dance", "", "Empty game name given during host registration, aborting"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture log;
        m_Master->RegisterHost(c.type, c.game, "");
        EXPECT_EQ(std::vector<std::string>{c.logged}, log.Messages());
    }
    m_Server->Disconnect(0, true);
    LogCapture log;
    m_Master->RegisterHost("dance", "Room", "");
    EXPECT_EQ(std::vector<std::string>{"It's not possible to register a host until it is running."}, log.Messages());
    EXPECT_FALSE(m_Master->IsRegistered());
}

// The services program, on a port of its choosing or the given one: its pid and its master's port.
std::pair<pid_t, uint16_t> RunServices(uint16_t port)
{
    int output[2];
    if (pipe(output) != 0)
        return {-1, 0};
    const std::string portText = std::to_string(port);
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], 1);
        execl(ORVUN_NET_SERVICES_PROGRAM, ORVUN_NET_SERVICES_PROGRAM, "--master", portText.c_str(), "--facilitator",
              "0", "--tester", "0", nullptr);
        _exit(127);
    }
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    unsigned master = 0, facilitator = 0, tester = 0;
    const bool read = fscanf(lines, "master %u facilitator %u tester %u", &master, &facilitator, &tester) == 3;
    fclose(lines);
    return {child, read ? uint16_t(master) : uint16_t(0)};
}

void Kill(pid_t child)
{
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
}

TEST_F(MasterServerInterfaceTest, ALostMasterServerIsRegisteredWithAgain)
{
    const std::pair<pid_t, uint16_t> first = RunServices(0);
    ASSERT_NE(0, first.second);
    m_Master->SetMasterServerAddress(Loopback(first.second));
    m_Master->RegisterHost("dance", "Room", "");
    ASSERT_TRUE(PumpUntil([&] { return m_Master->GetHostIdentifier() > 0; }));
    // Killed, the master server says nothing: the connection is lost, and a new one on the port
    // takes the registration again.
    Kill(first.first);
    const std::pair<pid_t, uint16_t> second = RunServices(first.second);
    ASSERT_EQ(first.second, second.second);
    LogCapture log;
    m_Server->SetDebugLevel(1);
    const bool lost = PumpUntil([&] { return log.Contains("Lost connection to master server, reconnecting"); }, 20000);
    const bool again = lost && PumpUntil([&] { return m_Master->GetHostIdentifier() > 0 && m_Master->IsRegistered(); });
    const std::vector<HostRecord> hosts = again ? Query("dance") : std::vector<HostRecord>();
    Kill(second.first);
    ASSERT_TRUE(lost);
    ASSERT_TRUE(again);
    ASSERT_EQ(1u, hosts.size());
    EXPECT_EQ("Room", hosts[0].hostName);
}

// A scripted peer stands for the master server and answers the query peer as each step says.
TEST_F(MasterServerInterfaceTest, TheQueryPeerReadsWhatTheMasterServerSends)
{
    // A client's master server client: host-list queries only.
    m_Server->Disconnect(0, true);
    ScriptedPeer master(0, 4);
    const NetKit::SystemAddress at = Loopback(master.peer.GetInternalID().port);
    m_Master->SetMasterServerAddress(at);
    m_Master->QueryHostList("dance");
    // A second query while the first waits for its connection is not sent.
    m_Master->QueryHostList("other");
    ASSERT_TRUE(PumpUntil([&] { return master.TakeID() == NetKit::ID_DATABASE_QUERY_REQUEST; }));
    const NetKit::SystemAddress queryPeer = master.from;
    EXPECT_EQ(-1, master.TakeID());

    NetKit::DatabaseTable table;
    table.name = "dance";
    for (const char* column : {"address", "time", "header", "row"})
        table.columns.push_back({column, NetKit::kCellString});
    const std::pair<const char*, NetKit::DatabaseCellType> columns[] = {
        {"NAT", NetKit::kCellNumeric},       {"Game name", NetKit::kCellString},
        {"Connected players", NetKit::kCellNumeric}, {"Player limit", NetKit::kCellNumeric},
        {"Password protected", NetKit::kCellNumeric}, {"IP address", NetKit::kCellBinary},
        {"Port", NetKit::kCellNumeric},      {"Comment", NetKit::kCellString}};
    for (const auto& column : columns)
        table.columns.push_back(column);
    table.columns.push_back({"guid", NetKit::kCellString});
    const auto row = [&](const std::string& name, const std::string& addresses, double port) {
        NetKit::DatabaseRow made;
        made.cells.resize(table.columns.size());
        made.cells[4] = NetKit::DatabaseCell::Number(1);
        made.cells[5] = NetKit::DatabaseCell::Text(name);
        made.cells[6] = NetKit::DatabaseCell::Number(2.9);
        made.cells[7] = NetKit::DatabaseCell::Number(8);
        made.cells[8] = NetKit::DatabaseCell::Number(1);
        made.cells[9] = NetKit::DatabaseCell::Binary(addresses);
        made.cells[10] = NetKit::DatabaseCell::Number(port);
        made.cells[12] = NetKit::DatabaseCell::Text("42");
        return made;
    };
    // Two slots, the first filled to its edge with no terminating zero.
    std::string twoSlots(32, '\0');
    twoSlots.replace(0, 16, "1234567890123456");
    twoSlots.replace(16, 8, "10.0.0.1");
    table.rows = {row("kept", twoSlots, 25000), row("odd size", std::string(20, '1'), 25001),
                  row("no port", twoSlots, 0)};
    NetKit::BitStream reply;
    reply.Write(uint8_t(NetKit::ID_DATABASE_QUERY_REPLY));
    table.Write(reply);
    LogCapture log;
    master.Send(std::vector<uint8_t>(reply.GetData(), reply.GetData() + reply.GetNumberOfBytesUsed()), queryPeer);
    ASSERT_TRUE(PumpUntil([&] { return m_Master->PollHostList().size() == 2; }));
    const std::vector<HostRecord>& hosts = m_Master->PollHostList();
    EXPECT_EQ("kept", hosts[0].hostName);
    EXPECT_EQ((std::vector<std::string>{"1234567890123456", "10.0.0.1"}), hosts[0].internalAddresses);
    EXPECT_EQ(2, hosts[0].playerCount);
    EXPECT_TRUE(hosts[0].hasPassword);
    EXPECT_EQ("", hosts[0].comment);
    EXPECT_EQ("42", hosts[0].guidText);
    EXPECT_EQ("odd size", hosts[1].hostName);
    EXPECT_TRUE(hosts[1].internalAddresses.empty());
    EXPECT_EQ((std::vector<std::string>{"Malformed data inside IP information packet. Size was 20.000000",
                                        "Received malformed data in the host list from the master server\n"}),
              log.Messages());

    struct Case
    {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string logged;
    };
    std::vector<uint8_t> overLong = {202, 0, 0, 0x10, 1};
    overLong.resize(overLong.size() + 4097, 'x');
    const Case cases[] = {
        {"text", {202, 0, 0, 0, 2, 'h', 'i'}, "Message from master server: hi"},
        {"text longer than it came", {202, 0, 0, 0, 9, 'h', 'i'}, "Received a malformed text from the master server"},
        {"text longer than a line", overLong, "Received a malformed text from the master server"},
        {"unknown table", {79}, "Unkown game type"},
        {"wrong password", {80}, "Incorrect master server password"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture each;
        master.Send(c.bytes, queryPeer);
        ASSERT_TRUE(PumpUntil([&] { return !each.Messages().empty(); }));
        EXPECT_EQ(0u, each.Messages()[0].find(c.logged)) << each.Messages()[0];
    }

    // A redirect moves the queries to the new master server.
    ScriptedPeer moved(0, 4);
    const NetKit::SystemAddress movedAt = Loopback(moved.peer.GetInternalID().port);
    NetKit::BitStream redirect;
    redirect.Write(uint8_t(201));
    movedAt.Write(redirect);
    Loopback(1).Write(redirect);
    master.Send(std::vector<uint8_t>(redirect.GetData(), redirect.GetData() + redirect.GetNumberOfBytesUsed()),
                queryPeer);
    ASSERT_TRUE(PumpUntil([&] { return moved.TakeID() == NetKit::ID_DATABASE_QUERY_REQUEST; }));
    EXPECT_EQ(movedAt, m_Master->GetMasterServerAddress());
    EXPECT_EQ(Loopback(1), m_Server->GetFacilitatorAddress(false));
}

TEST_F(MasterServerInterfaceTest, TheQueryPeerShutsAfterTwentyIdleSeconds)
{
    StartService();
    LogCapture log;
    m_Master->QueryHostList("dance");
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("Unkown game type"); }));
    EXPECT_TRUE(m_Master->IsQueryPeerActive());
    EXPECT_FALSE(PumpUntil([&] { return !m_Master->IsQueryPeerActive(); }, 19000));
    EXPECT_TRUE(PumpUntil([&] { return !m_Master->IsQueryPeerActive(); }, 3000));
}
}  // namespace
