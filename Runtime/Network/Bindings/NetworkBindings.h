#pragma once
// The internal calls of the managed NetworkPlayer, NetworkViewID, NetworkView, Network, BitStream
// and NetworkMessageInfo classes: each converts its arguments and asks the network manager in its slot,
// the native network view behind the wrapper or the packer a stream points at.

#include "Runtime/Mono/ScriptingRuntime.h"

#include <vector>

// In registration order, for the tests that check the names.
std::vector<BindingTable> GetNetworkBindings();
void RegisterNetworkBindings();
// The managed Network class's, registered between the view's and the stream's.
BindingTable GetNetworkFacadeBindings();
