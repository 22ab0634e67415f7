#pragma once
// Device texture ID to the texture that uploaded it, for turning IDs found in property blocks
// back into texture objects. Main thread only. A texture enters on each upload (an existing
// entry stays) and leaves when its device resources are released.

#include "Runtime/Graphics/TextureID.h"

class Texture;

namespace TextureObjectMap
{
void Insert(TextureID texture, Texture* object);
void Erase(TextureID texture);
// Null for an ID no live texture uploaded.
Texture* Find(TextureID texture);
}  // namespace TextureObjectMap
