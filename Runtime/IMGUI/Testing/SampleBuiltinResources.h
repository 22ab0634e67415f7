#pragma once
// For the GUI's tests: the sample's built-in resource file (its fonts, materials and GUI shaders),
// read as the player reads it, from the build tree's sample bundle.

void UseSampleBuiltinResources();
