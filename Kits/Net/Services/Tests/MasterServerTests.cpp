/*
 * Exercises a master server over loopback connections: hosts register, change and remove rows in
 * named tables, clients query them, and the server sends redirects and text to its hosts. The
 * fixture tests start a server on a free port and drive it through Host. Query and RowIdentifier
 * take the next packet in a peer's queue, so a reply left unread would be mistaken for the answer
 * to a later request. The last test runs the built program as a child process instead, reads its
 * four ports from a pipe and tries one exchange with each service.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include "Kits/Net/FloodLog.h"
#include "Kits/Net/LightweightDatabaseClient.h"
#include "Kits/Net/Services/MasterServer.h"
#include "Kits/Net/Tests/KitLogCapture.h"
#include "Kits/Net/Tests/PeerFixture.h"

using namespace NetKit;
using NetKitServices::MasterServer;

namespace
{
// These bytes follow the identifier in a database request, as the requests built by hand in the
// malformed test show. A request that ends inside them is malformed.
const uint8_t kHeader[3] = {2, 0, 0};

// A peer connected to the master server with the database client attached.
struct Host
{
    Peer peer;
    LightweightDatabaseClient database;
    SystemAddress master;
    bool connected = false;

    explicit Host(uint16_t masterPort) : master(Loopback(masterPort))
    {
        StartPeer(peer, 2, 0);
        peer.AttachPlugin(&database);
        peer.Connect("127.0.0.1", masterPort, nullptr, 0);
        // Blocks until the first message arrives. Anything but the acceptance leaves connected
        // false, which tests assert before they use the host. The acceptance is consumed here and
        // so does not stand in front of the first reply.
        connected = NextMessage(peer) == ID_CONNECTION_REQUEST_ACCEPTED;
    }
    // Only the port is taken from the peer, because the server sees the host come from the
    // loopback address.
    SystemAddress Address() const { return Loopback(peer.GetInternalID().port); }
};

// The cells are in the order of table columns 4 to 11; the first test relies on that when it
// compares cell i with row cell 4 + i.
std::vector<DatabaseUpdateCell> Advertisement(const std::string& name, double players)
{
    // The address cell is 16 bytes, eight characters and eight zeros. The explicit length keeps
    // the zeros; a string built from the literal alone would end at the first one.
    return {
        {"NAT", DatabaseCell::Number(0)},
        {"Game name", DatabaseCell::Text(name)},
        {"Connected players", DatabaseCell::Number(players)},
        {"Player limit", DatabaseCell::Number(9)},
        {"Password protected", DatabaseCell::Number(0)},
        {"IP address", DatabaseCell::Binary(std::string("10.0.0.7\0\0\0\0\0\0\0\0", 16))},
        {"Port", DatabaseCell::Number(25000)},
        {"Comment", DatabaseCell::Text("open stage")},
    };
}

// The row identifier of a 200 reply; -1 on anything else.
int64_t RowIdentifier(Peer& peer)
{
    PacketPtr packet = WaitForPacket(peer);
    // One identifier byte and a 32-bit row number make exactly 5 bytes.
    if (!packet || packet->length != 5 || packet->data[0] != NetKitServices::kRowIdentifierMessage)
        return -1;
    BitStream in(packet->data + 1, 4);
    uint32_t id = 0;
    in.Read(id);
    // Widened to 64 bits, every 32-bit row number stays distinct from the -1 of a failure.
    return id;
}

// The table of a 78 reply, or the identifier of another answer in its name.
DatabaseTable Query(Host& host, const char* table, const char* password = "")
{
    DatabaseTable result;
    host.database.QueryTable(table, password, kHeader, host.master);
    PacketPtr packet = WaitForPacket(host.peer);
    // Without a packet the result has an empty name and no rows. Other answers are told apart by
    // name: identifier 79 becomes "answer 79".
    if (!packet)
        return result;
    if (packet->data[0] != ID_DATABASE_QUERY_REPLY)
    {
        result.name = "answer " + std::to_string(packet->data[0]);
        return result;
    }
    BitStream in(packet->data + 1, packet->length - 1);
    if (!result.Read(in))
        result.name = "undecodable";
    return result;
}

// Requests of two hosts reach the server in either order: ask until the rows are as expected.
size_t RowsEventually(Host& asking, const char* table, size_t expected)
{
    const Time end = GetTime() + 3000;
    size_t rows;
    // The query stands first in the condition, so the table is asked for at least once. When the 3
    // seconds run out, rows holds the last count seen, and the caller's failed expectation prints
    // it.
    while ((rows = Query(asking, table).rows.size()) != expected && GetTime() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return rows;
}

class MasterServerTest : public ::testing::Test
{
protected:
    // Port 0 lets the system pick a free port, which tests read back with Port(). After a fatal
    // failure here GoogleTest skips the test body.
    void SetUp() override { ASSERT_TRUE(master.Start(0, "127.0.0.1")); }
    MasterServer master;
};
}  // namespace

TEST_F(MasterServerTest, ARegisteredRowCarriesTheHostsCellsAndGuid)
{
    Host host(master.Port()), client(master.Port());
    ASSERT_TRUE(host.connected && client.connected);
    // Row -1 asks for a new row, whose number comes back in the reply. Passing that number in a
    // later update changes the same row.
    ASSERT_TRUE(host.database.UpdateRow("DanceBattle", "", kHeader, -1, Advertisement("Stage one", 3), host.master));
    const int64_t id = RowIdentifier(host.peer);
    ASSERT_GT(id, 0);

    const DatabaseTable table = Query(client, "DanceBattle");
    ASSERT_EQ(table.name, "DanceBattle");
    // The advertised cells fill columns 4 to 11 of the thirteen. Around them, column 0 holds the
    // host's address, 3 the row number and 12 the GUID. "Game name" is cell 1 of the
    // advertisement, hence column 4 + 1 = 5.
    ASSERT_EQ(table.columns.size(), 13u);
    EXPECT_EQ(table.columns[5].first, "Game name");
    EXPECT_EQ(table.columns[12].first, "GUID");
    ASSERT_EQ(table.rows.size(), 1u);
    const DatabaseRow& row = table.rows[0];
    EXPECT_EQ(row.rowId, uint32_t(id));
    const std::vector<DatabaseUpdateCell> sent = Advertisement("Stage one", 3);
    for (size_t i = 0; i < sent.size(); ++i)
        EXPECT_EQ(row.cells[4 + i], sent[i].cell) << sent[i].columnName;
    EXPECT_EQ(row.cells[12], DatabaseCell::Text(host.peer.GetGuid().ToString()));
    EXPECT_EQ(row.cells[0], DatabaseCell::Text(host.Address().ToString()));
    EXPECT_EQ(row.cells[3], DatabaseCell::Number(double(id)));

    // The owner's update changes its row; a second host gets a row of its own.
    ASSERT_TRUE(host.database.UpdateRow("DanceBattle", "", kHeader, id, Advertisement("Stage one", 5), host.master));
    Host second(master.Port());
    second.database.UpdateRow("DanceBattle", "", kHeader, -1, Advertisement("Stage two", 1), second.master);
    const int64_t secondId = RowIdentifier(second.peer);
    EXPECT_NE(secondId, id);
    const DatabaseTable after = Query(client, "DanceBattle");
    ASSERT_EQ(after.rows.size(), 2u);
    // Column 6 is 4 + 2, the player count, now 5 where the row was registered with 3. The row
    // registered first is expected first.
    EXPECT_EQ(after.rows[0].cells[6], DatabaseCell::Number(5));
    EXPECT_EQ(after.rows[1].cells[5], DatabaseCell::Text("Stage two"));
}

TEST_F(MasterServerTest, UnknownTablesAndWrongPasswordsAreAnswered)
{
    Host host(master.Port()), client(master.Port());
    ASSERT_TRUE(host.connected && client.connected);
    EXPECT_EQ(Query(client, "NoSuchGame").name, "answer 79");
    host.database.UpdateRow("Private", "key", kHeader, -1, Advertisement("Closed", 1), host.master);
    // Waiting for the row number makes sure the table exists before the other connection asks for
    // it. Otherwise the query could arrive first and be answered with 79 instead of 80.
    ASSERT_GT(RowIdentifier(host.peer), 0);
    EXPECT_EQ(Query(client, "Private").name, "answer 80");
    // "kez" is as long as "key" and differs only in its last character, so comparing lengths or
    // beginnings would not be enough to pass.
    EXPECT_EQ(Query(client, "Private", "kez").name, "answer 80");
    EXPECT_EQ(Query(client, "Private", "key").rows.size(), 1u);
}

TEST_F(MasterServerTest, OnlyTheOwnerChangesOrRemovesARowAndItsRowsGoWithIt)
{
    KitLogCapture log;
    Host owner(master.Port()), other(master.Port());
    ASSERT_TRUE(owner.connected && other.connected);
    owner.database.UpdateRow("Game", "", kHeader, -1, Advertisement("Mine", 2), owner.master);
    const int64_t id = RowIdentifier(owner.peer);
    ASSERT_GT(id, 0);

    other.database.UpdateRow("Game", "", kHeader, id, Advertisement("Taken", 8), other.master);
    other.database.RemoveRow("Game", "", kHeader, uint32_t(id), other.master);
    DatabaseTable table = Query(other, "Game");
    // An answer to the refused update would have been the next packet, and Query would have
    // returned its identifier as the name and no rows. Finding one row therefore also shows that
    // the refused host got no row number.
    ASSERT_EQ(table.rows.size(), 1u);
    EXPECT_EQ(table.rows[0].cells[5], DatabaseCell::Text("Mine"));
    const std::string refusal = "Refused a change of row " + std::to_string(id) + " of \"Game\" from " +
                                other.Address().ToString() + ", which does not own it.";
    // The second refusal, of the same sender for the same reason, is counted.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{refusal}));

    owner.database.RemoveRow("Game", "", kHeader, uint32_t(id), owner.master);
    // The removal travels on the owner's connection and the query on another, so a single query
    // could overtake it.
    EXPECT_EQ(RowsEventually(other, "Game", 0), 0u);

    // The first row is gone, so a new one is registered. Nobody asks for its removal: it has to
    // vanish with the owner's connection.
    owner.database.UpdateRow("Game", "", kHeader, -1, Advertisement("Back", 2), owner.master);
    ASSERT_GT(RowIdentifier(owner.peer), 0);
    EXPECT_EQ(Query(other, "Game").rows.size(), 1u);
    owner.peer.CloseConnection(owner.master, true);
    EXPECT_EQ(RowsEventually(other, "Game", 0), 0u);
}

TEST_F(MasterServerTest, RedirectAndTextReachTheHost)
{
    Host host(master.Port());
    ASSERT_TRUE(host.connected);
    SystemAddress newMaster, newFacilitator;
    newMaster.FromString("10.1.2.3:23466");
    newFacilitator.FromString("10.1.2.4:50005");
    // The server names the host by the address it sees.
    Peer& peer = host.peer;
    ASSERT_TRUE(master.SendRedirect(host.Address(), newMaster, newFacilitator));
    PacketPtr redirect = WaitForPacket(peer);
    ASSERT_TRUE(redirect);
    // One identifier byte and two addresses of 6 bytes each (4 for the IP, 2 for the port): 1 + 12
    // = 13.
    ASSERT_EQ(redirect->length, 13u);
    EXPECT_EQ(redirect->data[0], NetKitServices::kRedirectMessage);
    BitStream in(redirect->data + 1, 12);
    SystemAddress m, f;
    ASSERT_TRUE(m.Read(in) && f.Read(in));
    EXPECT_EQ(m, newMaster);
    EXPECT_EQ(f, newFacilitator);

    ASSERT_TRUE(master.SendText(host.Address(), "Maintenance at noon"));
    PacketPtr text = WaitForPacket(peer);
    ASSERT_TRUE(text);
    // The 19 characters start at offset 5, after the identifier and four more bytes.
    ASSERT_EQ(text->length, 5u + 19);
    EXPECT_EQ(text->data[0], NetKitServices::kTextMessage);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(text->data) + 5, 19), "Maintenance at noon");
    // No host is connected from port 1, so the call itself reports the failure.
    EXPECT_FALSE(master.SendText(Loopback(1), "nobody"));
}

TEST_F(MasterServerTest, MalformedRequestsAreDroppedWithTheSender)
{
    KitLogCapture log;
    Host host(master.Port());
    ASSERT_TRUE(host.connected);
    // In turn: an identifier with nothing after it, a query with a full header but only four more
    // bytes, a removal whose header stops after two of three bytes, and an identifier that is no
    // database request.
    const std::vector<std::vector<uint8_t>> requests = {
        {ID_DATABASE_UPDATE_ROW},
        {ID_DATABASE_QUERY_REQUEST, 2, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF},
        {ID_DATABASE_REMOVE_ROW, 2, 0},
        {ID_USER_PACKET_ENUM, 1, 2, 3},
    };
    for (const auto& request : requests)
        host.peer.Send(request.data(), request.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0, host.master, false);
    // The reliable, ordered answer to the query below comes after every request was read: one line
    // for the sender and reason, the other three counted.
    EXPECT_EQ(Query(host, "Anything").name, "answer 79");
    const std::string from = host.Address().ToString();
    // 76 is the identifier of the first request. The later ones carry other identifiers and are
    // still counted under this line, so the text of a line does not decide what is grouped.
    const std::string line = "Dropped a malformed request (identifier 76) from " + from + ".";
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{line}));
    // The count is written only by this flush: four dropped, one logged, 3 left out.
    NetKit::HostileLog().Flush(true);
    EXPECT_EQ(log.Messages(), (std::vector<std::string>{line, "Left out 3 more lines like \"" + line + "\" within 10 s."}));
}

TEST(NetServicesProgramTest, TheProgramServesOnThePortsItPrints)
{
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const pid_t child = fork();
    if (child == 0)
    {
        // The child's standard output becomes the pipe, so the line with the ports can be read by
        // the parent.
        dup2(output[1], 1);
        execl(ORVUN_NET_SERVICES_PROGRAM, ORVUN_NET_SERVICES_PROGRAM, "--master", "0", "--facilitator", "0", "--proxy",
              "0", "--tester", "0", nullptr);
        // Reached only if execl fails. _exit skips the exit handlers and stdio buffers copied from
        // the test process, which exit would run and flush a second time.
        _exit(127);
    }
    // With the parent's write end closed, a child that dies early gives fscanf an end of file;
    // otherwise the read would wait forever.
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    unsigned port = 0, facilitatorPort = 0, proxyPort = 0, testerPort = 0;
    // Blocks until the child has printed its line. All four numbers must be converted, so a
    // changed wording or order of the output fails here.
    ASSERT_EQ(fscanf(lines, "master %u facilitator %u proxy %u tester %u", &port, &facilitatorPort, &proxyPort,
                     &testerPort),
              4);
    ASSERT_NE(port, 0u);
    ASSERT_NE(facilitatorPort, port);
    {
        // The tester connects back to a port that listens.
        Host asker{uint16_t(testerPort)};
        ASSERT_TRUE(asker.connected);
        Peer server;
        const uint16_t serverPort = StartPeer(server, 2, 2);
        BitStream request;
        // The request is built by hand: the identifier 253, then the port to try as 32 bits.
        // Success is seen at the server, which gets an incoming connection it did not ask for.
        request.Write(uint8_t(253));
        request.Write(uint32_t(serverPort));
        asker.peer.Send(&request, HIGH_PRIORITY, RELIABLE, 0, asker.master, false);
        EXPECT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
    }
    {
        // The facilitator answers for a target it does not know.
        Host asker{uint16_t(facilitatorPort)};
        ASSERT_TRUE(asker.connected);
        BitStream request;
        request.Write(uint8_t(ID_NAT_PUNCHTHROUGH_REQUEST));
        // No peer with GUID 5 has connected to the facilitator of this fresh process.
        request.Write(uint64_t(5));
        asker.peer.Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, asker.master, false);
        EXPECT_EQ(NextMessage(asker.peer), ID_NAT_TARGET_NOT_CONNECTED);
    }
    {
        // The proxy hands a server its first relay port.
        Host server{uint16_t(proxyPort)};
        ASSERT_TRUE(server.connected);
        BitStream request;
        request.Write(uint8_t(136));
        request.Write(int32_t(1));
        server.peer.Send(&request, HIGH_PRIORITY, RELIABLE_ORDERED, 0, server.master, false);
        PacketPtr answer = WaitForPacket(server.peer);
        ASSERT_TRUE(answer);
        ASSERT_EQ(answer->length, 7u);
        EXPECT_EQ(answer->data[0], 136);
        // The answer is the identifier, a 4-byte version and a 2-byte port, high byte first: 0x29
        // and 0xFB give 41 * 256 + 251 = 10747.
        EXPECT_EQ((answer->data[5] << 8) | answer->data[6], 10747);
    }
    {
        Host host{uint16_t(port)};
        ASSERT_TRUE(host.connected);
        host.database.UpdateRow("FromProgram", "", kHeader, -1, Advertisement("Live", 1), host.master);
        EXPECT_GT(RowIdentifier(host.peer), 0);
        EXPECT_EQ(Query(host, "FromProgram").rows.size(), 1u);
    }
    // The program has to catch SIGTERM and leave with code 0. Were it killed by the signal,
    // WIFEXITED would be false.
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    // Closed only after the child has ended, since a write to a pipe without a reader would raise
    // SIGPIPE in it.
    fclose(lines);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // A usage error is said and refused.
    const pid_t refused = fork();
    if (refused == 0)
    {
        execl(ORVUN_NET_SERVICES_PROGRAM, ORVUN_NET_SERVICES_PROGRAM, "--master", "70000", nullptr);
        _exit(127);
    }
    waitpid(refused, &status, 0);
    // 70000 does not fit a 16-bit port. Code 2 comes from the program itself, whereas 127 would
    // mean that it could not be started.
    EXPECT_EQ(WEXITSTATUS(status), 2);
}
