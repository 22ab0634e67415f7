// The managed test runner's program for the networking classes: the player's and the network
// module's bindings, with the network manager of the player in its slot. The tests start and stop
// its server on a free port through the host's natives.

#include <chrono>
#include <iterator>
#include <string>
#include <thread>
#include <map>

#include "Kits/Net/BitStream.h"
#include "Kits/Net/Services/MasterServer.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Mono/ScriptingObjectWrapper.h"

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Network/Bindings/NetworkBindings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessageInfo.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/ClassRegistry.h"
#include "Runtime/Objects/DelayedCallManager.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
int NetworkNatives_StartServer()
{
    return GetNetworkManager().InitializeServer(4, 0, false);
}

void NetworkNatives_StopServer()
{
    GetNetworkManager().Disconnect(0, true);
}

NetworkViewID NetworkNatives_MakeViewID(int levelPrefix, int id, int type)
{
    return NetworkViewID(uint32_t(levelPrefix), uint32_t(id), uint32_t(type));
}

// The last state message written, and each view's state after its last pass (the base of its next).
NetKit::BitStream s_StateMessage;
std::map<int, dynamic_array<uint8_t>> s_LastStates;

NetworkView& ViewOf(MonoObject* view)
{
    return *ManagedObjectToNative<NetworkView>(view);
}

// One send pass of the view against its last: the bits of the values it wrote, or -1 when it
// found nothing worth sending.
int NetworkNatives_WriteState(MonoObject* managedView)
{
    NetworkView& view = ViewOf(managedView);
    const auto last = s_LastStates.find(view.GetInstanceID());
    const bool initial = last == s_LastStates.end();
    dynamic_array<uint8_t> state;
    if (!view.WriteStateMessage(s_StateMessage, &state, initial ? nullptr : &last->second, initial ? 128 : 127))
        return -1;
    s_LastStates[view.GetInstanceID()] = state;
    NetKit::BitStream header;
    view.GetViewID().Write(header);
    return int(s_StateMessage.GetNumberOfBitsUsed()) - (8 + 64 + 8) - int(header.GetNumberOfBitsUsed());
}

// The last message applied to the view as a peer's arriving state.
void NetworkNatives_ReadState(MonoObject* managedView)
{
    NetworkView& view = ViewOf(managedView);
    NetKit::BitStream stream(s_StateMessage.GetData(), s_StateMessage.GetNumberOfBytesUsed());
    uint8_t stamp = 0;
    uint64_t time = 0;
    uint8_t identifier = 0;
    NetworkViewID id;
    stream.Read(stamp);
    stream.Read(time);
    stream.Read(identifier);
    id.Read(stream);
    NetworkMessageInfo info;
    info.timestamp = double(time) / 1000.0;
    info.viewID = id;
    view.ApplyReceivedState(stream, info, identifier);
}

void NetworkNatives_ForgetStates()
{
    s_LastStates.clear();
}

// The master server runs in this process on a port of its own; the master server client asks it.
NetKitServices::MasterServer s_MasterService;

int NetworkNatives_StartMasterService()
{
    if (!s_MasterService.Start(0, "127.0.0.1"))
        return 0;
    NetKit::SystemAddress address;
    address.FromString(("127.0.0.1:" + std::to_string(s_MasterService.Port())).c_str());
    GetMasterServerInterface().SetMasterServerAddress(address);
    return s_MasterService.Port();
}

// A second manager, out of the slot, standing for another process on loopback.
NetworkManager* s_OtherPeer = nullptr;

NetworkManager& OtherPeer()
{
    if (!s_OtherPeer)
        s_OtherPeer = static_cast<NetworkManager*>(
            CreateObjectFromClassId(NetworkManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    return *s_OtherPeer;
}

// The other peer as a client of the slot's server: 0, or the connection error.
int NetworkNatives_ConnectOtherPeer()
{
    return OtherPeer().Connect("127.0.0.1", GetNetworkManager().GetPeer().GetInternalID().port, 0, "");
}

// The other peer as a server: its port, 0 when it could not start.
int NetworkNatives_StartOtherServer()
{
    if (OtherPeer().InitializeServer(4, 0, false) != 0)
        return 0;
    return OtherPeer().GetPeer().GetInternalID().port;
}

void NetworkNatives_DisconnectOtherPeer()
{
    OtherPeer().Disconnect(200, true);
}

// The network step of the player's frames, and the other peer's update, for the milliseconds given.
void NetworkNatives_Pump(int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (std::chrono::steady_clock::now() < end)
    {
        GetPlayerLoopServices().networkUpdate();
        if (s_OtherPeer)
            s_OtherPeer->NetworkUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int NetworkNatives_BufferedCount()
{
    return int(GetNetworkManager().GetRPCBuffer().size());
}

MonoArray* NetworkNatives_RegisteredNames()
{
    return BindingTableNames(GetNetworkBindings());
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.NetworkNatives::StartServer", BindingFunction(NetworkNatives_StartServer)},
    {"OrvunEngineTests.NetworkNatives::StopServer", BindingFunction(NetworkNatives_StopServer)},
    {"OrvunEngineTests.NetworkNatives::MakeViewID", BindingFunction(NetworkNatives_MakeViewID)},
    {"OrvunEngineTests.NetworkNatives::RegisteredNames", BindingFunction(NetworkNatives_RegisteredNames)},
    {"OrvunEngineTests.NetworkNatives::StartMasterService", BindingFunction(NetworkNatives_StartMasterService)},
    {"OrvunEngineTests.NetworkNatives::Pump", BindingFunction(NetworkNatives_Pump)},
    {"OrvunEngineTests.NetworkNatives::ConnectOtherPeer", BindingFunction(NetworkNatives_ConnectOtherPeer)},
    {"OrvunEngineTests.NetworkNatives::StartOtherServer", BindingFunction(NetworkNatives_StartOtherServer)},
    {"OrvunEngineTests.NetworkNatives::DisconnectOtherPeer", BindingFunction(NetworkNatives_DisconnectOtherPeer)},
    {"OrvunEngineTests.NetworkNatives::BufferedCount", BindingFunction(NetworkNatives_BufferedCount)},
    {"OrvunEngineTests.NetworkNatives::WriteState", BindingFunction(NetworkNatives_WriteState)},
    {"OrvunEngineTests.NetworkNatives::ReadState", BindingFunction(NetworkNatives_ReadState)},
    {"OrvunEngineTests.NetworkNatives::ForgetStates", BindingFunction(NetworkNatives_ForgetStates)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectNetwork();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

// The managers a player without them in its main data makes from code; the delayed calls take
// what Network.Destroy destroys.
void StartManagers()
{
    SetGameManager(kNetworkManagerSlot, CreateGameManagerFromCode(NetworkManager::kClassID));
    SetGameManager(kDelayedCallManagerSlot, CreateGameManagerFromCode(DelayedCallManager::kClassID));
    SetGameManager(kMasterServerInterfaceSlot, CreateGameManagerFromCode(MasterServerInterface::kClassID));
}

void StopManagers()
{
    GetNetworkManager().Disconnect(0, true);
    if (s_OtherPeer)
        s_OtherPeer->Disconnect(0, true);
    s_MasterService.Stop();
}
}  // namespace

int main(int argc, char** argv)
{
    ManagedTestHost host;
    host.addBindings = &AddBindings;
    host.announceClasses = &AnnouncePlayerClasses;
    host.startManagers = &StartManagers;
    host.stopManagers = &StopManagers;
    return RunManagedTests(argc, argv, host);
}
