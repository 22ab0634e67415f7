#pragma once
// The internal calls behind the managed PlayerPrefs class.

// Hands them to the script runtime; called by the shell before the runtime starts.
void RegisterPlayerPrefsBindings();
