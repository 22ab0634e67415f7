// Two player programs on loopback, a server and a client, each with its role, the server's port and
// the master server's in the player preferences of its own sandbox, and the services program's
// master server beside them: the client finds the server through the master server and joins it,
// the server's call reaches the client's script with its arguments and sender, and the client's
// answer reaches the server's.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>

#include "Classes/PlayerTests/PlayerRun.h"

namespace
{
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

// The sandbox of one peer, its preferences holding its role and the ports.
std::string MakeHome(const std::string& folder, const std::string& role, int port, int master)
{
    const std::string home = folder + "/" + role;
    std::filesystem::create_directories(home + "/Library/Preferences");
    std::ofstream(home + "/Library/Preferences/org.orvun.networkgame.json")
        << "{\"role\": {\"type\": \"@\", \"value\": \"" << role << "\"}, \"port\": {\"type\": \"i\", \"value\": "
        << port << "}, \"master\": {\"type\": \"i\", \"value\": " << master << "}}\n";
    return home;
}

class NetworkRunTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const std::string folder = MakeTemporaryFolder();
        const int port = FreeUdpPort();
        const std::pair<pid_t, int> master = RunMasterServer();
        const std::string server = MakeHome(folder, "server", port, master.second);
        const std::string client = MakeHome(folder, "client", port, master.second);
        std::thread serverRun([&] {
            s_ServerStatus = RunPlayerProgram({"--home", server, "--frames", "100000000", ORVUN_NETWORK_GAME_BUNDLE},
                                              folder + "/server.txt");
        });
        s_ClientStatus = RunPlayerProgram({"--home", client, "--frames", "100000000", ORVUN_NETWORK_GAME_BUNDLE},
                                          folder + "/client.txt");
        serverRun.join();
        kill(master.first, SIGTERM);
        waitpid(master.first, nullptr, 0);
        s_MasterPort = master.second;
        s_Server = LinesStartingWith(ReadTextFile(folder + "/server.txt"), "net: ");
        s_Client = LinesStartingWith(ReadTextFile(folder + "/client.txt"), "net: ");
        s_ServerOutput = ReadTextFile(folder + "/server.txt");
        s_ClientOutput = ReadTextFile(folder + "/client.txt");
    }

    static int s_MasterPort;
    static int s_ServerStatus;
    static int s_ClientStatus;
    static std::string s_Server;
    static std::string s_Client;
    static std::string s_ServerOutput;
    static std::string s_ClientOutput;
};

int NetworkRunTest::s_MasterPort = 0;
int NetworkRunTest::s_ServerStatus = -1;
int NetworkRunTest::s_ClientStatus = -1;
std::string NetworkRunTest::s_Server;
std::string NetworkRunTest::s_Client;
std::string NetworkRunTest::s_ServerOutput;
std::string NetworkRunTest::s_ClientOutput;
}  // namespace

TEST_F(NetworkRunTest, TheClientFindsTheServerThroughTheMasterServerAndTheirCallsReachEachOther)
{
    ASSERT_GT(s_MasterPort, 0) << "the services program did not start";
    ASSERT_EQ(0, s_ServerStatus) << s_ServerOutput;
    ASSERT_EQ(0, s_ClientStatus) << s_ClientOutput;
    EXPECT_EQ("net: server NoError\nnet: master server RegistrationSucceeded\nnet: joined 1\nnet: reply 8 from 1\n"
              "net: quits\n",
              s_Server)
        << s_ServerOutput;
    EXPECT_EQ("net: found Peers' room (run by the test) with 1 of 3\nnet: connect NoError\nnet: connected as 1\n"
              "net: heard 7 from the server (1.0, 2.0, 3.0) from 0\nnet: quits\n",
              s_Client)
        << s_ClientOutput;
}
