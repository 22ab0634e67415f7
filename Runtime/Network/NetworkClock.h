#pragma once
// What the network classes share: the steady clock their time-outs run on (they are about the
// network, not the game's clock) and the lookup of a service's address by host name.

#include <string>

#include "Kits/Net/SystemAddress.h"

double NetworkWallSeconds();

// Looks an unset address up by host name; false, with the failure logged, when it cannot.
bool ResolveAddressIfUnset(NetKit::SystemAddress& address, const std::string& host, const char* failure);
