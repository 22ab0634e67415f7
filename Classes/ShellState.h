#pragma once
// Flags the shell's parts share, all false at process start. Main thread only.

struct ShellState
{
    // Set once the engine's first level is loaded. Until then no frame runs outside the start.
    bool engineStarted = false;
    // Set only around the frames the shell runs itself to refresh the picture (the first frame
    // after the start): the main display is not presented meanwhile.
    bool presentSuppressed = false;
    // Set while the application is inactive: display-link ticks do nothing, nothing is presented.
    bool appPaused = false;
    // Set once the engine's graphics device exists on the main display's context.
    bool deviceCreated = false;
};

ShellState& GetShellState();
