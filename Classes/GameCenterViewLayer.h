#pragma once
// The Game Center view the service shows over the root view, drawn as a sheet over the presented
// frame (inset by a twentieth of the screen; the leaderboard light grey, the achievements light
// blue) until the user closes it. Main thread, with the display's context current.

#include <cstdint>

// Into the framebuffer about to be presented; the GL state it touches is put back.
void DrawGameCenterViewLayer(uint32_t framebuffer, int width, int height);
