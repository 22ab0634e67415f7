#include "Runtime/Network/NetworkClasses.h"

#include "Runtime/Network/Bindings/WWWBindings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/CoreClasses.h"

void AnnounceNetworkClasses()
{
    SetCoreClassCallbacks(NetworkManager::kClassID, {&NetworkManager::RegisterClass});
    SetCoreClassCallbacks(MasterServerInterface::kClassID, {&MasterServerInterface::RegisterClass});
}

void ConnectNetwork()
{
    AnnounceNetworkClasses();
    RegisterWWWBindings();
}
