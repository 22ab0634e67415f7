#include "Runtime/Network/NetworkClasses.h"

#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/CoreClasses.h"

void AnnounceNetworkClasses()
{
    CoreClassCallbacks callbacks;
    callbacks.registerClass = &NetworkManager::RegisterClass;
    SetCoreClassCallbacks(NetworkManager::kClassID, callbacks);
    callbacks.registerClass = &MasterServerInterface::RegisterClass;
    SetCoreClassCallbacks(MasterServerInterface::kClassID, callbacks);
}
