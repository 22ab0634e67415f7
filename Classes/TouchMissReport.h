#pragma once
// With --verbose, a touch that began in a frame and that nothing took (no GUI control, GUI
// element, collider or 2D collider through any on-screen camera) is reported once: a newcomer's
// scenario tap given in pixels instead of points misses silently otherwise. Main thread, after
// the frame's player loop.

// The touch's screen scale turns its pixels back into the scenario's points.
void ReportTouchesThatHitNothing(float screenScale);
