#pragma once
// Graphics.DrawTexture for scripts: a screen rectangle drawn now through the GUI's texture drawing,
// so it is registered with the GUI rather than with the other rendering calls.

#include "Runtime/Mono/ScriptingRuntime.h"

// Added before the first managed call.
void RegisterGraphicsTextureBindings();
BindingTable GetGraphicsTextureBindings();
