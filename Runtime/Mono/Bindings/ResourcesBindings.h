#pragma once
// The internal calls behind the managed Resources class: assets of the game's Resources folder by
// path ("OrvunEngine.Resources::Load", "::LoadAll") through the resource catalogue, and the
// engine's own assets by class and name ("::GetBuiltinResource").

// Hands them to the script runtime; called by its start.
void RegisterResourcesBindings();
