#pragma once
// The internal calls of the managed GUIElement, GUITexture, GUIText and GUILayer: every member
// reaches the native component, and a null or destroyed one raises the null-reference error with
// an empty message.

// Added before the first managed call.
void RegisterGUIElementBindings();
