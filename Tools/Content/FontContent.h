#pragma once
// Fonts made from TrueType or OpenType files: the file's bytes become a dynamic font's embedded
// face, and the face at the font's size gives its family name, ascent and line spacing.

#include <string>
#include <vector>

class Font;

// False, with FreeType's reason, when FreeType cannot open the bytes as a face.
bool BuildDynamicFont(Font& font, const std::vector<char>& bytes, int fontSize, std::string& reason);
