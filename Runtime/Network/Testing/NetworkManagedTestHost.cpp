// The managed test runner's program for the networking classes: the player's and the network
// module's bindings, with the network manager of the player in its slot. The tests start and stop
// its server on a free port through the host's natives.

#include <iterator>

#include "Runtime/Mono/ScriptingRuntime.h"
#include "Runtime/Mono/Testing/ManagedTestRunner.h"
#include "Runtime/Network/Bindings/NetworkBindings.h"
#include "Runtime/Network/NetworkClasses.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Objects/GameManagerTable.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Player/PlayerConnection.h"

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

MonoArray* NetworkNatives_RegisteredNames()
{
    return BindingTableNames({GetNetworkBindings()});
}

const InternalCallEntry kHostNatives[] = {
    {"OrvunEngineTests.NetworkNatives::StartServer", BindingFunction(NetworkNatives_StartServer)},
    {"OrvunEngineTests.NetworkNatives::StopServer", BindingFunction(NetworkNatives_StopServer)},
    {"OrvunEngineTests.NetworkNatives::MakeViewID", BindingFunction(NetworkNatives_MakeViewID)},
    {"OrvunEngineTests.NetworkNatives::RegisteredNames", BindingFunction(NetworkNatives_RegisteredNames)},
};

void AddBindings()
{
    ConnectPlayer();
    ConnectNetwork();
    AddInternalCalls(kHostNatives, std::size(kHostNatives));
}

// The manager a player without one in its main data makes from code.
void StartManagers()
{
    SetGameManager(kNetworkManagerSlot, CreateGameManagerFromCode(NetworkManager::kClassID));
}

void StopManagers()
{
    GetNetworkManager().Disconnect(0, true);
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
