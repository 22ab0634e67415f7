#pragma once
// The internal calls behind the managed Profiler class, which this build does not have beyond the
// memory totals, and the development-only Reproduction calls.

// Registered with the script bridge's own calls at every start-up of the runtime.
void RegisterProfilerBindings();
