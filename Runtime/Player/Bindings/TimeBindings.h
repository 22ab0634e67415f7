#pragma once
// The internal calls behind the managed Time class, over the time manager, and
// GameObject.CreatePrimitive, over the player's primitive shapes.

// Hands them to the script runtime; called before it starts.
void RegisterTimeBindings();
