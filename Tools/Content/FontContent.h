#pragma once
// Fonts made from TrueType or OpenType files: the file's bytes become a dynamic font's embedded
// face, and the face at the font's size gives its family name, ascent and line spacing.

#include <string>
#include <vector>

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;
class Font;

// A face read in place from the bytes, which must outlive it; sized in pixels.
class FontFaceReader
{
public:
    FontFaceReader() = default;
    ~FontFaceReader();
    FontFaceReader(const FontFaceReader&) = delete;
    FontFaceReader& operator=(const FontFaceReader&) = delete;

    // False with FreeType's reason.
    bool Open(const std::vector<char>& bytes, int fontSize, std::string& reason);
    FT_Face Face() const { return m_Face; }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
};

// False, with FreeType's reason, when FreeType cannot open the bytes as a face.
bool BuildDynamicFont(Font& font, const std::vector<char>& bytes, int fontSize, std::string& reason);
