// A peer against senders that do what no peer of the kit does: bare ENet hosts that speak the
// kit's handshake by hand, open connections and stay silent, send packets past any message's
// length, and plain UDP sockets that send junk.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>
#include <enet/enet.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <fstream>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

#include "Kits/Net/KitWire.h"
#include "Kits/Net/SecureChannel.h"
#include "Kits/Net/Tests/KitLogCapture.h"
#include "Testing/SanitizerBuild.h"
#include "ForgedSender.h"
#include "PeerFixture.h"
#include "UdpRelay.h"

using namespace NetKit;

namespace
{
// A bare ENet host with the kit's three channels, bound to a loopback address of its own.
struct RawHost
{
    ENetHost* host = nullptr;

    explicit RawHost(size_t peers, const char* bindAddress = "127.0.0.1")
    {
        ENetAddress address;
        enet_address_set_host_ip(&address, bindAddress);
        address.port = 0;
        host = enet_host_create(&address, peers, 3, 0, 0);
    }
    ~RawHost() { enet_host_destroy(host); }

    ENetPeer* Connect(uint16_t port)
    {
        ENetAddress address;
        enet_address_set_host_ip(&address, "127.0.0.1");
        address.port = port;
        return enet_host_connect(host, &address, 3, 0);
    }
    // The next event of the given type within timeoutMs.
    bool WaitFor(ENetEventType type, ENetEvent& event, int timeoutMs = 3000)
    {
        const Time end = GetTime() + Time(timeoutMs);
        while (GetTime() < end)
        {
            if (enet_host_service(host, &event, 10) <= 0)
                continue;
            if (event.type == type)
                return true;
            if (event.type == ENET_EVENT_TYPE_RECEIVE)
                enet_packet_destroy(event.packet);
        }
        return false;
    }
    void SendKit(ENetPeer* peer, const BitStream& message)
    {
        enet_peer_send(peer, 2,
                       enet_packet_create(message.GetData(), message.GetNumberOfBytesUsed(), ENET_PACKET_FLAG_RELIABLE));
    }
    // Connects to the kit peer at port and makes the kit's handshake by hand, unencrypted,
    // asking for the time-out given; the ENet link once the peer has accepted, or null.
    ENetPeer* HandShake(uint16_t port, uint32_t timeoutMs)
    {
        ENetPeer* link = Connect(port);
        ENetEvent event;
        if (!WaitFor(ENET_EVENT_TYPE_CONNECT, event))
            return nullptr;
        KitWire::Hello hello;
        hello.guid = 12345;
        hello.timeoutMs = timeoutMs;
        SecureChannel keys;
        memcpy(hello.publicKey, keys.PublicKey(), KitWire::kPublicKeyBytes);
        BitStream out;
        KitWire::Write(out, hello);
        SendKit(link, out);
        if (!WaitForKit(KitWire::kChallenge))
            return nullptr;
        KitWire::Auth auth;
        auth.clock = GetTime();
        auth.seenAs = NetKit::SystemAddress(link->address.host, port);
        BitStream body, message;
        KitWire::Write(body, auth);
        message.Write(uint8_t(KitWire::kAuth));
        message.Write(body);
        SendKit(link, message);
        return WaitForKit(KitWire::kAccept) ? link : nullptr;
    }

private:
    bool WaitForKit(uint8_t kind)
    {
        ENetEvent event;
        if (!WaitFor(ENET_EVENT_TYPE_RECEIVE, event))
            return false;
        const bool found = event.packet->dataLength > 0 && event.packet->data[0] == kind;
        enet_packet_destroy(event.packet);
        return found;
    }
};

// A plain UDP socket on a loopback address.
struct UdpSender
{
    int socket = -1;
    uint16_t port = 0;

    explicit UdpSender(const char* bindAddress = "127.0.0.1")
    {
        socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local = {};
        local.sin_family = AF_INET;
        inet_pton(AF_INET, bindAddress, &local.sin_addr);
        socklen_t length = sizeof(local);
        bind(socket, reinterpret_cast<sockaddr*>(&local), sizeof(local));
        getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length);
        port = ntohs(local.sin_port);
    }
    ~UdpSender() { close(socket); }
    void Send(const std::vector<uint8_t>& datagram, uint16_t toPort) const
    {
        sockaddr_in to = {};
        to.sin_family = AF_INET;
        to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        to.sin_port = htons(toPort);
        sendto(socket, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof(to));
    }
};

// The first datagram of an ENet connect (52 bytes), made by hand so that nothing answers the
// server's verification: the connection is never finished.
std::vector<uint8_t> ConnectDatagram(uint32_t connectID)
{
    std::vector<uint8_t> datagram(sizeof(ENetProtocolHeader) + sizeof(ENetProtocolConnect));
    auto* header = reinterpret_cast<ENetProtocolHeader*>(datagram.data());
    header->peerID = ENET_HOST_TO_NET_16(ENET_PROTOCOL_MAXIMUM_PEER_ID | ENET_PROTOCOL_HEADER_FLAG_SENT_TIME);
    header->sentTime = ENET_HOST_TO_NET_16(uint16_t(GetTime()));
    auto* connect = reinterpret_cast<ENetProtocolConnect*>(datagram.data() + sizeof(ENetProtocolHeader));
    connect->header.command = ENET_PROTOCOL_COMMAND_CONNECT | ENET_PROTOCOL_COMMAND_FLAG_ACKNOWLEDGE;
    connect->header.channelID = 0xFF;
    connect->header.reliableSequenceNumber = ENET_HOST_TO_NET_16(1);
    connect->incomingSessionID = connect->outgoingSessionID = 0xFF;
    connect->mtu = ENET_HOST_TO_NET_32(ENET_HOST_DEFAULT_MTU);
    connect->windowSize = ENET_HOST_TO_NET_32(ENET_PROTOCOL_MAXIMUM_WINDOW_SIZE);
    connect->channelCount = ENET_HOST_TO_NET_32(3);
    connect->packetThrottleInterval = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_INTERVAL);
    connect->packetThrottleAcceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_ACCELERATION);
    connect->packetThrottleDeceleration = ENET_HOST_TO_NET_32(ENET_PEER_PACKET_THROTTLE_DECELERATION);
    connect->connectID = connectID;
    return datagram;
}

SystemAddress AddressOf(const ENetAddress& address)
{
    return SystemAddress(address.host, address.port);
}

// Runs a sender in a process of its own, so that what it holds is not counted as the test's,
// and services its ENet host for 3 s; the sender's exit code (-1 when it did not exit).
int RunSenderProcess(const std::function<ENetPeer*(RawHost&)>& send)
{
    const pid_t sender = fork();
    if (sender < 0)
        return -1;
    if (sender == 0)
    {
        RawHost raw(1);
        if (!send(raw))
            _exit(2);
        ENetEvent event;
        const Time end = GetTime() + 3000;
        while (GetTime() < end)
            enet_host_service(raw.host, &event, 1);
        _exit(0);
    }
    int status = 0;
    if (waitpid(sender, &status, 0) != sender || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The kit's peak resident memory in kB since the last reset.
long PeakResidentKB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, 6, "VmHWM:") == 0)
            return std::stol(line.substr(6));
    return -1;
}

bool ResetPeakResident()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    return bool(clear.flush());
}
}  // namespace

TEST(PeerHostileTest, ASilentRemoteThatAskedForALongTimeOutIsDroppedWithinTheAcceptorsOwn)
{
    Peer server;
    const uint16_t port = StartPeer(server, 4, 4);
    RawHost raw(1);
    // The handshake by hand, asking the acceptor to wait 49 days for it.
    ASSERT_TRUE(raw.HandShake(port, 0xFFFFFFFFu));
    ASSERT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);

    // Then silence: the host is never serviced again, so nothing it gets is acknowledged.
    const Time silentFrom = GetTime();
    EXPECT_EQ(NextMessage(server, nullptr, 14000), ID_CONNECTION_LOST);
    EXPECT_LT(GetTime() - silentFrom, Time(10500));
    EXPECT_EQ(server.NumberOfConnections(), 0);
}

TEST(PeerHostileTest, APacketPastTheLongestMessageIsRefusedBeforeItIsAssembled)
{
    Peer server;
    const uint16_t port = StartPeer(server, 4, 4);
    ASSERT_TRUE(ResetPeakResident()) << "the system does not let the test reset its peak memory";
    const long before = PeakResidentKB();
    ASSERT_EQ(RunSenderProcess([&](RawHost& raw) {
                  ENetPeer* link = raw.Connect(port);
                  ENetEvent event;
                  if (!raw.WaitFor(ENET_EVENT_TYPE_CONNECT, event))
                      return static_cast<ENetPeer*>(nullptr);
                  // Before any handshake, one reliable packet of 30 MB.
                  std::vector<uint8_t> huge(30u << 20, 0xAB);
                  huge[0] = ID_USER_PACKET_ENUM;
                  enet_peer_send(link, 0, enet_packet_create(huge.data(), huge.size(), ENET_PACKET_FLAG_RELIABLE));
                  return link;
              }),
              0);
    EXPECT_LT(PeakResidentKB() - before, 1024) << "the peer held the packet";
    EXPECT_EQ(NextMessage(server, nullptr, 100), -1);

    // A message of the longest length still crosses.
    ConnectedPair pair;
    ASSERT_TRUE(pair.connected);
    std::vector<uint8_t> longest(Peer::kMaxMessageBytes, 0x5A);
    longest[0] = ID_USER_PACKET_ENUM;
    ASSERT_TRUE(pair.client.Send(longest.data(), longest.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                 pair.ServerAddress(), false));
    PacketPtr packet = WaitForPacket(pair.server);
    ASSERT_TRUE(packet);
    EXPECT_EQ(std::vector<uint8_t>(packet->data, packet->data + packet->length), longest);
    KitLogCapture log;
    longest.push_back(0);
    EXPECT_FALSE(pair.client.Send(longest.data(), longest.size(), HIGH_PRIORITY, RELIABLE_ORDERED, 0,
                                  pair.ServerAddress(), false));
    EXPECT_TRUE(log.Contains("A message holds at most 1048576 bytes; one of 1048577 was not sent."));
}

TEST(PeerHostileTest, HalfOpenConnectionsFromAStrangerLeaveRoomForAPlayer)
{
    // A server for 4 players, as the engine starts one.
    Peer server;
    const uint16_t port = StartPeer(server, 6, 4);
    KitLogCapture log;
    // From another address, 8 connections that never say a word.
    RawHost stranger(16, "127.0.0.2");
    ASSERT_NE(stranger.host, nullptr);
    const SystemAddress strangerAddress = AddressOf(stranger.host->address);
    for (int i = 0; i < 8; ++i)
        stranger.Connect(port);
    std::atomic<bool> stop{false};
    std::thread holder([&] {
        ENetEvent event;
        while (!stop)
            enet_host_service(stranger.host, &event, 5);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(server.IsConnected(strangerAddress, true));

    Peer client;
    StartPeer(client, 1, 0);
    const Time start = GetTime();
    ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0));
    EXPECT_EQ(NextMessage(client, nullptr, 3000), ID_CONNECTION_REQUEST_ACCEPTED);
    EXPECT_LT(GetTime() - start, Time(3000));
    stop = true;
    holder.join();
    // Only 4 get in at once; ENet sends the others' connects again until those are dropped.
    EXPECT_TRUE(log.Contains("Refused a connection attempt from " + strangerAddress.ToString() +
                             ": 4 from its address are under way."));
    EXPECT_EQ(server.NumberOfConnections(), 1);
}

TEST(PeerHostileTest, ConnectsNeverFinishedLeaveRoomForAPlayerAndAreCounted)
{
    // Every half second 15 ENet connects that nobody finishes: from one port of another address,
    // or each from an address of its own (forged, so that the server's answers reach nobody).
    struct Case
    {
        const char* name;
        bool forged;
    };
    for (const Case& test : {Case{"one port", false}, Case{"forged addresses", true}})
    {
        SCOPED_TRACE(test.name);
        ForgedSender forger;
        if (test.forged && !forger.Usable())
            GTEST_SKIP() << "raw sockets are refused here (no CAP_NET_RAW), so no address can be forged";
        Peer server;
        const uint16_t port = StartPeer(server, 4, 4);
        KitLogCapture log;
        UdpSender onePort("127.0.0.2");
        std::atomic<bool> stop{false};
        std::thread attacker([&] {
            uint32_t connectID = 1;
            while (!stop)
            {
                for (int i = 0; i < 15; ++i, ++connectID)
                {
                    const std::vector<uint8_t> datagram = ConnectDatagram(connectID);
                    if (test.forged)
                        forger.Send(datagram, ("127.1.0." + std::to_string(1 + i)).c_str(), uint16_t(40000 + i), port);
                    else
                        onePort.Send(datagram, port);
                }
                for (int wait = 0; wait < 50 && !stop; ++wait)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        // Long enough for the connects to take every slot ENet has, were they let.
        std::this_thread::sleep_for(std::chrono::milliseconds(1200));
        Peer client;
        StartPeer(client, 1, 0);
        ASSERT_TRUE(client.Connect("127.0.0.1", port, nullptr, 0));
        EXPECT_EQ(NextMessage(client, nullptr, 3000), ID_CONNECTION_REQUEST_ACCEPTED);
        stop = true;
        attacker.join();
        EXPECT_TRUE(log.Contains(test.forged ? "Dropped a connection attempt from 127.1.0."
                                             : "Refused a connection attempt from 127.0.0.2:"));
        HostileLog().Flush(true);
        EXPECT_LT(log.Messages().size(), 40u);
    }
}

TEST(PeerHostileTest, TwentyThousandJunkDatagramsWriteALineForEachSenderAndReasonThenACount)
{
    Peer server;
    const uint16_t port = StartPeer(server, 4, 4);
    KitLogCapture log;
    // A stranger's ENet connection that sends before any handshake, on the kit's channel and on
    // the application's.
    RawHost raw(1);
    ENetPeer* link = raw.Connect(port);
    ENetEvent event;
    ASSERT_TRUE(raw.WaitFor(ENET_EVENT_TYPE_CONNECT, event));
    UdpSender junk;
    std::mt19937 random(7);
    const int kDatagrams = 20000;
    for (int i = 0; i < kDatagrams; ++i)
    {
        std::vector<uint8_t> datagram(1 + random() % 40);
        for (uint8_t& byte : datagram)
            byte = uint8_t(random());
        switch (i % 4)
        {
        case 0:  // random bytes
            junk.Send(datagram, port);
            break;
        case 1:  // the kit's unconnected mark before junk
            datagram.insert(datagram.begin(), {KitWire::kRawMark0, KitWire::kRawMark1});
            junk.Send(datagram, port);
            break;
        case 2:  // a pong nobody asked for
        {
            KitWire::Unconnected pong;
            pong.kind = KitWire::kUnconnectedPong;
            std::vector<uint8_t> bytes(KitWire::kUnconnectedPingBytes);
            KitWire::WriteUnconnected(pong, bytes.data());
            junk.Send(bytes, port);
            break;
        }
        default:  // junk through the half-made connection
            enet_peer_send(link, uint8_t(i % 8 == 3 ? 2 : 0),
                           enet_packet_create(datagram.data(), datagram.size(), ENET_PACKET_FLAG_RELIABLE));
            if (i % 64 == 3)
                enet_host_service(raw.host, &event, 0);
        }
        if (i % 256 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const Time end = GetTime() + 1000;
    while (GetTime() < end)
        enet_host_service(raw.host, &event, 10);
    const std::vector<std::string> lines = log.Messages();
    EXPECT_LT(lines.size(), 20u);
    EXPECT_TRUE(log.Contains("Dropped a malformed unconnected datagram from 127.0.0.1:" + std::to_string(junk.port)));
    EXPECT_TRUE(log.Contains("Dropped a pong from 127.0.0.1:" + std::to_string(junk.port) +
                             ", which this peer did not ping."));
    EXPECT_TRUE(log.Contains("that came before its connection was made."));
    EXPECT_TRUE(log.Contains("Dropped a malformed connection message"));
    // The rest are counted.
    HostileLog().Flush(true);
    EXPECT_TRUE(log.Contains("more lines like \"Dropped a pong from 127.0.0.1:" + std::to_string(junk.port)));
    EXPECT_LT(log.Messages().size(), 20u);

    // The peer still takes a player.
    Peer client;
    StartPeer(client, 1, 0);
    client.Connect("127.0.0.1", port, nullptr, 0);
    EXPECT_EQ(NextMessage(client), ID_CONNECTION_REQUEST_ACCEPTED);
}

TEST(PeerHostileTest, DamagedCopiesOfAClientsDatagramsFromItsAddressDropNobody)
{
    // Everything the client sends passes a relay, whose socket is the client's address as the
    // server sees it; the relay also sends the forger's datagrams from there.
    Peer server, client;
    const uint16_t port = StartPeer(server, 2, 2);
    std::mutex mutex;
    std::vector<std::vector<uint8_t>> sent;
    UdpRelay relay(port);
    StartPeer(client, 1, 0);
    relay.SetFilter([&](std::vector<uint8_t>& datagram, bool fromClient) {
        std::lock_guard<std::mutex> lock(mutex);
        if (fromClient)
            sent.push_back(datagram);
        return true;
    });
    ASSERT_TRUE(client.Connect("127.0.0.1", relay.Port(), nullptr, 0));
    ASSERT_EQ(NextMessage(client), ID_CONNECTION_REQUEST_ACCEPTED);
    SystemAddress clientAsSeen;
    ASSERT_EQ(NextMessage(server, &clientAsSeen), ID_NEW_INCOMING_CONNECTION);
    // Traffic both ways, so that there are datagrams of every kind to copy.
    for (uint32_t i = 0; i < 20; ++i)
    {
        const uint8_t message[5] = {ID_USER_PACKET_ENUM, uint8_t(i)};
        client.Send(message, sizeof(message), HIGH_PRIORITY, RELIABLE_ORDERED, 0, Loopback(relay.Port()), false);
        server.Send(message, sizeof(message), HIGH_PRIORITY, RELIABLE_ORDERED, 0, clientAsSeen, false);
        ASSERT_EQ(NextMessage(server), ID_USER_PACKET_ENUM);
        ASSERT_EQ(NextMessage(client), ID_USER_PACKET_ENUM);
    }
    std::vector<std::vector<uint8_t>> copies;
    {
        std::lock_guard<std::mutex> lock(mutex);
        copies = sent;
    }

    KitLogCapture log;
    std::mt19937 random(3);
    for (int i = 0; i < 20000; ++i)
    {
        std::vector<uint8_t> datagram = copies[random() % copies.size()];
        for (unsigned flips = 1 + random() % 3; flips > 0; --flips)
            datagram[random() % datagram.size()] ^= uint8_t(1u << (random() % 8));
        relay.Forward(datagram, true);
        if (i % 128 == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_EQ(server.NumberOfConnections(), 1);
    EXPECT_EQ(client.NumberOfConnections(), 1);
    EXPECT_TRUE(log.Contains("Dropped a disconnection for " + clientAsSeen.ToString() +
                             " that came without its goodbye; someone else may have sent it."));
    EXPECT_LT(log.Messages().size(), 20u);

    // The server still reaches the client. (Without encryption nothing tells the copies from the
    // client's own sends, so the server may have taken some of them as the client's messages.)
    const uint8_t after[5] = {ID_USER_PACKET_ENUM, 99};
    server.Send(after, sizeof(after), HIGH_PRIORITY, RELIABLE_ORDERED, 0, clientAsSeen, false);
    PacketPtr heard = WaitForPacket(client);
    ASSERT_TRUE(heard);
    EXPECT_EQ(std::vector<uint8_t>(heard->data, heard->data + heard->length), std::vector<uint8_t>(after, after + 5));
    // A client the server does drop is told.
    server.CloseConnection(clientAsSeen, true);
    int told = -1;
    for (int i = 0; i < 100 && told != ID_DISCONNECTION_NOTIFICATION; ++i)
        told = NextMessage(client, nullptr, 50);
    EXPECT_EQ(told, ID_DISCONNECTION_NOTIFICATION);
}

namespace
{
// How many of 750 unreliable messages the server sends the client arrive: a stream of 1.5 s,
// past ENet's interval for working out bandwidth, so that a limit taken would show.
int UnreliableArrivals(Peer& server, Peer& client, const SystemAddress& to)
{
    std::vector<uint8_t> message(600, 0x33);
    message[0] = ID_USER_PACKET_ENUM;
    for (int i = 0; i < 750; ++i)
    {
        server.Send(message.data(), message.size(), HIGH_PRIORITY, UNRELIABLE, 0, to, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    int arrived = 0;
    while (PacketPtr packet = WaitForPacket(client, 300))
        arrived += packet->data[0] == ID_USER_PACKET_ENUM;
    return arrived;
}

// A command ENet takes from the datagram's sender without checking that it sent it: to the
// server's peer of the connection whose header word this is.
std::vector<uint8_t> ControlDatagram(uint16_t headerWord, uint8_t command, const std::vector<uint32_t>& values)
{
    std::vector<uint8_t> datagram(2 + sizeof(ENetProtocolCommandHeader));
    const uint16_t word = headerWord & ~(ENET_PROTOCOL_HEADER_FLAG_SENT_TIME | ENET_PROTOCOL_HEADER_FLAG_COMPRESSED);
    datagram[0] = uint8_t(word >> 8);
    datagram[1] = uint8_t(word);
    auto* header = reinterpret_cast<ENetProtocolCommandHeader*>(datagram.data() + 2);
    header->command = command;
    header->channelID = 0xFF;
    header->reliableSequenceNumber = ENET_HOST_TO_NET_16(60000);
    for (uint32_t value : values)
    {
        const uint32_t wire = ENET_HOST_TO_NET_32(value);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&wire);
        datagram.insert(datagram.end(), bytes, bytes + 4);
    }
    return datagram;
}
}  // namespace

TEST(PeerHostileTest, ForgedBandwidthAndThrottleCommandsLeaveAPlayersStreamAsItWas)
{
    for (const char* password : {static_cast<const char*>(nullptr), "open-sesame"})
    {
        SCOPED_TRACE(password ? "with a password" : "without a password");
        Peer server, client;
        const uint16_t port = StartPeer(server, 2, 2);
        if (password)
            server.SetIncomingPassword(password, int(strlen(password)));
        std::atomic<uint16_t> clientHeader{0};
        UdpRelay relay(port);
        relay.SetFilter([&](std::vector<uint8_t>& datagram, bool fromClient) {
            if (fromClient && datagram.size() >= 2)
                clientHeader = uint16_t(datagram[0] << 8 | datagram[1]);
            return true;
        });
        StartPeer(client, 1, 0);
        ASSERT_TRUE(client.Connect("127.0.0.1", relay.Port(), password, password ? int(strlen(password)) : 0));
        ASSERT_EQ(NextMessage(client), ID_CONNECTION_REQUEST_ACCEPTED);
        SystemAddress clientAsSeen;
        ASSERT_EQ(NextMessage(server, &clientAsSeen), ID_NEW_INCOMING_CONNECTION);
        const int normal = UnreliableArrivals(server, client, clientAsSeen);
        ASSERT_GT(normal, 375);

        // 64 datagrams from the player's address (the relay's socket) that claim it takes 1 kB/s
        // and that its server should slow down at once.
        KitLogCapture log;
        for (int i = 0; i < 32; ++i)
        {
            relay.Forward(ControlDatagram(clientHeader, ENET_PROTOCOL_COMMAND_BANDWIDTH_LIMIT, {1000, 1000}), true);
            relay.Forward(ControlDatagram(clientHeader, ENET_PROTOCOL_COMMAND_THROTTLE_CONFIGURE, {1, 1, 32}), true);
        }
        const int afterwards = UnreliableArrivals(server, client, clientAsSeen);
        EXPECT_GE(afterwards, normal * 8 / 10);
        EXPECT_EQ(server.NumberOfConnections(), 1);
        EXPECT_TRUE(log.Contains("Kept the bandwidth and throttle of " + clientAsSeen.ToString()));
    }
}

TEST(PeerHostileTest, AConnectionHoldsNoMoreThanTheUnreadBoundWhileItsOwnerDoesNotRead)
{
    Peer server;
    const uint16_t port = StartPeer(server, 4, 4);
    ASSERT_TRUE(ResetPeakResident()) << "the system does not let the test reset its peak memory";
    const long before = PeakResidentKB();
    // For 3 s a sender sends messages of 64 kB (64 MB in all) as fast as ENet takes them, while
    // the server's owner reads nothing.
    ASSERT_EQ(RunSenderProcess([&](RawHost& raw) {
                  ENetPeer* link = raw.HandShake(port, 10000);
                  std::vector<uint8_t> message(64 << 10, 0x42);
                  message[0] = ID_USER_PACKET_ENUM;
                  for (int i = 0; link && i < 1024; ++i)
                      enet_peer_send(link, 0,
                                     enet_packet_create(message.data(), message.size(), ENET_PACKET_FLAG_RELIABLE));
                  return link;
              }),
              0);
    // The bound, and slack for the allocator; a sanitizer's allocator keeps freed blocks resident
    // a while (AddressSanitizer's quarantine), so there the peak says nothing of what the peer holds.
    if (!kSanitizedBuild)
        EXPECT_LT(PeakResidentKB() - before, 12 * 1024);
    ASSERT_EQ(NextMessage(server), ID_NEW_INCOMING_CONNECTION);
    size_t unread = 0;
    while (PacketPtr packet = WaitForPacket(server, 200))
        unread += packet->data[0] == ID_USER_PACKET_ENUM ? packet->length : 0;
    // What waited, whole messages in order; ENet took the next only below the bound.
    EXPECT_GE(unread, Peer::kMaxUnreadBytes);
    EXPECT_LE(unread, Peer::kMaxUnreadBytes + (64 << 10));
}

TEST(PeerHostileTest, APongFromThePingedAddressCountsOnlyWithinTenSeconds)
{
    Peer peer;
    StartPeer(peer, 1, 0);
    const uint16_t port = peer.GetInternalID().port;
    UdpSender target;
    KitLogCapture log;
    // The target's answer, as the kit makes it: the ping with its kind turned.
    auto answer = [&] {
        std::vector<uint8_t> ping(64);
        pollfd ready = {target.socket, POLLIN, 0};
        if (poll(&ready, 1, 2000) != 1)
            return false;
        const ssize_t size = recv(target.socket, ping.data(), ping.size(), 0);
        KitWire::Unconnected message;
        if (size <= 0 || !KitWire::ReadUnconnected(ping.data(), size_t(size), message))
            return false;
        message.kind = KitWire::kUnconnectedPong;
        std::vector<uint8_t> pong(KitWire::kUnconnectedPingBytes);
        KitWire::WriteUnconnected(message, pong.data());
        target.Send(pong, port);
        return true;
    };
    for (const int delayMs : {0, 10500})
    {
        SCOPED_TRACE(delayMs);
        peer.Ping("127.0.0.1", target.port, false);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        ASSERT_TRUE(answer());
        EXPECT_EQ(NextMessage(peer, nullptr, 500), delayMs == 0 ? ID_PONG : -1);
    }
    EXPECT_TRUE(log.Contains("Dropped a pong from 127.0.0.1:" + std::to_string(target.port) +
                             " that came more than 10 s after its ping."));
}

