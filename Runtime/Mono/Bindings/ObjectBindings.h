#pragma once
// The internal calls behind the managed Object, Component and ScriptableObject classes, and the
// Resources entries that find and unload objects.

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterObjectBindings();
