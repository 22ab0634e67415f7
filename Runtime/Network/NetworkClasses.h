#pragma once
// Hands the object model the callbacks of the classes this module implements, so that the core
// class list registers them with their factories. Runs before RegisterCoreClasses.

void AnnounceNetworkClasses();

// The module's upward entries, from the shell's list of module connections: the class callbacks
// of the network manager and the master server interface, the WWW internal calls, the
// networking kit's error reports into the log, and the manager's update and reset.
void ConnectNetwork();
