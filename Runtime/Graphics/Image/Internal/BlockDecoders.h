#pragma once
// Decoders of one 4x4 block each: 16 RGBA pixels in row order into out.

#include <cstddef>
#include <cstdint>

typedef void (*BlockDecoder)(const uint8_t* block, uint8_t out[64]);

void DecodeDXT1Block(const uint8_t* block, uint8_t out[64]);
void DecodeDXT3Block(const uint8_t* block, uint8_t out[64]);
void DecodeDXT5Block(const uint8_t* block, uint8_t out[64]);
void DecodeATCRGBBlock(const uint8_t* block, uint8_t out[64]);
void DecodeATCRGBABlock(const uint8_t* block, uint8_t out[64]);
void DecodeETC1Block(const uint8_t* block, uint8_t out[64]);
void DecodeETC2RGBBlock(const uint8_t* block, uint8_t out[64]);
void DecodeETC2RGBA1Block(const uint8_t* block, uint8_t out[64]);
void DecodeETC2RGBA8Block(const uint8_t* block, uint8_t out[64]);

// Walks the ceil(width / 4) x ceil(height / 4) blocks row by row and writes the pixels that fall
// inside limitWidth x limitHeight of an output whose rows are pitchPixels wide.
void DecodeBlockImage(BlockDecoder decode, int blockBytes, const uint8_t* source, int width, int height,
                      uint8_t* destination, int pitchPixels, int limitWidth, int limitHeight);

// PVRTC of power-of-two sides; 2 or 4 bits a pixel. Writes width x height pixels.
void DecodePVRTCImage(const uint8_t* source, int width, int height, bool twoBitsPerPixel, uint8_t* destination,
                      int pitchPixels);
// Bytes PVRTC blocks of the size occupy.
size_t PVRTCImageBytes(int width, int height, bool twoBitsPerPixel);
