#pragma once
// What the managed test hosts start before their own managers: the player settings and a time
// manager whose frames are exactly 1/60 s, already past the start-up's first two frames.

class TimeManager;

TimeManager& StartFrameClockedManagers();
