#pragma once
// The internal calls of the script bridge itself, registered with every start-up.

void RegisterEngineInternalCalls();
