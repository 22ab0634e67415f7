// Player programs on loopback, each with its role, the server's port and the master server's in the
// player preferences of its own sandbox, and the services program's master server beside them
// (NetworkGame/NetworkPeer.cs). A server and two clients that find it through the master server
// each make a cube, slide it to its place and greet the others; a fourth peer joins once the three
// have taken their screenshots, and the second client is then killed.

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "Testing/PlayerRuns/Network/NetworkPeers.h"
#include "Testing/PlayerRuns/PlayerRun.h"

namespace
{
NetworkPeer MakePeer(const std::string& folder, const std::string& name, const std::string& role, int port, int master)
{
    return MakeNetworkPeer(folder, name, "org.orvun.networkgame", role, {{"port", port}, {"master", master}});
}

void Start(NetworkPeer& peer)
{
    StartNetworkPeer(peer, ORVUN_NETWORK_GAME_BUNDLE);
}

// Waits until the peer has seen the three cubes at their places, the ball at rest and the dial's
// state: whether it has.
bool WaitUntilSettled(const NetworkPeer& peer, bool server)
{
    bool settled = true;
    for (const char* line : {"net: sees cubes 0 1 2 at their places", server ? "net: ball stops at" : "net: ball at rest at",
                             "net: dial Turn enabled"})
        settled = WaitForLine(peer, line) && settled;
    return settled;
}

// NetCube.Place.
struct Place
{
    float x, z;
};
Place PlaceOf(int player)
{
    return {-1.5f + 1.5f * float(player), player == 1 ? 2.0f : -1.0f};
}

// Each of the three cubes shows in its colour, a square of 1 m, centred on its projected place.
void ExpectCubesAtTheirPlaces(const std::string& screenshot)
{
    SCOPED_TRACE(screenshot);
    RgbaImage image;
    ASSERT_TRUE(ReadPng(screenshot, image));
    const double metre = image.height / 10.0;
    for (int player = 0; player < 3; ++player)
    {
        SCOPED_TRACE(player);
        uint8_t colour[3] = {0, 0, 0};
        colour[player] = 255;
        const ColourPatch patch = PatchOf(image, colour);
        const std::pair<double, double> place = ProjectedOnGround(image, PlaceOf(player).x, PlaceOf(player).z);
        EXPECT_NEAR(metre * metre, patch.count, 4 * metre) << "a square of 1 m";
        EXPECT_NEAR(place.first, patch.x, 1.0);
        EXPECT_NEAR(place.second, patch.y, 1.0);
    }
}

// The one run of the peers, which the checks below read.
class NetworkRunTest : public testing::Test
{
public:
    static void SetUpTestSuite()
    {
        const std::string folder = MakeTemporaryFolder();
        const int port = FreeUdpPort();
        const std::pair<pid_t, int> master = RunNetworkService("master");
        s_MasterPort = master.second;
        s_Server = MakePeer(folder, "server", "server", port, master.second);
        s_First = MakePeer(folder, "first", "client", port, master.second);
        s_Second = MakePeer(folder, "second", "client", port, master.second);
        s_Late = MakePeer(folder, "late", "late", port, master.second);
        for (NetworkPeer* peer : {&s_Server, &s_First, &s_Second})
            Start(*peer);
        bool settled = true;
        for (NetworkPeer* peer : {&s_Server, &s_First, &s_Second})
            settled = WaitUntilSettled(*peer, peer == &s_Server) && settled;
        if (settled)
        {
            Start(s_Late);
            s_LateSettled = WaitUntilSettled(s_Late, false);
        }
        // The second client goes without a word, once the late joiner has seen its cube.
        if (s_Second.process > 0)
            kill(s_Second.process, SIGKILL);
        // A peer the run left stuck is ended; its log says how far it came.
        for (NetworkPeer* peer : {&s_Server, &s_First, &s_Second, &s_Late})
            EndNetworkPeer(*peer);
        StopNetworkService(master.first);
    }

    static int s_MasterPort;
    static bool s_LateSettled;
    static NetworkPeer s_Server, s_First, s_Second, s_Late;
};

int NetworkRunTest::s_MasterPort = 0;
bool NetworkRunTest::s_LateSettled = false;
NetworkPeer NetworkRunTest::s_Server, NetworkRunTest::s_First, NetworkRunTest::s_Second, NetworkRunTest::s_Late;

void TheClientsFindTheServerThroughTheMasterServerAndEachPeerSeesTheThreeCubesAtTheirPlaces()
{
    using T = NetworkRunTest;
    ASSERT_GT(T::s_MasterPort, 0) << "the services program did not start";
    ASSERT_EQ(0, T::s_Server.status) << T::s_Server.Output();
    ASSERT_EQ(0, T::s_First.status) << T::s_First.Output();
    const std::string server = T::s_Server.Log();
    EXPECT_EQ(0u, server.find("net: built script cube AllocatedID: 1 from -1\nnet: server NoError\n"
                              "net: master server RegistrationSucceeded\n"))
        << server;
    const int first = PlayerOf(T::s_First.Log()), second = PlayerOf(T::s_Second.Log());
    EXPECT_EQ((std::set<int>{1, 2}), (std::set<int>{first, second}));
    for (const NetworkPeer* peer : {&T::s_First, &T::s_Second})
    {
        const std::string log = peer->Log();
        EXPECT_EQ(0u, log.find("net: found Peers' room (run by the test)\nnet: connect NoError\n")) << log;
    }

    // Every peer builds every cube once, its own from itself (-1) and the others' from their sender
    // (the server relays the clients'), the server's cube observed by its script and the clients' by
    // their transforms; the peers that follow the server's cube hear its state through the script.
    for (const NetworkPeer* peer : {&T::s_Server, &T::s_First, &T::s_Second, &T::s_Late})
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        const int me = peer == &T::s_Server ? 0 : PlayerOf(log);
        EXPECT_EQ(1u, Matching(log, "net: built script cube .* from " + std::string(me == 0 ? "-1" : "0")).size());
        std::multiset<std::string> senders;
        for (const std::string& line : Matching(log, "net: built transform cube .*"))
            senders.insert(line.substr(line.rfind(' ') + 1));
        const std::multiset<std::string> expected = me == 0 ? std::multiset<std::string>{"1", "2"}
                                                    : me == 3 ? std::multiset<std::string>{"0", "0"}
                                                              : std::multiset<std::string>{"-1", "0"};
        EXPECT_EQ(expected, senders);
        EXPECT_EQ(me == 0 ? 0u : 1u, Matching(log, "net: state of cube .* through its script from 0").size());
        EXPECT_EQ(1u, Matching(log, "net: sees cubes 0 1 2 at their places").size());
    }

    // The three screenshots show the cubes at their places.
    for (const NetworkPeer* peer : {&T::s_Server, &T::s_First, &T::s_Second})
        ExpectCubesAtTheirPlaces(peer->home + "/Documents/" + (peer == &T::s_Server ? "server" : "client") + ".png");
}

void EachGreetingReachesEveryOtherPeerOnceWithItsArgumentsAndSender()
{
    using T = NetworkRunTest;
    const std::map<const NetworkPeer*, int> players = {
        {&T::s_Server, 0}, {&T::s_First, PlayerOf(T::s_First.Log())}, {&T::s_Second, PlayerOf(T::s_Second.Log())},
        {&T::s_Late, PlayerOf(T::s_Late.Log())}};
    EXPECT_EQ(3, players.at(&T::s_Late)) << T::s_Late.Log();
    for (const auto& [peer, me] : players)
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        for (int player = 0; player < 3; ++player)
        {
            const Place place = PlaceOf(player);
            char text[160];
            // A call the server relays or replays from its buffer comes from the server.
            const int sender = me == 0 || player == 0 ? player : 0;
            snprintf(text, sizeof(text),
                     "net: heard %d cube of player %d \\(%.1f, 0\\.0, %.1f\\) next to %d %d from %d with its time",
                     player, player, place.x, place.z, (player + 1) % 3, (player + 2) % 3, sender);
            EXPECT_EQ(player == me ? 0u : 1u, Matching(log, std::regex_replace(text, std::regex("-"), "\\-")).size())
                << player;
        }
        EXPECT_EQ(me < 3 ? 2u : 3u, Matching(log, "net: heard .*").size());
    }
}

void TheServersBallAndDialAreFollowedThroughTheirRigidBodyAndAnimationStates()
{
    using T = NetworkRunTest;
    const std::vector<std::string> stops = Matching(T::s_Server.Log(), "net: ball stops at .*");
    ASSERT_EQ(1u, stops.size()) << T::s_Server.Log();
    const std::string place = stops[0].substr(std::string("net: ball stops at ").size());
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(3, sscanf(place.c_str(), "%f %f %f", &x, &y, &z)) << place;
    // 30 frames at 1 m/s and 30 frames a second, from (20, 0, 0).
    EXPECT_EQ(20.0f, x);
    EXPECT_EQ(0.0f, y);
    EXPECT_NEAR(1.0f, z, 0.1f);
    for (const NetworkPeer* peer : {&T::s_First, &T::s_Second, &T::s_Late})
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        // The clients that were there when it moved saw its velocity; every client sees it rest
        // at the server's place exactly.
        EXPECT_EQ(peer == &T::s_Late ? 0u : 1u, Matching(log, "net: ball moving at \\(0\\.0, 0\\.0, 1\\.0\\)").size());
        EXPECT_EQ((std::vector<std::string>{"net: ball at rest at " + place}), Matching(log, "net: ball at rest at .*"));
    }
    // The dial's copies take the server's weight and time.
    for (const NetworkPeer* peer : {&T::s_Server, &T::s_First, &T::s_Second, &T::s_Late})
        EXPECT_EQ((std::vector<std::string>{"net: dial Turn enabled True weight 0.5 time 0.75"}),
                  Matching(peer->Log(), "net: dial .*"))
            << peer->Log();
}

void ALateJoinerBuildsTheBufferedCubesInTheServersOrder()
{
    using T = NetworkRunTest;
    ASSERT_TRUE(T::s_LateSettled) << T::s_Late.Output();
    ASSERT_EQ(0, T::s_Late.status) << T::s_Late.Output();
    // The same cubes, by their view IDs, in the order the server made them.
    std::vector<std::string> serverOrder, lateOrder;
    for (const std::string& line : Matching(T::s_Server.Log(), "net: built .*"))
        serverOrder.push_back(line.substr(0, line.rfind(" from ")));
    for (const std::string& line : Matching(T::s_Late.Log(), "net: built .*"))
        lateOrder.push_back(line.substr(0, line.rfind(" from ")));
    EXPECT_EQ(3u, serverOrder.size());
    EXPECT_EQ(serverOrder, lateOrder);
    EXPECT_EQ(0u, T::s_Late.Log().find("net: found Peers' room (run by the test)\nnet: connect NoError\n"
                                    "net: connected as 3\nnet: built script cube "))
        << T::s_Late.Log();
    ExpectCubesAtTheirPlaces(T::s_Late.home + "/Documents/late.png");
}

void AKilledPeerIsToldAsDisconnectedAndItsCubeIsRemovedOnTheOthers()
{
    using T = NetworkRunTest;
    const int killed = PlayerOf(T::s_Second.Log());
    ASSERT_NE(-1, killed) << T::s_Second.Output();
    EXPECT_EQ(-1, T::s_Second.status) << "killed";
    const std::string killedText = std::to_string(killed);
    const std::string server = T::s_Server.Log();
    // The killed player leaves first; the others leave when the server closes.
    EXPECT_EQ(1u, Matching(server, "net: left " + killedText).size()) << server;
    EXPECT_EQ(1u, Matching(server, "net: left .*").size()) << server;
    EXPECT_LT(server.find("net: left " + killedText), server.find("net: cube of player " + killedText + " removed"));
    for (const NetworkPeer* peer : {&T::s_Server, &T::s_First, &T::s_Late})
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        EXPECT_EQ(1u, Matching(log, "net: cube of player " + killedText + " removed").size());
        EXPECT_EQ(1u, Matching(log, "net: cube of player .* removed").size()) << "only the killed player's";
    }
    const std::string first = std::to_string(PlayerOf(T::s_First.Log()));
    EXPECT_EQ(1u, Matching(server, "net: removal seen by " + first).size()) << server;
    EXPECT_EQ(1u, Matching(server, "net: removal seen by 3").size()) << server;
    for (const NetworkPeer* peer : {&T::s_First, &T::s_Late})
        EXPECT_EQ(1u, Matching(peer->Log(), "net: server closed Disconnected").size()) << peer->Log();
}
}  // namespace

// One run for every check: each peer is a whole player program.
TEST_F(NetworkRunTest, ThreePeersAndALateJoinerShareTheirCubesCallsAndStatesAndAKilledPeersCubeIsRemoved)
{
    TheClientsFindTheServerThroughTheMasterServerAndEachPeerSeesTheThreeCubesAtTheirPlaces();
    EachGreetingReachesEveryOtherPeerOnceWithItsArgumentsAndSender();
    TheServersBallAndDialAreFollowedThroughTheirRigidBodyAndAnimationStates();
    ALateJoinerBuildsTheBufferedCubesInTheServersOrder();
    AKilledPeerIsToldAsDisconnectedAndItsCubeIsRemovedOnTheOthers();
}
