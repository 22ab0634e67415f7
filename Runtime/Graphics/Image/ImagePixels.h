#pragma once
// Pixel reads and writes on one image level given as (data, width, height, format), rows packed,
// row 0 at the lowest address. Reads cover the uncompressed 8-bit formats and DXT1/3/5 (decoded
// block by block); writes only Alpha8, RGB24, RGBA32, ARGB32 and RGB565. Every refusal logs its
// message. Single-pixel access wraps or clamps its coordinates; rectangles must lie inside.

#include <cstdint>

#include "Runtime/Core/Math/ColorRGBA.h"
#include "Runtime/Core/Math/ColorRGBABytes.h"
#include "Runtime/Graphics/TextureFormat.h"

class ImageView;

// Float to byte: below 0 gives 0, above 1 gives 255, else value x 255 + 0.5 truncated.
uint8_t FloatToByte(float value);

// Clamp (true) moves the coordinate into 0 .. size - 1; repeat takes it modulo the size.
int WrapOrClamp(int coordinate, int size, bool clamp);

void SetImagePixel(const ImageView& image, int x, int y, bool clamp, const ColorRGBA& color);
// White for the formats it cannot read.
ColorRGBABytes GetImagePixel32(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, int x,
                               int y);
// Bilinear between the four texels around (u x width, v x height); white when refused.
ColorRGBA GetImagePixelBilinear(const uint8_t* data, int width, int height, TextureFormat format, bool clamp,
                                float u, float v);
// Colours row by row into out (blockWidth x blockHeight of them).
bool GetImagePixels(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                    int blockHeight, ColorRGBA* out);
bool SetImagePixels(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int blockWidth,
                    int blockHeight, int colorCount, const ColorRGBA* colors);
