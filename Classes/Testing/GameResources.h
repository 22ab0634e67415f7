#pragma once
// The built game bundle's resources as its player has them: the resource catalogue of its mainData,
// its built-in resources file under the name the player opens it by, its scripts and its tags.

#include <string>

// bundle is the game bundle's folder (the one holding Data). False when its catalogue is missing.
bool UseGameResources(const std::string& bundle);
