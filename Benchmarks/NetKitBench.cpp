// 100,000 reliable 64-byte messages from one peer to another over loopback: through the
// networking kit (handshake made, packets queued by its network thread and taken with Receive)
// beside raw ENet hosts doing the same on their reliable channel, in the same run. Each side's
// receiver waits the same way, up to 1 ms at a time for the next packet (the kit in
// WaitForPacket, ENet on its server's queue), each host is serviced by a thread of its own (the
// kit's network threads, a thread per bare ENet host that queues what arrives), and each checks
// that every message arrived whole and in order; a side that loses, damages or reorders one fails.
//
// Run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true, so that both
// sides share the machine's moods.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Kits/Net/Peer.h"

namespace
{
const uint32_t kMessages = 100000;
const size_t kMessageBytes = 64;
// Past this without a packet, a side is broken rather than slow.
const NetKit::Time kStallMs = 10000;

// The identifier, the message's number, then bytes made from the number.
void Fill(uint8_t (&message)[kMessageBytes], uint32_t number)
{
    message[0] = NetKit::ID_USER_PACKET_ENUM;
    memcpy(message + 1, &number, sizeof(number));
    for (size_t i = 5; i < kMessageBytes; ++i)
        message[i] = uint8_t(number * 31 + i);
}

bool IsMessage(const uint8_t* data, size_t length, uint32_t number)
{
    uint8_t expected[kMessageBytes];
    Fill(expected, number);
    return length == kMessageBytes && memcmp(data, expected, kMessageBytes) == 0;
}

void KitReliableMessages(benchmark::State& state)
{
    NetKit::Peer server, client;
    NetKit::SocketDescriptor socket;
    socket.hostAddress = "127.0.0.1";
    server.Startup(2, 1, socket);
    server.SetMaximumIncomingConnections(2);
    client.Startup(1, 1, socket);
    const uint16_t port = server.GetInternalID().port;
    client.Connect("127.0.0.1", port, nullptr, 0);
    // The next packet, waiting for it; null when none comes.
    auto next = [](NetKit::Peer& peer) -> NetKit::Packet* {
        const NetKit::Time end = NetKit::GetTime() + kStallMs;
        for (;;)
        {
            if (NetKit::Packet* packet = peer.Receive())
                return packet;
            if (NetKit::GetTime() > end)
                return nullptr;
            peer.WaitForPacket(1);
        }
    };
    NetKit::Packet* accepted = next(client);
    NetKit::Packet* incoming = next(server);
    if (!accepted || accepted->data[0] != NetKit::ID_CONNECTION_REQUEST_ACCEPTED || !incoming)
    {
        state.SkipWithError("the kit's peers did not connect");
        return;
    }
    client.DeallocatePacket(accepted);
    server.DeallocatePacket(incoming);
    NetKit::SystemAddress to;
    to.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    uint8_t message[kMessageBytes];
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < kMessages; ++i)
        {
            Fill(message, i);
            client.Send(message, kMessageBytes, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, to, false);
        }
        for (uint32_t i = 0; i < kMessages; ++i)
        {
            NetKit::Packet* packet = next(server);
            const bool intact = packet && IsMessage(packet->data, packet->length, i);
            if (packet)
                server.DeallocatePacket(packet);
            if (!intact)
            {
                state.SkipWithError("the kit lost, damaged or reordered a message");
                return;
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
}

// A bare ENet host serviced on a thread of its own, as the kit's peer is by its network thread,
// which queues what arrives for the thread that takes it.
class ServicedHost
{
public:
    explicit ServicedHost(ENetHost* host) : m_Host(host), m_Thread([this] { Service(); }) {}
    ~ServicedHost()
    {
        m_Done = true;
        m_Thread.join();
        for (ENetPacket* packet : m_Arrived)
            enet_packet_destroy(packet);
    }

    // The next packet to arrive, waiting up to 1 ms at a time for it as the kit's WaitForPacket
    // does; null when none comes within kStallMs.
    ENetPacket* Next()
    {
        const NetKit::Time end = NetKit::GetTime() + kStallMs;
        std::unique_lock<std::mutex> lock(m_Lock);
        while (m_Arrived.empty())
        {
            if (NetKit::GetTime() > end)
                return nullptr;
            m_Arrival.wait_for(lock, std::chrono::milliseconds(1));
        }
        ENetPacket* packet = m_Arrived.front();
        m_Arrived.pop_front();
        return packet;
    }

private:
    // Each service call waits up to 1 ms for the socket; all it brought in is queued under one
    // hold of the lock.
    void Service()
    {
        ENetEvent event;
        std::vector<ENetPacket*> arrived;
        while (!m_Done)
        {
            for (int got = enet_host_service(m_Host, &event, 1); got > 0; got = enet_host_check_events(m_Host, &event))
                if (event.type == ENET_EVENT_TYPE_RECEIVE)
                    arrived.push_back(event.packet);
            if (arrived.empty())
                continue;
            std::lock_guard<std::mutex> lock(m_Lock);
            m_Arrived.insert(m_Arrived.end(), arrived.begin(), arrived.end());
            arrived.clear();
            m_Arrival.notify_one();
        }
    }

    ENetHost* m_Host;
    std::atomic<bool> m_Done{false};
    std::mutex m_Lock;
    std::condition_variable m_Arrival;
    std::deque<ENetPacket*> m_Arrived;
    std::thread m_Thread;
};

// The same traffic between two bare ENet hosts, each serviced on a thread of its own as the
// kit's peers are, the receiver taking the server's packets from its thread's queue.
void RawENetReliableMessages(benchmark::State& state)
{
    enet_initialize();
    ENetAddress address;
    enet_address_set_host_ip(&address, "127.0.0.1");
    address.port = 0;
    ENetHost* server = enet_host_create(&address, 2, 1, 0, 0);
    ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
    enet_socket_get_address(server->socket, &address);
    ENetPeer* link = enet_host_connect(client, &address, 1, 0);
    ENetEvent event;
    bool clientConnected = false, serverConnected = false;
    while (!clientConnected || !serverConnected)
    {
        if (enet_host_service(client, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            clientConnected = true;
        if (enet_host_service(server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_CONNECT)
            serverConnected = true;
    }
    uint8_t message[kMessageBytes];
    {
        ServicedHost receiver(server);
        for (auto _ : state)
        {
            // An ENet host is not to be used from two threads at once: the client's thread
            // services it only once its messages are queued.
            for (uint32_t i = 0; i < kMessages; ++i)
            {
                Fill(message, i);
                enet_peer_send(link, 0, enet_packet_create(message, kMessageBytes, ENET_PACKET_FLAG_RELIABLE));
            }
            bool intact = true;
            {
                ServicedHost sender(client);
                for (uint32_t received = 0; intact && received < kMessages; ++received)
                {
                    ENetPacket* packet = receiver.Next();
                    intact = packet && IsMessage(packet->data, packet->dataLength, received);
                    if (packet)
                        enet_packet_destroy(packet);
                }
            }
            if (!intact)
            {
                state.SkipWithError("ENet lost, damaged or reordered a message");
                break;
            }
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kMessages);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
}  // namespace

BENCHMARK(RawENetReliableMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KitReliableMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
