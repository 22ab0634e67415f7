#pragma once
// The display link that drives the frames: the host's frame clock fires every Nth refresh of the
// 60 Hz display. The application controller makes it once, when the engine has started, and the
// engine changes its interval when a script sets the target frame rate. Main thread only.

class FrameClock;

// The engine's target frame rate as the display link reads it at start-up: 30 when it is 0 or
// less (not set), 60 when above 60, else the rate itself.
int GetTargetFrameRateForDisplayLink();

// The interval the link starts with: the integer part of 60 / rate (the rate as above), at least 1.
int GetStartupFrameInterval(int targetFrameRate);
// The interval after a script's change: the integer part of 60 / rate, a rate below 1 counting as
// 60, at least 1. So a rate of 0 or less runs at 60 frames per second here, but at 30 at start-up.
int GetFrameIntervalForRate(int fps);

// Makes the link on the clock with its first interval; a second call changes nothing.
void CreateDisplayLink(FrameClock& clock, int frameInterval);
// Forgets the link (the clock goes away at the end of a run).
void DestroyDisplayLink();
bool HasDisplayLink();

// The engine's hook for a new target frame rate; nothing happens before the link exists.
void SetDisplayLinkFrameRate(int fps);
