#pragma once
// One frame of the engine, run by the shell once per display-link tick while the player runs.
// Main thread only.

void PlayerLoop();
// Renders the frame without presenting it.
void RenderFrame();
// Presents through the device between the shell's present hook calls; zeroes the frame counters.
void PresentFrame();

// Set by scripts; 0 or less means not set.
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
