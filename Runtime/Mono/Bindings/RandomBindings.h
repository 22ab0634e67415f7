#pragma once
// The internal calls behind the managed Random class, over the scripts' one random generator.

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterRandomBindings();
