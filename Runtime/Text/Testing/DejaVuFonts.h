#pragma once
// Debian's DejaVu fonts (fonts-dejavu-core) as the text tests, the managed tests' host and the
// fuzz targets use them: real TrueType files, and dynamic fonts made over their bytes.

#include <string>
#include <vector>

class Font;
class GfxDevice;

// For programs without the engine's start-up (fuzz targets, benchmarks): the object model with the
// texture, mesh and font classes, FreeType started, no system font folders (only the fonts a
// program makes serve), the device current with the largest texture side given.
void StartTextObjectModel(GfxDevice& device, int maxTextureSize);

std::string DejaVuFolder();
std::string DejaVuPath(const char* fileName);
// Empty when the file cannot be read.
std::vector<char> ReadFileBytes(const std::string& path);
// A dynamic font over the bytes, named by the family given, with an Alpha8 texture of its own,
// loaded as fonts made by code are; its ascent and line spacing are its size.
Font* MakeDynamicFont(const std::vector<char>& bytes, int fontSize, const char* family);
