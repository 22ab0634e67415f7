#pragma once
// Software decoders of the block-compressed formats, for pixel reads of compressed textures and
// for devices that lack a format. Every decoder writes 4 bytes a pixel in the order R, G, B, A,
// rows packed (pitch = output width x 4), first row at the lowest address, and takes the byte
// count of its source: data shorter than the blocks the size needs is refused, nothing written.
// PVRTC needs power-of-two sides (its blocks are stored twiddled); other sides are refused.

#include <cstddef>
#include <cstdint>

#include "Runtime/Graphics/TextureFormat.h"

// The PVRTC and ETC2 formats only (false for the others, nothing written). PVRTC decodes
// width x height pixels; ETC2 decodes paddedWidth x paddedHeight (sides rounded up to at least 4).
bool DecodeCompressedImage(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceBytes,
                           int paddedWidth, int paddedHeight, uint8_t* destination);

// Every format the engine decodes (DXT1/3/5, ETC1, ATC RGB and RGBA, PVRTC, ETC2) into an output
// of paddedWidth x paddedHeight pixels, which must cover width x height and be at least 4 x 4.
bool DecompressTextureBlocks(TextureFormat format, int width, int height, const uint8_t* source, size_t sourceBytes,
                             int paddedWidth, int paddedHeight, uint8_t* destination);

// The blocks of width x height pixels, walked row by row, writing what falls inside the size.
bool DecodeETC2RGB(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int width, int height);
bool DecodeETC2RGBA1(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int width, int height);
bool DecodeETC2RGBA8(uint8_t* destination, const uint8_t* source, size_t sourceBytes, int width, int height);

// One 64-bit ETC2 colour block given as its big-endian words; 16 RGBA pixels in row order. The
// alpha output (one byte a pixel) is written when given.
void DecodeETC2Block(uint32_t high, uint32_t low, uint8_t colour[64], uint8_t* alpha, bool punchThrough);

// Bytes of one 4x4 block of a block format (8 or 16).
int BlockBytesOfFormat(TextureFormat format);

// Copies the block rows of a srcWidth x srcHeight image into the larger block grid of
// dstWidth x dstHeight; with zeroFill the rest of every row and the rows below are zeroed. False
// when either side's bytes are short of their blocks.
bool CopyBlockRows(TextureFormat format, const uint8_t* source, size_t sourceBytes, int srcWidth, int srcHeight,
                   uint8_t* destination, size_t destinationBytes, int dstWidth, int dstHeight, bool zeroFill);

// Each 8-byte block becomes a 16-byte block: an opaque alpha half of 0xFF bytes, then the block
// (DXT1 into DXT5). Returns the source position after the last block read.
const uint8_t* ExpandBlocksWithOpaqueAlpha(const uint8_t* source, int width, int height, uint8_t* destination,
                                           int dstWidth);

class ImageView;
// Repeats the last valid column into the columns to its right and the last valid row (so
// extended) into the rows below.
void ExtendImageEdges(const ImageView& image, int validWidth, int validHeight);
