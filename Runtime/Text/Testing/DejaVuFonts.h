#pragma once
// Debian's DejaVu fonts (fonts-dejavu-core) as the text tests, the managed tests' host and the
// fuzz targets use them: real TrueType files, and dynamic fonts made over their bytes.

#include <string>
#include <vector>

class Font;

std::string DejaVuFolder();
std::string DejaVuPath(const char* fileName);
// Empty when the file cannot be read.
std::vector<char> ReadFileBytes(const std::string& path);
// A dynamic font over the bytes, named by the family given, with an Alpha8 texture of its own,
// loaded as fonts made by code are; its ascent and line spacing are its size.
Font* MakeDynamicFont(const std::vector<char>& bytes, int fontSize, const char* family);
