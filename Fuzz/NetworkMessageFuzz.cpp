// The engine's own network messages (127 to 136) and named calls (the manager's internal calls
// and a script's) as a connected peer sends them, through the network manager's receive loop: a
// server and a client joined on loopback, each handed the damaged packets as if its other side
// had sent them. Whatever the bytes, the player list stays as it is and no player holds more
// view-ID batches than the server grants.
//
// Input: 1 byte of flags (bit 0: to the client, from its server; bit 1: a named call; bit 2:
// behind a timestamp; bit 3: a call that claims more bits than it holds), then for a message one
// byte choosing its identifier and its bytes, for a call one byte choosing its name and its data.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target NetworkMessageFuzz
//   mkdir -p build/fuzz/corpus-network-message
//   build/fuzz/Fuzz/NetworkMessageFuzz build/fuzz/corpus-network-message -max_total_time=600

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "Fuzz/FuzzSetup.h"
#include "Kits/Net/BitStream.h"
#include "Kits/Net/NetKit.h"
#include "Kits/Net/Peer.h"
#include "Kits/Net/StringCompressor.h"
#include "Runtime/Core/Serialize/ConversionTables.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Objects/InternedNames.h"
#include "Runtime/Objects/MessageRegistry.h"

namespace
{
const char* const kCallNames[] = {"__RPCRequestViewIDBatch", "__RPCReceiveViewIDBatch", "__RPCNetworkInstantiate",
                                  "__RPCNetworkDestroy", "ScriptCall"};
constexpr int kCallCount = sizeof(kCallNames) / sizeof(kCallNames[0]);
constexpr int kMaxRPCNameChars = 256;

NetworkManager* s_Server = nullptr;
NetworkManager* s_Client = nullptr;
NetKit::SystemAddress s_ClientAtServer;

NetworkManager* NewManager()
{
    return static_cast<NetworkManager*>(CreateGameManagerFromCode(NetworkManager::kClassID));
}

void Update()
{
    s_Server->NetworkUpdate();
    s_Client->NetworkUpdate();
}

void WriteTimestamp(NetKit::BitStream& out)
{
    out.Write(uint8_t(NetKit::ID_TIMESTAMP));
    out.Write(uint64_t(NetKit::GetTime()));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    StartFuzzObjectModel();
    InternedNames::StaticInitialize();
    ConnectNetwork();
    RegisterCoreClasses();
    ClassRegistry::InitializeAllClasses();
    InitializeGameManagerTable();
    InitializeConversionTables();
    InitializeMessageRegistry();
    ClassRegistry::CallInitializeCallbacks();
    BuildMessageHandlers();
    s_Server = NewManager();
    s_Client = NewManager();
    if (s_Server->InitializeServer(8, 0, false) != 0)
        __builtin_trap();
    s_Server->RegisterRPC("ScriptCall", [](const NetKit::RPCParameters&) {});
    if (s_Client->Connect("127.0.0.1", s_Server->GetPeer().GetInternalID().port, 0, "") != 0)
        __builtin_trap();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (s_Client->GetPeerType() != NetworkManager::kClient || s_Server->GetConnectionCount() != 1)
    {
        if (std::chrono::steady_clock::now() > deadline)
            __builtin_trap();
        Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    s_ClientAtServer = s_Server->GetPlayers()[0].address;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const bool toClient = flags & 1;
    const uint8_t* body = data + 2;
    const size_t bodySize = size - 2;
    NetKit::BitStream packet;
    if (flags & 4)
        WriteTimestamp(packet);
    if (flags & 2)
    {
        packet.Write(uint8_t(NetKit::ID_RPC));
        NetKit::StringCompressor::Instance().EncodeString(kCallNames[data[1] % kCallCount], kMaxRPCNameChars, packet);
        while (packet.GetNumberOfBitsUsed() % 8)
            packet.Write(false);
        packet.Write(uint32_t(bodySize * 8 + ((flags & 8) ? 1 + data[1] : 0)));
    }
    else
    {
        packet.Write(uint8_t(127 + data[1] % 10));
    }
    packet.WriteBytes(body, bodySize);

    NetworkManager& target = toClient ? *s_Client : *s_Server;
    const NetKit::SystemAddress from = toClient ? s_Client->GetServerAddress() : s_ClientAtServer;
    const NetKit::NetGUID guid = toClient ? s_Server->GetPeer().GetGuid() : s_Client->GetPeer().GetGuid();
    target.GetPeer().DeliverToOwner(from, guid, packet.GetData(), packet.GetNumberOfBytesUsed());
    Update();

    // Nothing a player sends adds, removes or replaces a player.
    if (s_Server->GetConnectionCount() != 1 || s_Server->GetPlayers()[0].address != s_ClientAtServer ||
        s_Client->GetPeerType() != NetworkManager::kClient || s_Client->GetConnectionCount() != 1)
        __builtin_trap();
    if (s_Server->CountBatchesOf(s_Client->GetPlayerID()) > NetworkManager::kMaxBatchesPerPlayer)
        __builtin_trap();
    return 0;
}
