// Player programs of the probe game (NetworkProbe/NetProbe.cs), whose scripts log every network
// message they hear, on loopback beside the services program's facilitator and relay proxy. A
// server with a limit of 8 takes its clients one after another, each trying another way in; a NAT
// server is joined by its GUID through the facilitator; a server behind the relay proxy takes a
// client through it; a room server lifts its limit past its room, which the test fills with
// connections of its own. At the end the server is killed.

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "Testing/PlayerRuns/Network/NetworkPeers.h"
#include "Testing/PlayerRuns/PlayerRun.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"

namespace
{
const char kProbeIdentifier[] = "org.orvun.networkprobe";
// Past every step of the run taking its whole time: a peer gives up only when its test has gone.
const int kGiveUpSeconds = int(std::chrono::duration_cast<std::chrono::seconds>(kNetworkStepTimeout * 40).count());

// The text after the first line starting so, up to its end ("" when there is none).
std::string After(const std::string& log, const std::string& start)
{
    for (const std::string& line : TextLines(log))
        if (line.compare(0, start.size(), start) == 0)
            return line.substr(start.size());
    return "";
}

// The port a server logged it listens on, which the system chose (0 when it logged none).
int PortOf(const NetworkPeer& server)
{
    const std::string port = After(server.Log(), "net: port ");
    return port.empty() ? 0 : std::stoi(port);
}

// Its start: "server NoError", then the port it chose (none ever listens on 0) and its limit.
std::string ServerStart(const NetworkPeer& server, int limit)
{
    const int port = PortOf(server);
    EXPECT_LT(0, port) << server.Output();
    return "net: server NoError\nnet: port " + std::to_string(port) + "\nnet: limit " +
           std::to_string(limit) + "\n";
}

// The probe view's scope line that follows a player's connection in the server's output: its init index.
int InitIndexOf(const std::string& output, int player)
{
    const std::string connected = "net: player connected " + std::to_string(player) + "\n";
    const size_t at = output.find(connected);
    if (at == std::string::npos)
        return -1;
    std::smatch match;
    const std::string rest = output.substr(at + connected.size());
    return std::regex_search(rest, match, std::regex("[Ss]cope index (\\d+) is now in scope for SceneID: 1 "))
               ? std::stoi(match[1])
               : -1;
}

// The engine's log line of each connection a server takes.
const char kNewConnection[] = ".*New connection established .*";

// Kit peers of the test's own connect to the server one at a time and hold their connections
// until one is told the server is full: how many it took (-1 when an answer never came).
int ConnectionsTaken(int port)
{
    std::vector<std::unique_ptr<NetKit::Peer>> peers;
    for (int taken = 0; taken <= 32; ++taken)
    {
        peers.push_back(std::make_unique<NetKit::Peer>());
        NetKit::Peer& peer = *peers.back();
        if (!peer.Startup(1, 1, NetKit::SocketDescriptor()) || !peer.Connect("127.0.0.1", uint16_t(port), nullptr, 0))
            return -1;
        int answer = -1;
        const auto until = std::chrono::steady_clock::now() + kNetworkStepTimeout;
        while (answer < 0 && std::chrono::steady_clock::now() < until)
        {
            if (NetKit::Packet* packet = peer.Receive())
            {
                answer = packet->length > 0 ? packet->data[0] : -1;
                peer.DeallocatePacket(packet);
            }
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (answer == NetKit::ID_NO_FREE_INCOMING_CONNECTIONS)
            return taken;
        if (answer != NetKit::ID_CONNECTION_REQUEST_ACCEPTED)
            return -1;
    }
    return -1;
}

// The one run of the peers, which the checks below read.
class NetworkProbeRunTest : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        const std::string folder = MakeTemporaryFolder();
        const std::pair<pid_t, int> facilitator = RunNetworkService("facilitator");
        const std::pair<pid_t, int> proxy = RunNetworkService("proxy");
        s_ServicePorts = {facilitator.second, proxy.second};
        // Servers listen on port 0, so that the system chooses and no other run can take it first.
        const auto make = [&](const char* name, int serverPort) {
            return MakeNetworkPeer(folder, name, kProbeIdentifier, name,
                                   {{"port", serverPort}, {"facilitator", facilitator.second},
                                    {"proxy", proxy.second}, {"giveup", kGiveUpSeconds}});
        };
        s_Server = make("server", 0);
        s_NatServer = make("natserver", 0);
        s_ProxyServer = make("proxyserver", 0);
        s_RoomServer = make("roomserver", 0);
        for (NetworkPeer* peer : {&s_Server, &s_NatServer, &s_ProxyServer, &s_RoomServer})
            StartNetworkPeer(*peer, ORVUN_NETWORK_PROBE_BUNDLE);
        if (WaitForLine(s_RoomServer, "net: limit 20") && PortOf(s_RoomServer) > 0)
            s_RoomTaken = ConnectionsTaken(PortOf(s_RoomServer));
        // The kit accepts before the engine's next frame logs the connection.
        const auto logged = std::chrono::steady_clock::now() + kNetworkStepTimeout;
        while (s_RoomTaken > 0 && std::chrono::steady_clock::now() < logged &&
               Matching(s_RoomServer.Output(), kNewConnection).size() < size_t(s_RoomTaken))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Its work is done; it stays in the game until it is ended.
        if (s_RoomServer.process > 0)
            kill(s_RoomServer.process, SIGKILL);
        // Each client comes once the server has done what the one before it led to.
        const struct
        {
            NetworkPeer* peer;
            const char* name;
            const char* serverLine;
        } clients[] = {{&s_First, "first", "net: player connected 1"}, {&s_Second, "second", "net: minimum 101"},
                       {&s_Third, "third", "net: password set"},       {&s_Wrong, "wrong", nullptr},
                       {&s_Ips, "ips", "net: limit 3"},                {&s_Full, "full", nullptr}};
        bool going = WaitForLine(s_Server, "net: limit 8") && PortOf(s_Server) > 0;
        for (const auto& client : clients)
        {
            if (!going)
                break;
            *client.peer = make(client.name, PortOf(s_Server));
            StartNetworkPeer(*client.peer, ORVUN_NETWORK_PROBE_BUNDLE);
            going = client.serverLine ? WaitForLine(s_Server, client.serverLine)
                                      : WaitForLine(*client.peer, "net: quits");
        }
        // The slider has made its moves and the third has heard the second's call.
        going = going && WaitForLine(s_Server, "net: slider still") && WaitForLine(s_Third, "net: only heard");
        if (going && WaitForLine(s_NatServer, "net: guid "))
        {
            s_Guid = MakeNetworkPeer(folder, "guid", kProbeIdentifier, "guid",
                                     {{"facilitator", facilitator.second}, {"giveup", kGiveUpSeconds}},
                                     {{"guid", After(s_NatServer.Log(), "net: guid ")}});
            StartNetworkPeer(s_Guid, ORVUN_NETWORK_PROBE_BUNDLE);
        }
        if (going && WaitForLine(s_ProxyServer, "net: initialized ") && PortOf(s_ProxyServer) > 0)
        {
            s_ProxyClient = make("proxyclient", PortOf(s_ProxyServer));
            StartNetworkPeer(s_ProxyClient, ORVUN_NETWORK_PROBE_BUNDLE);
        }
        // The server goes without a word; its clients lose it.
        if (s_Server.process > 0)
            kill(s_Server.process, SIGKILL);
        for (NetworkPeer* peer : {&s_Server, &s_First, &s_Second, &s_Third, &s_Wrong, &s_Ips, &s_Full, &s_NatServer,
                                  &s_Guid, &s_ProxyServer, &s_ProxyClient, &s_RoomServer})
            EndNetworkPeer(*peer);
        StopNetworkService(facilitator.first);
        StopNetworkService(proxy.first);
    }

    static std::vector<int> s_ServicePorts;
    static int s_RoomTaken;
    static NetworkPeer s_Server, s_First, s_Second, s_Third, s_Wrong, s_Ips, s_Full, s_NatServer, s_Guid, s_ProxyServer,
        s_ProxyClient, s_RoomServer;
};

std::vector<int> NetworkProbeRunTest::s_ServicePorts;
int NetworkProbeRunTest::s_RoomTaken = -1;
NetworkPeer NetworkProbeRunTest::s_Server, NetworkProbeRunTest::s_First, NetworkProbeRunTest::s_Second,
    NetworkProbeRunTest::s_Third, NetworkProbeRunTest::s_Wrong, NetworkProbeRunTest::s_Ips, NetworkProbeRunTest::s_Full,
    NetworkProbeRunTest::s_NatServer, NetworkProbeRunTest::s_Guid, NetworkProbeRunTest::s_ProxyServer,
    NetworkProbeRunTest::s_ProxyClient, NetworkProbeRunTest::s_RoomServer;

using T = NetworkProbeRunTest;

void TheServerTakesItsPlayersWithTheirIDsInitIndicesAndBatches()
{
    for (int port : T::s_ServicePorts)
        ASSERT_GT(port, 0) << "the services program did not start";
    const std::string server = T::s_Server.Log();
    // "OnServerInitialized" comes while the server starts.
    EXPECT_EQ(0u, server.find("net: initialized 0\n")) << server;
    EXPECT_NE(std::string::npos, server.find(ServerStart(T::s_Server, 8))) << server;
    // Players 1 and 2 join, the first leaves, 3 and 4 join; the wrong password and the full server
    // make no player.
    const std::vector<std::string> players = Matching(server, "net: player (connected|left) .*");
    EXPECT_EQ((std::vector<std::string>{"net: player connected 1", "net: player connected 2", "net: player left 1",
                                        "net: player connected 3", "net: player connected 4"}),
              players)
        << server;
    // The third takes the first's init index again.
    const std::string output = T::s_Server.Output();
    EXPECT_EQ(0, InitIndexOf(output, 1));
    EXPECT_EQ(1, InitIndexOf(output, 2));
    EXPECT_EQ(0, InitIndexOf(output, 3));
    EXPECT_EQ(2, InitIndexOf(output, 4));
    // 100 IDs are two batches of 50; once the minimum is 101, three.
    EXPECT_EQ((std::vector<std::string>{"Allocated 2 batches of size 50 for player 1",
                                        "Allocated 2 batches of size 50 for player 2",
                                        "Allocated 3 batches of size 50 for player 3",
                                        "Allocated 3 batches of size 50 for player 4"}),
              Matching(output, ".*Allocated \\d+ batches .*"))
        << output;
    for (const NetworkPeer* peer : {&T::s_First, &T::s_Second, &T::s_Third})
    {
        const std::string log = peer->Log();
        EXPECT_EQ(0u, log.find("net: connect NoError\nnet: connected as " +
                               std::to_string(peer == &T::s_First ? 1 : peer == &T::s_Second ? 2 : 3) + "\n"))
            << log;
    }
}

void AServerStartedForEightHasRoomForTen()
{
    EXPECT_EQ(0u,
              T::s_RoomServer.Log().find("net: initialized 0\n" + ServerStart(T::s_RoomServer, 8) + "net: limit 20\n"))
        << T::s_RoomServer.Output();
    // Past the limit, the room decides.
    EXPECT_EQ(10, T::s_RoomTaken) << T::s_RoomServer.Output();
    EXPECT_EQ(10u, Matching(T::s_RoomServer.Output(), kNewConnection).size());
}

void ClientsThatLeaveOrLoseTheServerAreToldWhy()
{
    const std::string first = T::s_First.Log();
    EXPECT_EQ(0, T::s_First.status) << T::s_First.Output();
    EXPECT_NE(std::string::npos, first.find("net: told to leave\nnet: disconnected Disconnected\nnet: quits\n"))
        << first;
    // The killed server's clients lose it.
    for (const NetworkPeer* peer : {&T::s_Second, &T::s_Third, &T::s_Ips})
    {
        EXPECT_EQ(0, peer->status) << peer->Output();
        EXPECT_EQ((std::vector<std::string>{"net: disconnected LostConnection"}),
                  Matching(peer->Log(), "net: disconnected .*"))
            << peer->Log();
    }
}

void RefusedClientsHearWhyTheyWereRefused()
{
    EXPECT_EQ("net: connect NoError\nnet: failed InvalidPassword\nnet: quits\n", T::s_Wrong.Log())
        << T::s_Wrong.Output();
    // The fourth player set the server's limit to its player count.
    EXPECT_EQ(1u, Matching(T::s_Server.Log(), "net: limit 3").size()) << T::s_Server.Log();
    EXPECT_EQ("net: connect NoError\nnet: failed TooManyConnectedPlayers\nnet: quits\n", T::s_Full.Log())
        << T::s_Full.Output();
    for (const NetworkPeer* peer : {&T::s_Wrong, &T::s_Full})
        EXPECT_EQ(0, peer->status) << peer->Output();
}

void AListOfAddressesJoinsTheOneThatAnswers()
{
    // No address at all, then two that never answer (after five seconds), then a dead and a live one.
    const std::string log = T::s_Ips.Log();
    EXPECT_EQ(0u, log.find("net: none EmptyConnectTarget\nnet: dead NoError\nnet: failed InternalDirectConnectFailed\n"
                           "net: live NoError\nnet: connected as 4\n"))
        << T::s_Ips.Output();
    EXPECT_EQ(1u, Matching(T::s_Ips.Output(), ".*Received pong from 127\\.0\\.0\\.1:.*").size()) << T::s_Ips.Output();
}

void AClientJoinsANatServerByItsGuidThroughTheFacilitator()
{
    const std::string server = T::s_NatServer.Log();
    ASSERT_NE("", After(server, "net: guid ")) << T::s_NatServer.Output();
    EXPECT_EQ(0u, server.find("net: initialized 0\n" + ServerStart(T::s_NatServer, 2) + "net: guid ")) << server;
    EXPECT_NE(std::string::npos, server.find("net: player connected 1\nnet: player left 1\nnet: quits\n")) << server;
    const std::string client = T::s_Guid.Log();
    EXPECT_EQ("net: connect NoError\nnet: connected as 1\nnet: disconnected Disconnected\nnet: quits\n", client)
        << T::s_Guid.Output();
    EXPECT_EQ(1u, Matching(T::s_Guid.Output(), ".*Successfully performed NAT punchthrough to .*").size())
        << T::s_Guid.Output();
    for (const NetworkPeer* peer : {&T::s_NatServer, &T::s_Guid})
        EXPECT_EQ(0, peer->status) << peer->Output();
}

void ATowerOfThreeViewsHasTheSameIDsInHierarchyOrderOnEveryPeer()
{
    std::vector<std::string> serverTower;
    for (const NetworkPeer* peer : {&T::s_Server, &T::s_Second, &T::s_Third, &T::s_Ips})
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        const std::string sender = peer == &T::s_Server ? "-1" : "0";
        std::smatch match;
        ASSERT_TRUE(std::regex_search(log, match,
                                      std::regex("net: built Tower\\(Clone\\) AllocatedID: (\\d+) from " + sender +
                                                 "\nnet: built Floor AllocatedID: (\\d+) from " + sender +
                                                 "\nnet: built Roof AllocatedID: (\\d+) from " + sender + "\n")));
        // The server's first IDs, in root, child, grandchild order.
        const std::vector<std::string> ids = {match[1], match[2], match[3]};
        if (peer == &T::s_Server)
        {
            EXPECT_EQ((std::vector<std::string>{"1", "2", "3"}), ids);
            serverTower = ids;
        }
        EXPECT_EQ(serverTower, ids);
        EXPECT_EQ(1u, Matching(log, "net: built Tower.*").size());
    }
}

void TheSliderSendsItsFullStateThenOnlyTheMovePastItsDelta()
{
    const std::string server = T::s_Server.Output();
    // The slider's ID follows the tower's three.
    const std::string slider = "AllocatedID: 4";
    ASSERT_EQ(slider + " from -1", After(T::s_Server.Log(), "net: built Slider(Clone) ")) << T::s_Server.Log();
    const std::string updates = ".*Sending generic state update, broadcast on, view ID '" + slider + "'";
    const std::string initials = ".*Sending generic initial state update, broadcast on, view ID '" + slider + "'";
    // One update in the whole run, sent after the move and not after the nudge of 1e-6.
    ASSERT_EQ(1u, Matching(server, updates).size()) << server;
    const size_t nudged = server.find("net: slider nudged"), moved = server.find("net: slider moved to "),
                 still = server.find("net: slider still");
    ASSERT_LT(nudged, moved);
    ASSERT_LT(moved, still);
    EXPECT_EQ(0u, Matching(server.substr(0, moved), updates).size());
    EXPECT_EQ(1u, Matching(server.substr(moved, still - moved), updates).size());
    EXPECT_LE(1u, Matching(server.substr(0, nudged), initials).size()) << "the second's initial state";
    // The beacon, unreliable, sends its whole state every pass though it stands still through the
    // window: the slider steps once 8 more of its writes are done, and each write went out once, as
    // an update or as a joining client's initial state. Counted inside the window, where no send
    // pass is cut short.
    const std::string window = server.substr(nudged, still - nudged);
    const std::string beacon = ".*Sending generic state update, broadcast on, view ID 'AllocatedID: 5'";
    const std::string beaconInitials = ".*Sending generic initial state update, broadcast on, view ID 'AllocatedID: 5'";
    const std::string writes = "net: beacon writes as -1 at -1 to .*";
    EXPECT_LE(16u, Matching(window, writes).size()) << window;
    EXPECT_EQ(Matching(window, writes).size(),
              Matching(window, beacon).size() + Matching(window, beaconInitials).size())
        << window;
    // Its script wrote each state with no sender or time; it moved with the nudge, and the second
    // read its places from the server, with their time.
    const std::string log = T::s_Server.Log();
    EXPECT_EQ(0u, Matching(log, "net: beacon read.*").size());
    const std::vector<std::string> written = Matching(log, writes);
    ASSERT_FALSE(written.empty()) << log;
    const std::string start = "0 0 3", shifted = "-2 0 4";
    EXPECT_EQ("net: beacon writes as -1 at -1 to " + start, written.front());
    EXPECT_EQ("net: beacon writes as -1 at -1 to " + shifted, written.back());
    const std::vector<std::string> reads = Matching(T::s_Second.Log(), "net: beacon .*");
    EXPECT_LE(16u, reads.size());
    EXPECT_EQ(reads.size(),
              Matching(T::s_Second.Log(), "net: beacon read from 0 with its time at (" + start + "|" + shifted + ")")
                  .size());
    EXPECT_EQ("net: beacon read from 0 with its time at " + shifted, reads.back()) << T::s_Second.Log();

    // The second heard the initial state and the one update, and its copy stands where the
    // server's does, in its screenshot too.
    const std::string place = After(T::s_Server.Log(), "net: slider moved to ");
    const std::string second = T::s_Second.Output();
    EXPECT_EQ(2u, Matching(second, ".*Received state update for view ID " + slider).size()) << second;
    const std::vector<std::string> seen = Matching(T::s_Second.Log(), "net: slider at .*");
    ASSERT_FALSE(seen.empty()) << second;
    EXPECT_EQ("net: slider at " + place, seen.back());
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(3, sscanf(place.c_str(), "%f %f %f", &x, &y, &z)) << place;
    EXPECT_NEAR(0.500001f, x, 1e-7f);
    RgbaImage image;
    ASSERT_TRUE(ReadPng(T::s_Second.home + "/Documents/slider.png", image));
    const ColourPatch patch = PatchOf(image, {255, 255, 255});
    const std::pair<double, double> projected = ProjectedOnGround(image, x, z);
    const double metre = image.height / 10.0;
    EXPECT_NEAR(metre * metre, patch.count, 4 * metre) << "a square of 1 m";
    EXPECT_NEAR(projected.first, patch.x, 1.0);
    EXPECT_NEAR(projected.second, patch.y, 1.0);
}

void CallsToAllRunOnTheSenderFirstAndOnEveryDeclaringScriptInComponentOrder()
{
    // Modes 2 and 6 run on the server itself, from no player; only the buffered one reaches the
    // clients, who join later, from the server.
    EXPECT_EQ((std::vector<std::string>{"net: echo heard 2 from -1", "net: probe heard 2 from -1",
                                        "net: echo heard 6 from -1", "net: probe heard 6 from -1"}),
              Matching(T::s_Server.Log(), "net: .* heard \\d .*"));
    for (const NetworkPeer* peer : {&T::s_First, &T::s_Second, &T::s_Third, &T::s_Ips})
        EXPECT_EQ((std::vector<std::string>{"net: echo heard 6 from 0", "net: probe heard 6 from 0"}),
                  Matching(peer->Log(), "net: .* heard \\d .*"))
            << peer->Log();
}

void ACallThroughTheServerReachesOnlyItsTarget()
{
    EXPECT_EQ((std::vector<std::string>{"net: only heard from the second"}), Matching(T::s_Third.Log(), "net: only .*"))
        << T::s_Third.Output();
    for (const NetworkPeer* peer : {&T::s_Server, &T::s_First, &T::s_Second, &T::s_Ips})
        EXPECT_EQ(0u, Matching(peer->Log(), "net: only .*").size()) << peer->Log();
    // The server passed it on without running it.
    EXPECT_EQ(1u, Matching(T::s_Server.Output(), ".*Relay RPC to specifc target - player ID 3.*").size());
}

void AServerBehindTheProxyTakesAClientAndItsBatchRequest()
{
    // The proxy's answer brings "OnServerInitialized" with -2: a relay port was granted. The
    // server's own shut-down tells it it has left the game.
    const std::string server = T::s_ProxyServer.Log();
    EXPECT_EQ(ServerStart(T::s_ProxyServer, 2) +
                  "net: initialized -2\nnet: player connected 1\nnet: player left 1\nnet: quits\n"
                  "net: disconnected Disconnected\n",
              server)
        << T::s_ProxyServer.Output();
    const std::string output = T::s_ProxyServer.Output();
    EXPECT_EQ(1u, Matching(output, ".*Registering new proxied client .*").size()) << output;
    // The client's request for more IDs came through the proxy, and its answer went back.
    EXPECT_LE(1u, Matching(output, ".*Sent batch 3 of size 50 to 1").size()) << output;
    EXPECT_EQ("net: connect NoError\nnet: connected as 1\nnet: view ID AllocatedID: 150\n"
              "net: disconnected Disconnected\nnet: quits\n",
              T::s_ProxyClient.Log())
        << T::s_ProxyClient.Output();
    for (const NetworkPeer* peer : {&T::s_ProxyServer, &T::s_ProxyClient})
        EXPECT_EQ(0, peer->status) << peer->Output();
}
}  // namespace

// One run for every check: each peer is a whole player program.
TEST_F(NetworkProbeRunTest, ClientsJoinLeaveAndAreRefusedAndTheirViewsStatesAndCallsReachThePeersTheyAreFor)
{
    TheServerTakesItsPlayersWithTheirIDsInitIndicesAndBatches();
    AServerStartedForEightHasRoomForTen();
    ClientsThatLeaveOrLoseTheServerAreToldWhy();
    RefusedClientsHearWhyTheyWereRefused();
    AListOfAddressesJoinsTheOneThatAnswers();
    AClientJoinsANatServerByItsGuidThroughTheFacilitator();
    AServerBehindTheProxyTakesAClientAndItsBatchRequest();
    ATowerOfThreeViewsHasTheSameIDsInHierarchyOrderOnEveryPeer();
    TheSliderSendsItsFullStateThenOnlyTheMovePastItsDelta();
    CallsToAllRunOnTheSenderFirstAndOnEveryDeclaringScriptInComponentOrder();
    ACallThroughTheServerReachesOnlyItsTarget();
}
