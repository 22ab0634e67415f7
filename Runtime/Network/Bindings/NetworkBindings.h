#pragma once
// The internal calls of the managed NetworkPlayer, NetworkViewID, Ping, NetworkView, Network,
// BitStream, MasterServer and NetworkMessageInfo classes, registered in that order: each converts its arguments and asks the network manager in its slot,
// the native network view behind the wrapper or the packer a stream points at.

#include "Runtime/Mono/ScriptingRuntime.h"

#include <vector>

// In registration order, for the tests that check the names.
std::vector<BindingTable> GetNetworkBindings();
void RegisterNetworkBindings();
// The tables of the other binding files, in the order above.
BindingTable GetPingBindings();
BindingTable GetNetworkFacadeBindings();
BindingTable GetMasterServerBindings();

// Ports are 16 bits on the wire: anything else is refused with an error rather than cut to its low
// bits.
bool IsNetworkPort(int port, const char* what);
