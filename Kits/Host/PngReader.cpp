/*
 * Decodes a PNG file through libpng's simplified API into a local picture, which replaces the
 * caller's only once the whole file has been read.
 */
#include "Kits/Host/PngReader.h"

#include <png.h>

#include <cstring>

bool PngReader::Read(const std::string& path, RgbaImage& image, std::string& error)
{
    image = RgbaImage();
    png_image png;
    memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
    {
        error = "cannot read " + path + ": " + png.message;
        return false;
    }
    png.format = PNG_FORMAT_RGBA;
    RgbaImage read;
    read.width = static_cast<int>(png.width);
    read.height = static_cast<int>(png.height);
    // The size macro works from the format and dimensions, so the format must be set before this.
    read.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, read.pixels.data(), 0, nullptr))
    {
        error = "cannot read " + path + ": " + png.message;
        png_image_free(&png);
        return false;
    }
    image = std::move(read);
    return true;
}
