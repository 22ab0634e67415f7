#pragma once
// The textures shaders rely on when nothing was assigned (white, black, grey, flat normal, grey
// ramp, attenuation tables, random rotation, dither mask, the grey default of each dimension),
// made procedurally once rendering starts and never saved, then bound to the built-in texture
// environments through the shader runtime's slot (GraphicsHooks).

#include <cstdint>
#include <functional>

#include "Runtime/Graphics/TextureFormat.h"

class Texture;
class Texture2D;

// Writes one pixel of the format's bytes.
typedef std::function<void(int x, int y, uint8_t* pixel)> BuiltinPixelGenerator;

// A never-saved Texture2D (hide flags 13, anisotropy 0) with every pixel from the generator, row
// by row, uploaded with or without its mip chain.
Texture2D* CreateBuiltinTexture2D(int width, int height, TextureFormat format, const BuiltinPixelGenerator& generator,
                                  bool mipMap);

// Makes the textures and binds them; nothing while they still exist.
void CreateBuiltinTextures();
void BindBuiltinTextures();

Texture2D* GetBuiltinWhiteTexture();
Texture2D* GetBuiltinBlackTexture();
int GetBuiltinBlackTextureID();
Texture2D* GetAttenuationTableTexture();
Texture2D* GetAttenuationDiscTexture();
// Dimensions 2 to 5; null for a volume on a device without volume textures.
Texture* GetDefaultTextureForDimension(int dimension);
