/*
 * Encodes synthetic images in memory with libpng and libjpeg, decodes JPEG to RGB, and refreshes
 * the CRC of an edited PNG chunk. Pixels depend only on their coordinates and the options, so
 * equal options give equal pixels. The PNG writer and the JPEG decoder turn library errors, which
 * arrive by longjmp, into an empty vector. No state is kept between calls.
 */
#include "Runtime/Graphics/Testing/TestImageFiles.h"

#include <csetjmp>
#include <cstdlib>
#include <algorithm>
#include <cstring>

#include <jpeglib.h>
#include <png.h>
#include <zlib.h>

// Unsigned arithmetic wraps, so equal arguments give equal values, and the shifts mix higher bits
// into the low ones that the mask keeps. With 2 bits the mask is 3 and results run from 0 to 3;
// bits must stay below 32.
uint32_t TestSample(int x, int y, int c, int bits)
{
    const uint32_t value = uint32_t(x * 2654435761u) ^ uint32_t(y * 40503u + 7) ^ uint32_t(c * 9176u + 3);
    return (value ^ (value >> 13) ^ (value >> 7)) & ((1u << bits) - 1);
}

namespace
{
int ChannelsOf(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

void AppendPng(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

void NoFlush(png_structp) {}
}  // namespace

std::vector<uint8_t> WriteTestPng(const TestPngOptions& o)
{
    std::vector<uint8_t> file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, so the write struct is destroyed and the bytes
    // gathered so far are dropped.
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, AppendPng, NoFlush);
    png_set_IHDR(png, info, o.width, o.height, o.bitDepth, o.colorType,
                 o.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> palette;
    // An incomplete entry at the end is ignored: 7 bytes give two colours.
    for (size_t i = 0; i + 2 < o.palette.size(); i += 3)
        palette.push_back(png_color{o.palette[i], o.palette[i + 1], o.palette[i + 2]});
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
    if (!o.paletteAlpha.empty())
        png_set_tRNS(png, info, o.paletteAlpha.data(), int(o.paletteAlpha.size()), nullptr);
    if (o.colorKey)
    {
        png_color_16 key{};
        key.gray = key.red = o.key[0];
        key.green = o.key[1];
        key.blue = o.key[2];
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (o.gamma > 0.0)
        png_set_gAMA(png, info, o.gamma);
    if (o.srgb)
        png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_text text[2] = {};
    png_unknown_chunk privateChunk{};
    static const uint8_t kPrivateData[] = {1, 2, 3, 4, 5};
    std::vector<uint8_t> profile;
    if (o.ancillary)
    {
        text[0].compression = PNG_TEXT_COMPRESSION_NONE;
        text[0].key = const_cast<char*>("Title");
        text[0].text = const_cast<char*>("a test image");
        text[1].compression = PNG_TEXT_COMPRESSION_zTXt;
        text[1].key = const_cast<char*>("Comment");
        text[1].text = const_cast<char*>("written by the decoder tests");
        png_set_text(png, info, text, 2);
        png_time time{};
        time.year = 2024;
        time.month = 5;
        time.day = 17;
        png_set_tIME(png, info, &time);
        std::memcpy(privateChunk.name, "prVt", 5);
        privateChunk.data = const_cast<uint8_t*>(kPrivateData);
        privateChunk.size = sizeof(kPrivateData);
        privateChunk.location = PNG_HAVE_IHDR;
        png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
        png_set_unknown_chunks(png, info, &privateChunk, 1);
    }
    png_write_info(png, info);

    const int channels = ChannelsOf(o.colorType);
    // Rows round up to whole bytes: 7 one-channel samples of 4 bits take 28 bits, and (28 + 7) / 8
    // gives 4. They start at zero because samples under 16 bits are ORed in.
    const size_t rowBytes = (size_t(o.width) * channels * o.bitDepth + 7) / 8;
    std::vector<std::vector<uint8_t>> rows(o.height, std::vector<uint8_t>(rowBytes, 0));
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
            for (int c = 0; c < channels; ++c)
            {
                // Supplied samples form one flat list: with width 7 and 4 channels, channel 3 of
                // pixel (1, 2) is entry (2 * 7 + 1) * 4 + 3 = 63. A list that is too short throws.
                uint32_t value = o.samples.empty()
                                     ? TestSample(x, y, c, o.bitDepth)
                                     : o.samples.at((size_t(y) * o.width + x) * channels + c);
                // An index has to name an existing entry: with three colours, 7 becomes 1. Palette
                // images therefore need at least one colour.
                if (o.colorType == PNG_COLOR_TYPE_PALETTE)
                    value %= uint32_t(palette.size());
                const size_t bit = (size_t(x) * channels + c) * o.bitDepth;
                // 16-bit samples go high byte first, as PNG stores them. Smaller ones fill a byte
                // from its top bit: at 2 bits, the second sample starts at bit 2 and is shifted by
                // 8 - 2 - 2 = 4.
                if (o.bitDepth == 16)
                {
                    rows[y][bit / 8] = uint8_t(value >> 8);
                    rows[y][bit / 8 + 1] = uint8_t(value);
                }
                else
                    rows[y][bit / 8] |= uint8_t(value << (8 - o.bitDepth - bit % 8));
            }
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return file;
}

std::vector<uint8_t> WriteTestJpeg(const TestJpegOptions& o)
{
    const int components = o.components;
    std::vector<uint8_t> samples(size_t(o.width) * o.height * components);
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
        {
            uint8_t* pixel = &samples[(size_t(y) * o.width + x) * components];
            const bool left = x < o.width / 2;
            const uint8_t detail = uint8_t((x * 7 + y * 13) % 32);
            const uint8_t rgb[4] = {uint8_t(left ? 220 + detail / 2 : detail), uint8_t(detail * 2),
                                    uint8_t(left ? detail : 220 + detail / 2), uint8_t(detail)};
            // Grey images get a ramp instead: at width 64, column 32 is 32 * 255 / 63 = 129. The
            // max keeps width 1 from dividing by zero.
            for (int c = 0; c < components; ++c)
                pixel[c] = components == 1 ? uint8_t(x * 255 / std::max(o.width - 1, 1)) : rgb[c];
        }
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = o.width;
    info.image_height = o.height;
    info.input_components = components;
    info.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
    // The defaults depend on the input colour space set above, and they would undo quality,
    // sampling or progression settings made earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, o.quality, TRUE);
    if (components == 3 && !o.subsampled)
        info.comp_info[0].h_samp_factor = info.comp_info[0].v_samp_factor = 1;
    if (o.progressive)
        jpeg_simple_progression(&info);
    info.restart_interval = o.restartInterval;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = &samples[size_t(info.next_scanline) * o.width * components];
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // The library allocates the buffer and settles its final address and size on finishing, so the
    // copy waits until then; freeing it is left to this function.
    std::vector<uint8_t> jpeg(buffer, buffer + size);
    std::free(buffer);
    return jpeg;
}

namespace
{
struct ReferenceErrors
{
    // Must stay the first member: Exit turns the address of this manager into that of the whole
    // struct to reach jump.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    static void Exit(j_common_ptr info) { std::longjmp(reinterpret_cast<ReferenceErrors*>(info->err)->jump, 1); }
};
}  // namespace

std::vector<uint8_t> DecodeJpegReference(const std::vector<uint8_t>& jpeg, int& width, int& height)
{
    jpeg_decompress_struct info;
    ReferenceErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = ReferenceErrors::Exit;
    std::vector<uint8_t> pixels;
    // Set before the decompressor is created, so an error in a later step lands here. If the
    // header cannot be read, width and height keep the caller's values.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), jpeg.size());
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = int(info.output_width);
    height = int(info.output_height);
    pixels.resize(size_t(width) * height * 3);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = &pixels[size_t(info.output_scanline) * width * 3];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return pixels;
}

// The CRC covers the chunk's type and data but not its length word. For a chunk at offset 8 with
// 13 data bytes, it is computed over the 17 bytes from 12 to 28 and stored, high byte first, at
// 29.
void FixPngChunkCrc(std::vector<uint8_t>& png, size_t offset)
{
    const uint32_t length = (uint32_t(png[offset]) << 24) | (uint32_t(png[offset + 1]) << 16) |
                            (uint32_t(png[offset + 2]) << 8) | png[offset + 3];
    const uint32_t crc = uint32_t(crc32(0, png.data() + offset + 4, length + 4));
    const size_t at = offset + 8 + length;
    for (int i = 0; i < 4; ++i)
        png[at + i] = uint8_t(crc >> (24 - 8 * i));
}
