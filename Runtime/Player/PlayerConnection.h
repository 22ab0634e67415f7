#pragma once
// The player module's upward entries, filled once by the shell's list of module connections
// (before the script runtime starts): the time, input, delayed-call and quality managers' places
// in the frame, in pausing and quitting and in level loading (their entries of the player loop's,
// the engine's and the world's service tables, which look the managers up when they run); the
// loading thread's attachment to the script runtime; the Application class's internal calls.

void ConnectPlayer();

// The web archive streams' place at the start of each frame, where the levels that arrived are
// counted and a stream's files become loadable.
void ConnectWebArchives();
