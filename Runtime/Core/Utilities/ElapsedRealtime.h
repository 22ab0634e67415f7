#pragma once
// The engine's real-time clock: seconds since its first use. A host that runs the player on a
// virtual clock (headless runs are repeatable) installs that clock as the source.

typedef double (*RealtimeSource)();

// Seconds, as a double, since the first call.
double GetElapsedRealtime();
// The source answers seconds from any fixed origin; null returns to the monotonic clock. The
// first call after a change starts counting from 0 again.
void SetElapsedRealtimeSource(RealtimeSource source);
