#include "Runtime/Network/NetworkClasses.h"

#include "Runtime/Network/Bindings/CachingBindings.h"
#include "Runtime/Network/Bindings/WWWBindings.h"
#include "Runtime/Network/MasterServerInterface.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Objects/CoreClasses.h"

namespace
{
// One line a class: its ID and callbacks come from its own static members.
const ListedClass kNetworkClasses[] = {
    ListClass<NetworkManager>(),
    ListClass<MasterServerInterface>(),
};
}  // namespace

void AnnounceNetworkClasses()
{
    AnnounceClassList(kNetworkClasses);
}

void ConnectNetwork()
{
    AnnounceNetworkClasses();
    RegisterWWWBindings();
    RegisterCachingBindings();
}
