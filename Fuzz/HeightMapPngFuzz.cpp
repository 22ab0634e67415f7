// Feeds bytes to the content tool's grey PNG reader for terrain heights. Half the inputs damage a
// valid 16-bit 33 x 33 file, so the run reaches the image data without a corpus. Whatever the
// bytes, the reader must answer with a reason or with heights in 0..1 for every sample.
//
// Build and run:
//   cmake --preset fuzz && cmake --build --preset fuzz --target HeightMapPngFuzz
//   mkdir -p build/fuzz/corpus-heightmap
//   build/fuzz/Fuzz/HeightMapPngFuzz build/fuzz/corpus-heightmap -max_total_time=600

#include <png.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Fuzz/DamageBytes.h"
#include "Tools/Content/HeightmapPng.h"

namespace
{
std::vector<uint8_t> s_Valid;

void Append(png_structp png, png_bytep data, png_size_t count)
{
    auto& out = *static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out.insert(out.end(), data, data + count);
}

void Flush(png_structp) {}

std::vector<uint8_t> WriteValid()
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, &Append, &Flush);
    png_set_IHDR(png, info, 33, 33, 16, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> rows(33 * 33 * 2);
    std::vector<png_bytep> pointers(33);
    for (int i = 0; i < 33 * 33 * 2; ++i)
        rows[i] = static_cast<png_byte>(i * 37);
    for (int y = 0; y < 33; ++y)
        pointers[y] = rows.data() + y * 66;
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    s_Valid = WriteValid();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const std::vector<uint8_t> input =
        (data[0] & 1) ? XorInto(s_Valid, data[1], data + 2, size - 2) : std::vector<uint8_t>(data + 1, data + size);
    HeightmapImage image;
    std::string reason;
    if (!ReadHeightmapPng(std::string(input.begin(), input.end()), image, reason))
    {
        if (reason.empty() || !image.heights.empty())
            std::abort();
        return 0;
    }
    if (image.heights.size() != static_cast<size_t>(image.width) * image.height)
        std::abort();
    for (float height : image.heights)
        if (!(height >= 0.0f && height <= 1.0f))
            std::abort();
    return 0;
}
