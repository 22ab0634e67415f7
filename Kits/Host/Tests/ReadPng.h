#pragma once
// Reads a PNG file back as RGBA with libpng, to check what the host wrote.

#include <png.h>

#include <cstring>
#include <string>

#include "Kits/Host/RgbaImage.h"

inline bool ReadPng(const std::string& path, RgbaImage& image)
{
    png_image png;
    memset(&png, 0, sizeof(png));
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return false;
    png.format = PNG_FORMAT_RGBA;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    return png_image_finish_read(&png, nullptr, image.pixels.data(), 0, nullptr) != 0;
}
