#pragma once
// The internal calls behind the managed Application class (levels, quitting, player settings,
// versions, frame rate, the script log callback, the loading priority) and Debug.isDebugBuild.

// Hands them to the script runtime; called before it starts.
void RegisterApplicationBindings();
