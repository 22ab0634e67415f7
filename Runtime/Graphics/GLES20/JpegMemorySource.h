#pragma once
// Feeds libjpeg from one block of memory. Install it right after creating the decompressor and
// before reading the header; truncated data ends at a fake end-of-image marker with one warning per
// refill instead of failing.

#include <cstddef>

struct jpeg_decompress_struct;

// The block must outlive decoding; the source record lives in the decompressor's permanent pool.
void SetJpegMemorySource(jpeg_decompress_struct* decompressor, const void* data, size_t size);
