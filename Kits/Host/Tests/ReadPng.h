#pragma once
// Reads a PNG file back as RGBA, to check what the host wrote.

#include <string>

#include "Kits/Host/PngReader.h"

inline bool ReadPng(const std::string& path, RgbaImage& image)
{
    std::string error;
    return PngReader::Read(path, image, error);
}
