#pragma once
// Lets the loading thread join the scripting runtime's current domain while it runs, so that it
// may read script fields and make managed objects. The entries find the current domain when a load starts,
// so they may be filled before the runtime is up. A reload of the script assemblies first lets the
// loading thread finish its queue and stops it.

void ConnectLoadingThreadToScripting();
