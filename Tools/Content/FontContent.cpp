/*
 * Opens font bytes with FreeType at a pixel size and fills a dynamic font from the resulting face.
 * The font is touched only after the face has opened and been sized, so a failure leaves it as it
 * was.
 */
#include "Tools/Content/FontContent.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include "Runtime/Text/Font.h"

// The face goes first: closing the library also frees its faces, and FT_Done_Face would then work
// on freed memory.
FontFaceReader::~FontFaceReader()
{
    if (m_Face)
        FT_Done_Face(m_Face);
    if (m_Library)
        FT_Done_FreeType(m_Library);
}

bool FontFaceReader::Open(const std::vector<char>& bytes, int fontSize, std::string& reason)
{
    if (FT_Init_FreeType(&m_Library) != 0)
    {
        m_Library = nullptr;
        reason = "FreeType could not start";
        return false;
    }
    const FT_Error opened =
        FT_New_Memory_Face(m_Library, reinterpret_cast<const FT_Byte*>(bytes.data()), FT_Long(bytes.size()), 0, &m_Face);
    if (opened != 0)
    {
        m_Face = nullptr;
        reason = "it is damaged or of a kind FreeType does not know (FreeType error " + std::to_string(opened) + ")";
        return false;
    }
    // Sizes are in 64ths of a point, and at 72 dpi a point is one pixel: 20 becomes 1280, which is
    // 20 pixels.
    if (FT_Set_Char_Size(m_Face, 0, FT_F26Dot6(fontSize) * 64, 72, 72) != 0)
    {
        reason = "the face cannot be sized to " + std::to_string(fontSize) + " pixels";
        return false;
    }
    return true;
}

bool BuildDynamicFont(Font& font, const std::vector<char>& bytes, int fontSize, std::string& reason)
{
    FontFaceReader reader;
    if (!reader.Open(bytes, fontSize, reason))
        return false;
    FT_Face face = reader.Face();
    font.SetConvertCase(Font::kDynamicFont);
    font.SetFontData(bytes);
    font.SetFontSize(fontSize);
    // Metrics are in 64ths of a pixel too: 1216 gives 19.
    font.SetAscent(float(face->size->metrics.ascender) / 64.0f);
    font.SetLineSpacing(float(face->size->metrics.height) / 64.0f);
    font.SetFontNames({face->family_name ? face->family_name : "Unreadeable font name."});
    return true;
}
