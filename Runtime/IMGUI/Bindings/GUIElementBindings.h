#pragma once
// The internal calls of the managed GUIElement, GUITexture, GUIText and GUILayer: every member
// reaches the native component, and a null or destroyed one raises the null-reference error with
// an empty message.

#include "Runtime/Mono/ScriptingRuntime.h"

// Added before the first managed call.
void RegisterGUIElementBindings();
// GUIElement's run, then GUITexture's, GUIText's and GUILayer's.
BindingTable GetGUIElementBindings();
