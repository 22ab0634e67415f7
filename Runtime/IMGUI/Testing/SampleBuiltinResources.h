#pragma once
// For the GUI's tests: the sample's built-in resource file (its fonts, materials and GUI shaders),
// read as the player reads it, from the build tree's sample bundle.

void UseSampleBuiltinResources();
// Undoes it for the suites after: what was read from the file is unloaded (a later suite reads it
// anew, onto its own device) and the file is no longer found, so a font looked up later is missing.
void StopUsingSampleBuiltinResources();
