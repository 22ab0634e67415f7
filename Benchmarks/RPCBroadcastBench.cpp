// 10,000 script calls broadcast by a server to 16 joined players over loopback: through the
// network manager (group check, the kit's named call with a time stamp, one send per player)
// beside the kit's plain Send of the call's bytes to the same 16 players, in the same run. The
// players take their packets between runs, outside the timing.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/Peer.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Player/Testing/PlayerFixture.h"

namespace
{
const int kCalls = 10000;
const int kPlayers = 16;

struct JoinedServer : PlayerTest
{
    JoinedServer()
    {
        Thread::RecordMainThread();
        ConnectNetwork();
        SetUp();
        server = &Install<NetworkManager>(kNetworkManagerSlot);
        server->InitializeServer(kPlayers, 0, false);
        const int port = server->GetPeer().GetInternalID().port;
        for (int i = 0; i < kPlayers; ++i)
        {
            clients.push_back(Create<NetworkManager>());
            clients.back()->RegisterRPC("Say", [](const NetKit::RPCParameters&) {});
            clients.back()->Connect("127.0.0.1", port, 0, "");
        }
        while (server->GetConnectionCount() < kPlayers)
            Pump();
        call.Write(int32_t(6));
        call.Write(int32_t(42));
    }
    ~JoinedServer() override
    {
        for (NetworkManager* client : clients)
            client->Disconnect(0, true);
        server->Disconnect(0, true);
        TearDown();
    }
    void TestBody() override {}

    void Pump()
    {
        server->NetworkUpdate();
        for (NetworkManager* client : clients)
            client->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Lets the players take what was sent, so that no run starts behind full queues.
    void Drain()
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(500);
        while (std::chrono::steady_clock::now() < until)
            Pump();
    }

    NetworkManager* server = nullptr;
    std::vector<NetworkManager*> clients;
    NetKit::BitStream call;
};

JoinedServer& World()
{
    static std::unique_ptr<JoinedServer> world(new JoinedServer());
    return *world;
}

void ManagerBroadcastRPC(benchmark::State& state)
{
    JoinedServer& world = World();
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
            world.server->BroadcastRPC("Say", world.call, NetKit::SystemAddress(), NetKit::GetTime(), 0);
        state.PauseTiming();
        world.Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCalls * kPlayers);
}

void KitPlainSend(benchmark::State& state)
{
    JoinedServer& world = World();
    std::vector<uint8_t> bytes = {NetKit::ID_USER_PACKET_ENUM};
    bytes.insert(bytes.end(), world.call.GetData(), world.call.GetData() + world.call.GetNumberOfBytesUsed());
    NetKit::Peer& peer = world.server->GetPeer();
    for (auto _ : state)
    {
        for (int i = 0; i < kCalls; ++i)
        {
            for (const PlayerRecord& record : world.server->GetPlayers())
                peer.Send(bytes.data(), bytes.size(), NetKit::HIGH_PRIORITY, NetKit::RELIABLE_ORDERED, 0,
                          record.address, false);
        }
        state.PauseTiming();
        world.Drain();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kCalls * kPlayers);
}
}  // namespace

BENCHMARK(KitPlainSend)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(ManagerBroadcastRPC)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

BENCHMARK_MAIN();
