#pragma once
// The internal calls of Zuvarova (movies, vibration, the 32-bit display buffer, the activity
// indicator, the shader cache) and iPhone (generation, backup exclusion, identifiers). The
// platform-object functions behind iPhone.NSError and iPhone.NSNotification are the object
// bridge's plug-in entry points (Classes/Plugins/ObjectBridge.h).

#include "Runtime/Mono/ScriptingTypes.h"

void RegisterZuvarovaBindings();

// A script's movie request: the colour (four floats) to bytes, the path to UTF-8, then the shell's
// movie player. False when nothing was started.
bool PlayFullScreenMovieFromScript(MonoString* path, const float* colour, int controlMode, int scalingMode);

// The loading indicator on the main display's view, with the player settings' style; a log line
// says what it shows.
void StartActivityIndicator();
void StopActivityIndicator();
