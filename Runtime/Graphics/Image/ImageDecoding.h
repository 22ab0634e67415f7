#pragma once
// PNG and JPEG files in memory decoded into textures (libpng, libjpeg-turbo), and PNG encoding.
// Decoded images are stored bottom-up (the file's top row is the texture's last row): JPEG as
// RGB24, PNG as ARGB32. A texture already of that format and size keeps its buffer and mip-map
// setting. The loader picks the decoder by the file's signature; a file either decoder refuses
// leaves the 8 x 8 error image in the texture, never a half-decoded one.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Containers/DynamicArray.h"

class ImageView;
class Texture2D;

// False when the texture ends with the error image (after one error naming the format and the
// library's reason). With the compress request a decoded image is stored as DXT5 (PNG) or DXT1
// (JPEG) with the texture's mip-map setting, when the device samples that format; otherwise, and
// for the error image, as decoded.
bool LoadMemoryImageIntoTexture(Texture2D& texture, const void* bytes, size_t size, bool compress,
                                bool makeNonReadable);

// Picks the decoder by signature. False with one sentence naming the format and the library's
// reason (or saying the bytes are neither format); the texture then holds whatever the decoder
// left, so callers replace it.
bool DecodeImageIntoTexture(Texture2D& texture, const void* bytes, size_t size, std::string& error);

// Each leaves the library's reason in `error` when it fails; the texture may then hold part of
// the image, so callers replace it (as the loader does).
bool DecodeJPEGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, std::string& error);
bool DecodePNGIntoTexture(Texture2D& texture, const uint8_t* bytes, size_t size, std::string& error);

bool IsPNGSignature(const uint8_t* bytes, size_t size);
bool IsJPEGSignature(const uint8_t* bytes, size_t size);

// The error image: 8 x 8 RGB24, a red question mark on white, rows as stored.
void LoadErrorImage(Texture2D& texture);

// RGB24 and RGB565 views are written as RGB, every other as RGB with alpha; the file is top-down.
// True when bytes were produced.
bool EncodeImageToPNG(const ImageView& image, dynamic_array<uint8_t>& buffer);
bool SaveImageAsPNG(const ImageView& image, const std::string& path);
