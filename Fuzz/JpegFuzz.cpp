// Feeds arbitrary bytes through the in-memory JPEG source into libjpeg's decompressor, with the
// error handler jumping back instead of exiting. Whatever the bytes, decoding must end cleanly (an
// error reported by the library at worst), and the source must never offer the decoder a byte
// outside the block or its fake end-of-image marker.
//
// libjpeg itself is not instrumented, so the fuzzer needs real images to mutate: seed it with the
// small images in Fuzz/Seeds/Jpeg (baseline, progressive, greyscale, subsampled, with restart
// markers).
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target JpegFuzz
//   mkdir -p build/fuzz/jpeg-corpus && cp Fuzz/Seeds/Jpeg/* build/fuzz/jpeg-corpus/
//   build/fuzz/Fuzz/JpegFuzz build/fuzz/jpeg-corpus -max_total_time=300

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "Runtime/Graphics/GLES20/JpegMemorySource.h"

namespace
{
// Larger images only cost time and memory: the source works the same for any size.
constexpr unsigned long kMaxPixels = 1u << 20;

struct ErrorJump
{
    jpeg_error_mgr manager; // first, so the library's error pointer is this record
    std::jmp_buf jump;

    static void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1); }
    // Warnings (one per refill of a truncated block) are expected by the thousand.
    static void EmitMessage(j_common_ptr, int) {}
};

// The bytes the source still offers are the tail of the block or of the fake marker 0xFF 0xD9.
void CheckSourceWindow(const jpeg_source_mgr* source, const uint8_t* data, size_t size)
{
    const JOCTET* end = source->next_input_byte + source->bytes_in_buffer;
    if (source->next_input_byte >= data && end == data + size)
        return;
    static const JOCTET kFakeEndOfImage[2] = {0xFF, JPEG_EOI};
    if (source->bytes_in_buffer <= 2 &&
        std::equal(source->next_input_byte, end, kFakeEndOfImage + 2 - source->bytes_in_buffer))
        return;
    fprintf(stderr, "The memory source offers %zu bytes outside the block\n", source->bytes_in_buffer);
    abort();
}

// Decodes as the texture loader does: header, RGB output, every scanline, finish.
void Decode(jpeg_decompress_struct& info, ErrorJump& errors, const uint8_t* data, size_t size,
            std::vector<JSAMPLE>& row)
{
    if (setjmp(errors.jump))
        return;
    SetJpegMemorySource(&info, data, size);
    jpeg_read_header(&info, TRUE);
    if (static_cast<unsigned long>(info.image_width) * info.image_height > kMaxPixels)
        return;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    row.resize(static_cast<size_t>(info.output_width) * info.output_components);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW rows[1] = {row.data()};
        if (jpeg_read_scanlines(&info, rows, 1) != 1)
            abort(); // the source never suspends, so every call yields a row
    }
    jpeg_finish_decompress(&info);
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    jpeg_decompress_struct info;
    ErrorJump errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ErrorJump::ErrorExit;
    errors.manager.emit_message = ErrorJump::EmitMessage;
    jpeg_create_decompress(&info);
    std::vector<JSAMPLE> row;
    Decode(info, errors, data, size, row);
    CheckSourceWindow(info.src, data, size);
    jpeg_destroy_decompress(&info);
    return 0;
}
