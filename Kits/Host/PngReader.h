#pragma once
// Reads PNG files as 8-bit RGBA pictures, top row first (launch images).

#include <string>

#include "Kits/Host/RgbaImage.h"

class PngReader
{
public:
    // False, with the reason in `error` (naming the path), when the file cannot be read or is no
    // whole PNG picture; `image` is left empty then.
    static bool Read(const std::string& path, RgbaImage& image, std::string& error);
};
