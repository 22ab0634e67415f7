#pragma once
// One-line forwarders through which the shell's surface, view and orientation code reads the
// engine's settings and asks for screen changes. Main thread only. Each answers a neutral value
// (0, false, -1 for the activity indicator) while the manager it reads does not exist.

#include "Runtime/Graphics/GfxDeviceTypes.h"

class ScreenManagerIPhone;

// Only OpenGL ES 2.0 contexts are made.
bool IsGLESApiSupported(int api);
// Waits for all issued GPU work.
void FinishRendering();
// After the GPU finishes, every camera drawing into either surface draws to the back buffer
// again; a screen's surfaces are about to go away.
void DetachCamerasFromSurfaces(RenderSurfaceHandle color, RenderSurfaceHandle depth);

// Prints "Requesting Resolution: WxH" and asks the screen manager for it.
void RequestMainResolution(int width, int height);
// The same for the size already asked of the screen, else its current one: the surface is made
// again, so a new anti-aliasing or vertical sync takes effect.
void RequestCurrentMainResolution(const ScreenManagerIPhone& screen);
// The screen manager's current size; 0 x 0 while there is none.
void GetRequestedRenderingSize(int& width, int& height);
// The mask's bits that the screen manager enables (1 portrait, 2 upside down, 4 and 8 the
// landscapes).
int IsOrientationEnabled(int mask);
// 1 to 4, or 5 for automatic rotation.
int GetRequestedOrientation();
// The orientation the content now has.
void SetScreenOrientation(int orientation);

bool Use32BitDisplayBuffer();
bool Use24BitDepthBuffer();
bool UseOSAutorotation();
int GetTargetResolution();
int GetActivityIndicatorStyle();
int GetAccelerometerFrequency();
// The current quality level's anti-aliasing samples, clamped to 0..4.
int GetQualityAntiAliasing();
