/*
 * Plugs the network module into the engine. It announces the module's object classes, registers
 * the script bindings, routes kit errors to the log, and fills two slots of the shared service
 * tables with captureless lambdas, through which the player loop and the reset path reach the
 * managers.
 */
#include "Runtime/Network/NetworkClasses.h"

#include "Kits/Net/NetKit.h"
#include "Runtime/Core/Logging/Log.h"
#include "Runtime/Network/Bindings/CachingBindings.h"
#include "Runtime/Network/Bindings/NetworkBindings.h"
#include "Runtime/Network/Bindings/WWWBindings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Objects/CoreClasses.h"
#include "Runtime/Player/EngineServices.h"
#include "Runtime/Player/PlayerLoopServices.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kNetworkClasses[] = {
    ListClass<NetworkManager>(),
    ListClass<MasterServerInterface>(),
    ListClass<NetworkView>(),
};

// The networking kit's errors, its own threads' included, go to the engine's log.
void ReportKitError(const char* message, const char* file, int line)
{
    LogMessage(message, 0, file, line, kModeEngineError, 0, 0);
}
}  // namespace

void AnnounceNetworkClasses()
{
    AnnounceClassList(kNetworkClasses);
}

void ConnectNetwork()
{
    // Announcing happens here, so this function has to run before RegisterCoreClasses.
    AnnounceNetworkClasses();
    RegisterWWWBindings();
    RegisterCachingBindings();
    RegisterNetworkBindings();
    NetKit::SetLogHandler(&ReportKitError);
    // The managers are looked up again at each call, so one that does not exist is skipped and no
    // pointer is kept past its life.
    GetPlayerLoopServices().networkUpdate = [] {
        if (NetworkManager* manager = GetNetworkManagerIfExists())
            manager->NetworkUpdate();
        if (MasterServerInterface* master = GetMasterServerInterfaceIfExists())
            master->NetworkUpdate();
    };
    GetEngineServices().resetNetworkManagers = [] {
        if (NetworkManager* manager = GetNetworkManagerIfExists())
            manager->NetworkReset();
        if (MasterServerInterface* master = GetMasterServerInterfaceIfExists())
            master->NetworkReset();
    };
}
