#pragma once
// The internal calls of the managed NetworkPlayer, NetworkViewID, NetworkView, BitStream and
// NetworkMessageInfo classes: each converts its arguments and asks the network manager in its slot,
// the native network view behind the wrapper or the packer a stream points at.

#include "Runtime/Mono/ScriptingRuntime.h"

// In registration order, for the tests that check the names.
BindingTable GetNetworkBindings();
void RegisterNetworkBindings();
