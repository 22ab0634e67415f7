#pragma once
// The internal calls of the managed GUI, GUIUtility, GUIClip and GUILayoutUtility: all work on the
// one GUI state, its clip stack and its windows. The built-in skins are looked up among the
// built-in resources on each call until found.

// Added before the first managed call.
void RegisterGUIBindings();
