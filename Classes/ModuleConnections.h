#pragma once
// The one place where the modules above the object model are wired in: every module's upward
// entries (class callbacks, internal calls, the slots of the service tables, callback arrays and
// module interfaces), filled once at start-up, before the script runtime starts and before the core
// class list is registered.

void ConnectModules();
