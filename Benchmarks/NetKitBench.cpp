// 100,000 reliable 64-byte messages from one peer to another over loopback: through the
// networking kit (handshake made, packets queued by its network thread and taken with Receive)
// beside raw ENet hosts doing the same on their reliable channel, in the same run.
#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "Kits/Net/Peer.h"

namespace
{
const int kMessages = 100000;
const size_t kMessageBytes = 64;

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
    auto next = [](NetKit::Peer& peer) {
        for (;;)
        {
            if (NetKit::Packet* packet = peer.Receive())
                return packet;
            std::this_thread::yield();
        }
    };
    client.DeallocatePacket(next(client));
    server.DeallocatePacket(next(server));
    NetKit::SystemAddress to;
    to.FromString(("127.0.0.1:" + std::to_string(port)).c_str());
    uint8_t message[kMessageBytes] = {NetKit::ID_USER_PACKET_ENUM};
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            client.Send(message, kMessageBytes, NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0, to, false);
        size_t bytes = 0;
        for (int i = 0; i < kMessages; ++i)
        {
            NetKit::Packet* packet = next(server);
            bytes += packet->length;
            server.DeallocatePacket(packet);
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// The same traffic between two bare ENet hosts, each serviced on a thread of its own as the
// kit's peers are.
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
    uint8_t message[kMessageBytes] = {NetKit::ID_USER_PACKET_ENUM};
    for (auto _ : state)
    {
        for (int i = 0; i < kMessages; ++i)
            enet_peer_send(link, 0, enet_packet_create(message, kMessageBytes, ENET_PACKET_FLAG_RELIABLE));
        std::atomic<bool> done{false};
        std::thread sender([&] {
            ENetEvent clientEvent;
            while (!done)
                enet_host_service(client, &clientEvent, 1);
        });
        size_t bytes = 0;
        for (int received = 0; received < kMessages;)
        {
            if (enet_host_service(server, &event, 1) > 0 && event.type == ENET_EVENT_TYPE_RECEIVE)
            {
                bytes += event.packet->dataLength;
                enet_packet_destroy(event.packet);
                ++received;
            }
        }
        done = true;
        sender.join();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * kMessages);
    enet_host_destroy(client);
    enet_host_destroy(server);
}
}  // namespace

BENCHMARK(RawENetReliableMessages)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(KitReliableMessages)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
