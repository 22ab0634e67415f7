#include "Kits/Host/PngWriter.h"

#include <png.h>

#include <cstring>

bool PngWriter::Write(const std::string& path, const RgbaImage& image, std::string& error)
{
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
    {
        error = "cannot write " + path + ": the picture has no pixels or the wrong number of them";
        return false;
    }
    png_image png;
    memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    const bool written = png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr) != 0;
    // libpng removes a file it opened but could not finish.
    if (!written)
        error = "cannot write " + path + ": " + png.message;
    png_image_free(&png);
    return written;
}
