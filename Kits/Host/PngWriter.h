#pragma once
// Writes pictures as 8-bit RGBA PNG files (screenshots).

#include <string>

#include "Kits/Host/RgbaImage.h"

class PngWriter
{
public:
    // False, with the reason in `error` (naming the path), when the file cannot be written; no
    // partial file is left behind then.
    static bool Write(const std::string& path, const RgbaImage& image, std::string& error);
};
