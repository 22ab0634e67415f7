#pragma once
// The internal calls of the managed NetworkPlayer, NetworkViewID, NetworkView and
// NetworkMessageInfo classes: each converts its arguments and asks the network manager in its slot
// or the native network view behind the wrapper.

#include "Runtime/Mono/ScriptingRuntime.h"

// In registration order, for the tests that check the names.
BindingTable GetNetworkBindings();
void RegisterNetworkBindings();
