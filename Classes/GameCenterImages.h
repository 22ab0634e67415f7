#pragma once
// The textures Game Center hands to scripts: player photos and achievement images (PNG bytes from
// the service), and the blank image of a player without one. Main thread only: they make engine
// objects and their managed wrappers.

#include <string>

#include "Runtime/Mono/ScriptingTypes.h"

struct GameCenterError;
class Texture2D;

// 76 x 76 in format 5, one image, no mipmaps.
Texture2D* MakeBlankPlayerImage();
// The image's size in format 5 with the PNG loaded into it; null for bytes that are no PNG.
MonoObject* TextureFromImage(const std::string& png);
// With an error, says why there is no photo; without an image, the blank one.
MonoObject* TextureFromPhotoResult(const std::string& png, const GameCenterError& error);
