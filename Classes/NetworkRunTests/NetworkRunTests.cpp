// Player programs on loopback, each with its role, the server's port and the master server's in the
// player preferences of its own sandbox, and the services program's master server beside them
// (NetworkGame/NetworkPeer.cs). A server and two clients that find it through the master server
// each make a cube, slide it to its place and greet the others; a fourth peer joins once the three
// have taken their screenshots, and the second client is then killed.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Classes/PlayerTests/PlayerRun.h"
#include "Kits/Host/Tests/ReadPng.h"

namespace
{
// How long a step of the run may take on a loaded machine before the test gives up on it.
constexpr auto kStepTimeout = std::chrono::minutes(4);

// A UDP port the system has just given out, for the server to listen on.
int FreeUdpPort()
{
    const int socket = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    int port = 0;
    if (bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
        getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(socket);
    return port;
}

// The services program's master server on a port of its choosing: its pid and port.
std::pair<pid_t, int> RunMasterServer()
{
    int output[2];
    if (pipe(output) != 0)
        return {-1, 0};
    const pid_t child = fork();
    if (child == 0)
    {
        dup2(output[1], 1);
        execl(ORVUN_NET_SERVICES_PROGRAM, ORVUN_NET_SERVICES_PROGRAM, "--master", "0", nullptr);
        _exit(127);
    }
    close(output[1]);
    FILE* lines = fdopen(output[0], "r");
    unsigned port = 0;
    const bool read = fscanf(lines, "master %u", &port) == 1;
    fclose(lines);
    return {child, read ? int(port) : 0};
}

// One peer: its sandbox (its preferences holding its role and the ports), output and process.
struct Peer
{
    std::string home;
    std::string outputPath;
    int process = -1;
    int status = -1;

    std::string Output() const { return ReadTextFile(outputPath); }
    std::string Log() const { return LinesStartingWith(Output(), "net: "); }
};

Peer MakePeer(const std::string& folder, const std::string& name, const std::string& role, int port, int master)
{
    Peer peer;
    peer.home = folder + "/" + name;
    peer.outputPath = folder + "/" + name + ".txt";
    std::filesystem::create_directories(peer.home + "/Library/Preferences");
    std::ofstream(peer.home + "/Library/Preferences/org.orvun.networkgame.json")
        << "{\"role\": {\"type\": \"@\", \"value\": \"" << role << "\"}, \"port\": {\"type\": \"i\", \"value\": "
        << port << "}, \"master\": {\"type\": \"i\", \"value\": " << master << "}}\n";
    return peer;
}

void Start(Peer& peer)
{
    peer.process =
        StartPlayerProgram({"--home", peer.home, "--frames", "100000000", ORVUN_NETWORK_GAME_BUNDLE}, peer.outputPath);
}

bool HasLineStartingWith(const Peer& peer, const std::string& start)
{
    return ("\n" + peer.Log()).find("\n" + start) != std::string::npos;
}

// Waits until the peer's log holds a line starting so (or its process has ended): whether it does.
bool WaitForLine(const Peer& peer, const std::string& start)
{
    const auto until = std::chrono::steady_clock::now() + kStepTimeout;
    while (std::chrono::steady_clock::now() < until)
    {
        if (HasLineStartingWith(peer, start))
            return true;
        // Asked without reaping it, so that its exit status stays for the end of the run.
        siginfo_t ended{};
        if (waitid(P_PID, id_t(peer.process), &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid != 0)
            return HasLineStartingWith(peer, start);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// Waits until the peer has seen the three cubes at their places, the ball at rest and the dial's
// state: whether it has.
bool WaitUntilSettled(const Peer& peer, bool server)
{
    bool settled = true;
    for (const char* line : {"net: sees cubes 0 1 2 at their places", server ? "net: ball stops at" : "net: ball at rest at",
                             "net: dial Turn enabled"})
        settled = WaitForLine(peer, line) && settled;
    return settled;
}

// The lines of the log matching the pattern, in order.
std::vector<std::string> Matching(const std::string& log, const std::string& pattern)
{
    std::vector<std::string> found;
    for (const std::string& line : TextLines(log))
        if (std::regex_match(line, std::regex(pattern)))
            found.push_back(line);
    return found;
}

// The player ID the client's log gives it.
int PlayerOf(const std::string& log)
{
    std::smatch match;
    return std::regex_search(log, match, std::regex("net: connected as (\\d+)\n")) ? std::stoi(match[1]) : -1;
}

// NetCube.Place, and the camera of Game.json: above the origin, looking down with +z up the
// screen, orthographic size 5.
struct Place
{
    float x, z;
};
Place PlaceOf(int player)
{
    return {-1.5f + 1.5f * float(player), player == 1 ? 2.0f : -1.0f};
}

// Where the cube's centre falls in the screenshot, in pixels from the top left.
std::pair<double, double> Projected(const RgbaImage& image, Place place)
{
    constexpr double kOrthographicSize = 5;
    const double aspect = double(image.width) / double(image.height);
    return {(0.5 + place.x / (2 * kOrthographicSize * aspect)) * image.width,
            (0.5 - place.z / (2 * kOrthographicSize)) * image.height};
}

// The centre of the pixels of the channel's pure colour (0 red, 1 green, 2 blue) and their count.
struct Patch
{
    double x = 0, y = 0;
    int count = 0;
};
Patch PatchOf(const RgbaImage& image, int channel)
{
    Patch patch;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.pixels[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
            bool pure = p[channel] > 200;
            for (int other = 0; other < 3; ++other)
                pure = pure && (other == channel || p[other] < 50);
            if (!pure)
                continue;
            patch.x += x + 0.5;
            patch.y += y + 0.5;
            ++patch.count;
        }
    if (patch.count > 0)
    {
        patch.x /= patch.count;
        patch.y /= patch.count;
    }
    return patch;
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
        const Patch patch = PatchOf(image, player);
        const std::pair<double, double> place = Projected(image, PlaceOf(player));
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
        const std::pair<pid_t, int> master = RunMasterServer();
        s_MasterPort = master.second;
        s_Server = MakePeer(folder, "server", "server", port, master.second);
        s_First = MakePeer(folder, "first", "client", port, master.second);
        s_Second = MakePeer(folder, "second", "client", port, master.second);
        s_Late = MakePeer(folder, "late", "late", port, master.second);
        for (Peer* peer : {&s_Server, &s_First, &s_Second})
            Start(*peer);
        bool settled = true;
        for (Peer* peer : {&s_Server, &s_First, &s_Second})
            settled = WaitUntilSettled(*peer, peer == &s_Server) && settled;
        if (settled)
        {
            Start(s_Late);
            s_LateSettled = WaitUntilSettled(s_Late, false);
        }
        // The second client goes without a word, once the late joiner has seen its cube.
        if (s_Second.process > 0)
            kill(s_Second.process, SIGKILL);
        for (Peer* peer : {&s_Server, &s_First, &s_Second, &s_Late})
        {
            if (peer->process <= 0)
                continue;
            // A peer the run left stuck is ended; its log says how far it came.
            if (!WaitForLine(*peer, "net: quits"))
                kill(peer->process, SIGKILL);
            peer->status = WaitForPlayerProgram(peer->process);
        }
        kill(master.first, SIGTERM);
        waitpid(master.first, nullptr, 0);
    }

    static int s_MasterPort;
    static bool s_LateSettled;
    static Peer s_Server, s_First, s_Second, s_Late;
};

int NetworkRunTest::s_MasterPort = 0;
bool NetworkRunTest::s_LateSettled = false;
Peer NetworkRunTest::s_Server, NetworkRunTest::s_First, NetworkRunTest::s_Second, NetworkRunTest::s_Late;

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
    for (const Peer* peer : {&T::s_First, &T::s_Second})
    {
        const std::string log = peer->Log();
        EXPECT_EQ(0u, log.find("net: found Peers' room (run by the test)\nnet: connect NoError\n")) << log;
    }

    // Every peer builds every cube once, its own from itself (-1) and the others' from their sender
    // (the server relays the clients'), the server's cube observed by its script and the clients' by
    // their transforms; the peers that follow the server's cube hear its state through the script.
    for (const Peer* peer : {&T::s_Server, &T::s_First, &T::s_Second, &T::s_Late})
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
    for (const Peer* peer : {&T::s_Server, &T::s_First, &T::s_Second})
        ExpectCubesAtTheirPlaces(peer->home + "/Documents/" + (peer == &T::s_Server ? "server" : "client") + ".png");
}

void EachGreetingReachesEveryOtherPeerOnceWithItsArgumentsAndSender()
{
    using T = NetworkRunTest;
    const std::map<const Peer*, int> players = {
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
    for (const Peer* peer : {&T::s_First, &T::s_Second, &T::s_Late})
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        // The clients that were there when it moved saw its velocity; every client sees it rest
        // at the server's place exactly.
        EXPECT_EQ(peer == &T::s_Late ? 0u : 1u, Matching(log, "net: ball moving at \\(0\\.0, 0\\.0, 1\\.0\\)").size());
        EXPECT_EQ((std::vector<std::string>{"net: ball at rest at " + place}), Matching(log, "net: ball at rest at .*"));
    }
    // The dial's copies take the server's weight and time.
    for (const Peer* peer : {&T::s_Server, &T::s_First, &T::s_Second, &T::s_Late})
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
    for (const Peer* peer : {&T::s_Server, &T::s_First, &T::s_Late})
    {
        const std::string log = peer->Log();
        SCOPED_TRACE(log);
        EXPECT_EQ(1u, Matching(log, "net: cube of player " + killedText + " removed").size());
        EXPECT_EQ(1u, Matching(log, "net: cube of player .* removed").size()) << "only the killed player's";
    }
    const std::string first = std::to_string(PlayerOf(T::s_First.Log()));
    EXPECT_EQ(1u, Matching(server, "net: removal seen by " + first).size()) << server;
    EXPECT_EQ(1u, Matching(server, "net: removal seen by 3").size()) << server;
    for (const Peer* peer : {&T::s_First, &T::s_Late})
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
